/*
 * Sends a rumble to the installed motor if there is one, otherwise to a single haptic device. The
 * device is looked for on the first request that reaches it, and the outcome, found or not, stands
 * for the rest of the run. Vibrate cleans its arguments before either path, so both see a positive
 * finite duration and a strength from 0 to 1.
 */
#include "engine/platform/Vibration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// The rumble device, opened on first use and kept for the run; nothing here calls SDL_Quit,
// so the handle stays valid until the end of the program.
class HapticDevice {
public:
    static HapticDevice& Get() {
        static HapticDevice device;
        return device;
    }
    // The device must be closed before its subsystem; the two are tested separately because SDL
    // may start and yield no usable device.
    ~HapticDevice() {
        if (haptic_) SDL_HapticClose(haptic_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    bool Ready() {
        Open();
        return haptic_ != nullptr;
    }
    bool Play(float seconds, float strength) {
        if (!Ready()) return false;
        auto ms = static_cast<Uint32>(std::lround(seconds * 1000.0f));
        if (SDL_HapticRumblePlay(haptic_, strength, ms) != 0) {
            LogOnce(std::string("vibration: SDL_HapticRumblePlay failed: ") + SDL_GetError());
            return false;
        }
        return true;
    }

private:
    void Open() {
        if (tried_) return;
        // Set before trying, so a failure is not retried on every rumble.
        tried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log::Info(std::string("vibration: no haptic support (") + SDL_GetError() + ")");
            return;
        }
        subsystem_ = true;
        int count = SDL_NumHaptics();
        for (int i = 0; i < count && !haptic_; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptic_ = h;
                Log::Info(std::string("vibration: rumble on ") +
                          (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
            } else {
                SDL_HapticClose(h);
            }
        }
    }
    // One line per run, as a failing device would otherwise log on every rumble.
    void LogOnce(const std::string& text) {
        if (logged_) return;
        logged_ = true;
        Log::Error(text);
    }
    bool tried_ = false;
    bool subsystem_ = false;
    bool logged_ = false;
    SDL_Haptic* haptic_ = nullptr;
};

Vibration::Motor& InstalledMotor() {
    static Vibration::Motor motor;
    return motor;
}

}  // namespace

bool Vibration::Available() { return InstalledMotor() || HapticDevice::Get().Ready(); }

bool Vibration::Vibrate(float seconds, float strength) {
    if (!std::isfinite(seconds) || seconds <= 0) return false;
    // NaN passes through std::clamp unchanged, so non-finite strengths are replaced first;
    // infinity gives 0, not 1.
    strength = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    if (const Motor& m = InstalledMotor()) return m(seconds, strength);
    return HapticDevice::Get().Play(seconds, strength);
}

void Vibration::SetMotor(Motor motor) { InstalledMotor() = std::move(motor); }

}  // namespace engine
