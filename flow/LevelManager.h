#pragma once
// Keeper of the level sequence: spawns, starts, judges and resets the live level.
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/render/Sprite.h"
#include "flow/Singleton.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class Level;

class LevelManager : public Singleton<LevelManager> {
public:
    /// Registers the fields (with their ranges and enumeration names) and the methods that
    /// templates may name on this type.
    static void BindFields(engine::TypeRegistry& r);

    /// The level templates in play order; level N shown to the player is index N-1.
    std::vector<engine::TemplateRef> lstLevel;

    /// Levels of one's own ("My levels"): proven, in the picker's order, each with an id that
    /// keys its progress (PrefKeys::kOwnWonPrefix) and the name it was saved under.
    std::vector<engine::TemplateRef> lstOwnLevel;
    std::vector<std::string> ownLevelIds;
    std::vector<std::string> ownLevelNames;
    /// Set when lstLevel itself holds levels of one's own (the editor's Test and Prove): like
    /// My levels, they carry their own texts and have no hint pictures.
    bool levelsOfOwn = false;
    /// Whether indexLevel counts in lstOwnLevel rather than in the main set.
    bool playingOwn() const { return _playingOwn; }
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

    engine::Ref<Level> _curLevel;
    int _indexLevel = 0;
    bool _playingOwn = false;
};
