#pragma once
// Every key the game keeps in the preference store, spelled as stored.
namespace PrefKeys {
inline constexpr const char* kLevel = "level";                    // index of the level to play
inline constexpr const char* kCountLvUnlock = "count_lv_unlock";  // furthest open level index
inline constexpr const char* kKeyHint = "keyHint";                // number of keys
inline constexpr const char* kRated = "Rated";                    // present: no more rate popup
inline constexpr const char* kMusic = "music";                    // 1 on, 0 off
inline constexpr const char* kSound = "sound";                    // the sound controller's copy
inline constexpr const char* kIsVibrate = "isVibrate";            // the home screen's sound switch
// Levels of one's own ("My levels") keep their progress apart from the main set's keys.
inline constexpr const char* kOwnLevel = "own_level";     // index in My levels to play
inline constexpr const char* kOwnWonPrefix = "own_won_";  // + the level's id: 1 once won
// The per-day key is built from the date: see GameController::DayKey.
}  // namespace PrefKeys
