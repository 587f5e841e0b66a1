#pragma once
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

/// Keeps the level's full width visible on screens narrower than the reference shape.
class CameraController : public engine::Behaviour {
public:
    float SizeSample = 35.73f;
    int SizeWidthScreen = 1080;
    int SizeHeightScreen = 1920;
    engine::Ref<engine::Camera> cam;

    void Update() override;
};
