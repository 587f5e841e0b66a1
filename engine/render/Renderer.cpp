#include "engine/render/internal/Renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

constexpr uint64_t kKeepFrames = 300;  // textures unused this long are released
constexpr int kMaxRaster = 4096;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Raster widths in steps of 1.5x and 4/3x (8, 12, 16, 24, 32, ...): a sprite drawn at a
// slowly changing size is rasterised a handful of times, never every frame.
int SizeStep(float needed) {
    int step = 8;
    while (static_cast<float>(step) < needed && step < kMaxRaster)
        step = (step & (step - 1)) == 0 ? step * 3 / 2 : step * 4 / 3;
    return std::min(step, kMaxRaster);
}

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

SDL_Rect Outer(SDL_FRect r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* target) : target_(target) {
    if (!ttf_.ok())
        LogOnce("ttf",
                std::string("renderer: TTF_Init failed, labels are not drawn: ") + TTF_GetError());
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

void Renderer::Draw(Scene& scene) {
    ++frame_;
    rastersLeft_ = rasterBudget_;
    deferred_.clear();
    int ow = 0, oh = 0;
    if (!Check(SDL_GetRendererOutputSize(target_, &ow, &oh), "SDL_GetRendererOutputSize")) return;
    const Input& in = scene.input();
    if (in.screenWidth <= 0 || in.screenHeight <= 0 || ow <= 0 || oh <= 0) return;
    map_.sx = static_cast<float>(ow) / static_cast<float>(in.screenWidth);
    map_.sy = static_cast<float>(oh) / static_cast<float>(in.screenHeight);
    map_.height = static_cast<float>(oh);

    clip_.reset();
    Check(SDL_RenderSetClipRect(target_, nullptr), "SDL_RenderSetClipRect");
    Camera* camera = Camera::main(scene);
    SDL_Color bg = ToSdl(camera ? camera->backgroundColor : Color::Black());
    Check(SDL_SetRenderDrawColor(target_, bg.r, bg.g, bg.b, bg.a), "SDL_SetRenderDrawColor");
    Check(SDL_RenderClear(target_), "SDL_RenderClear");
    Check(SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND), "SDL_SetRenderDrawBlendMode");

    if (camera) DrawWorld(scene, *camera);
    for (Canvas* canvas : Canvas::InDrawOrder(scene))
        DrawUi(canvas->gameObject(), true, canvas->ScaleFactor(), std::nullopt);
    SetClip(std::nullopt);
    if (frame_ % 60 == 0) Release();
}

void Renderer::Release() {
    for (auto* cache : {&textures_, &texts_})
        for (auto it = cache->begin(); it != cache->end();)
            it = it->second.lastUsed + kKeepFrames < frame_ ? cache->erase(it) : std::next(it);
}

void Renderer::SetClip(const std::optional<SDL_Rect>& clip) {
    auto same = [](const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
        if (!a || !b) return !a && !b;
        return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
    };
    if (same(clip, clip_)) return;
    clip_ = clip;
    Check(SDL_RenderSetClipRect(target_, clip ? &*clip : nullptr), "SDL_RenderSetClipRect");
}

void Renderer::Tint(SDL_Texture* texture, Color color) {
    SDL_Color c = ToSdl(color);
    Check(SDL_SetTextureColorMod(texture, c.r, c.g, c.b), "SDL_SetTextureColorMod");
    Check(SDL_SetTextureAlphaMod(texture, c.a), "SDL_SetTextureAlphaMod");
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
        Check(SDL_RenderGeometry(target_, tex, v, 4, index, 6), "SDL_RenderGeometry");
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
        SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
        Check(SDL_RenderCopyExF(target_, tex, nullptr, &dst, angle, nullptr, flipMode),
              "SDL_RenderCopyExF");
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
        float offset = start + part / 2 - length / 2;
        SDL_FRect dst;
        if (stacked) {
            float y0 = std::round(c.y + along.y * offset - part / 2);
            float y1 = std::round(c.y + along.y * offset + part / 2);
            dst = {c.x - w / 2, y0, w, y1 - y0};
        } else {
            float x0 = std::round(c.x + along.x * offset - part / 2);
            float x1 = std::round(c.x + along.x * offset + part / 2);
            dst = {x0, c.y - h / 2, x1 - x0, h};
        }
        Check(SDL_RenderCopyExF(target_, tex, &src, &dst, angle, nullptr, flipMode),
              "SDL_RenderCopyExF");
    }
    if (!indices_.empty())
        Check(SDL_RenderGeometry(target_, tex, vertices_.data(), static_cast<int>(vertices_.size()),
                                 indices_.data(), static_cast<int>(indices_.size())),
              "SDL_RenderGeometry");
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
    Check(SDL_RenderGeometry(target_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                             indices_.data(), static_cast<int>(indices_.size())),
          "SDL_RenderGeometry");
}

void Renderer::DrawParticles(const ParticleEffect& effect, const WorldView& view) {
    for (const auto& p : effect.Particles()) {
        float px = p.size * view.pixelsPerUnit;
        if (px < 0.25f) continue;
        SDL_Texture* tex = effect.sprite ? SpriteTexture(effect.sprite, px, px) : SoftDot();
        if (!tex) continue;
        Tint(tex, p.color);
        SDL_FPoint c = WorldToTarget(view, p.position);
        SDL_FRect dst{c.x - px / 2, c.y - px / 2, px, px};
        Check(SDL_RenderCopyF(target_, tex, nullptr, &dst), "SDL_RenderCopyF");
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
        for (Image* image : obj.GetComponents<Image>())
            if (image->enabled())
                DrawImage(*image, box, Multiply(image->color, tint), rt->fillScreen);
        for (Label* label : obj.GetComponents<Label>())
            if (label->enabled()) DrawLabel(*label, box, uiScale);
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
        SDL_Color c = ToSdl(tint);
        Check(SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a), "SDL_SetRenderDrawColor");
        Check(SDL_RenderFillRectF(target_, &box), "SDL_RenderFillRectF");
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
        int texW = 0, texH = 0;
        if (!tex ||
            !Check(SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH), "SDL_QueryTexture"))
            return;
        float kx = static_cast<float>(texW) / w, ky = static_cast<float>(texH) / h;
        SDL_Rect src{static_cast<int>((w - box.w) / 2 * kx), static_cast<int>((h - box.h) / 2 * ky),
                     std::max(1, static_cast<int>(box.w * kx)),
                     std::max(1, static_cast<int>(box.h * ky))};
        Tint(tex, tint);
        Check(SDL_RenderCopyF(target_, tex, &src, &box), "SDL_RenderCopyF");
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
    if (!tex) return;
    Tint(tex, tint);
    Check(SDL_RenderCopyF(target_, tex, nullptr, &box), "SDL_RenderCopyF");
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
    SDL_FRect dst{x, box.y + (box.h - h) / 2, w, h};
    Tint(text->texture.get(), label.color);
    Check(SDL_RenderCopyF(target_, text->texture.get(), nullptr, &dst), "SDL_RenderCopyF");
}

// ---- resources -----------------------------------------------------------------------------

SDL_Texture* Renderer::SpriteTexture(const Sprite& sprite, float w, float h) {
    const std::string& path = sprite->path;
    bool svg = EndsWith(path, ".svg");
    int width = 0;
    if (svg) {
        float needed = w;
        if (sprite->pixelHeight > 0)
            needed = std::max(w, h * static_cast<float>(sprite->pixelWidth) /
                                     static_cast<float>(sprite->pixelHeight));
        width = SizeStep(needed);
    }
    std::string key = path + "#" + std::to_string(width);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    if (rastersLeft_ == 0) {
        deferred_.insert(key);
        return nullptr;
    }
    if (rastersLeft_ > 0) --rastersLeft_;
    Cached& entry = textures_[key];
    entry.lastUsed = frame_;
    SurfacePtr surface;
    if (svg) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) {
            LogOnce("open:" + path, "renderer: cannot open sprite " + path + ": " + SDL_GetError());
            return nullptr;
        }
        surface.reset(IMG_LoadSizedSVG_RW(rw, width, 0));
        if (SDL_RWclose(rw) != 0)
            LogOnce("close:" + path, "renderer: closing " + path + " failed: " + SDL_GetError());
    } else {
        surface.reset(IMG_Load(path.c_str()));
    }
    if (!surface) {
        LogOnce("load:" + path, "renderer: cannot load sprite " + path + ": " + IMG_GetError());
        return nullptr;
    }
    entry.texture.reset(SDL_CreateTextureFromSurface(target_, surface.get()));
    if (!entry.texture) {
        LogOnce("texture:" + path, "renderer: SDL_CreateTextureFromSurface failed for " + path +
                                       ": " + SDL_GetError());
        return nullptr;
    }
    entry.width = surface->w;
    entry.height = surface->h;
    Check(SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND),
          "SDL_SetTextureBlendMode");
    Check(SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear),
          "SDL_SetTextureScaleMode");
    return entry.texture.get();
}

SDL_Texture* Renderer::SoftDot() {
    if (softDotTried_) return softDot_.get();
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
    return softDot_.get();
}

TTF_Font* Renderer::Font(bool bold, int pixels) {
    if (!ttf_.ok()) return nullptr;
    auto key = std::make_pair(bold, pixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    const std::string path = Fonts::Path(bold).string();
    FontPtr font(TTF_OpenFont(path.c_str(), pixels));
    if (!font)
        LogOnce("font:" + path, "renderer: cannot open font " + path + ": " + TTF_GetError());
    return (fonts_[key] = std::move(font)).get();
}

const Renderer::Cached* Renderer::TextTexture(const Label& label, int pixels, int wrapWidth) {
    std::string key = std::to_string(pixels) + (label.bold ? "b" : "r") +
                      std::to_string(wrapWidth) + "/" +
                      std::to_string(static_cast<int>(label.alignment)) + "/" + label.text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    Cached& entry = texts_[key];
    entry.lastUsed = frame_;
    TTF_Font* font = Font(label.bold, pixels);
    if (!font) return nullptr;
    int align = label.alignment == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                : label.alignment == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    // White text, tinted at draw time, so a colour change needs no new texture.
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(
        font, label.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth)));
    if (!surface) {
        LogOnce("text",
                std::string("renderer: TTF_RenderUTF8_Blended_Wrapped failed: ") + TTF_GetError());
        return nullptr;
    }
    entry.texture.reset(SDL_CreateTextureFromSurface(target_, surface.get()));
    if (!entry.texture) {
        LogOnce("text-texture",
                std::string("renderer: SDL_CreateTextureFromSurface failed: ") + SDL_GetError());
        return nullptr;
    }
    entry.width = surface->w;
    entry.height = surface->h;
    Check(SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND),
          "SDL_SetTextureBlendMode");
    return &entry;
}

}  // namespace engine
