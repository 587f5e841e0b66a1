/*
 * Declares the audio front that other screens reach as a singleton. Callers name a theme through a
 * ScreenState and an effect through a string key, so they never handle clips or sources
 * themselves. The two click handlers only pass fixed keys to PlaySound. Both switches start on;
 * they are read through the inline getters and changed through the setters, since the flags
 * themselves are private.
 */
#pragma once
// Plays the music themes on one source and named one-shot effects on another, and keeps the
// music and sound-effect switches.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "flow/Singleton.h"

enum class ScreenState : int { HOME = 0, GAMEPLAY = 1, NONE = 2 };

class SoundController : public Singleton<SoundController> {
public:
    engine::Ref<engine::AudioSource> MainTheme;
    std::vector<engine::AudioClip> music;
    std::vector<engine::AudioClip> sfx;
    std::vector<engine::Ref<engine::AudioSource>> lstAudios;
    std::map<std::string, engine::AudioClip> audioDic;
    std::map<std::string, engine::AudioClip> themeDic;

    bool isMusic() const { return ismusic; }
    void setIsMusic(bool value);
    bool isSound() const { return issound; }
    void setIsSound(bool value);

    void Start() override;
    void OnDestroy() override;

    void Playtheme(ScreenState state);
    void PlaySuccessTheme();
    void PlaySound(const std::string& sound_name);
    void OnClickButton() { PlaySound("Button_sound"); }
    void OnClickClose() { PlaySound("Button_X"); }
    void ChangeThemeHome();

private:
    engine::AudioSource* Effect();
    void SetVfxVolume(bool value);
    void CheckSoundVFXvalue();
    void PlayThemeClip(const std::string& key, bool loop);

    bool ismusic = true;
    bool issound = true;
    engine::Ref<engine::AudioSource> _EffectAudio;
};
