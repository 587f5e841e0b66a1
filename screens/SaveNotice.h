#pragma once
// A short notice that the progress is not being saved: the data folder cannot be written, or a
// write to the preference store failed. Shown once per session, for a few seconds.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class SaveNotice : public engine::Behaviour {
public:
    /// The notice, inactive in the scene; shown when the store reports a save problem.
    engine::Ref<engine::SceneObject> notice;
    /// How long it stays up, in real seconds (a paused game does not hold it).
    float showSeconds = 6;

    void Update() override;

private:
    bool shown_ = false;
    float left_ = 0;
};
