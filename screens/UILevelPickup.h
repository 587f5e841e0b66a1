#pragma once
// The level picker: one button per level in a scrolling grid, each done, current or locked. Its
// second page, "My levels", has the proven levels of one's own, all open, each done once won.
#include <string>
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
    /// A level of one's own shows its name here, in the tile's inner square, instead.
    engine::Ref<engine::Label> nameText;
    engine::Ref<engine::Image> thisStateImg;
    engine::Sprite done;
    engine::Sprite doing;
    engine::Ref<engine::SceneObject> tickImg;
    engine::Ref<engine::SceneObject> flagImg;
    engine::Ref<engine::SceneObject> lockImg;
    engine::Ref<engine::Button> btnPlay;
    /// A level of My levels (its progress is its own, never the main set's).
    bool own = false;

    void Start() override;
    void SetUp(int levelNo);
    /// A level of one's own: its name on the tile, as large as it fits.
    void SetUpOwn(int index, const std::string& name, bool won);
    void PlayThisLevel();

private:
    int nameSize_ = 0;  // the name's font size as the tile was made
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
    engine::Ref<engine::Button> levelsTab;
    engine::Ref<engine::Button> myLevelsTab;
    engine::Ref<engine::Label> pickTitle;
    /// Shown on an empty My levels page.
    engine::Ref<engine::SceneObject> emptyOwn;
    std::vector<engine::Ref<LevelUIItem>> ownUIList;
    bool showOwn = false;

    void Start() override;
    void OnEnable() override { UpdateUI(); }
    void UpdateUI();
    /// Shows the main set's page or My levels.
    void ShowPage(bool own);

private:
    LevelUIItem* ItemAt(std::vector<engine::Ref<LevelUIItem>>& list, size_t i,
                        const std::string& name);
    void OpenShop();
    void BackToHome();
};
