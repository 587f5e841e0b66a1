#pragma once
// Pointer routing for the UI: decides which presses belong to the UI and turns them into
// button presses, clicks and scroll drags.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class Scene;
class ScrollRect;

/// Routes the primary pointer to the UI. Installed on a scene's Input, it runs inside input
/// sampling (the first step of each frame):
///  - A press that begins over an active, enabled raycast target (a Button, a ScrollRect, an
///    Image or Label with raycastTarget) is the UI's and never reaches the game. The topmost
///    target wins: canvases by sorting order, then hierarchy order, later children on top.
///    Parts of a ScrollRect's subtree outside its rectangle cannot be hit.
///  - While held, the button under the press (the nearest Button up from the hit object) is
///    shown pressed when the pointer is over it and interactable; releasing over it clicks it.
///  - Dragging inside a ScrollRect scrolls it; once the drag has moved more than
///    kDragThreshold reference pixels the button press is cancelled.
/// Presses that hit no raycast target reach the game as usual.
class UiRouter {
public:
    /// Reference pixels a scroll drag may move before it cancels the button under it.
    static constexpr float kDragThreshold = 20;

    /// Installs the router on the scene's input and returns it; installing again returns the
    /// same router. It lives as long as the scene's input keeps its hooks.
    static UiRouter& Install(Scene& scene);

    UiRouter(const UiRouter&) = delete;
    UiRouter& operator=(const UiRouter&) = delete;

    /// The topmost raycast target at a window pixel (origin bottom-left), or null.
    Graphic* Raycast(Vec2 screenPoint) const;
    /// Whether the UI holds the current press.
    bool tracking() const { return tracking_; }
    /// The button the current press began on while it may still click; null otherwise.
    Button* pressButton() const { return button_.get(); }

private:
    friend struct UiRouterHooks;
    explicit UiRouter(Scene& scene) : scene_(scene) {}
    bool OnPress(Vec2 p);
    void OnSampled();
    Button* ButtonAt(Vec2 p) const;

    Scene& scene_;
    bool tracking_ = false;
    bool dragged_ = false;
    Ref<Button> button_;
    Ref<ScrollRect> scroll_;
    Ref<Canvas> canvas_;
    Vec2 start_{}, last_{};
};

}  // namespace engine
