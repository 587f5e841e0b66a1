#include "drawing/CameraController.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace {
// Below this share of the reference width the camera grows to keep the level's width in view.
constexpr float kWidthKept = 0.95f;
}  // namespace

void CameraController::Update() {
    if (!cam) return;
    const engine::Input& input = scene().input();
    // A minimised window or a zero reference would give an infinite or undefined size.
    if (input.screenWidth <= 0 || input.screenHeight <= 0 || SizeWidthScreen <= 0 ||
        SizeHeightScreen <= 0)
        return;
    float reference = static_cast<float>(SizeWidthScreen) / static_cast<float>(SizeHeightScreen);
    float actual = static_cast<float>(input.screenWidth) / static_cast<float>(input.screenHeight);
    float k = reference / actual * kWidthKept;
    cam->orthographicSize = std::max(k, 1.0f) * SizeSample;
}

engine::Vec2 CameraController::SmallestHalfView() const {
    if (SizeHeightScreen <= 0) return {0, SizeSample};
    float reference = static_cast<float>(SizeWidthScreen) / static_cast<float>(SizeHeightScreen);
    return {SizeSample * reference * kWidthKept, SizeSample};
}
