#pragma once
// The playing screen's buttons, held for the layout.
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

/// References to the playing screen's buttons; they act through their own bindings.
class MainButtonsUI : public engine::Behaviour {
public:
    engine::Ref<engine::Button> backBtn, shopBtn, resetBtn, addKeyBtn, hintByAdsBtn, hintByKeyBtn,
        skipBtn;
    engine::Ref<engine::SceneObject> levelUI, homeUI, hintUI;
    void Start() override {}
    void OnBack() {}
};
