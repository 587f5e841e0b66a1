/*
 * Gates the buzz on one shared switch, which every starting instance turns on again.
 */
#include "screens/Vibrate.h"

#include "engine/platform/Vibration.h"

void Vibrate::Start() { IsVibrate = true; }

void Vibrate::OnVibration() {
    if (IsVibrate) engine::Vibration::Vibrate(kBuzzSeconds, kBuzzStrength);
}

void Vibrate::OnandOff() { IsVibrate = !IsVibrate; }
