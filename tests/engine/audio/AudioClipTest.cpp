#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "tests/engine/render/TempContent.h"

using namespace engine;

namespace {

// One Ogg page: the 27-byte header (crc left zero: lengths are read, not checked), one segment.
std::string Page(uint64_t granule, uint8_t type, const std::string& payload) {
    std::string p = "OggS";
    p += '\0';
    p += static_cast<char>(type);
    for (int k = 0; k < 8; ++k) p += static_cast<char>((granule >> (8 * k)) & 0xff);
    p += std::string(12, '\0');  // serial, sequence, crc
    p += '\1';
    p += static_cast<char>(payload.size());
    return p + payload;
}

std::string VorbisId(uint32_t rate) {
    std::string id = "\x01vorbis";
    id += std::string(4, '\0');  // version
    id += '\1';                  // channels
    for (int k = 0; k < 4; ++k) id += static_cast<char>((rate >> (8 * k)) & 0xff);
    return id + std::string(16, '\0');
}

}  // namespace

// A clip's length comes from the last page that ends a packet, over the stream's rate; what is
// no Ogg Vorbis stream has no length.
TEST(AudioClipTest, OggLengthIsTheLastGranuleOverTheRate) {
    engine::testing::TempContent content;
    const uint64_t kNoPacketEnds = ~uint64_t{0};
    content.Write("sounds/ogg_two_seconds.ogg", Page(0, 2, VorbisId(22050)) +
                                                    Page(22050, 0, std::string(40, 'a')) +
                                                    Page(44100, 0, std::string(40, 'b')) +
                                                    Page(kNoPacketEnds, 4, std::string(9, 'c')));
    content.Write("sounds/ogg_not_vorbis.ogg",
                  Page(0, 2, "\x01opus" + std::string(20, '\0')) + Page(48000, 4, "x"));
    content.Write("sounds/ogg_truncated.ogg", Page(0, 2, VorbisId(44100)).substr(0, 40));

    AudioClip two = AudioClips::Load("ogg_two_seconds");
    EXPECT_NE(two->path.find("ogg_two_seconds.ogg"), std::string::npos);
    EXPECT_FLOAT_EQ(two->length, 2.0f);
    EXPECT_EQ(AudioClips::Load("ogg_not_vorbis")->length, 0.0f);
    EXPECT_EQ(AudioClips::Load("ogg_truncated")->length, 0.0f);
}

// The game's own sounds are shipped as Ogg Vorbis, each as long as it was made.
TEST(AudioClipTest, ShippedSoundsAreOggVorbis) {
    struct Expected {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Expected kSounds[] = {
        {"Home_sound", 8, 16},         {"Gameplay_sound", 8, 16},  {"Success_sound", 2, 3},
        {"Button_sound", 0.03f, 0.3f}, {"Button_X", 0.03f, 0.3f},  {"V_sound", 0.5f, 3},
        {"Fail_Sound", 0.3f, 2},       {"Jumping_sound", 0.1f, 1}, {"Boom", 0.5f, 3},
    };
    for (const Expected& s : kSounds) {
        SCOPED_TRACE(s.name);
        AudioClip clip = AudioClips::Load(s.name);
        ASSERT_FALSE(clip->path.empty());
        EXPECT_EQ(clip->path.substr(clip->path.size() - 4), ".ogg");
        EXPECT_GE(clip->length, s.minSeconds);
        EXPECT_LE(clip->length, s.maxSeconds);
    }
}
