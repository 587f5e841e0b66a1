#pragma once
// Marks a trigger area of a template (a blast zone); entering it does nothing.
#include "engine/core/Scene.h"

class CheckExplosion : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider&) override {}
};
