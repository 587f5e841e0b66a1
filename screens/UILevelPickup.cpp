/*
 * Fills the level grid and starts the level whose tile is pressed. Each time the picker is enabled
 * or a tab is pressed, UpdateUI redraws the page chosen by showOwn, taking tiles from ItemAt,
 * which copies the template only when the page's list is too short. Both pages keep their own list
 * under the same parent, so one page's tiles are hidden before the other's are shown. A pressed
 * tile stores its index, tells LevelManager which set is in play, spawns the level and hands over
 * to UIController.
 */
#include "screens/UILevelPickup.h"

#include <algorithm>

#include "drawing/DrawController.h"
#include "engine/content/Template.h"
#include "engine/platform/Prefs.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "screens/SoundController.h"
#include "screens/TextFit.h"
#include "screens/UIController.h"

namespace {
// A name of 40 letters still fits a tile's inner square in six lines at this size.
constexpr int kSmallestName = 20;
}  // namespace

void LevelUIItem::Start() {
    if (!btnPlay) return;
    engine::Ref<LevelUIItem> self(this);
    // The listener holds a Ref and tests it at each press, so a press does nothing once the tile
    // is gone.
    btnPlay->AddListener([self] {
        if (self) self->PlayThisLevel();
    });
}

void LevelUIItem::SetUp(int levelNo) {
    thisLevel = levelNo;
    int u = engine::Prefs::Current().GetInt(PrefKeys::kCountLvUnlock, 0);
    // The stored count serves as the index of the newest open level: with 4, levels 0 to 3 are
    // done, 4 is current and 5 onward are locked.
    isLock = levelNo > u;
    if (numberText) {
        numberText->gameObject().SetActive(true);
        numberText->setText(std::to_string(levelNo + 1));
    }
    if (nameText) nameText->gameObject().SetActive(false);
    if (lockImg) {
        lockImg->SetActive(isLock);
        if (btnPlay) btnPlay->interactable = !isLock;
    }
    bool current = levelNo == u;
    if (thisStateImg) thisStateImg->sprite = current ? doing : done;
    if (tickImg) tickImg->SetActive(!current);
    if (flagImg) flagImg->SetActive(current);
}

void LevelUIItem::SetUpOwn(int index, const std::string& name, bool won) {
    thisLevel = index;
    isLock = false;
    // The number is only the fallback for a tile that has no name label.
    if (numberText) numberText->gameObject().SetActive(!nameText);
    if (numberText && !nameText) numberText->setText(std::to_string(index + 1));
    if (nameText) {
        nameText->gameObject().SetActive(true);
        // Kept from before the first fit. Tiles are reused, so a short name must be able to grow
        // back after a long one.
        if (nameSize_ == 0) nameSize_ = nameText->fontSize;
        const std::string shown = ShownName(name);
        nameText->fontSize = FittingFontSize(*nameText, shown, nameSize_, kSmallestName);
        nameText->setText(shown);
    }
    if (lockImg) lockImg->SetActive(false);
    if (btnPlay) btnPlay->interactable = true;
    if (thisStateImg) thisStateImg->sprite = won ? done : doing;
    if (tickImg) tickImg->SetActive(won);
    if (flagImg) flagImg->SetActive(false);
}

void LevelUIItem::PlayThisLevel() {
    SoundController::Instance()->OnClickButton();
    // Each set has its own key, so playing a level of one's own keeps the main set's place. The
    // set must be chosen before ShowMain, whose title and start log depend on it.
    engine::Prefs::Current().SetInt(own ? PrefKeys::kOwnLevel : PrefKeys::kLevel, thisLevel);
    LevelManager::Instance()->SetPlayingOwn(own);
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
    if (levelsTab)
        levelsTab->AddListener([self] {
            if (self) self->ShowPage(false);
        });
    if (myLevelsTab)
        myLevelsTab->AddListener([self] {
            if (self) self->ShowPage(true);
        });
}

void UILevelPickup::ShowPage(bool own) {
    // Pressing the tab of the page already shown makes no sound but still redraws it.
    if (own != showOwn) SoundController::Instance()->OnClickButton();
    showOwn = own;
    UpdateUI();
}

LevelUIItem* UILevelPickup::ItemAt(std::vector<engine::Ref<LevelUIItem>>& list, size_t i,
                                   const std::string& name) {
    // Grows the list up to index `i`: with 3 tiles and `i` = 5 it makes three copies, named with
    // 4, 5 and 6. The result is null when the template or parent is unassigned or a copy has no
    // LevelUIItem; tiles made before that stay in the list.
    while (list.size() <= i && blockItem && contentTrans) {
        engine::SceneObject* copy =
            engine::Templates::Instantiate(scene(), blockItem->gameObject(), contentTrans.get());
        LevelUIItem* item = copy ? copy->GetComponent<LevelUIItem>() : nullptr;
        if (!item) return nullptr;
        // A name of its own, so that scripts can press a chosen level's button.
        copy->setName(name + std::to_string(list.size() + 1) + "Button");
        list.emplace_back(item);
    }
    return i < list.size() ? list[i].get() : nullptr;
}

void UILevelPickup::UpdateUI() {
    LevelManager* lm = LevelManager::Instance();
    const engine::Color on = engine::Color::White(), off{0.78f, 0.75f, 0.72f, 1};
    if (levelsTab) levelsTab->color = showOwn ? off : on;
    if (myLevelsTab) myLevelsTab->color = showOwn ? on : off;
    if (pickTitle) pickTitle->setText(showOwn ? "My levels" : "Levels");
    if (emptyOwn) emptyOwn->SetActive(showOwn && lm->lstOwnLevel.empty());
    for (auto& item : showOwn ? lvUIList : ownUIList)
        if (item) item->gameObject().SetActive(false);
    if (showOwn) {
        int won = 0;
        for (size_t j = 0; j < lm->lstOwnLevel.size(); ++j) {
            LevelUIItem* item = ItemAt(ownUIList, j, "MyLevel");
            if (!item) break;
            // Ids and names are lists apart from the levels, so each is checked for length:
            // without an id the level counts as not won, without a name it shows its number.
            bool done = j < lm->ownLevelIds.size() && LevelManager::OwnLevelWon(lm->ownLevelIds[j]);
            won += done ? 1 : 0;
            item->own = true;
            item->gameObject().SetActive(true);
            const std::string name =
                j < lm->ownLevelNames.size() ? lm->ownLevelNames[j] : std::to_string(j + 1);
            item->SetUpOwn(static_cast<int>(j), name, done);
        }
        // Tiles left from a longer list are hidden, not destroyed, and serve again when levels are
        // added.
        for (size_t j = lm->lstOwnLevel.size(); j < ownUIList.size(); ++j)
            if (ownUIList[j]) ownUIList[j]->gameObject().SetActive(false);
        if (levelProcess)
            levelProcess->setText(std::to_string(won) + "/" +
                                  std::to_string(lm->lstOwnLevel.size()) + " won");
        return;
    }
    int n = lm->countLevel();
    int u = engine::Prefs::Current().GetInt(PrefKeys::kCountLvUnlock, 0);
    if (levelProcess)
        levelProcess->setText(std::to_string(std::min(n, u + 1)) + "/" + std::to_string(n));
    // Asking for the last index makes all missing tiles in one call; the result is not needed.
    if (n > 0) ItemAt(lvUIList, static_cast<size_t>(n - 1), "Level");
    // A negative count is raised to 0 first, as the cast would turn it into a huge index and no
    // tile would be hidden.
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
