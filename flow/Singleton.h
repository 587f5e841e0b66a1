#pragma once
// The two ways the game keeps exactly one of a controller: the Singleton<T> base, reached as
// T::Instance(), and a static `instance` field of the controller's own (the ad manager and the
// analytics controller), kept with KeepInstance. Either way a duplicate is removed by marking
// its object for destruction at the end of the frame (RemoveDuplicate), never at once from
// inside its creation step.
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Log.h"

/// Switches the duplicate off, so that it never starts, and marks its whole object (with
/// everything on it) for destruction at the end of the frame.
inline void RemoveDuplicate(engine::Behaviour& duplicate) {
    duplicate.setEnabled(false);
    duplicate.scene().Destroy(&duplicate.gameObject());
}

/// The creation step of a controller kept in its own static `instance`: an empty slot keeps
/// `self` and marks its object to survive scene changes (true); a slot holding another live
/// controller removes `self` as a duplicate (false).
template <class T>
bool KeepInstance(engine::Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        RemoveDuplicate(self);
        return false;
    }
    self.scene().DontDestroyOnLoad(&self.gameObject());
    instance = &self;
    return true;
}

template <class T>
class Singleton : public engine::Behaviour {
public:
    /// The kept instance: found in the scene or created on a fresh object; never null.
    static T* Instance() {
        if (_instance) return _instance.get();
        engine::Scene& scene = engine::Scene::Current();
        _instance = scene.FindObjectOfType<T>();
        if (scene.FindObjectsOfType<T>().size() < 2) {
            if (!_instance) {
                engine::SceneObject* obj = scene.CreateObject("");
                T* created = obj->AddComponent<T>();
                _instance = created;
                obj->setName("(singleton) " + engine::TypeName<T>());
                scene.DontDestroyOnLoad(obj);
            }
        } else {
            engine::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 "
                "singleton! Reopenning the scene might fix it.");
        }
        return _instance.get();
    }
    /// Whether an instance is kept and alive, without creating one.
    static bool HasInstance() { return static_cast<bool>(_instance); }

    void Awake() override { SingletonAwake(); }
    void OnDestroy() override { SingletonOnDestroy(); }

protected:
    /// The base creation step: keep this instance, or remove this duplicate with its object.
    void SingletonAwake() {
        if (!_instance) {
            _instance = Instance();
        } else if (static_cast<engine::Behaviour*>(_instance.get()) != this) {
            RemoveDuplicate(*this);
        }
    }
    void SingletonOnDestroy() {
        if (static_cast<engine::Behaviour*>(_instance.get()) == this) _instance.reset();
    }

    static inline engine::Ref<T> _instance;
};
