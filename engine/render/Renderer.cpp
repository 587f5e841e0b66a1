#include "engine/render/internal/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include <SDL_image.h>

#include "engine/core/Scene.h"
#include "engine/core/Threads.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/internal/SvgRaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

constexpr uint64_t kKeepFrames = 600;               // textures unused this long are released
constexpr int64_t kLargeTexturePixels = 256 * 256;  // released after kLargeKeepFrames unused
constexpr uint64_t kLargeKeepFrames = 8;
constexpr int kMaxRaster = 4096;
// A sprite drawn at a new size in this many frames within kResizeWindow frames is being animated
// (a screen change resizes once): it is rasterised per size step then, until its sizes hold still
// for kSteadyFrames frames.
constexpr int kSizeChanges = 3;
constexpr uint64_t kResizeWindow = 10;
constexpr uint64_t kSteadyFrames = 120;
// A frame whose changes cover more than this share of the target is drawn whole.
constexpr double kWholeFrameShare = 0.6;
constexpr size_t kMaxDirtyRects = 6;
// A command drawn the same this many frames in a row goes into the still picture, which is made
// only when it holds at least kStillShare of the target. It is made again at most every
// kStillRemakeFrames frames when what it cannot give (changed or covered still commands, new still
// ones) exceeds kStillLostShare of the target, or sooner, after kStillAfter frames, when that is
// most of the target (another screen) and the new still commands are enough for one. Where what
// it cannot give exceeds kWholeFrameShare of the target, the frame is drawn without it.
constexpr uint32_t kStillAfter = 3;
constexpr double kStillShare = 0.25;
constexpr uint64_t kStillRemakeFrames = 30;
constexpr double kStillLostShare = 0.02;
// Only where frames must be drawn whole (a target that does not keep its pixels, or one that keeps
// losing them) does the still picture pay for its memory: it is made after kStillWholeFrames such
// frames in a row, and released after kStillKeepFrames frames that need not be drawn whole.
constexpr uint64_t kStillWholeFrames = 6;
constexpr uint64_t kStillKeepFrames = 120;
constexpr size_t kMatchAhead = 64;      // commands searched ahead for a match
constexpr size_t kMaxMovingRects = 16;  // what is not still, in this many rectangles

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool EndsWith(const std::string& s, const char* suffix) {
    std::string x(suffix);
    if (s.size() < x.size()) return false;
    return std::equal(x.rbegin(), x.rend(), s.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

std::optional<SDL_Rect> Intersect(const std::optional<SDL_Rect>& a, SDL_Rect b) {
    if (!a) return b;
    SDL_Rect out{};
    if (!SDL_IntersectRect(&*a, &b, &out)) return SDL_Rect{a->x, a->y, 0, 0};
    return out;
}

// A picture `pixels` wide drawn `drawn` wide is drawn at its own size instead: a pixel and a half,
// or half a percent, make no difference to the eye.
bool NearlyItsSize(float drawn, float pixels) {
    return std::fabs(drawn - pixels) <= std::max(1.5f, 0.005f * pixels);
}

SDL_Rect Outer(SDL_FRect r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The whole pixels inside r, shrunk by `inset` on every side.
SDL_Rect Inner(SDL_FRect r, float inset) {
    int x0 = static_cast<int>(std::ceil(r.x + inset)),
        y0 = static_cast<int>(std::ceil(r.y + inset));
    int x1 = static_cast<int>(std::floor(r.x + r.w - inset)),
        y1 = static_cast<int>(std::floor(r.y + r.h - inset));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect Clipped(SDL_Rect r, const SDL_Rect& by) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&r, &by, &out)) return {0, 0, 0, 0};
    return out;
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
int64_t Area(const SDL_Rect& r) { return Empty(r) ? 0 : int64_t{r.w} * r.h; }
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect out{};
    SDL_UnionRect(&a, &b, &out);
    return out;
}
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           SameColor(a.color, b.color);
}

// Whether the rectangles together cover all of r.
bool Covered(const SDL_Rect& r, const std::vector<SDL_Rect>& covers, size_t from = 0) {
    if (Empty(r)) return true;
    for (size_t i = from; i < covers.size(); ++i) {
        const SDL_Rect& c = covers[i];
        SDL_Rect common{};
        if (!SDL_IntersectRect(&r, &c, &common)) continue;
        if (Contains(c, r)) return true;
        // What of r lies outside c (up to four bands) must be covered by the others.
        const int r1 = r.x + r.w, b1 = r.y + r.h, c1 = common.x + common.w,
                  d1 = common.y + common.h;
        const SDL_Rect rest[4] = {{r.x, r.y, r.w, common.y - r.y},
                                  {r.x, d1, r.w, b1 - d1},
                                  {r.x, common.y, common.x - r.x, common.h},
                                  {c1, common.y, r1 - c1, common.h}};
        for (const SDL_Rect& part : rest)
            if (!Covered(part, covers, i + 1)) return false;
        return true;
    }
    return false;
}

// Adds r to a short list of rectangles (at most `most`), merging where that wastes little.
void AddDirty(std::vector<SDL_Rect>& rects, SDL_Rect r, size_t most = kMaxDirtyRects) {
    if (Empty(r)) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            SDL_Rect u = Union(rects[i], r);
            if (SDL_HasIntersection(&rects[i], &r) ||
                Area(u) <= (Area(rects[i]) + Area(r)) * 5 / 4) {
                r = u;
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    rects.push_back(r);
    while (rects.size() > most) {
        // Merge the pair whose union grows least.
        size_t bi = 0, bj = 1;
        int64_t best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                int64_t waste = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* target) : target_(target) {
    if (!ttf_.ok())
        LogOnce("ttf",
                std::string("renderer: TTF_Init failed, labels are not drawn: ") + TTF_GetError());
}

std::unique_ptr<Renderer> Renderer::Ahead(int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer(nullptr));
    r->aheadWidth_ = width;
    r->aheadHeight_ = height;
    return r;
}

void Renderer::Attach(SDL_Renderer* target) {
    target_ = target;
    for (SpriteLoad& load : spritesAhead_) MakeTexture(load);
    spritesAhead_.clear();
    for (TextLoad& load : textsAhead_) MakeTextTexture(load);
    textsAhead_.clear();
}

Renderer::~Renderer() = default;

void Renderer::LogOnce(const std::string& key, const std::string& text) {
    if (logged_.insert(key).second) Log::Error(text);
}

bool Renderer::Check(int rc, const std::string& what) {
    if (rc == 0) return true;
    LogOnce("sdl:" + what, "renderer: " + what + " failed: " + SDL_GetError());
    return false;
}

template <typename Meanwhile>
void Renderer::LoadSurfaces(size_t begin, size_t end, Meanwhile meanwhile) {
    const size_t threads = std::clamp<size_t>(engine::HardwareThreads(), 1, 8);
    std::atomic<size_t> next{begin};
    auto work = [&] {
        for (size_t i; (i = next++) < end;) LoadSurface(gathered_[i]);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < std::min(threads, end - begin); ++t) helpers.emplace_back(work);
    meanwhile();
    work();
    for (std::thread& t : helpers) t.join();
}

int Renderer::Prepare(Scene& scene, int newSprites) {
    rastersLeft_ = newSprites;
    deferred_.clear();
    stats_ = {};
    gathering_ = true;
    Record(scene);
    gathering_ = false;
    rastersLeft_ = rasterBudget_;
    // What the frame lacks is rasterised on several threads at once (start-up makes a whole
    // screen of sprites), then made into textures here.
    // SDL_image sets its PNG decoder up on first use: done here, before the threads share it.
    static const bool pngReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)pngReady;
    for (size_t i = worldGathered_; i < gathered_.size(); ++i) gathered_[i].world = true;
    // The UI's first: a UI picture over the whole target may hide the world, whose pictures are
    // then not needed. Each part the largest first, so that the longest rasterisation is not the
    // last one started.
    auto pixels = [](const SpriteLoad& l) {
        return int64_t{l.key.width} * l.key.width * std::max(1, l.sprite->pixelHeight) /
               std::max(1, l.sprite->pixelWidth);
    };
    std::stable_sort(gathered_.begin(), gathered_.end(),
                     [&](const SpriteLoad& a, const SpriteLoad& b) {
                         if (a.world != b.world) return b.world;
                         return pixels(a) > pixels(b);
                     });
    const auto worldBegin = std::find_if(gathered_.begin(), gathered_.end(),
                                         [](const SpriteLoad& l) { return l.world; }) -
                            gathered_.begin();
    const bool mayHide = std::any_of(gathered_.begin(), gathered_.end(),
                                     [](const SpriteLoad& l) { return l.mayHideWorld; });
    // A large picture is cut in bands made side by side too (the start-up trims the heaps after).
    for (SpriteLoad& load : gathered_) load.bands = 4;
    // Ahead of a target, the texts are set meanwhile (fonts are this thread's alone).
    auto texts = [&] {
        for (TextLoad& load : textsAhead_)
            if (!load.surface) RenderText(load);
    };
    if (mayHide) {
        LoadSurfaces(0, static_cast<size_t>(worldBegin), texts);
        const bool hidden = std::any_of(
            gathered_.begin(), gathered_.begin() + worldBegin,
            [](const SpriteLoad& l) { return l.mayHideWorld && l.surface && l.opacity.whole; });
        if (hidden)
            gathered_.erase(gathered_.begin() + worldBegin, gathered_.end());
        else
            LoadSurfaces(static_cast<size_t>(worldBegin), gathered_.size(), [] {});
    } else {
        LoadSurfaces(0, gathered_.size(), texts);
    }
    if (target_) {
        for (SpriteLoad& load : gathered_) MakeTexture(load);
    } else {
        for (SpriteLoad& load : gathered_) spritesAhead_.push_back(std::move(load));
    }
    gathered_.clear();
    return deferredRasters();
}

bool Renderer::Record(Scene& scene) {
    int ow = aheadWidth_, oh = aheadHeight_;
    if (target_ &&
        !Check(SDL_GetRendererOutputSize(target_, &ow, &oh), "SDL_GetRendererOutputSize"))
        return false;
    const Input& in = scene.input();
    if (in.screenWidth <= 0 || in.screenHeight <= 0 || ow <= 0 || oh <= 0) return false;
    map_.sx = static_cast<float>(ow) / static_cast<float>(in.screenWidth);
    map_.sy = static_cast<float>(oh) / static_cast<float>(in.screenHeight);
    map_.height = static_cast<float>(oh);

    for (Frame* f : {&frame_, &ui_}) {
        f->Clear();
        f->width = ow;
        f->height = oh;
    }
    // The UI first, on its own: when it hides the whole target (a full-screen panel), the world
    // behind is neither rasterised nor drawn.
    clip_.reset();
    recording_ = &ui_;
    RectTransform::BeginLayoutPass();  // nothing moves while the frame is recorded
    for (Canvas* canvas : Canvas::InDrawOrder(scene))
        DrawUi(canvas->gameObject(), true, canvas->ScaleFactor(), std::nullopt);
    RectTransform::EndLayoutPass();
    const SDL_Rect whole{0, 0, ow, oh};
    const bool worldHidden =
        std::any_of(ui_.commands.begin(), ui_.commands.end(),
                    [&](const Command& c) { return Contains(c.cover, whole); });
    clip_.reset();
    recording_ = &frame_;
    worldGathered_ = gathered_.size();
    Camera* camera = Camera::main(scene);
    // The clear: a fill of the whole target that ignores what was there.
    Fill({0, 0, static_cast<float>(ow), static_cast<float>(oh)},
         ToSdl(camera ? camera->backgroundColor : Color::Black()), SDL_BLENDMODE_NONE);
    if (camera && !worldHidden) DrawWorld(scene, *camera);
    SetClip(std::nullopt);
    Append(frame_, ui_);
    return true;
}

bool Renderer::Draw(Scene& scene) {
    if (!target_) return false;  // ahead of its target: nothing to draw on yet
    ++frameNumber_;
    rastersLeft_ = rasterBudget_;
    deferred_.clear();
    stats_ = {};
    if (!Record(scene)) return false;
    const int ow = frame_.width, oh = frame_.height;
    const SDL_Rect whole{0, 0, ow, oh};
    stats_.recorded = static_cast<int>(frame_.commands.size());
    Cull();
    stats_.kept = static_cast<int>(frame_.commands.size());

    const bool comparable = previousValid_ && previous_.width == ow && previous_.height == oh;
    if (comparable)
        Match(previous_, [&](size_t i, size_t j) {
            frame_.commands[i].steady = previous_.commands[j].steady + 1;
        });
    bool drawWhole = !comparable || !retainsFrame_ || !pixelsValid_;
    std::vector<SDL_Rect> dirty;
    if (comparable) {
        dirty = Changes();
        if (dirty.empty() && pixelsValid_) {
            std::swap(frame_, previous_);  // the same commands, a frame steadier
            Release();
            return false;  // the same picture: nothing to draw
        }
        int64_t area = 0;
        for (const SDL_Rect& r : dirty) area += Area(r);
        if (area > static_cast<int64_t>(kWholeFrameShare * static_cast<double>(Area(whole))))
            drawWhole = true;
    }
    playedClipKnown_ = false;
    // Drawn whole because the target keeps nothing, not because much changed.
    const bool forced = !retainsFrame_ || !pixelsValid_;
    wholeFrames_ = forced ? wholeFrames_ + 1 : 0;
    partFrames_ = forced ? 0 : partFrames_ + 1;
    UseStill();
    if (drawWhole) {
        Compose(nullptr);
        stats_.pixels = Area(whole);
        stats_.whole = true;
    } else {
        for (const SDL_Rect& r : dirty) {
            Compose(&r);
            stats_.pixels += Area(r);
        }
    }
    ApplyClip(nullptr);
    std::swap(frame_, previous_);
    previousValid_ = true;
    pixelsValid_ = true;
    Release();
    return true;
}

// ---- recording -----------------------------------------------------------------------------

void Renderer::Keep(Command c) {
    if (clip_) {
        c.hasClip = true;
        c.clip = *clip_;
        c.bounds = Clipped(c.bounds, *clip_);
        c.cover = Clipped(c.cover, *clip_);
    }
    const SDL_Rect whole{0, 0, recording_->width, recording_->height};
    c.bounds = Clipped(c.bounds, whole);
    if (Empty(c.bounds)) return;  // nothing of it lands on the target
    recording_->commands.push_back(c);
}

void Renderer::Append(Frame& to, const Frame& from) {
    const auto vertexBase = static_cast<uint32_t>(to.vertices.size());
    const auto indexBase = static_cast<uint32_t>(to.indices.size());
    for (Command c : from.commands) {
        c.firstVertex += vertexBase;
        c.firstIndex += indexBase;
        to.commands.push_back(c);
    }
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    to.indices.insert(to.indices.end(), from.indices.begin(), from.indices.end());
}

void Renderer::Copy(SDL_Texture* texture, const SDL_Rect* source, SDL_FRect dest, double angle,
                    SDL_RendererFlip flip, bool keepEdges) {
    auto it = info_.find(texture);
    if (it == info_.end() || dest.w <= 0 || dest.h <= 0) return;
    const TextureInfo& t = it->second;
    Command c;
    c.op = Command::Op::Copy;
    c.texture = texture;
    c.textureId = t.id;
    c.color = t.tint;
    if (c.color.a == 0) return;  // fully transparent
    if (source) {
        c.hasSource = true;
        c.source = *source;
    }
    const float srcW = static_cast<float>(source ? source->w : t.width);
    const float srcH = static_cast<float>(source ? source->h : t.height);
    const bool turned = std::fmod(angle, 360.0) != 0;
    // Drawn at (nearly) its own size, a picture is put on whole pixels at exactly its size: the
    // software renderer copies it then instead of scaling every pixel.
    if (!turned && !keepEdges && NearlyItsSize(dest.w, srcW) && NearlyItsSize(dest.h, srcH)) {
        dest = {std::round(dest.x + (dest.w - srcW) / 2), std::round(dest.y + (dest.h - srcH) / 2),
                srcW, srcH};
    }
    c.dest = dest;
    c.angle = angle;
    c.flip = flip;
    const bool whole = !source || (source->x == 0 && source->y == 0 && source->w == t.width &&
                                   source->h == t.height);
    // Opaque where it is copied from: the whole picture, or a part inside its opaque interior.
    const bool opaque =
        t.opaque || (t.opaqueInterior && source && source->x >= 1 && source->y >= 1 &&
                     source->x + source->w <= t.width - 1 && source->y + source->h <= t.height - 1);
    c.blend = opaque && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (!turned && whole && flip == SDL_FLIP_NONE && t.opaqueInterior && !t.opaque &&
        c.color.a == 255 && dest.w == srcW && dest.h == srcH && t.width > 2 && t.height > 2) {
        // Opaque but for its outermost ring of pixels (a background's anti-aliased edge), drawn
        // at its own size: the inside is copied without blending, the ring blended.
        const int w = t.width, h = t.height;
        auto part = [&](SDL_Rect src, SDL_BlendMode blend) {
            Command p = c;
            p.hasSource = true;
            p.source = src;
            p.dest = {dest.x + static_cast<float>(src.x), dest.y + static_cast<float>(src.y),
                      static_cast<float>(src.w), static_cast<float>(src.h)};
            p.blend = blend;
            p.bounds = Outer(p.dest);
            p.cover = blend == SDL_BLENDMODE_NONE ? p.bounds : SDL_Rect{};
            Keep(p);
        };
        part({1, 1, w - 2, h - 2}, SDL_BLENDMODE_NONE);
        part({0, 0, w, 1}, SDL_BLENDMODE_BLEND);
        part({0, h - 1, w, 1}, SDL_BLENDMODE_BLEND);
        part({0, 1, 1, h - 2}, SDL_BLENDMODE_BLEND);
        part({w - 1, 1, 1, h - 2}, SDL_BLENDMODE_BLEND);
        return;
    }
    if (!turned) {
        c.bounds = Outer(dest);
        if (c.color.a == 255 && (opaque || (whole && t.opaqueInterior))) {
            // The outer ring of a picture that is not opaque to its edge, scaled.
            float ring = opaque ? 0.0f : std::max(dest.w / srcW, dest.h / srcH) + 1;
            c.cover = Inner(dest, ring);
        }
    } else {
        double r = angle * kPi / 180;
        auto hw = static_cast<float>(std::fabs(std::cos(r)) * dest.w / 2 +
                                     std::fabs(std::sin(r)) * dest.h / 2);
        auto hh = static_cast<float>(std::fabs(std::sin(r)) * dest.w / 2 +
                                     std::fabs(std::cos(r)) * dest.h / 2);
        float cx = dest.x + dest.w / 2, cy = dest.y + dest.h / 2;
        c.bounds = Outer({cx - hw - 1, cy - hh - 1, 2 * hw + 2, 2 * hh + 2});
    }
    Keep(c);
}

void Renderer::Fill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend) {
    if (color.a == 0 && blend == SDL_BLENDMODE_BLEND) return;
    if (rect.w <= 0 || rect.h <= 0) return;
    Command c;
    c.op = Command::Op::Fill;
    c.blend = color.a == 255 ? SDL_BLENDMODE_NONE : blend;
    c.color = color;
    c.dest = rect;
    c.bounds = Outer(rect);
    if (color.a == 255 || blend == SDL_BLENDMODE_NONE) c.cover = Inner(rect, 0);
    Keep(c);
}

void Renderer::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                        const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Command c;
    c.op = Command::Op::Geometry;
    if (texture) {
        auto it = info_.find(texture);
        if (it == info_.end()) return;
        c.texture = texture;
        c.textureId = it->second.id;
        c.color = it->second.tint;
    } else {
        c.color = {255, 255, 255, 255};
        // Opaque colours need no blending: the software renderer then fills each triangle
        // straight into the target instead of through a picture of its own.
        if (std::all_of(vertices, vertices + vertexCount,
                        [](const SDL_Vertex& v) { return v.color.a == 255; }))
            c.blend = SDL_BLENDMODE_NONE;
    }
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].position.x);
        x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        y1 = std::max(y1, vertices[i].position.y);
    }
    c.bounds = Outer({x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2});
    Frame& f = *recording_;
    c.firstVertex = static_cast<uint32_t>(f.vertices.size());
    c.vertexCount = static_cast<uint32_t>(vertexCount);
    c.firstIndex = static_cast<uint32_t>(f.indices.size());
    c.indexCount = static_cast<uint32_t>(indexCount);
    size_t before = f.commands.size();
    Keep(c);
    if (f.commands.size() == before) return;  // off the target
    f.vertices.insert(f.vertices.end(), vertices, vertices + vertexCount);
    f.indices.insert(f.indices.end(), indices, indices + indexCount);
}

// ---- playing back --------------------------------------------------------------------------

void Renderer::Cull() {
    // From the top down: what lies wholly under an opaque picture or fill drawn later is never
    // seen. A few large opaque rectangles are enough to find it (full-screen panels and
    // backgrounds).
    auto& list = frame_.commands;
    const int64_t large = Area({0, 0, frame_.width, frame_.height}) / 16;
    std::vector<SDL_Rect> covers;
    std::vector<bool> hidden(list.size(), false);
    for (size_t i = list.size(); i-- > 0;) {
        const Command& c = list[i];
        hidden[i] = Covered(c.bounds, covers);
        if (hidden[i] || Area(c.cover) < large) continue;
        covers.push_back(c.cover);
        if (covers.size() > 4) {
            auto smallest = std::min_element(covers.begin(), covers.end(),
                                             [](auto& a, auto& b) { return Area(a) < Area(b); });
            covers.erase(smallest);
        }
    }
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (!hidden[i]) list[out++] = list[i];
    list.resize(out);
}

bool Renderer::Same(const Frame& fa, const Command& x, const Frame& fb, const Command& y) {
    if (x.op != y.op || x.blend != y.blend || x.textureId != y.textureId ||
        !SameColor(x.color, y.color) || x.hasSource != y.hasSource ||
        (x.hasSource && !SameRect(x.source, y.source)) || x.dest.x != y.dest.x ||
        x.dest.y != y.dest.y || x.dest.w != y.dest.w || x.dest.h != y.dest.h ||
        x.angle != y.angle || x.flip != y.flip || x.hasClip != y.hasClip ||
        (x.hasClip && !SameRect(x.clip, y.clip)) || !SameRect(x.bounds, y.bounds) ||
        x.vertexCount != y.vertexCount || x.indexCount != y.indexCount)
        return false;
    for (uint32_t k = 0; k < x.vertexCount; ++k)
        if (!SameVertex(fa.vertices[x.firstVertex + k], fb.vertices[y.firstVertex + k]))
            return false;
    for (uint32_t k = 0; k < x.indexCount; ++k)
        if (fa.indices[x.firstIndex + k] != fb.indices[y.firstIndex + k]) return false;
    return true;
}

template <typename Found>
void Renderer::Match(const Frame& in, Found found) const {
    const auto& list = in.commands;
    size_t next = 0;
    for (size_t i = 0; i < frame_.commands.size() && next < list.size(); ++i) {
        const size_t end = std::min(list.size(), next + kMatchAhead);
        for (size_t j = next; j < end; ++j)
            if (Same(in, list[j], frame_, frame_.commands[i])) {
                found(i, j);
                next = j + 1;
                break;
            }
    }
}

std::vector<bool> Renderer::StillCandidates() const {
    // Steady, and not over anything unsteady drawn before it.
    const auto& list = frame_.commands;
    std::vector<bool> take(list.size(), false);
    std::vector<SDL_Rect> moving;
    for (size_t i = 0; i < list.size(); ++i) {
        const Command& c = list[i];
        take[i] = c.steady >= kStillAfter &&
                  std::none_of(moving.begin(), moving.end(), [&](const SDL_Rect& m) {
                      return SDL_HasIntersection(&m, &c.bounds) == SDL_TRUE;
                  });
        if (!take[i]) AddDirty(moving, c.bounds, kMaxMovingRects);
    }
    return take;
}

void Renderer::UseStill() {
    auto& list = frame_.commands;
    const auto target = static_cast<double>(int64_t{frame_.width} * frame_.height);
    if (still_ && (stillFrame_.width != frame_.width || stillFrame_.height != frame_.height ||
                   partFrames_ >= kStillKeepFrames)) {
        still_.reset();
        stillFrame_.Clear();
    }
    repairs_.clear();
    stillInUse_ = false;
    if (!still_ && wholeFrames_ < kStillWholeFrames) return;  // none, nor wanted yet
    // Which commands the still picture holds, and where it holds one this frame does not draw.
    std::vector<SDL_Rect> gone;
    int64_t goneArea = 0;
    if (still_) {
        std::vector<bool> found(stillFrame_.commands.size(), false);
        Match(stillFrame_, [&](size_t i, size_t j) {
            list[i].still = true;
            found[j] = true;
        });
        for (size_t j = 0; j < found.size(); ++j)
            if (!found[j]) {
                gone.push_back(stillFrame_.commands[j].bounds);
                goneArea += Area(gone.back());
            }
    }
    const std::vector<bool> take = StillCandidates();
    int64_t fresh = 0;  // steady commands not in it yet
    for (size_t i = 0; i < list.size(); ++i)
        if (take[i] && !list[i].still) fresh += Area(list[i].bounds);
    const uint64_t age = frameNumber_ - stillMadeAt_;
    const auto missed = static_cast<double>(goneArea + fresh);
    const bool enough = static_cast<double>(fresh) >= kStillShare * target;
    bool remake = !still_
                      ? wholeFrames_ >= kStillWholeFrames && enough
                      : (age >= kStillRemakeFrames && missed > kStillLostShare * target) ||
                            (age >= kStillAfter && missed > kWholeFrameShare * target && enough);
    if (remake && !stillUnavailable_ && MakeStill(take)) gone.clear();
    if (!still_) return;
    // Where a command it holds is gone, or lies over something not in it, the frame is drawn in
    // order.
    for (const SDL_Rect& r : gone) AddDirty(repairs_, r);
    std::vector<SDL_Rect> moving;
    for (const Command& c : list) {
        if (!c.still) {
            AddDirty(moving, c.bounds, kMaxMovingRects);
            continue;
        }
        for (const SDL_Rect& m : moving) {
            SDL_Rect under{};
            if (SDL_IntersectRect(&m, &c.bounds, &under)) AddDirty(repairs_, under);
        }
    }
    int64_t lost = 0;
    for (const SDL_Rect& r : repairs_) lost += Area(r);
    stillInUse_ = static_cast<double>(lost) <= kWholeFrameShare * target;
    if (stillInUse_)
        for (const Command& c : list) stats_.still += c.still;
}

bool Renderer::MakeStill(const std::vector<bool>& take) {
    auto& list = frame_.commands;
    const int w = frame_.width, h = frame_.height;
    const SDL_Rect whole{0, 0, w, h};
    int64_t area = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (take[i]) area += Area(list[i].bounds);
    for (Command& c : list) c.still = false;
    stillMadeAt_ = frameNumber_;
    if (static_cast<double>(area) < kStillShare * static_cast<double>(Area(whole))) {
        still_.reset();
        stillFrame_.Clear();
        return false;
    }
    if (!still_) {
        // In the target's own format, so that it is copied as it is.
        SDL_Window* window = SDL_RenderGetWindow(target_);
        Uint32 format = window ? SDL_GetWindowPixelFormat(window)
                               : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
        if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
        still_.reset(SDL_CreateTexture(target_, format, SDL_TEXTUREACCESS_TARGET, w, h));
        if (!still_ || !Check(SDL_SetTextureBlendMode(still_.get(), SDL_BLENDMODE_NONE),
                              "SDL_SetTextureBlendMode")) {
            if (!still_)
                LogOnce("still", std::string("renderer: no still picture: ") + SDL_GetError());
            still_.reset();
            stillUnavailable_ = true;  // every frame is drawn in full instead
            return false;
        }
    }
    if (!Check(SDL_SetRenderTarget(target_, still_.get()), "SDL_SetRenderTarget")) {
        still_.reset();
        stillUnavailable_ = true;
        return false;
    }
    playedClipKnown_ = false;
    ApplyClip(nullptr);
    Check(SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE), "SDL_SetRenderDrawBlendMode");
    Check(SDL_SetRenderDrawColor(target_, 0, 0, 0, 0), "SDL_SetRenderDrawColor");
    Check(SDL_RenderClear(target_), "SDL_RenderClear");
    stillFrame_.Clear();
    stillFrame_.width = w;
    stillFrame_.height = h;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!take[i]) continue;
        Play(list[i], nullptr);
        list[i].still = true;
        // Kept with its own vertices, to be told from later frames' commands.
        Command c = list[i];
        c.firstVertex = static_cast<uint32_t>(stillFrame_.vertices.size());
        c.firstIndex = static_cast<uint32_t>(stillFrame_.indices.size());
        stillFrame_.vertices.insert(stillFrame_.vertices.end(),
                                    frame_.vertices.begin() + list[i].firstVertex,
                                    frame_.vertices.begin() + list[i].firstVertex + c.vertexCount);
        stillFrame_.indices.insert(stillFrame_.indices.end(),
                                   frame_.indices.begin() + list[i].firstIndex,
                                   frame_.indices.begin() + list[i].firstIndex + c.indexCount);
        stillFrame_.commands.push_back(c);
    }
    ApplyClip(nullptr);
    const bool back = Check(SDL_SetRenderTarget(target_, nullptr), "SDL_SetRenderTarget");
    playedClipKnown_ = false;
    stats_.stillMade = true;
    if (!back) still_.reset();
    return back;
}

void Renderer::Compose(const SDL_Rect* r) {
    const auto& list = frame_.commands;
    if (!stillInUse_) {
        for (const Command& c : list)
            if (!r || SDL_HasIntersection(&c.bounds, r)) Play(c, r);
        return;
    }
    const SDL_Rect area = r ? *r : SDL_Rect{0, 0, frame_.width, frame_.height};
    ApplyClip(nullptr);
    Check(SDL_RenderCopy(target_, still_.get(), &area, &area), "SDL_RenderCopy");
    for (const Command& c : list)
        if (!c.still && SDL_HasIntersection(&c.bounds, &area)) Play(c, r);
    for (const SDL_Rect& v : repairs_) {
        SDL_Rect part = Clipped(v, area);
        if (Empty(part)) continue;
        for (const Command& c : list)
            if (SDL_HasIntersection(&c.bounds, &part)) Play(c, &part);
    }
}

std::vector<SDL_Rect> Renderer::Changes() const {
    const auto& a = previous_.commands;
    const auto& b = frame_.commands;
    auto same = [&](const Command& x, const Command& y) { return Same(previous_, x, frame_, y); };
    // Alike at the start and at the end; what lies between differs. Where both middles hold as
    // many commands, they are told apart one by one (things that moved), else wholesale.
    size_t head = 0;
    while (head < a.size() && head < b.size() && same(a[head], b[head])) ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           same(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
        ++tail;
    std::vector<SDL_Rect> rects;
    size_t na = a.size() - head - tail, nb = b.size() - head - tail;
    if (na == nb) {
        for (size_t i = head; i < head + na; ++i)
            if (!same(a[i], b[i])) {
                AddDirty(rects, a[i].bounds);
                AddDirty(rects, b[i].bounds);
            }
    } else {
        for (size_t i = head; i < head + na; ++i) AddDirty(rects, a[i].bounds);
        for (size_t i = head; i < head + nb; ++i) AddDirty(rects, b[i].bounds);
    }
    return rects;
}

void Renderer::ApplyClip(const SDL_Rect* clip) {
    if (playedClipKnown_ && playedHasClip_ == (clip != nullptr) &&
        (!clip || SameRect(*clip, playedClip_)))
        return;
    Check(SDL_RenderSetClipRect(target_, clip), "SDL_RenderSetClipRect");
    playedHasClip_ = clip != nullptr;
    if (clip) playedClip_ = *clip;
    playedClipKnown_ = true;
}

void Renderer::Play(const Command& c, const SDL_Rect* within) {
    SDL_Rect clip{};
    const SDL_Rect* use = nullptr;
    if (within && c.hasClip) {
        clip = Clipped(c.clip, *within);
        if (Empty(clip)) return;
        use = &clip;
    } else if (within) {
        use = within;
    } else if (c.hasClip) {
        use = &c.clip;
    }
    ApplyClip(use);
    switch (c.op) {
        case Command::Op::Fill:
            Check(SDL_SetRenderDrawBlendMode(target_, c.blend), "SDL_SetRenderDrawBlendMode");
            Check(SDL_SetRenderDrawColor(target_, c.color.r, c.color.g, c.color.b, c.color.a),
                  "SDL_SetRenderDrawColor");
            Check(SDL_RenderFillRectF(target_, &c.dest), "SDL_RenderFillRectF");
            break;
        case Command::Op::Copy:
            Check(SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b),
                  "SDL_SetTextureColorMod");
            Check(SDL_SetTextureAlphaMod(c.texture, c.color.a), "SDL_SetTextureAlphaMod");
            Check(SDL_SetTextureBlendMode(c.texture, c.blend), "SDL_SetTextureBlendMode");
            if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
                Check(
                    SDL_RenderCopyF(target_, c.texture, c.hasSource ? &c.source : nullptr, &c.dest),
                    "SDL_RenderCopyF");
            else
                Check(SDL_RenderCopyExF(target_, c.texture, c.hasSource ? &c.source : nullptr,
                                        &c.dest, c.angle, nullptr,
                                        static_cast<SDL_RendererFlip>(c.flip)),
                      "SDL_RenderCopyExF");
            break;
        case Command::Op::Geometry:
            // Untextured geometry takes the renderer's draw blend mode, which an opaque fill
            // before it may have left switched off.
            if (!c.texture)
                Check(SDL_SetRenderDrawBlendMode(target_, c.blend), "SDL_SetRenderDrawBlendMode");
            if (c.texture) {
                Check(SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b),
                      "SDL_SetTextureColorMod");
                Check(SDL_SetTextureAlphaMod(c.texture, c.color.a), "SDL_SetTextureAlphaMod");
                Check(SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND),
                      "SDL_SetTextureBlendMode");
            }
            Check(SDL_RenderGeometry(target_, c.texture, frame_.vertices.data() + c.firstVertex,
                                     static_cast<int>(c.vertexCount),
                                     frame_.indices.data() + c.firstIndex,
                                     static_cast<int>(c.indexCount)),
                  "SDL_RenderGeometry");
            break;
    }
}

void Renderer::Release() {
    // A large picture goes soon after the frames stop drawing it (a screen left behind), before
    // the next screen's are made, unless it is one size of an animated sprite; the others after
    // a while unused.
    const bool all = frameNumber_ % 60 == 0;
    auto drop = [&](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            const Cached& c = it->second;
            bool soon = int64_t{c.width} * c.height >= kLargeTexturePixels;
            if (c.sprite && !c.exact) {
                auto h = sizes_.find(c.sprite.get());
                bool changing = h != sizes_.end() && h->second.changing;
                // An animated sprite's picture made before it grew larger is never drawn again.
                if (changing && c.width < h->second.largest)
                    soon = true;
                else if (soon)
                    soon = !changing;
            }
            if ((all || soon) &&
                c.lastUsed + (soon ? kLargeKeepFrames : kKeepFrames) < frameNumber_) {
                Forget(it->second.texture.get());
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop(textures_);
    drop(texts_);
}

size_t Renderer::SpriteKeyHash::operator()(const SpriteKey& k) const {
    size_t h = std::hash<const void*>()(k.sprite);
    for (int v : {k.width, k.exactWidth, k.exactHeight})
        h ^= std::hash<int>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

Renderer::Opacity Renderer::OpacityOf(const SDL_Surface& surface) {
    Opacity o;
    const SDL_PixelFormat& f = *surface.format;
    if (f.BytesPerPixel == 4 && f.Amask != 0) {
        bool locked =
            SDL_MUSTLOCK(&surface) && SDL_LockSurface(const_cast<SDL_Surface*>(&surface)) == 0;
        bool all = true, inside = true;
        for (int y = 0; y < surface.h && inside; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                static_cast<ptrdiff_t>(y) * surface.pitch);
            bool ringRow = y == 0 || y == surface.h - 1;
            for (int x = 0; x < surface.w; ++x) {
                if ((row[x] & f.Amask) == f.Amask) continue;
                all = false;
                if (ringRow || x == 0 || x == surface.w - 1) continue;
                inside = false;
                break;
            }
        }
        if (locked) SDL_UnlockSurface(const_cast<SDL_Surface*>(&surface));
        o.whole = all;
        o.interior = inside;
    } else if (f.Amask == 0 && f.BytesPerPixel >= 3 &&
               !SDL_HasColorKey(const_cast<SDL_Surface*>(&surface))) {
        o.whole = o.interior = true;
    }
    return o;
}

void Renderer::Remember(SDL_Texture* texture, const SDL_Surface& surface) {
    Remember(texture, surface, OpacityOf(surface));
}

void Renderer::Remember(SDL_Texture* texture, const SDL_Surface& surface, Opacity opacity) {
    // Opaque pictures are copied without blending, and what they cover is not drawn.
    TextureInfo info;
    info.id = nextTextureId_++;
    info.width = surface.w;
    info.height = surface.h;
    info.opaque = opacity.whole;
    info.opaqueInterior = opacity.interior;
    info_[texture] = info;
}

void Renderer::Forget(SDL_Texture* texture) { info_.erase(texture); }

void Renderer::SetClip(const std::optional<SDL_Rect>& clip) { clip_ = clip; }

void Renderer::Tint(SDL_Texture* texture, Color color) {
    if (auto it = info_.find(texture); it != info_.end()) it->second.tint = ToSdl(color);
}

// ---- world ---------------------------------------------------------------------------------

SDL_FPoint Renderer::WorldToTarget(const WorldView& view, Vec2 world) const {
    Vec3 s = view.camera->WorldToScreenPoint({world.x, world.y, 0});
    return map_.Point({s.x, s.y});
}

void Renderer::DrawWorld(Scene& scene, const Camera& camera) {
    Rect pr = camera.pixelRect();
    if (pr.width <= 0 || pr.height <= 0 || camera.orthographicSize <= 0) return;
    WorldView view{&camera, pr.height * map_.sy / (2 * camera.orthographicSize)};
    SetClip(Outer(map_.Box(pr)));

    struct Item {
        int order;
        uint64_t id;
        const SpriteRenderer* sprite;
        const LineRenderer* line;
        const ParticleEffect* effect;
        const CompositeGraphic* composite = nullptr;
    };
    std::vector<Item> items;
    for (auto* s : scene.FindObjectsOfType<SpriteRenderer>())
        if (s->enabled() && s->sprite)
            items.push_back({s->sortingOrder, s->instanceId(), s, nullptr, nullptr});
    for (auto* l : scene.FindObjectsOfType<LineRenderer>())
        if (l->enabled() && l->positionCount() > 0)
            items.push_back({l->sortingOrder, l->instanceId(), nullptr, l, nullptr});
    for (auto* p : scene.FindObjectsOfType<ParticleEffect>())
        if (p->enabled() && p->isPlaying())
            items.push_back({p->sortingOrder, p->instanceId(), nullptr, nullptr, p});
    for (auto* g : scene.FindObjectsOfType<CompositeGraphic>())
        if (g->enabled() && !g->GetComponent<RectTransform>())
            items.push_back({g->sortingOrder, g->instanceId(), nullptr, nullptr, nullptr, g});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    for (const Item& it : items) {
        if (it.sprite)
            DrawSprite(*it.sprite, view);
        else if (it.line)
            DrawLine(*it.line, view);
        else if (it.effect)
            DrawParticles(*it.effect, view);
        else
            DrawComposite(*it.composite,
                          WorldToTargetMap(view) * PlaceOf(it.composite->transform()));
    }
}

Affine2 Renderer::WorldToTargetMap(const WorldView& view) const {
    // The camera is orthographic, so three points fix the map.
    SDL_FPoint o = WorldToTarget(view, {0, 0}), x = WorldToTarget(view, {1, 0}),
               y = WorldToTarget(view, {0, 1});
    return {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

Affine2 Renderer::PlaceOf(const Transform& t) {
    Vec2 scale = t.lossyScale();
    Vec3 p = t.position();
    return Affine2::Place(p.x, p.y, t.rotationDegrees(), scale.x, scale.y);
}

void Renderer::DrawComposite(const CompositeGraphic& graphic, const Affine2& toTarget) {
    quads_.clear();
    graphic.CollectQuads(quads_);
    for (const CompositeGraphic::Quad& q : quads_) {
        Affine2 m = toTarget * q.place;
        float w = std::hypot(m.a, m.b), h = std::hypot(m.c, m.d);
        if (w < 0.25f || h < 0.25f) continue;
        SDL_Texture* tex = SpriteTexture(q.sprite, w, h);
        if (!tex) continue;
        if (m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0) {
            // Upright and unmirrored (local y points up, the target's down): copied as a
            // picture, which the software renderer does far faster than a textured mesh.
            Tint(tex, q.color);
            Copy(tex, nullptr, {m.tx - w / 2, m.ty - h / 2, w, h});
            continue;
        }
        Tint(tex, Color::White());
        SDL_Color c = ToSdl(q.color);
        // The sprite's top-left texel is at its square's (-0.5, 0.5): local y points up.
        const Vec2 corners[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            Vec2 p = m.Apply(corners[i]);
            v[i] = {{p.x, p.y}, c, uv[i]};
        }
        const int index[6] = {0, 1, 2, 0, 2, 3};
        Geometry(tex, v, 4, index, 6);
    }
}

void Renderer::DrawSprite(const SpriteRenderer& sr, const WorldView& view) {
    const Transform& t = sr.transform();
    Vec2 scale = t.lossyScale();
    float w = sr.size.x * std::fabs(scale.x) * view.pixelsPerUnit * map_.sx / map_.sy;
    float h = sr.size.y * std::fabs(scale.y) * view.pixelsPerUnit;
    if (w < 0.25f || h < 0.25f) return;
    SDL_FPoint c = WorldToTarget(view, t.position().xy());
    double angle = -t.rotationDegrees();  // SDL turns clockwise, y down
    int flip = ((sr.flipX != (scale.x < 0)) ? SDL_FLIP_HORIZONTAL : 0) |
               (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    auto flipMode = static_cast<SDL_RendererFlip>(flip);

    if (!sr.tiled) {
        SDL_Texture* tex = SpriteTexture(sr.sprite, w, h);
        if (!tex) return;
        Tint(tex, sr.color);
        Copy(tex, nullptr, {c.x - w / 2, c.y - h / 2, w, h}, angle, flipMode);
        return;
    }
    // Square tiles as big as the short side, laid along the long one: a ground along the
    // object's x axis from its left end, a pillar down its y axis from its top. Neighbours must
    // meet exactly, but the software renderer cuts each copied rectangle to whole pixels:
    // unturned tiles get edges rounded to the same whole pixels, and turned ones are drawn as
    // one mesh of quads that share their corners.
    const bool stacked = h > w;
    const float tile = stacked ? w : h;
    const float length = stacked ? h : w;
    SDL_Texture* tex = SpriteTexture(sr.sprite, tile, tile);
    if (!tex) return;
    int texW = 0, texH = 0;
    if (!Check(SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH), "SDL_QueryTexture")) return;
    float rad = t.rotationDegrees() * kDeg2Rad;
    // On the target, y down: the object's x axis, and its y axis pointing down.
    const SDL_FPoint right{std::cos(rad), -std::sin(rad)}, down{std::sin(rad), std::cos(rad)};
    const SDL_FPoint along = stacked ? down : right, across = stacked ? right : down;
    const bool turned = std::fabs(right.y) > 1e-4f;
    Tint(tex, turned ? Color::White() : sr.color);  // a mesh is tinted by its vertex colours
    const SDL_Color tint = ToSdl(sr.color);
    vertices_.clear();
    indices_.clear();
    int tiles = static_cast<int>(std::ceil(length / tile - 1e-3f));
    for (int k = 0; k < tiles; ++k) {
        float start = static_cast<float>(k) * tile;
        float part = std::min(tile, length - start);
        float share = part / tile;  // the last tile shows only its first part
        if (turned) {
            // Corners in the strip's frame (u along, v across), turned into place and put on
            // whole pixels: the software renderer copies a quad that is still a rectangle (a
            // quarter turn) as one, cut to whole pixels.
            auto corner = [&](float u, float v) {
                return SDL_FPoint{std::round(c.x + along.x * u + across.x * v),
                                  std::round(c.y + along.y * u + across.y * v)};
            };
            float u0 = start - length / 2, u1 = u0 + part, v = tile / 2;
            // Texture coordinates of the tile's corners: s runs along the picture's x, t down it.
            float s0 = 0, s1 = stacked ? 1 : share, t0 = 0, t1 = stacked ? share : 1;
            if (flip & SDL_FLIP_HORIZONTAL) std::swap(s0, s1);
            if (flip & SDL_FLIP_VERTICAL) std::swap(t0, t1);
            // Top-left, top-right, bottom-right, bottom-left of the picture.
            SDL_FPoint q[4] = {corner(u0, -v), corner(u1, -v), corner(u1, v), corner(u0, v)};
            if (stacked) {
                q[0] = corner(u0, -v);
                q[1] = corner(u0, v);
                q[2] = corner(u1, v);
                q[3] = corner(u1, -v);
            }
            int base = static_cast<int>(vertices_.size());
            vertices_.push_back({q[0], tint, {s0, t0}});
            vertices_.push_back({q[1], tint, {s1, t0}});
            vertices_.push_back({q[2], tint, {s1, t1}});
            vertices_.push_back({q[3], tint, {s0, t1}});
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            continue;
        }
        SDL_Rect src{0, 0, texW, texH};
        (stacked ? src.h : src.w) =
            std::max(1, static_cast<int>(static_cast<float>(stacked ? texH : texW) * share + 0.5f));
        // Every edge on a whole pixel, shared with the neighbour, and kept there: a tile a pixel
        // wider than its picture is drawn scaled, not moved to the picture's own size.
        float offset = start + part / 2 - length / 2;
        float a0 = std::round(c.x - w / 2), a1 = std::round(c.x + w / 2);
        float b0 = std::round(c.y - h / 2), b1 = std::round(c.y + h / 2);
        if (stacked) {
            b0 = std::round(c.y + along.y * offset - part / 2);
            b1 = std::round(c.y + along.y * offset + part / 2);
        } else {
            a0 = std::round(c.x + along.x * offset - part / 2);
            a1 = std::round(c.x + along.x * offset + part / 2);
        }
        Copy(tex, &src, {a0, b0, a1 - a0, b1 - b0}, angle, flipMode, /*keepEdges=*/true);
    }
    if (!indices_.empty())
        Geometry(tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                 static_cast<int>(indices_.size()));
}

void Renderer::DrawLine(const LineRenderer& line, const WorldView& view) {
    const int n = line.positionCount();
    std::vector<SDL_FPoint> pts(static_cast<size_t>(n));
    std::vector<float> along(static_cast<size_t>(n), 0.0f);
    Vec2 prev{};
    for (int i = 0; i < n; ++i) {
        Vec2 w = line.WorldPosition(i).xy();
        pts[static_cast<size_t>(i)] = WorldToTarget(view, w);
        if (i > 0)
            along[static_cast<size_t>(i)] =
                along[static_cast<size_t>(i - 1)] + Vec2::Distance(prev, w);
        prev = w;
    }
    float total = along.back();
    vertices_.clear();
    indices_.clear();
    auto vertex = [&](float x, float y, SDL_Color c) {
        vertices_.push_back({{x, y}, c, {0, 0}});
        return static_cast<int>(vertices_.size() - 1);
    };
    std::vector<float> radius(static_cast<size_t>(n));
    std::vector<SDL_Color> colour(static_cast<size_t>(n));
    for (size_t i = 0; i < pts.size(); ++i) {
        float t = total > 0 ? along[i] / total : 0;
        radius[i] =
            (line.startWidth + (line.endWidth - line.startWidth) * t) * view.pixelsPerUnit / 2;
        colour[i] = ToSdl(line.colorGradient.Evaluate(t));
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        float dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-3f) continue;
        float nx = -dy / len, ny = dx / len;
        int a0 = vertex(pts[i].x + nx * radius[i], pts[i].y + ny * radius[i], colour[i]);
        int a1 = vertex(pts[i].x - nx * radius[i], pts[i].y - ny * radius[i], colour[i]);
        int b0 = vertex(pts[i + 1].x + nx * radius[i + 1], pts[i + 1].y + ny * radius[i + 1],
                        colour[i + 1]);
        int b1 = vertex(pts[i + 1].x - nx * radius[i + 1], pts[i + 1].y - ny * radius[i + 1],
                        colour[i + 1]);
        indices_.insert(indices_.end(), {a0, a1, b0, a1, b1, b0});
    }
    // Round joins and caps: a disc at every point.
    for (size_t i = 0; i < pts.size(); ++i) {
        float r = radius[i];
        if (r <= 0) continue;
        int segments = std::clamp(static_cast<int>(r * 0.75f) + 8, 8, 48);
        int centre = vertex(pts[i].x, pts[i].y, colour[i]);
        for (int k = 0; k <= segments; ++k) {
            float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
            int rim = vertex(pts[i].x + r * std::cos(a), pts[i].y + r * std::sin(a), colour[i]);
            if (k > 0) indices_.insert(indices_.end(), {centre, rim - 1, rim});
        }
    }
    if (indices_.empty()) return;
    Geometry(nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
             static_cast<int>(indices_.size()));
}

void Renderer::DrawParticles(const ParticleEffect& effect, const WorldView& view) {
    for (const auto& p : effect.Particles()) {
        float px = p.size * view.pixelsPerUnit;
        if (px < 0.25f) continue;
        SDL_Texture* tex = effect.sprite ? SpriteTexture(effect.sprite, px, px) : SoftDot();
        if (!tex) continue;
        Tint(tex, p.color);
        SDL_FPoint c = WorldToTarget(view, p.position);
        Copy(tex, nullptr, {c.x - px / 2, c.y - px / 2, px, px});
    }
}

// ---- UI ------------------------------------------------------------------------------------

void Renderer::DrawUi(SceneObject& obj, bool root, float uiScale,
                      const std::optional<SDL_Rect>& clip) {
    if (!obj.activeSelf()) return;
    if (!root && obj.GetComponent<Canvas>()) return;  // its own layer
    if (clip && (clip->w <= 0 || clip->h <= 0)) return;
    std::optional<SDL_Rect> childClip = clip;
    if (auto* rt = obj.GetComponent<RectTransform>()) {
        SDL_FRect box = map_.Box(rt->ScreenRect());
        SetClip(clip);
        Color tint = Color::White();
        if (auto* b = obj.GetComponent<Button>(); b && b->enabled()) {
            tint = b->color;
            if (!b->interactable)
                tint = Multiply(tint, {0.78f, 0.78f, 0.78f, 0.5f});
            else if (b->pressed)
                tint = Multiply(tint, {0.78f, 0.78f, 0.78f, 1});
        }
        obj.ForEachComponent<Image>([&](Image& image) {
            if (image.enabled()) DrawImage(image, box, Multiply(image.color, tint), rt->fillScreen);
        });
        obj.ForEachComponent<Label>([&](Label& label) {
            if (label.enabled()) DrawLabel(label, box, uiScale);
        });
        if (auto graphics = obj.GetComponents<CompositeGraphic>(); !graphics.empty()) {
            // Local units are reference pixels from the pivot, y up; the target's y runs down.
            Rect r = rt->ScreenRect();
            Vec2 s = obj.transform().lossyScale();
            Vec2 pivot{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
            SDL_FPoint at = map_.Point(pivot);
            Affine2 toTarget{uiScale * std::fabs(s.x) * map_.sx,  0,    0,
                             -uiScale * std::fabs(s.y) * map_.sy, at.x, at.y};
            for (CompositeGraphic* g : graphics)
                if (g->enabled()) DrawComposite(*g, toTarget);
        }
        if (auto* s = obj.GetComponent<ScrollRect>(); s && s->enabled())
            childClip = Intersect(clip, Outer(box));
    }
    for (SceneObject* child : obj.transform().children()) DrawUi(*child, false, uiScale, childClip);
}

void Renderer::DrawImage(const Image& image, SDL_FRect box, Color tint, bool cover) {
    if (box.w <= 0 || box.h <= 0) return;
    if (!image.sprite) {
        Fill(box, ToSdl(tint));
        return;
    }
    const SpriteAsset& s = *image.sprite;
    const bool shaped = s.pixelWidth > 0 && s.pixelHeight > 0;
    const float aspect =
        shaped ? static_cast<float>(s.pixelWidth) / static_cast<float>(s.pixelHeight) : 1;
    if (cover && shaped) {
        // The picture keeps its shape and fills the box; what sticks out is cut off evenly.
        float w = std::max(box.w, box.h * aspect), h = std::max(box.h, box.w / aspect);
        SDL_Texture* tex = SpriteTexture(image.sprite, w, h);
        if (!tex) NoteWorldCover(box, tint);
        int texW = 0, texH = 0;
        if (!tex ||
            !Check(SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH), "SDL_QueryTexture"))
            return;
        float kx = static_cast<float>(texW) / w, ky = static_cast<float>(texH) / h;
        SDL_Rect src{static_cast<int>((w - box.w) / 2 * kx), static_cast<int>((h - box.h) / 2 * ky),
                     std::max(1, static_cast<int>(box.w * kx)),
                     std::max(1, static_cast<int>(box.h * ky))};
        Tint(tex, tint);
        Copy(tex, &src, box);
        return;
    }
    if (image.preserveAspect && shaped) {
        if (box.w / box.h > aspect) {
            float w = box.h * aspect;
            box.x += (box.w - w) / 2;
            box.w = w;
        } else {
            float h = box.w / aspect;
            box.y += (box.h - h) / 2;
            box.h = h;
        }
    }
    SDL_Texture* tex = SpriteTexture(image.sprite, box.w, box.h);
    if (!tex) {
        NoteWorldCover(box, tint);
        return;
    }
    Tint(tex, tint);
    Copy(tex, nullptr, box);
}

void Renderer::NoteWorldCover(SDL_FRect box, Color tint) {
    if (!gathering_ || lastGathered_ < 0 || recording_ != &ui_ || tint.a < 1) return;
    SDL_Rect cover = Inner(box, 0);
    if (clip_) cover = Clipped(cover, *clip_);
    if (Contains(cover, {0, 0, recording_->width, recording_->height}))
        gathered_[static_cast<size_t>(lastGathered_)].mayHideWorld = true;
}

void Renderer::DrawLabel(const Label& label, SDL_FRect box, float uiScale) {
    if (label.text.empty()) return;
    int pixels =
        static_cast<int>(std::lround(static_cast<float>(label.fontSize) * uiScale * map_.sy));
    if (pixels < 1) return;
    const Cached* text = TextTexture(label, pixels, std::max(0, static_cast<int>(box.w)));
    if (!text) return;
    auto w = static_cast<float>(text->width), h = static_cast<float>(text->height);
    float x = box.x;
    if (label.alignment == TextAlign::Center)
        x += (box.w - w) / 2;
    else if (label.alignment == TextAlign::Right)
        x += box.w - w;
    const float y = label.growsDown && h > box.h ? box.y : box.y + (box.h - h) / 2;
    SDL_FRect dst{x, y, w, h};
    Tint(text->texture.get(), {1, 1, 1, label.color.a});
    Copy(text->texture.get(), nullptr, dst);
}

// ---- resources -----------------------------------------------------------------------------

SDL_Texture* Renderer::SpriteTexture(const Sprite& sprite, float w, float h) {
    const std::string& path = sprite->path;
    bool svg = EndsWith(path, ".svg");
    // At a steady size the picture is made at exactly the size it is drawn (drawn then without
    // scaling); at a size that keeps changing, an SVG once at the largest size it has been
    // drawn at (a little more, so growing does not make it again every frame) and a PNG as it
    // is, drawn scaled.
    const bool changing = SizeKeepsChanging(*sprite, w, h);
    float needed = w;
    if (sprite->pixelHeight > 0)
        needed = std::max(w, h * static_cast<float>(sprite->pixelWidth) /
                                 static_cast<float>(sprite->pixelHeight));
    int width = 0, exactW = 0, exactH = 0;
    if (changing) {
        if (svg) {
            int& largest = sizes_[sprite.get()].largest;
            if (needed > static_cast<float>(largest))
                largest = std::min(kMaxRaster, (static_cast<int>(needed * 1.3f) / 8 + 1) * 8);
            width = largest;
        }
    } else {
        exactW = std::clamp(static_cast<int>(std::lround(w)), 1, kMaxRaster);
        exactH = std::clamp(static_cast<int>(std::lround(h)), 1, kMaxRaster);
        width = svg ? std::clamp(static_cast<int>(std::ceil(needed - 0.01f)), 1, kMaxRaster) : 0;
    }
    const SpriteKey key{sprite.get(), width, exactW, exactH};
    lastGathered_ = -1;
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frameNumber_;
        return it->second.texture.get();
    }
    if (rastersLeft_ == 0) {
        deferred_.insert(key);
        return nullptr;
    }
    if (rastersLeft_ > 0) --rastersLeft_;
    ++stats_.rasters;
    SpriteLoad load;
    load.key = key;
    load.sprite = sprite;
    load.svg = svg;
    load.exactW = exactW;
    load.exactH = exactH;
    if (gathering_) {
        // Made together once the frame is recorded, on several threads.
        auto same = std::find_if(gathered_.begin(), gathered_.end(),
                                 [&](const SpriteLoad& g) { return g.key == key; });
        lastGathered_ = static_cast<int>(same - gathered_.begin());
        if (same == gathered_.end()) gathered_.push_back(std::move(load));
        return nullptr;
    }
    LoadSurface(load);
    return MakeTexture(load);
}

void Renderer::LoadSurface(SpriteLoad& load) {
    // No SDL state but the thread's own error is touched here: loads may run side by side.
    const std::string& path = load.sprite->path;
    std::string why;
    if (load.svg) {
        size_t size = 0;
        void* data = SDL_LoadFile(path.c_str(), &size);
        if (!data) {
            load.error = std::string("cannot open sprite ") + path + ": " + SDL_GetError();
            return;
        }
        const std::string text(static_cast<const char*>(data), size);
        SDL_free(data);
        load.surface = RasterizeSvg(text, load.key.width, load.bands, &why);
    } else {
        load.surface.reset(IMG_Load(path.c_str()));
        if (!load.surface) why = IMG_GetError();
    }
    if (!load.surface) {
        load.error = "cannot load sprite " + path + ": " + why;
        return;
    }
    const SDL_Surface& got = *load.surface;
    if (load.exactW > 0 &&
        !(NearlyItsSize(static_cast<float>(load.exactW), static_cast<float>(got.w)) &&
          NearlyItsSize(static_cast<float>(load.exactH), static_cast<float>(got.h)))) {
        std::string why;
        load.surface = Resampled(std::move(load.surface), load.exactW, load.exactH, &why);
        if (!why.empty()) load.error = "resampling " + path + " failed, drawn scaled: " + why;
    }
    load.opacity = OpacityOf(*load.surface);
}

SDL_Texture* Renderer::MakeTexture(SpriteLoad& load) {
    const std::string& path = load.sprite->path;
    if (!load.error.empty()) LogOnce(load.error, "renderer: " + load.error);
    Cached& entry = textures_[load.key];
    entry.lastUsed = frameNumber_;
    entry.sprite = load.sprite;
    entry.exact = load.exactW > 0;
    if (!load.surface) return nullptr;
    SDL_Surface& surface = *load.surface;
    entry.texture.reset(SDL_CreateTextureFromSurface(target_, &surface));
    if (!entry.texture) {
        LogOnce("texture:" + path, "renderer: SDL_CreateTextureFromSurface failed for " + path +
                                       ": " + SDL_GetError());
        return nullptr;
    }
    entry.width = surface.w;
    entry.height = surface.h;
    Check(SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND),
          "SDL_SetTextureBlendMode");
    Check(SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear),
          "SDL_SetTextureScaleMode");
    Remember(entry.texture.get(), surface, load.opacity);
    return entry.texture.get();
}

SurfacePtr Renderer::Resampled(SurfacePtr surface, int w, int h, std::string* why) {
    // Filtered, once: the texture is then drawn at its own size. A 32-bit picture is stretched
    // as it is, others made 32-bit first.
    SurfacePtr converted;
    SDL_Surface* source = surface.get();
    if (source->format->BytesPerPixel != 4) {
        converted.reset(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
        source = converted.get();
    }
    SurfacePtr out(source ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source->format->format)
                          : nullptr);
    if (!out || SDL_SoftStretchLinear(source, nullptr, out.get(), nullptr) != 0) {
        *why = SDL_GetError();
        return surface;
    }
    return out;
}

bool Renderer::SizeKeepsChanging(const SpriteAsset& sprite, float w, float h) {
    SizeHistory& history = sizes_[&sprite];
    if (history.frame != frameNumber_) {
        // A new frame: what the last one drew of this picture becomes the reference.
        std::sort(history.now.begin(), history.now.end());
        bool same = history.now == history.before;
        history.steady = same ? history.steady + 1 : 0;
        history.before = std::move(history.now);
        history.now.clear();
        history.drawnBefore = history.frame + 1 == frameNumber_;
        history.frame = frameNumber_;
        if (history.changing && history.steady > kSteadyFrames) history.changing = false;
    }
    std::pair<int, int> size{static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    history.now.push_back(size);
    // Drawn in the last frame too, but at none of its sizes then: resized.
    if (!history.changing && history.drawnBefore && !history.before.empty() &&
        std::find(history.before.begin(), history.before.end(), size) == history.before.end()) {
        if (frameNumber_ > history.since + kResizeWindow) {
            history.since = frameNumber_;
            history.resizes = 0;
        }
        if (++history.resizes >= kSizeChanges) history.changing = true;
    }
    return history.changing;
}

SDL_Texture* Renderer::SoftDot() {
    if (softDotTried_ || !target_) return softDot_.get();
    softDotTried_ = true;
    constexpr int kSize = 64;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        LogOnce("dot",
                std::string("renderer: SDL_CreateRGBSurfaceWithFormat failed: ") + SDL_GetError());
        return nullptr;
    }
    if (!Check(SDL_LockSurface(surface.get()), "SDL_LockSurface")) return nullptr;
    for (int y = 0; y < kSize; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kSize; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            float a = (1 - d) * (1 - d) * (1 + 2 * d);  // smooth fall-off to the rim
            row[x] = SDL_MapRGBA(surface->format, 255, 255, 255, Byte(a));
        }
    }
    SDL_UnlockSurface(surface.get());
    softDot_.reset(SDL_CreateTextureFromSurface(target_, surface.get()));
    if (!softDot_) {
        LogOnce("dot-texture",
                std::string("renderer: SDL_CreateTextureFromSurface failed: ") + SDL_GetError());
        return nullptr;
    }
    Check(SDL_SetTextureBlendMode(softDot_.get(), SDL_BLENDMODE_BLEND), "SDL_SetTextureBlendMode");
    Remember(softDot_.get(), *surface);
    return softDot_.get();
}

TTF_Font* Renderer::Font(bool bold, int pixels) {
    if (!ttf_.ok()) return nullptr;
    // One font per weight, set to each size as it is asked for: a font opened per size keeps
    // its own copy of the shaping tables, some hundreds of KiB each. Texts are made once and
    // kept, so sizes change only when a new one is made.
    TTF_Font* font = nullptr;
    if (auto it = fonts_.find(bold); it != fonts_.end()) {
        font = it->second.get();
    } else {
        const std::string path = Fonts::Path(bold).string();
        FontPtr opened(TTF_OpenFont(path.c_str(), pixels));
        if (!opened)
            LogOnce("font:" + path, "renderer: cannot open font " + path + ": " + TTF_GetError());
        font = (fonts_[bold] = std::move(opened)).get();
    }
    if (font && TTF_SetFontSize(font, pixels) != 0) {
        LogOnce("font-size", std::string("renderer: TTF_SetFontSize failed: ") + TTF_GetError());
        return nullptr;
    }
    return font;
}

const Renderer::Cached* Renderer::TextTexture(const Label& label, int pixels, int wrapWidth) {
    // Made in the label's colour (its alpha aside): a picture drawn untinted is copied by the
    // software renderer's fast blender.
    const SDL_Color ink = ToSdl(label.color);
    // The key is written into one buffer, which keeps its room from label to label.
    std::string& key = textKey_;
    key.clear();
    const int fields[] = {pixels, label.bold ? 1 : 0, wrapWidth, static_cast<int>(label.alignment),
                          (ink.r << 16) | (ink.g << 8) | ink.b};
    key.append(reinterpret_cast<const char*>(fields), sizeof fields);
    key += label.text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frameNumber_;
        return it->second.texture ? &it->second : nullptr;
    }
    const int align = label.alignment == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : label.alignment == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_CENTER;
    TextLoad load{key, label.text, label.bold, pixels, wrapWidth, align, ink, {}, {}};
    if (!target_) {
        // Ahead of the target: set with the sprites (see Prepare), a texture once attached.
        if (std::none_of(textsAhead_.begin(), textsAhead_.end(),
                         [&](const TextLoad& t) { return t.key == key; }))
            textsAhead_.push_back(std::move(load));
        return nullptr;
    }
    RenderText(load);
    return MakeTextTexture(load);
}

void Renderer::RenderText(TextLoad& load) {
    TTF_Font* font = Font(load.bold, load.pixels);
    if (!font) return;
    TTF_SetFontWrappedAlign(font, load.align);
    load.surface.reset(TTF_RenderUTF8_Blended_Wrapped(
        font, load.text.c_str(), SDL_Color{load.ink.r, load.ink.g, load.ink.b, 255},
        static_cast<Uint32>(load.wrapWidth)));
    if (!load.surface) {
        LogOnce("text",
                std::string("renderer: TTF_RenderUTF8_Blended_Wrapped failed: ") + TTF_GetError());
        return;
    }
    load.opacity = OpacityOf(*load.surface);
}

const Renderer::Cached* Renderer::MakeTextTexture(TextLoad& load) {
    Cached& entry = texts_[load.key];
    entry.lastUsed = frameNumber_;
    if (!load.surface) return nullptr;
    entry.texture.reset(SDL_CreateTextureFromSurface(target_, load.surface.get()));
    if (!entry.texture) {
        LogOnce("text-texture",
                std::string("renderer: SDL_CreateTextureFromSurface failed: ") + SDL_GetError());
        return nullptr;
    }
    entry.width = load.surface->w;
    entry.height = load.surface->h;
    Check(SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND),
          "SDL_SetTextureBlendMode");
    Remember(entry.texture.get(), *load.surface, load.opacity);
    return &entry;
}

}  // namespace engine
