/*
 * Answers a component's queries through its owning object, and passes enabling and delayed calls
 * on to the scene.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace engine {

// owner_ is still null during construction, so a constructor must not call these four.
Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& t) const { return owner_->CompareTag(t); }

void Behaviour::setEnabled(bool value) {
    if (value == enabled_) return;
    scene().SetBehaviourEnabled(*this, value);
}

void Behaviour::RegisterInvokable(const std::string& name, std::function<void()> fn) {
    invokables_[name] = std::move(fn);
}

void Behaviour::Invoke(const std::string& method, float seconds) {
    auto it = invokables_.find(method);
    if (it == invokables_.end()) return;
    Ref<Behaviour> self(this);
    // Copied, so registering the name again leaves calls already pending unchanged.
    auto fn = it->second;
    scene().timers().Schedule(
        seconds,
        [self, fn] {
            if (self) fn();
        },
        instanceId());
}

// Invoke files its timers under this same id, whatever the method.
void Behaviour::CancelInvoke() { scene().timers().KillTarget(instanceId(), false); }

}  // namespace engine
