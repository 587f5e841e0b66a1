#pragma once
// A deadly zone: every character that enters its trigger area dies, "main" and "enemy" alike,
// whether or not the line has been drawn.
#include "engine/core/Scene.h"

class AreaCar : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
