/*
 * Hit-tests the canvases when a press begins, remembers what was hit and follows the pointer until
 * release. Install puts two function objects on the scene's input: one asks OnPress whether the UI
 * takes the press, the other calls OnSampled, which returns at once unless a press was taken.
 * OnPress fills the state that OnSampled works on. The button, scroll area and canvas are kept as
 * Refs and tested before use, because they may disappear while the pointer is held.
 */
#include "engine/ui/UiInput.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

// The input's hooks own the router, so it lives exactly as long as the scene's input does.
struct UiRouterHooks {
    struct Claim {
        std::shared_ptr<UiRouter> router;
        bool operator()(Vec2 p) const { return router->OnPress(p); }
    };
    struct Sampled {
        std::shared_ptr<UiRouter> router;
        void operator()() const { router->OnSampled(); }
    };
};

UiRouter& UiRouter::Install(Scene& scene) {
    Input& in = scene.input();
    // The hook itself records an earlier install: target() gives null unless uiClaim holds exactly
    // a Claim, and then both hooks are set anew.
    if (auto* existing = in.uiClaim.target<UiRouterHooks::Claim>()) return *existing->router;
    std::shared_ptr<UiRouter> router(new UiRouter(scene));
    in.uiClaim = UiRouterHooks::Claim{router};
    in.onSampled = UiRouterHooks::Sampled{router};
    return *router;
}

namespace {

// Depth-first in draw order, so the last hit is the topmost. `inside` turns false below a
// ScrollRect that does not contain the point.
void Visit(SceneObject& obj, Vec2 p, bool inside, bool root, Graphic*& best) {
    if (!obj.activeSelf()) return;
    if (!root && obj.GetComponent<Canvas>()) return;  // a canvas of its own, visited separately
    auto* rt = obj.GetComponent<RectTransform>();
    bool over = inside && rt && rt->Contains(p);
    // `best` is overwritten without comparison, so of several graphics on one object the last
    // eligible one wins, and a hit child replaces its parent.
    if (over)
        for (auto* g : obj.GetComponents<Graphic>())
            if (g->raycastTarget && g->enabled()) best = g;
    bool childrenInside = inside;
    // A disabled ScrollRect does not clip. `over` already includes `inside`, so nested ScrollRects
    // clip to their common area.
    if (auto* sr = obj.GetComponent<ScrollRect>(); sr && sr->enabled()) childrenInside = over;
    for (SceneObject* child : obj.transform().children())
        Visit(*child, p, childrenInside, false, best);
}

}  // namespace

Graphic* UiRouter::Raycast(Vec2 p) const {
    Graphic* best = nullptr;
    // `best` carries over from canvas to canvas, so a hit in a later canvas replaces one in an
    // earlier canvas.
    for (Canvas* canvas : Canvas::InDrawOrder(scene_))
        Visit(canvas->gameObject(), p, true, true, best);
    return best;
}

Button* UiRouter::ButtonAt(Vec2 p) const {
    Graphic* g = Raycast(p);
    return g ? g->gameObject().GetComponentInParent<Button>() : nullptr;
}

bool UiRouter::OnPress(Vec2 p) {
    Graphic* hit = Raycast(p);
    if (!hit) return false;
    SceneObject& obj = hit->gameObject();
    tracking_ = true;
    dragged_ = false;
    start_ = last_ = p;
    canvas_ = obj.GetComponentInParent<Canvas>();
    scroll_ = obj.GetComponentInParent<ScrollRect>();
    Button* b = obj.GetComponentInParent<Button>();
    // The button is remembered even when it is not interactable now; OnSampled tests that again on
    // each sample.
    button_ = b;
    if (b) b->pressed = b->interactable && b->isActiveAndEnabled();
    return true;
}

void UiRouter::OnSampled() {
    if (!tracking_) return;
    const Input& in = scene_.input();
    Vec2 p = in.rawPosition();
    Button* b = button_.get();
    if (!in.rawDown()) {
        // The press is closed before Click runs, so a click handler already sees tracking() false
        // and no press button. `b` was fetched above for this reason.
        tracking_ = false;
        button_.reset();
        scroll_.reset();
        if (b) {
            b->pressed = false;
            if (ButtonAt(p) == b) b->Click();
        }
        return;
    }
    Canvas* canvas = canvas_.get();
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (scale <= 0) scale = 1;
    Vec2 delta = p - last_;
    last_ = p;
    if (ScrollRect* s = scroll_.get(); s && s->isActiveAndEnabled()) {
        if (delta.y != 0) s->ScrollBy(delta.y / scale);
        // Measured from the start point in any direction, not summed along the way. At scale 2 a
        // move of 50 window pixels is 25 reference pixels and cancels the button. Without an
        // active ScrollRect, moving never cancels it.
        if (!dragged_ && Vec2::Distance(p, start_) / scale > kDragThreshold) {
            dragged_ = true;
            if (b) b->pressed = false;
            button_.reset();
            b = nullptr;
        }
    }
    // Worked out afresh on each sample, so sliding off the button releases its look and sliding
    // back restores it.
    if (b) b->pressed = b->interactable && b->isActiveAndEnabled() && ButtonAt(p) == b;
}

}  // namespace engine
