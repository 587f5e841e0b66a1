/*
 * Plays generated WAV clips and one shipped Ogg clip through the SDL_mixer backend, by default on
 * SDL's dummy driver, and checks what is left when no sound device opens. The fixture picks the
 * driver and writes the clips before a test body opens a mixer, and takes away any installed
 * backend at the end. Playback runs in real time, so the tests poll for its end. The two tests
 * without the fixture choose a driver or device that cannot open, then look at the log, the
 * current backend or the libraries mapped into the process.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "tests/engine/render/TempContent.h"

using namespace engine;

namespace {

// A mono 16-bit PCM WAV of silence.
std::string Wav(float seconds) {
    // Truncated to whole samples before doubling, so the byte count is even: 0.15 s gives 3307
    // samples and 6614 bytes.
    const uint32_t rate = 22050, bytes = static_cast<uint32_t>(seconds * rate) * 2;
    std::string w;
    // WAV fields are little-endian, so the low byte goes first whatever the host's own order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        w += static_cast<char>(v & 0xff);
        w += static_cast<char>(v >> 8);
    };
    w += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header, then the samples.
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per frame and bits per sample; all three must agree with one
    // channel of two bytes.
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(bytes);
    w.append(bytes, '\0');
    return w;
}

// Sets an environment variable for the scope; restores it after.
class ScopedEnv {
public:
    // With overwrite false a value already in the environment wins, so a run can choose its own
    // driver.
    ScopedEnv(const char* name, const char* value, bool overwrite = true) : name_(name) {
        // Copied before setenv, which may invalidate the text getenv points to.
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value, overwrite ? 1 : 0);
    }
    ~ScopedEnv() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    // Empty when the variable was unset, which is not the same as set to an empty text.
    std::optional<std::string> previous_;
};

struct SdlMixerBackendTest : ::testing::Test {
    // The first member, so it is set before anything else here is built and restored after the
    // rest is gone.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy", false};
    engine::testing::TempContent content;
    // Clips are cached by name for the run, so each test has its own.
    SdlMixerBackendTest() {
        content.Write("sounds/mixer_beep.wav", Wav(0.15f));
        content.Write("sounds/mixer_source.wav", Wav(0.15f));
    }
    // Runs before the members are destroyed, so an installed backend is dropped while the driver
    // setting and clips are still there.
    ~SdlMixerBackendTest() override { AudioBackend::SetCurrent(nullptr); }
    template <class F>
    static bool WaitFor(F done) {
        // Gives up after 150 waits of 20 ms, about 3 s; the condition is then asked once more.
        for (int i = 0; i < 150 && !done(); ++i) SDL_Delay(20);
        return done();
    }
};

TEST_F(SdlMixerBackendTest, ClipsPlayThroughAndLoopsUntilStopped) {
    auto mixer = SdlMixerBackend::Open();
    ASSERT_TRUE(mixer);
    AudioClip beep = AudioClips::Load("mixer_beep");
    ASSERT_FALSE(beep->path.empty());
    EXPECT_NEAR(beep->length, 0.15f, 1e-3);

    int once = mixer->Play(beep, false, 1);
    int looped = mixer->Play(beep, true, 0.5f);
    ASSERT_GT(once, 0);
    ASSERT_GT(looped, 0);
    EXPECT_TRUE(mixer->IsPlaying(once));
    mixer->PlayOneShot(beep, 0.7f);
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsPlaying(once); }));
    // Both voices play the same clip and started together, so one that did not loop would be over
    // by now too.
    EXPECT_TRUE(mixer->IsPlaying(looped));
    mixer->Stop(looped);
    EXPECT_FALSE(mixer->IsPlaying(looped));

    // Missing files play nothing; so does a ninth simultaneous source.
    auto missing = std::make_shared<AudioClipAsset>();
    missing->name = "missing";
    EXPECT_EQ(mixer->Play(missing, true, 1), 0);
    Log::Capture log;
    Log::SetQuiet(true);
    // Needs every source channel free: the first voice has ended and the looped one was stopped.
    for (int i = 0; i < SdlMixerBackend::kSourceChannels; ++i)
        EXPECT_GT(mixer->Play(beep, true, 1), 0);
    // Refused twice, so that one log line in all can be told from one per refusal.
    EXPECT_EQ(mixer->Play(beep, true, 1), 0);
    EXPECT_EQ(mixer->Play(beep, true, 1), 0);
    Log::SetQuiet(false);
    EXPECT_EQ(log.lines().size(), 1u);  // said once
}

// Music is decoded when it first plays and let go when its source stops; short sounds are
// decoded ahead and kept.
TEST_F(SdlMixerBackendTest, LongClipsAreHeldOnlyWhilePlayed) {
    content.Write("sounds/mixer_theme.wav", Wav(6));
    auto mixer = SdlMixerBackend::Open();
    ASSERT_TRUE(mixer);
    AudioClip theme = AudioClips::Load("mixer_theme");
    AudioClip beep = AudioClips::Load("mixer_beep");
    ASSERT_GT(theme->length, SdlMixerBackend::kKeptSeconds);
    mixer->Preload(theme);
    mixer->Preload(beep);
    EXPECT_EQ(mixer->heldClips(), 1u);  // the beep
    int first = mixer->Play(theme, true, 1);
    int second = mixer->Play(theme, true, 1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // The beep and one theme: two sources of the same clip share its decoded data.
    EXPECT_EQ(mixer->heldClips(), 2u);
    mixer->Stop(first);
    EXPECT_EQ(mixer->heldClips(), 2u);  // the other source still plays it
    EXPECT_TRUE(mixer->IsPlaying(second));
    mixer->Stop(second);
    EXPECT_EQ(mixer->heldClips(), 1u);
    int again = mixer->Play(theme, false, 1);  // decoded anew
    EXPECT_TRUE(mixer->IsPlaying(again));
    int shortVoice = mixer->Play(beep, false, 1);
    mixer->Stop(shortVoice);
    // The theme, decoded again, and the beep, which stays held although its only source was
    // stopped.
    EXPECT_EQ(mixer->heldClips(), 2u);
}

TEST_F(SdlMixerBackendTest, SourcesPlayThroughTheInstalledMixer) {
    ASSERT_TRUE(SdlMixerBackend::Install());
    Scene scene;
    auto* source = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    source->clip = AudioClips::Load("mixer_source");
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // No scene frame runs here, so the source has to report the end without one.
    EXPECT_TRUE(WaitFor([&] { return !source->isPlaying(); }));
}

TEST(SdlMixerBackendInstallTest, WithoutADeviceSoundStaysSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Log::Capture log;
    Log::SetQuiet(true);
    EXPECT_FALSE(SdlMixerBackend::Install());
    // A second attempt must fail the same way and not repeat the message about playing silently.
    EXPECT_FALSE(SdlMixerBackend::Install());
    Log::SetQuiet(false);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&AudioBackend::Current()), nullptr);
    EXPECT_LE(log.Count("audio: no audio device, playing silently"), 1u);
    ASSERT_FALSE(log.texts().empty());
    // rfind with position 0 looks only at the start, so this is a "starts with" test.
    EXPECT_EQ(log.texts()[0].rfind("audio: SDL audio could not start: ", 0), 0u) << log.texts()[0];
}

// Where the sound device does not open, SDL_mixer and its decoders are not even loaded.
TEST(SdlMixerBackendInstallTest, WithoutADeviceTheMixerIsNotLoaded) {
    // On Linux this file lists each library mapped into the process, including ones loaded at run
    // time.
    auto mixerMapped = [] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("libSDL2_mixer") != std::string::npos) return true;
        return false;
    };
    if (mixerMapped()) GTEST_SKIP() << "an earlier test in this process loaded SDL_mixer";
    // The test above names a driver that does not exist; here the driver's name is a real one and
    // the device is made up.
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    ScopedEnv device("AUDIODEV", "inkguard-no-such-device");
    Log::Capture log;
    Log::SetQuiet(true);
    EXPECT_FALSE(SdlMixerBackend::Open());
    Log::SetQuiet(false);
    EXPECT_FALSE(mixerMapped());
    ASSERT_FALSE(log.texts().empty());
    EXPECT_EQ(log.texts()[0].rfind("audio: ", 0), 0u) << log.texts()[0];
}

}  // namespace

// The shipped sounds are Ogg Vorbis: SDL_mixer decodes and plays them.
TEST_F(SdlMixerBackendTest, ShippedOggSoundsPlay) {
    auto mixer = SdlMixerBackend::Open();
    ASSERT_TRUE(mixer);
    // Starts after Open, so only lines from loading, decoding and playing the clip count.
    Log::Capture log;
    AudioClip boom = AudioClips::Load("Boom");
    ASSERT_EQ(boom->path.substr(boom->path.size() - 4), ".ogg");
    mixer->Preload(boom);
    int played = mixer->Play(boom, false, 1);
    EXPECT_GT(played, 0);
    EXPECT_TRUE(mixer->IsPlaying(played));
    // The text after << is evaluated only when the check fails, and then there is a line for
    // front() to return.
    EXPECT_TRUE(log.lines().empty()) << log.texts().front();
}
