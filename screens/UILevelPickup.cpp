#include "screens/UILevelPickup.h"

#include <algorithm>

#include "drawing/DrawController.h"
#include "engine/content/Template.h"
#include "engine/platform/Prefs.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "screens/SoundController.h"
#include "screens/UIController.h"

void LevelUIItem::Start() {
    if (!btnPlay) return;
    engine::Ref<LevelUIItem> self(this);
    btnPlay->AddListener([self] {
        if (self) self->PlayThisLevel();
    });
}

void LevelUIItem::SetUp(int levelNo) {
    thisLevel = levelNo;
    int u = engine::Prefs::Current().GetInt(PrefKeys::kCountLvUnlock, 0);
    isLock = levelNo > u;
    if (numberText) numberText->setText(std::to_string(levelNo + 1));
    if (lockImg) {
        lockImg->SetActive(isLock);
        if (btnPlay) btnPlay->interactable = !isLock;
    }
    bool current = levelNo == u;
    if (thisStateImg) thisStateImg->sprite = current ? doing : done;
    if (tickImg) tickImg->SetActive(!current);
    if (flagImg) flagImg->SetActive(current);
}

void LevelUIItem::PlayThisLevel() {
    SoundController::Instance()->OnClickButton();
    engine::Prefs::Current().SetInt(PrefKeys::kLevel, thisLevel);
    UIController::Instance()->ActiveHome(false);
    LevelManager::Instance()->SpawnLevel();
    UIController::Instance()->ShowMain();
    DrawController::Instance()->Reset();
    GameController::Instance()->setPause(false);
}

void UILevelPickup::Start() {
    engine::Ref<UILevelPickup> self(this);
    if (shopBtn)
        shopBtn->AddListener([self] {
            if (self) self->OpenShop();
        });
    if (backBtn)
        backBtn->AddListener([self] {
            if (self) self->BackToHome();
        });
}

void UILevelPickup::UpdateUI() {
    int n = LevelManager::Instance()->countLevel();
    int u = engine::Prefs::Current().GetInt(PrefKeys::kCountLvUnlock, 0);
    if (levelProcess)
        levelProcess->setText(std::to_string(std::min(n, u + 1)) + "/" + std::to_string(n));
    while (static_cast<int>(lvUIList.size()) < n && blockItem && contentTrans) {
        engine::SceneObject* copy =
            engine::Templates::Instantiate(scene(), blockItem->gameObject(), contentTrans.get());
        LevelUIItem* item = copy ? copy->GetComponent<LevelUIItem>() : nullptr;
        if (!item) break;
        // A name of its own, so that scripts can press a chosen level's button.
        copy->setName("Level" + std::to_string(lvUIList.size() + 1) + "Button");
        lvUIList.emplace_back(item);
    }
    for (size_t j = static_cast<size_t>(std::max(n, 0)); j < lvUIList.size(); ++j)
        if (lvUIList[j]) lvUIList[j]->gameObject().SetActive(false);
    for (int j = 0; j < n && j < static_cast<int>(lvUIList.size()); ++j) {
        auto& item = lvUIList[static_cast<size_t>(j)];
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->SetUp(j);
    }
}

void UILevelPickup::OpenShop() {
    if (shopUI) shopUI->SetActive(true);
    SoundController::Instance()->OnClickButton();
}

void UILevelPickup::BackToHome() {
    SoundController::Instance()->OnClickButton();
    if (homeUI) homeUI->SetActive(true);
    gameObject().SetActive(false);
}
