#pragma once
// Base of the controllers the game keeps exactly one of, reached as T::Instance().
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Log.h"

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
    /// The base creation step: keep this instance, or destroy a duplicate's object.
    void SingletonAwake() {
        if (!_instance) {
            _instance = Instance();
        } else if (static_cast<engine::Behaviour*>(_instance.get()) != this) {
            scene().Destroy(&gameObject());
        }
    }
    void SingletonOnDestroy() {
        if (static_cast<engine::Behaviour*>(_instance.get()) == this) _instance.reset();
    }

    static inline engine::Ref<T> _instance;
};
