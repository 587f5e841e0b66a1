/*
 * Plays the music themes and the sound effects. Start indexes the clips by name, and later
 * requests look them up there; an unknown name is ignored. Music is silenced by muting its source,
 * effects by refusing to play and setting the volume of the sources already used.
 */
#include "screens/SoundController.h"

#include "engine/platform/Prefs.h"
#include "flow/PrefKeys.h"

void SoundController::Start() {
    // emplace keeps the first entry, so of two clips with the same name the later one is ignored.
    for (auto& clip : music)
        if (clip) themeDic.emplace(clip->name, clip);
    for (auto& clip : sfx)
        if (clip) audioDic.emplace(clip->name, clip);
    Playtheme(ScreenState::HOME);
}

void SoundController::OnDestroy() {
    lstAudios.clear();
    audioDic.clear();
    themeDic.clear();
    SingletonOnDestroy();
}

void SoundController::PlayThemeClip(const std::string& key, bool loop) {
    auto it = themeDic.find(key);
    if (it == themeDic.end()) return;
    // A theme already on the source is left alone, so asking for it again does not restart it.
    if (!MainTheme || MainTheme->clip == it->second) return;
    MainTheme->clip = it->second;
    MainTheme->loop = loop;
    MainTheme->volume = 0.7f;
    MainTheme->Play();
}

void SoundController::Playtheme(ScreenState state) {
    PlayThemeClip(state == ScreenState::GAMEPLAY ? "Gameplay_sound" : "Home_sound", true);
}

void SoundController::PlaySuccessTheme() { PlayThemeClip("Success_sound", false); }

engine::AudioSource* SoundController::Effect() {
    // Looked up on first use and kept; while none is found, each call looks again.
    if (!_EffectAudio) _EffectAudio = GetComponent<engine::AudioSource>();
    return _EffectAudio.get();
}

void SoundController::PlaySound(const std::string& sound_name) {
    if (!issound) return;
    engine::AudioSource* effect = Effect();
    auto it = audioDic.find(sound_name);
    if (it == audioDic.end() || !effect) return;
    // The list holds each source once: adding it again on every effect would only grow it.
    bool listed = false;
    for (auto& a : lstAudios) listed = listed || a.get() == effect;
    if (!listed) lstAudios.emplace_back(effect);
    effect->PlayOneShot(it->second);
}

void SoundController::ChangeThemeHome() {
    OnClickButton();
    Playtheme(ScreenState::HOME);
}

void SoundController::setIsMusic(bool value) {
    // An unchanged value returns before the store is written.
    if (value == ismusic) return;
    ismusic = value;
    // Muting does not stop the theme: clips can still change while muted, and unmuting lets the
    // current one be heard.
    if (MainTheme) MainTheme->mute = !value;
    engine::Prefs::Current().SetInt(PrefKeys::kMusic, value ? 1 : 0);
}

void SoundController::setIsSound(bool value) {
    if (value == issound) return;
    issound = value;
    engine::Prefs::Current().SetInt(PrefKeys::kSound, value ? 1 : 0);
    SetVfxVolume(issound);
}

void SoundController::SetVfxVolume(bool value) {
    size_t n = lstAudios.size();
    for (size_t i = 0; i < n; ++i)
        if (auto& s = lstAudios[i]) s->volume = value ? 1.0f : 0.0f;
}

// Applies the stored choices, both on by default. A stored value other than 0 or 1, such as 2,
// leaves the current state as it is.
void SoundController::CheckSoundVFXvalue() {
    int m = engine::Prefs::Current().GetInt(PrefKeys::kMusic, 1);
    if (m == 0)
        setIsMusic(false);
    else if (m == 1)
        setIsMusic(true);
    int s = engine::Prefs::Current().GetInt(PrefKeys::kSound, 1);
    if (s == 0)
        setIsSound(false);
    else if (s == 1)
        setIsSound(true);
    // Needed because setIsSound returns early when nothing changed, without setting the volumes.
    SetVfxVolume(issound);
}
