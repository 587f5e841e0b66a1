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
// The per-day key is built from the date: see GameController::DayKey.
}  // namespace PrefKeys
