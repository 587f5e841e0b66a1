#pragma once
// The level picker: one button per level in a scrolling grid, each done, current or locked.
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class LevelUIItem : public engine::Behaviour {
public:
    int thisLevel = 0;
    bool isLock = false;
    engine::Ref<engine::Label> numberText;
    engine::Ref<engine::Image> thisStateImg;
    engine::Sprite done;
    engine::Sprite doing;
    engine::Ref<engine::SceneObject> tickImg;
    engine::Ref<engine::SceneObject> flagImg;
    engine::Ref<engine::SceneObject> lockImg;
    engine::Ref<engine::Button> btnPlay;

    void Start() override;
    void SetUp(int levelNo);
    void PlayThisLevel();
};

class UILevelPickup : public engine::Behaviour {
public:
    engine::Ref<engine::Button> shopBtn;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<LevelUIItem> blockItem;
    engine::Ref<engine::SceneObject> contentTrans;
    std::vector<engine::Ref<LevelUIItem>> lvUIList;
    engine::Ref<engine::Label> levelProcess;
    engine::Ref<engine::SceneObject> shopUI;
    engine::Ref<engine::SceneObject> homeUI;

    void Start() override;
    void OnEnable() override { UpdateUI(); }
    void UpdateUI();

private:
    void OpenShop();
    void BackToHome();
};
