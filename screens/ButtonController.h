#pragma once
// The home screen's play and level buttons, on the object that also guards the sound controller.
#include "engine/ui/Button.h"
#include "flow/Singleton.h"
#include "screens/SoundController.h"

/// Keeps the one sound controller: a second one's object is destroyed when it is created.
class ButtonController : public Singleton<SoundController> {
public:
    engine::Ref<engine::Button> playBtn;
    engine::Ref<engine::Button> selectLevel;
};
