/*
 * Checks the sound clips that soundsynth::WriteAll generates: the set of files, their header
 * fields, length and peak level, and how each clip begins and ends. The fixture writes the set
 * once into a temporary directory, and its tests read clips back through Load, which passes the
 * bytes to ParseWav and turns a reported fault into a test failure. The kClips table drives the
 * checks, so a new or renamed clip has to be entered there. A separate test covers an output
 * directory that cannot be made.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tools/SoundSynth.h"

namespace fs = std::filesystem;

namespace {

// Fields stay zero and samples stay empty when ParseWav gives up early.
struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

// Assembles a little-endian number of up to four bytes. The uint8_t cast stops bytes of 0x80 and
// above from being sign-extended: 44 AC 00 00 gives 0x44 + 0xAC00 = 44100. There is no bounds
// check; ParseWav's 44-byte minimum covers its reads.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v |= uint32_t(uint8_t(b[at + k])) << (8 * k);
    return v;
}

// Reads a canonical RIFF/WAVE file the way a strict loader would; empty `why` means valid.
Wav ParseWav(const std::string& b, std::string& why) {
    Wav w;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) {
        why = "not a RIFF/WAVE file with a leading fmt chunk";
        return w;
    }
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself. Checks
    // from here on overwrite `why`, so it names the last fault found; it is not cleared here, so
    // the caller passes it in empty.
    if (Le(b, 4, 4) != b.size() - 8) why = "RIFF size does not match the file";
    if (Le(b, 16, 4) != 16) why = "fmt chunk is not 16 bytes";
    w.format = uint16_t(Le(b, 20, 2));
    w.channels = uint16_t(Le(b, 22, 2));
    w.rate = Le(b, 24, 4);
    w.bits = uint16_t(Le(b, 34, 2));
    // For mono 16-bit sound at 44100 Hz this is 88200 bytes a second, with a block of 2 bytes.
    if (Le(b, 28, 4) != w.rate * w.channels * w.bits / 8) why = "byte rate inconsistent";
    if (Le(b, 32, 2) != uint32_t(w.channels * w.bits / 8)) why = "block align inconsistent";
    // The data chunk must follow the fmt chunk directly and reach the end of the file, so an extra
    // chunk on either side is rejected.
    if (b.compare(36, 4, "data") != 0 || Le(b, 40, 4) != b.size() - 44) {
        why = "data chunk missing or of the wrong size";
        return w;
    }
    // Two bytes a sample: a file of 88244 bytes holds 44100 samples.
    w.samples.resize((b.size() - 44) / 2);
    std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);  // little-endian host
    return w;
}

// Root mean square as a fraction of full scale; a constant 16384 gives 0.5. `count` must not be
// zero and the range must lie inside `s`.
double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count)) / 32768.0;
}

struct Expected {
    const char* file;
    // Both bounds are inclusive.
    double minSeconds, maxSeconds;
    bool loops;
};

const Expected kClips[] = {
    {"Home_sound.wav", 8, 16, true},    {"Gameplay_sound.wav", 8, 16, true},
    {"Success_sound.wav", 2, 3, false}, {"Button_sound.wav", 0.03, 0.3, false},
    {"Button_X.wav", 0.03, 0.3, false}, {"V_sound.wav", 0.5, 3, false},
    {"Fail_Sound.wav", 0.3, 2, false},  {"Jumping_sound.wav", 0.1, 1, false},
    {"Boom.wav", 0.5, 3, false},
};

class SoundGenTest : public ::testing::Test {
protected:
    // Synthesis takes a moment in a sanitised build, so every test reads one generated set.
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("inkguard_sounds_" + std::to_string(::getpid()));
        // A leftover file from an earlier run with the same id would break the exact comparison of
        // names.
        fs::remove_all(dir_);
        // The result is only stored here; each test asserts it before reading a clip.
        ok_ = soundsynth::WriteAll(dir_, &error_);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // A file that cannot be opened reads as empty bytes, which ParseWav reports like any other
    // malformed file.
    static Wav Load(const char* file) {
        std::ifstream f(dir_ / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), {});
        std::string why;
        Wav w = ParseWav(bytes, why);
        EXPECT_EQ(why, "") << file;
        return w;
    }

    // Static because googletest builds a new fixture object for each test, while the generated set
    // is shared.
    static inline fs::path dir_;
    static inline bool ok_ = false;
    static inline std::string error_;
};

TEST_F(SoundGenTest, WritesExactlyTheNineClipsAsMono16BitWav) {
    ASSERT_TRUE(ok_) << error_;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::vector<std::string> expected;
    for (const Expected& c : kClips) expected.push_back(c.file);
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    for (const Expected& c : kClips) {
        SCOPED_TRACE(c.file);
        const Wav w = Load(c.file);
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.rate, 44100u);
        const double seconds = double(w.samples.size()) / 44100.0;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        ASSERT_FALSE(w.samples.empty());

        // Normalised near -3 dBFS and never touching full scale.
        int peak = 0;
        // Widened to int first, since the magnitude of -32768 does not fit in int16_t. A level of
        // -3 dBFS is about 0.708 of full scale, inside the 0.6 to 0.75 window.
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32767 * 0.75);
        EXPECT_GT(peak, 32767 * 0.6);

        if (!c.loops) {  // a one-shot starts and stops silently, or it clicks
            EXPECT_LE(std::abs(int(w.samples.front())), 8);
            EXPECT_LE(std::abs(int(w.samples.back())), 8);
        }
    }
}

TEST_F(SoundGenTest, ThemesLoopWithoutAClickOrAFade) {
    ASSERT_TRUE(ok_) << error_;
    for (const Expected& c : kClips) {
        if (!c.loops) continue;
        SCOPED_TRACE(c.file);
        const std::vector<int16_t> s = Load(c.file).samples;
        ASSERT_GT(s.size(), 44100u);
        const size_t n = s.size();
        // The jump from the last sample to the first must look like any step around it.
        int around = 0;
        // Finds the largest step among the 199 at each end of the clip. The length assertion above
        // keeps these indices in range.
        for (size_t k = 1; k < 200; ++k) {
            around = std::max(around, std::abs(s[k] - s[k - 1]));
            around = std::max(around, std::abs(s[n - k] - s[n - k - 1]));
        }
        // The margin scales with the material: if the largest step nearby is 100, the seam may
        // jump by up to 154.
        EXPECT_LE(std::abs(s.front() - s.back()), around * 3 / 2 + 4);
        // And the music carries on across the seam rather than fading to silence there.
        const size_t tenth = 4410;
        // Each end is measured over a tenth of a second, 4410 samples, against the loudness of the
        // whole clip.
        const double whole = Rms(s, 0, n);
        EXPECT_GT(Rms(s, 0, tenth), whole * 0.3);
        EXPECT_GT(Rms(s, n - tenth, tenth), whole * 0.3);
    }
}

TEST(SoundGen, ReportsAnOutputDirectoryItCannotCreate) {
    const fs::path file =
        fs::temp_directory_path() / ("inkguard_not_a_dir_" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so a regular file stands where
    // WriteAll needs a parent directory.
    std::ofstream(file) << "x";
    std::string error;
    EXPECT_FALSE(soundsynth::WriteAll(file / "sounds", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    fs::remove(file);
}

}  // namespace
