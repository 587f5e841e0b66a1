#pragma once
// The device's vibration: SDL's haptic rumble on the first device that offers it, and nothing
// on a device without one. Main thread only.
#include <functional>

namespace engine {

class Vibration {
public:
    /// Where a rumble goes; returns whether it played. Tests install one; empty: the device.
    using Motor = std::function<bool(float seconds, float strength)>;

    /// Whether a rumble can play: a motor is installed, or a haptic device with rumble was
    /// found (the haptic subsystem is opened, once, on first use).
    static bool Available();
    /// Rumbles for `seconds` at `strength` (0 to 1, clamped); nothing when none is available.
    /// Returns whether it played.
    static bool Vibrate(float seconds, float strength = 0.6f);
    static void SetMotor(Motor motor);
};

}  // namespace engine
