/*
 * Stores each value before showing it, and runs onFinish last.
 */
#include "screens/LoadingProgress.h"

void LoadingProgress::OnEnable() {
    progress = 0;
    UpdateProgress(0);
}

void LoadingProgress::SetProgress(float value) {
    progress = value;
    UpdateProgress(value);
    if (value >= 1.0f && onFinish) onFinish();
}
