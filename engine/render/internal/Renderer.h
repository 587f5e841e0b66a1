#pragma once
// Draws a scene onto an SDL renderer: the world through the main camera, then the UI. Private
// to the render module: the window and offscreen pictures own one.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/render/CompositeGraphic.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/Sprite.h"
#include "engine/render/internal/TtfHandles.h"

namespace engine {

class Camera;
class Canvas;
class Image;
class Label;
class LineRenderer;
class ParticleEffect;
class Scene;
class SceneObject;
class SpriteRenderer;
class Transform;

/// What a frame shows, in order:
///  1. the target cleared to the main camera's background colour (black without a camera);
///  2. the world, clipped to the main camera's viewport: active, enabled SpriteRenderers,
///     LineRenderers, playing ParticleEffects and CompositeGraphics of objects without a
///     RectTransform, by sortingOrder, then creation (z is not used);
///  3. each canvas by sorting order, its objects in hierarchy order: an object's Images (a
///     Button on the object tints them: darker while pressed, greyed when not interactable),
///     then its Labels, then its CompositeGraphics, then its children; a ScrollRect clips its
///     subtree to its rectangle.
/// An Image without a sprite is a filled rectangle of its colour. On a fillScreen object (which
/// covers the whole window) a sprite keeps its shape and is cut at two sides.
///
/// SVG sprites are rasterised once per size step (about 1.4x apart) and cached, as are PNGs,
/// fonts and label texts; what has not been drawn for a few seconds is released. A line is
/// drawn as quads with a disc at every point, so a translucent line is darker at its joints.
class Renderer {
public:
    /// Draws onto `target`, which must outlive this renderer.
    explicit Renderer(SDL_Renderer* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame of the scene without presenting it. The scene's screen size
    /// (input().screenWidth/Height) is stretched onto the target's output size.
    void Draw(Scene& scene);

    /// Sprite and text textures held right now.
    size_t cachedTextureCount() const { return textures_.size() + texts_.size(); }

    /// At most this many sprites are rasterised anew in one Draw (negative: no limit, the
    /// default); what a Draw leaves out is drawn by a later one. Start-up spreads its work
    /// over several frames with this.
    void setRasterBudget(int perDraw) { rasterBudget_ = perDraw; }
    /// The sprites the last Draw left out for want of budget.
    int deferredRasters() const { return static_cast<int>(deferred_.size()); }

    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct Cached {
        TexturePtr texture;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    // Screen pixels (origin bottom-left, y up) to target pixels (origin top-left, y down).
    struct Mapping {
        float sx = 1, sy = 1;
        float height = 0;
        SDL_FPoint Point(Vec2 screen) const { return {screen.x * sx, height - screen.y * sy}; }
        SDL_FRect Box(Rect r) const {
            return {r.x * sx, height - (r.y + r.height) * sy, r.width * sx, r.height * sy};
        }
    };
    struct WorldView {
        const Camera* camera = nullptr;
        float pixelsPerUnit = 0;  // target pixels per world unit, vertically
    };

    void DrawWorld(Scene& scene, const Camera& camera);
    void DrawSprite(const SpriteRenderer& sprite, const WorldView& view);
    void DrawLine(const LineRenderer& line, const WorldView& view);
    void DrawParticles(const ParticleEffect& effect, const WorldView& view);
    /// Draws the graphic's quads, with `toTarget` mapping its local units to target pixels.
    void DrawComposite(const CompositeGraphic& graphic, const Affine2& toTarget);
    void DrawUi(SceneObject& obj, bool root, float uiScale, const std::optional<SDL_Rect>& clip);
    /// `cover`: the sprite keeps its shape and fills the box, cut at two sides (fillScreen).
    void DrawImage(const Image& image, SDL_FRect box, Color tint, bool cover);
    void DrawLabel(const Label& label, SDL_FRect box, float uiScale);
    SDL_FPoint WorldToTarget(const WorldView& view, Vec2 world) const;
    Affine2 WorldToTargetMap(const WorldView& view) const;
    /// An object's local space in world units (position, rotation, lossy scale).
    static Affine2 PlaceOf(const Transform& t);

    /// The sprite's texture with at least w x h pixels of detail; null when it cannot load.
    SDL_Texture* SpriteTexture(const Sprite& sprite, float w, float h);
    SDL_Texture* SoftDot();
    TTF_Font* Font(bool bold, int pixels);
    const Cached* TextTexture(const Label& label, int pixels, int wrapWidth);
    void SetClip(const std::optional<SDL_Rect>& clip);
    void Tint(SDL_Texture* texture, Color color);
    void Release();
    /// Logs a failed SDL call once per `what`; returns whether rc was 0.
    bool Check(int rc, const std::string& what);
    void LogOnce(const std::string& key, const std::string& text);

    SDL_Renderer* target_;
    TtfLibrary ttf_;
    Mapping map_;
    uint64_t frame_ = 0;
    std::map<std::string, Cached> textures_;
    std::map<std::string, Cached> texts_;
    std::map<std::pair<bool, int>, FontPtr> fonts_;
    TexturePtr softDot_;
    bool softDotTried_ = false;
    std::optional<SDL_Rect> clip_;
    std::set<std::string> logged_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<CompositeGraphic::Quad> quads_;
    int rasterBudget_ = -1;
    int rastersLeft_ = -1;
    std::set<std::string> deferred_;  // texture keys
};

}  // namespace engine
