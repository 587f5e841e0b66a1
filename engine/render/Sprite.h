#pragma once
// A picture by resource path (an SVG or PNG file), with its own pixel size. Pixels are loaded
// by the renderer when first drawn; code only passes the handle around.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct SpriteAsset {
    std::string path;      // resolved file path
    std::string resource;  // the name it was asked for, e.g. "sprites/hero.svg" or "Part1/7"
    int pixelWidth = 0;
    int pixelHeight = 0;
};
using Sprite = std::shared_ptr<const SpriteAsset>;

/// The largest width or height a sprite may declare: a picture is rasterised at its size.
constexpr int kMaxSpritePixels = 16384;

/// The size an SVG document declares: its width and height attributes in pixels, else its
/// viewBox. False, with the reason in `why` ("width \"wide\" is not a number of pixels"), when
/// it declares none or one that is not a number from 1 to kMaxSpritePixels.
bool SvgPixelSize(std::string_view text, int& width, int& height, std::string* why);

/// Loads sprite handles by resource name; a missing resource yields an empty sprite.
class Sprites {
public:
    /// Looks in the content dir, then the generated dir; tries the name as given, then with
    /// ".svg" and ".png" appended. Results are cached. Empty when missing or unreadable.
    static Sprite Load(const std::string& resource);
    /// Why Load gives no sprite for `resource`, naming the file ("sprites/a.svg: width 1e41 is
    /// beyond 16384 pixels"); empty when it gives one.
    static std::string Problem(const std::string& resource);
    /// A PNG file outside the content (a picture kept in the data dir), read afresh each time:
    /// empty, with the reason in `why`, when it is not a regular PNG file.
    static Sprite FromFile(const std::filesystem::path& file, std::string* why = nullptr);
    static void ClearCache();
};

}  // namespace engine
