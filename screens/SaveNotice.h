#pragma once
// A short notice that the progress is not being saved: the data folder cannot be written, a
// write to the preference store failed, or another copy of the game keeps the store (the notice
// then says so). Shown once per session, for a few seconds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

class SaveNotice : public engine::Behaviour {
public:
    /// The notice, inactive in the scene; shown when the store reports a save problem.
    engine::Ref<engine::SceneObject> notice;
    /// How long it stays up, in real seconds (a paused game does not hold it).
    float showSeconds = 6;
    /// The notice's text, and what it says when another copy of the game keeps the progress.
    engine::Ref<engine::Label> label;
    std::string keptElsewhereText =
        "The game is open in another window: progress will not be saved";

    void Update() override;

private:
    bool shown_ = false;
    float left_ = 0;
};
