#pragma once
// A picture by resource path (an SVG or PNG file), with its own pixel size. Pixels are loaded
// by the renderer when first drawn; code only passes the handle around.
#include <memory>
#include <string>

namespace engine {

struct SpriteAsset {
    std::string path;      // resolved file path
    std::string resource;  // the name it was asked for, e.g. "sprites/hero.svg" or "Part1/7"
    int pixelWidth = 0;
    int pixelHeight = 0;
};
using Sprite = std::shared_ptr<const SpriteAsset>;

/// Loads sprite handles by resource name; a missing resource yields an empty sprite.
class Sprites {
public:
    /// Looks in the content dir, then the generated dir; tries the name as given, then with
    /// ".svg" and ".png" appended. Results are cached.
    static Sprite Load(const std::string& resource);
    static void ClearCache();
};

}  // namespace engine
