#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

namespace engine {

bool Button::Click() {
    if (!gameObject().activeInHierarchy() || !enabled() || !interactable) return false;
    // Handlers may add or remove handlers (or close this button's panel): run the lists as
    // they were when the click happened.
    auto bindings = bindings_;
    auto listeners = listeners_;
    for (auto& fn : bindings)
        if (fn) fn();
    for (auto& fn : listeners)
        if (fn) fn();
    return true;
}

}  // namespace engine
