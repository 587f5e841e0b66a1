#pragma once
#include "drawing/GameView.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

/// Keeps the level's full width visible on screens narrower than the reference shape.
class CameraController : public engine::Behaviour {
public:
    float SizeSample = kCameraHalfHeight;
    int SizeWidthScreen = engine::kReferenceWidth;
    int SizeHeightScreen = engine::kReferenceHeight;
    engine::Ref<engine::Camera> cam;

    void Update() override;
    /// Half the width and half the height, in world units, of the view every screen shows at
    /// least: the width the fit keeps on the narrowest screens (0.95 of the reference width) and
    /// the reference height (screens of the reference shape or wider show no more).
    engine::Vec2 SmallestHalfView() const;
};
