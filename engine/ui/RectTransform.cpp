/*
 * Resolves a UI object's rectangle by recursion: Place asks Lay, Lay asks ParentOf for the
 * rectangle it sits in, and ParentOf calls Place on the nearest UI ancestor until a Canvas or the
 * top of the hierarchy ends the climb. Accumulated scale travels down with each result. While a
 * layout pass is open, results are kept in the RectTransform and reused; outside one they are
 * computed afresh. ScreenRect then maps reference pixels to the window.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/ReferenceScreen.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

const Vec2 kDefaultReference{kReferenceWidth, kReferenceHeight};

// A laid-out rectangle in reference pixels with the scale its children inherit.
struct Placed {
    Rect rect;
    Vec2 scale{1, 1};
};

Placed Place(const RectTransform& rt);

// The rectangle the object is laid out in: its nearest UI parent's.
Placed ParentOf(const SceneObject& obj) {
    for (const SceneObject* p = obj.transform().parent(); p; p = p->transform().parent()) {
        // Ancestors with neither component are skipped, so their scale never reaches the child.
        if (const auto* prt = p->GetComponent<RectTransform>()) return Place(*prt);
        if (const auto* canvas = p->GetComponent<Canvas>())
            return {{0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y}};
    }
    return {{0, 0, kDefaultReference.x, kDefaultReference.y}};
}

// The open pass's number (0: none open); each rectangle remembers the pass it was laid out in.
uint64_t g_pass = 0;
// Never reset, so a number stamped in an earlier pass cannot match a later one, and the initial 0
// matches none.
uint64_t g_passes = 0;

Placed Lay(const RectTransform& rt);

}  // namespace

struct RectTransformPass {
    static Placed Place(const RectTransform& rt) {
        if (g_pass == 0) return Lay(rt);
        if (rt.pass_ == g_pass) return {rt.placedRect_, rt.placedScale_};
        Placed p = Lay(rt);
        rt.pass_ = g_pass;
        rt.placedRect_ = p.rect;
        rt.placedScale_ = p.scale;
        return p;
    }
};

namespace {

Placed Place(const RectTransform& rt) { return RectTransformPass::Place(rt); }

Placed Lay(const RectTransform& rt) {
    const SceneObject& obj = rt.gameObject();
    if (const auto* canvas = obj.GetComponent<Canvas>())
        return {{0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y}};
    Placed parent = ParentOf(obj);
    Vec2 ps = parent.scale;
    // Zero scale would mean dividing by zero below; the object collapses to an empty rectangle and
    // hands scale 0 on, so its descendants collapse too.
    if (ps.x <= 0 || ps.y <= 0) return {{parent.rect.x, parent.rect.y, 0, 0}, {0, 0}};
    // Lay out in the parent's own (unscaled) frame, then map into reference pixels.
    Vec2 frame{parent.rect.width / ps.x, parent.rect.height / ps.y};
    Vec2 amin{rt.anchorMin.x * frame.x, rt.anchorMin.y * frame.y};
    Vec2 amax{rt.anchorMax.x * frame.x, rt.anchorMax.y * frame.y};
    // Anchors 0 and 1 in a frame 1000 wide with sizeDelta -100 give 900; equal anchors leave
    // sizeDelta alone.
    Vec2 size = amax - amin + rt.sizeDelta;
    Vec2 pivotAt{amin.x + (amax.x - amin.x) * rt.pivot.x + rt.anchoredPosition.x,
                 amin.y + (amax.y - amin.y) * rt.pivot.y + rt.anchoredPosition.y};
    Vec2 pivotRef{parent.rect.x + pivotAt.x * ps.x, parent.rect.y + pivotAt.y * ps.y};
    Vec2 own = obj.transform().localScale();
    // Without fabs, a mirrored object's negative scale would send its children into the collapsed
    // branch above.
    Vec2 s{ps.x * std::fabs(own.x), ps.y * std::fabs(own.y)};
    Vec2 sized{size.x * s.x, size.y * s.y};
    // With pivot 0.5 at 500, size 100 and scale 2, the rectangle runs from 400 to 600, so the
    // pivot stays put.
    return {
        {pivotRef.x - rt.pivot.x * sized.x, pivotRef.y - rt.pivot.y * sized.y, sized.x, sized.y},
        s};
}

}  // namespace

void RectTransform::BeginLayoutPass() { g_pass = ++g_passes; }

void RectTransform::EndLayoutPass() { g_pass = 0; }

Rect RectTransform::ReferenceRect() const { return Place(*this).rect; }

Rect RectTransform::ScreenRect() const {
    if (fillScreen) {
        const Input& in = scene().input();
        return {0, 0, static_cast<float>(in.screenWidth), static_cast<float>(in.screenHeight)};
    }
    Rect r = ReferenceRect();
    float s;
    Vec2 origin;
    if (const auto* canvas = gameObject().GetComponentInParent<Canvas>()) {
        s = canvas->ScaleFactor();
        Rect c = canvas->ScreenRect();
        origin = {c.x, c.y};
    } else {
        const Input& in = scene().input();
        float w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
        s = Canvas::FitScale(kDefaultReference, w, h);
        // Splits what the scaled reference screen leaves over into equal halves, which centres it
        // in the window.
        origin = {(w - kDefaultReference.x * s) / 2, (h - kDefaultReference.y * s) / 2};
    }
    return {origin.x + r.x * s, origin.y + r.y * s, r.width * s, r.height * s};
}

bool RectTransform::Contains(Vec2 p) const {
    Rect r = ScreenRect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine
