#pragma once
// Draws a scene onto an SDL renderer: the world through the main camera, then the UI. Private
// to the render module: the window and offscreen pictures own one.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
/// SVG sprites are rasterised once at the size they are drawn and cached, as are PNGs, fonts and
/// label texts; a sprite whose drawn size keeps changing (an animation) is rasterised once per
/// size step instead (about 1.4x apart). What has not been drawn for a few seconds is released.
/// A line is drawn as quads with a disc at every point, so a translucent line is darker at its
/// joints.
///
/// A frame is first recorded as a list of drawing commands, of which those that cannot be seen
/// (fully transparent, off the target, under something opaque drawn later) are dropped. A frame
/// whose list is the same as the last one's is not drawn at all. On a target that keeps its
/// pixels (see setRetainsFrame) only the rectangles where the two lists differ are drawn again;
/// elsewhere the whole list is. Opaque pictures are copied without blending.
///
/// Where frames must be drawn whole, what has been drawn the same for a few frames (a background,
/// the ground, bodies at rest, a still HUD) is drawn once into a target-sized picture, the still
/// picture, which a frame then copies before drawing what moves. A still command drawn over
/// something that moves, or one the frame no longer draws, leaves a rectangle where everything is
/// drawn in order instead; the still picture is made again when those rectangles, or still commands
/// not yet in it, grow large, and dropped when the target changes size or frames have long been
/// drawn only where they changed. (Where frames are drawn whole only because much changed, the
/// memory is not spent.)
class Renderer {
public:
    /// Draws onto `target`, which must outlive this renderer.
    explicit Renderer(SDL_Renderer* target);
    /// A renderer with no target yet, for one of `width` x `height` pixels. It only prepares
    /// (Prepare, on any thread, one call before Attach): the sprites are rasterised and the
    /// texts set, and they become textures when Attach gives it its target.
    static std::unique_ptr<Renderer> Ahead(int width, int height);
    /// Gives a renderer made by Ahead its target, on the target's thread.
    void Attach(SDL_Renderer* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame of the scene without presenting it. The scene's screen size
    /// (input().screenWidth/Height) is stretched onto the target's output size. Returns false,
    /// having drawn nothing, when the frame would look exactly like the last one drawn.
    bool Draw(Scene& scene);
    /// The target keeps what was drawn on it from one frame to the next (SDL's software
    /// renderer on a window surface or a picture): frames then draw only what changed. Off by
    /// default, for renderers whose back buffer is undefined after a present.
    void setRetainsFrame(bool retains) { retainsFrame_ = retains; }
    bool retainsFrame() const { return retainsFrame_; }
    /// The next Draw draws everything, changed or not: the target lost its pixels (the window
    /// was exposed, say).
    void Invalidate() { pixelsValid_ = false; }

    /// What the last Draw did: commands recorded, kept after culling, and the pixels drawn
    /// again (0 for a frame left as it was).
    struct FrameStats {
        int recorded = 0;
        int kept = 0;
        int64_t pixels = 0;
        bool whole = false;
        int rasters = 0;         // pictures rasterised or decoded for it
        int still = 0;           // commands drawn from the still picture
        bool stillMade = false;  // the still picture was made (again) for it
    };
    const FrameStats& lastFrame() const { return stats_; }

    /// Sprite and text textures held right now.
    size_t cachedTextureCount() const { return textures_.size() + texts_.size(); }

    /// At most this many sprites are rasterised anew in one Draw (negative: no limit, the
    /// default); what a Draw leaves out is drawn by a later one. Start-up spreads its work
    /// over several frames with this.
    void setRasterBudget(int perDraw) { rasterBudget_ = perDraw; }
    /// The sprites the last Draw left out for want of budget.
    int deferredRasters() const { return static_cast<int>(deferred_.size()); }
    /// Makes what a Draw of the scene needs (at most `newSprites` new rasters, negative: all)
    /// without drawing anything; returns how many sprites it left for later.
    int Prepare(Scene& scene, int newSprites);

private:
    /// How much of a picture is opaque.
    struct Opacity {
        bool whole = false;     // every pixel
        bool interior = false;  // every pixel but the outermost ring
    };
    struct Cached {
        TexturePtr texture;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        Sprite sprite;       // what a sprite texture was made from, kept alive for its key
        bool exact = false;  // made for one exact size (not a size step)
    };
    /// What the renderer knows of each texture it made.
    struct TextureInfo {
        uint64_t id = 0;  // unique for the renderer's life (pointers are reused)
        int width = 0, height = 0;
        bool opaque = false;                 // every pixel fully opaque
        bool opaqueInterior = false;         // every pixel but the outermost ring fully opaque
        SDL_Color tint{255, 255, 255, 255};  // colour and alpha modulation, as Tint last set it
    };
    /// One drawing command of a frame, in target pixels.
    struct Command {
        enum class Op : uint8_t { Copy, Fill, Geometry };
        Op op = Op::Fill;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Texture* texture = nullptr;
        uint64_t textureId = 0;
        SDL_Color color{};  // texture modulation, or the fill colour
        bool hasSource = false;
        SDL_Rect source{};
        SDL_FRect dest{};
        double angle = 0;
        int flip = SDL_FLIP_NONE;
        bool hasClip = false;
        SDL_Rect clip{};
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        SDL_Rect bounds{};    // the pixels it may change
        SDL_Rect cover{};     // pixels it certainly paints opaque (empty if none)
        uint32_t steady = 0;  // frames in a row before this one that drew it the same
        bool still = false;   // in the still picture
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        int width = 0, height = 0;
        void Clear() {
            commands.clear();
            vertices.clear();
            indices.clear();
        }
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

    /// Records the frame's commands into frame_; false when there is nothing to draw on.
    bool Record(Scene& scene);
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
    /// A label's text to make: its picture comes first, then its texture.
    struct TextLoad {
        std::string key;
        std::string text;
        bool bold = false;
        int pixels = 0, wrapWidth = 0;
        int align = 0;  // TTF_WRAPPED_ALIGN_*
        SDL_Color ink{};
        SurfacePtr surface;
        Opacity opacity;  // of the surface
    };
    void RenderText(TextLoad& load);
    const Cached* MakeTextTexture(TextLoad& load);
    /// While gathering: the UI image just asked for was drawn at `box` (target pixels) with
    /// `tint` and would hide the world if its picture is opaque.
    void NoteWorldCover(SDL_FRect box, Color tint);
    /// Makes the surfaces of gathered_[begin, end) on several threads; `meanwhile` runs on this
    /// one.
    template <typename Meanwhile>
    void LoadSurfaces(size_t begin, size_t end, Meanwhile meanwhile);
    void SetClip(const std::optional<SDL_Rect>& clip);
    void Tint(SDL_Texture* texture, Color color);
    void Release();

    // Recording: what the draw functions call instead of SDL.
    /// A picture drawn within a pixel or so of its own size is put on whole pixels at exactly
    /// that size, unless `keepEdges` (edges already on whole pixels that a neighbour shares).
    void Copy(SDL_Texture* texture, const SDL_Rect* source, SDL_FRect dest, double angle = 0,
              SDL_RendererFlip flip = SDL_FLIP_NONE, bool keepEdges = false);
    void Fill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                  const int* indices, int indexCount);
    void Keep(Command c);
    /// Adds `from`'s commands (and their vertices) after `to`'s.
    static void Append(Frame& to, const Frame& from);
    /// Safe on any thread.
    static Opacity OpacityOf(const SDL_Surface& surface);
    /// Remembers a texture made from `surface` (its size and opacity).
    void Remember(SDL_Texture* texture, const SDL_Surface& surface);
    void Remember(SDL_Texture* texture, const SDL_Surface& surface, Opacity opacity);
    void Forget(SDL_Texture* texture);
    // Playing back.
    void Cull();
    /// Whether two commands (of frames `fa` and `fb`) draw the same.
    static bool Same(const Frame& fa, const Command& a, const Frame& fb, const Command& b);
    /// Finds each of frame_'s commands in `in`, in order: `found(i, j)` for frame_'s i-th and
    /// in's j-th.
    template <typename Found>
    void Match(const Frame& in, Found found) const;
    /// Marks the commands in the still picture and gathers where it cannot be used; makes it
    /// (again) when that is worth it.
    void UseStill();
    /// Which of frame_'s commands may go into the still picture.
    std::vector<bool> StillCandidates() const;
    /// Makes the still picture of the commands taken; false when there is none after all.
    bool MakeStill(const std::vector<bool>& take);
    /// Draws the frame within r (all of it: null) from the still picture.
    void Compose(const SDL_Rect* r);
    /// The rectangles where this frame differs from the last one drawn.
    std::vector<SDL_Rect> Changes() const;
    void Play(const Command& c, const SDL_Rect* within);
    void ApplyClip(const SDL_Rect* clip);
    /// The picture scaled to w x h (filtered); the original, with SDL's reason in `why`, when
    /// that fails. Safe on any thread.
    static SurfacePtr Resampled(SurfacePtr surface, int w, int h, std::string* why);
    /// Notes that a sprite file is drawn at w x h now; returns whether its drawn sizes keep
    /// changing from frame to frame.
    bool SizeKeepsChanging(const SpriteAsset& sprite, float w, float h);

    /// Logs a failed SDL call once per `what`; returns whether rc was 0.
    bool Check(int rc, const std::string& what);
    void LogOnce(const std::string& key, const std::string& text);

    SDL_Renderer* target_;
    TtfLibrary ttf_;
    Mapping map_;
    uint64_t frameNumber_ = 0;
    /// A sprite texture: the sprite, and the width it was rasterised at (SVG) and the exact size
    /// it was made for (0 x 0: as rasterised).
    struct SpriteKey {
        const SpriteAsset* sprite = nullptr;
        int width = 0, exactWidth = 0, exactHeight = 0;
        bool operator==(const SpriteKey& o) const {
            return sprite == o.sprite && width == o.width && exactWidth == o.exactWidth &&
                   exactHeight == o.exactHeight;
        }
    };
    struct SpriteKeyHash {
        size_t operator()(const SpriteKey& k) const;
    };
    std::unordered_map<SpriteKey, Cached, SpriteKeyHash> textures_;
    /// A sprite picture to make: its surface comes first (on any thread), then its texture.
    struct SpriteLoad {
        SpriteKey key;
        Sprite sprite;
        bool svg = false;
        int exactW = 0, exactH = 0;
        SurfacePtr surface;
        std::string error;
        int bands = 1;       // at most, for a large SVG (see RasterizeSvg)
        Opacity opacity;     // of the surface
        bool world = false;  // drawn by the world, not (also) by the UI
        /// Drawn by the UI over the whole target at full alpha: the world is hidden if it is
        /// opaque.
        bool mayHideWorld = false;
    };
    static void LoadSurface(SpriteLoad& load);
    SDL_Texture* MakeTexture(SpriteLoad& load);
    bool gathering_ = false;  // Prepare: sprites to make are gathered, not made at once
    std::vector<SpriteLoad> gathered_;
    size_t worldGathered_ = 0;  // where the world's loads begin in gathered_
    int lastGathered_ = -1;     // the load SpriteTexture last gathered, if it did
    // Without a target (Ahead): its size, and what was made for it until it comes.
    int aheadWidth_ = 0, aheadHeight_ = 0;
    std::vector<SpriteLoad> spritesAhead_;
    std::vector<TextLoad> textsAhead_;
    std::unordered_map<std::string, Cached> texts_;
    std::string textKey_;
    std::map<bool, FontPtr> fonts_;  // by weight (bold or not)
    TexturePtr softDot_;
    bool softDotTried_ = false;
    std::optional<SDL_Rect> clip_;
    std::set<std::string> logged_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<CompositeGraphic::Quad> quads_;
    int rasterBudget_ = -1;
    int rastersLeft_ = -1;
    std::unordered_set<SpriteKey, SpriteKeyHash> deferred_;

    std::unordered_map<SDL_Texture*, TextureInfo> info_;
    uint64_t nextTextureId_ = 1;
    /// Per sprite file: the sizes it was drawn at in the last frames, to tell an animated size.
    struct SizeHistory {
        uint64_t frame = 0;  // the frame `now` belongs to
        std::vector<std::pair<int, int>> now, before;
        bool drawnBefore = false;  // `before` is the frame just before
        uint64_t steady = 0;       // frames in a row drawn at the same sizes
        uint64_t since = 0;        // frame the resize count started
        int resizes = 0;
        bool changing = false;
        int largest = 0;  // raster width while changing: the largest drawn yet
    };
    std::unordered_map<const SpriteAsset*, SizeHistory> sizes_;
    Frame frame_;
    Frame ui_;                    // the UI's commands while a frame is recorded
    Frame* recording_ = &frame_;  // where commands go
    Frame previous_;
    bool previousValid_ = false;
    bool pixelsValid_ = false;  // the target still shows the last frame drawn
    bool retainsFrame_ = false;
    /// The still picture and the commands drawn into it.
    TexturePtr still_;
    Frame stillFrame_;
    uint64_t stillMadeAt_ = 0;
    std::vector<SDL_Rect> repairs_;  // where this frame cannot use the still picture
    bool stillInUse_ = false;        // this frame is drawn from the still picture
    bool stillUnavailable_ = false;  // the target cannot have one
    uint64_t wholeFrames_ = 0;       // frames in a row that had to be drawn whole
    uint64_t partFrames_ = 0;        // frames in a row that did not
    bool playedClipKnown_ = false;   // the SDL clip is known to be playedHasClip_/playedClip_
    bool playedHasClip_ = false;
    SDL_Rect playedClip_{};
    FrameStats stats_;
};

}  // namespace engine
