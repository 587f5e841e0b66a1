#pragma once
// Component: a piece of a scene object. Behaviour: a component with lifecycle hooks.
//
// Lifecycle, as the scene calls it (what exists when each hook runs):
//  - Awake: once, when the object is first active in the hierarchy (at once for an object
//    created active; for a template, after every object and field of the template is set up).
//  - OnEnable / OnDisable: each time the behaviour becomes enabled-and-active or stops being so.
//  - Start: once, before the behaviour's first FixedUpdate or Update, if it is enabled then.
//  - FixedUpdate: every physics step, before the physics world steps.
//  - Update: every frame, after the frame's physics steps.
//  - OnCollisionEnter/Exit, OnTriggerEnter: after the physics step in which the contact began or
//    ended; both objects are still alive when the hook runs, and the world may be changed.
//  - OnDestroy: when the object or component is destroyed (end of frame), if Awake ran.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
struct Collision2D;
class Collider;
class Behaviour;

class Component : public Object {
public:
    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    /// This component as a Behaviour, or null; no cast needed.
    Behaviour* asBehaviour() const { return behaviour_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr;  // this, when it is a Behaviour
};

class Behaviour : public Component {
public:
    Behaviour() { behaviour_ = this; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Whether the class overrides a contact hook (OnCollisionEnter, OnCollisionExit or
    /// OnTriggerEnter): only those hear contacts.
    bool hearsContacts() const { return hooks_ & kContacts; }

    /// Runs a method registered with RegisterInvokable after `seconds` of scaled time. The call
    /// still runs if the object has been deactivated meanwhile, but not once it is destroyed.
    void Invoke(const std::string& method, float seconds);
    /// Drops every pending Invoke of this behaviour.
    void CancelInvoke();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision2D&) {}
    virtual void OnCollisionExit(const Collision2D&) {}
    virtual void OnTriggerEnter(Collider&) {}

protected:
    /// Makes a method reachable by Invoke.
    void RegisterInvokable(const std::string& name, std::function<void()> fn);

    /// The per-step and contact hooks a class overrides; the scene and the physics call only
    /// those.
    enum Hook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kContacts = 4 };
    template <class T>
    static constexpr uint8_t HooksOf() {
        uint8_t hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
            hooks |= kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
            hooks |= kUpdate;
        using Contact = void (Behaviour::*)(const Collision2D&);
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), Contact> ||
                      !std::is_same_v<decltype(&T::OnCollisionExit), Contact> ||
                      !std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>)
            hooks |= kContacts;
        return hooks;
    }

private:
    friend class Scene;
    friend class SceneObject;
    uint8_t hooks_ = kFixedUpdate | kUpdate | kContacts;  // set from the class by AddComponent
    bool enabled_ = true;
    // enabled_ and the object active in the hierarchy, kept by the scene object and the scene
    // whenever either changes, so that the per-frame loops need not visit the object.
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroyMarked_ = false;
    std::map<std::string, std::function<void()>> invokables_;
};

/// dynamic_cast<T*>(c), answered from the first cast of each concrete class where T is a plain
/// (non-virtual) subclass of Component: a failing dynamic_cast compares type names, and scans
/// of every component of the scene ask it of each one.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (requires { static_cast<T*>(c); }) {
        if (!c) return nullptr;
        thread_local std::unordered_map<const std::type_info*, bool> isT;
        auto [it, fresh] = isT.try_emplace(&typeid(*c), false);
        if (fresh) it->second = dynamic_cast<T*>(c) != nullptr;
        return it->second ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine

// Component::GetComponent<T> is defined with SceneObject; bring it in for every user.
#include "engine/core/SceneObject.h"
