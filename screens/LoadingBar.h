#pragma once
// The start-up loading bar: a fill that grows from the left, and the percentage.
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/LoadingProgress.h"

class LoadingBar : public LoadingProgress {
public:
    /// Stretched over its track: its right anchor follows the progress.
    engine::Ref<engine::RectTransform> fillRect;
    engine::Ref<engine::Label> percentTxt;

protected:
    void UpdateProgress(float value) override;
};
