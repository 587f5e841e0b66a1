#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A clickable UI element: a press that begins and ends on it, while it is interactable,
/// runs its click handlers (those bound in the template first, then those added in code).
class Button : public Graphic {
public:
    Button() { raycastTarget = true; }

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Bound in the template: a behaviour's method registered for binding.
    void AddBinding(std::function<void()> fn) { bindings_.push_back(std::move(fn)); }

    /// Clickable flag; a non-interactable button still takes presses but does nothing.
    bool interactable = true;
    /// Pressed and not yet released (drawn darker).
    bool pressed = false;

    /// Runs the handlers as a click would. Returns false when not active and interactable.
    bool Click();

private:
    std::vector<std::function<void()>> bindings_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
