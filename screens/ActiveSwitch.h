#pragma once
// Shows, hides or toggles an object from a button binding.
#include "engine/core/Scene.h"

/// Layout plumbing: buttons show or hide an object (its own by default) through bindings.
class ActiveSwitch : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    void Show() { Target().SetActive(true); }
    void Hide() { Target().SetActive(false); }
    void Toggle() { Target().SetActive(!Target().activeSelf()); }

private:
    engine::SceneObject& Target() { return target ? *target : gameObject(); }
};
