#pragma once
// The vibration switch of the settings popup and the short buzz its buttons give.
#include "engine/core/Component.h"

class Vibrate : public engine::Behaviour {
public:
    /// The vibration setting, shared by every instance; false until one starts. Not stored.
    static inline bool IsVibrate = false;
    /// How long and how strong a buzz is.
    static constexpr float kBuzzSeconds = 0.08f;
    static constexpr float kBuzzStrength = 0.6f;

    void Start() override;
    /// A short buzz when the setting is on; nothing on a device without a motor.
    void OnVibration();
    void OnandOff();
};
