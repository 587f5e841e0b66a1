#include "screens/LoadingBar.h"

#include <algorithm>
#include <cmath>
#include <string>

void LoadingBar::UpdateProgress(float value) {
    // What is shown stays within the bar: past 1 is full, NaN and below 0 are empty.
    float shown = value >= 0 ? std::min(value, 1.0f) : 0.0f;
    if (fillRect) fillRect->anchorMax.x = shown;
    if (percentTxt) percentTxt->setText(std::to_string(std::lround(shown * 100)) + "%");
}
