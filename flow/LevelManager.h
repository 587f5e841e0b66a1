#pragma once
// Keeper of the level sequence: spawns, starts, judges and resets the live level.
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/render/Sprite.h"
#include "flow/Singleton.h"

class Level;

class LevelManager : public Singleton<LevelManager> {
public:
    /// The level templates in play order; level N shown to the player is index N-1.
    std::vector<engine::TemplateRef> lstLevel;

    /// Levels of one's own ("My levels"): proven, in the picker's order, each with an id that
    /// keys its progress (PrefKeys::kOwnWonPrefix) and names its events, the name it was saved
    /// under and its hint picture (empty: it has none, and no hint is offered).
    std::vector<engine::TemplateRef> lstOwnLevel;
    std::vector<std::string> ownLevelIds;
    std::vector<std::string> ownLevelNames;
    std::vector<engine::Sprite> ownLevelHints;
    /// Set when lstLevel itself holds levels of one's own (the editor's Test and Prove): like
    /// My levels, they carry their own texts, and the own* lists above describe them.
    bool levelsOfOwn = false;
    /// The editor's Test: a hint is shown at no cost, Skip ends the test, no keys are offered.
    bool underTest = false;
    /// Whether indexLevel counts in lstOwnLevel rather than in the main set.
    bool playingOwn() const { return _playingOwn; }
    /// Whether the level in play is one of one's own (My levels, or the editor's Test or Prove).
    bool ownInPlay() const { return _playingOwn || levelsOfOwn; }
    /// The id of the own level at `index` of the set in play; empty for the main set's levels
    /// (and an index out of range).
    std::string OwnLevelId(int index) const;
    /// Its name as saved; empty as above.
    std::string OwnLevelName(int index) const;
    /// Switches between the main set and My levels; indexLevel is reloaded from the stored
    /// progress of the set now in play.
    void SetPlayingOwn(bool own);
    /// The levels of the set in play.
    const std::vector<engine::TemplateRef>& levelsInPlay() const {
        return _playingOwn ? lstOwnLevel : lstLevel;
    }
    int countInPlay() const { return static_cast<int>(levelsInPlay().size()); }
    /// Whether the level of My levels with this id was won.
    static bool OwnLevelWon(const std::string& id);

    /// The live level; null before the first spawn (and once the previous one is destroyed).
    virtual Level* curLevel() const;
    virtual int indexLevel() const { return _indexLevel; }
    virtual void setIndexLevel(int v) { _indexLevel = v; }
    virtual int countLevel() const { return static_cast<int>(lstLevel.size()); }

    void SpawnLevel();
    /// Reloads indexLevel from the stored "level" and returns it.
    int getIndexLevel();
    void StartLevel();
    int MaxTimeCountDown() const;
    bool CheckPassLevel();
    void ResetCurLevel(bool hasAds);
    /// Destroys the live level's objects; the attempt under way ends without a result.
    void OnDestroyChild();
    /// Leaves the level for the home screen: it is destroyed undecided, the line and the result
    /// icons go, and indexLevel is the stored level again, which Play spawns afresh.
    void CloseLevel();

private:
    void SpawnStep();
    engine::Sprite GetHintSprite(int level);
    engine::Sprite OwnHintSprite(int index) const;

    engine::Ref<Level> _curLevel;
    int _indexLevel = 0;
    bool _playingOwn = false;
};
