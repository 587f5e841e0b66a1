#pragma once
// The base of a progress display: keeps a value from 0 to 1, hands every change to the
// concrete display, and runs a callback when it reaches 1.
#include <functional>

#include "engine/core/Component.h"

class LoadingProgress : public engine::Behaviour {
public:
    /// Run each time the progress is set to 1 or more; may be empty.
    std::function<void()> onFinish;

    /// Stores and shows `value` as given (not clamped); 1 or more runs onFinish. NaN is shown
    /// but never counts as finished.
    void SetProgress(float value);
    bool IsFinished() const { return progress >= 1.0f; }
    /// Starts over at 0 each time the object becomes active.
    void OnEnable() override;

protected:
    float progress = 0;
    /// Shows `value`; called for every change, with the value as it was set.
    virtual void UpdateProgress(float value) = 0;
};
