#pragma once
// The game's sounds, synthesised from a few small instruments (additive and two-operator FM
// voices, envelopes, seeded noise), for the build-time generator and the tests. Everything is
// deterministic: the same build gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundsynth {

inline constexpr int kSampleRate = 44100;
/// Peak level every clip is normalised to: -3 dBFS.
inline constexpr float kPeak = 0.70794578f;

using Buffer = std::vector<float>;

/// One finished clip. `loops` clips are rendered on a ring, so their last sample runs on into the
/// first with no seam.
struct Clip {
    std::string file;
    Buffer samples;
    bool loops = false;
};

/// The home theme: 8 bars in C major at 126 BPM, 15.24 s, a ring of exactly 32 beats.
Buffer HomeTheme();

/// The gameplay theme: 8 bars in A minor at 140 BPM, 13.71 s, a ring of exactly 32 beats, with
/// a pluck lead, a walking eighth-note bass and light drums.
Buffer GameplayTheme();

/// A short "ta-da": a rising arpeggio and a ringing major chord, 2.8 s, ending in silence.
Buffer SuccessJingle();

/// A friendly "pop" for ordinary buttons.
Buffer ButtonClick();

/// The close button: a lower, woodier double tap.
Buffer CloseClick();

/// The win chime: two bells and a quick sparkle run above them.
Buffer WinChime();

/// The fail buzz: two falling, slightly wobbly reedy tones.
Buffer FailBuzz();

/// The jump: a springy upward "boing" with a wobble.
Buffer JumpBoing();

/// The explosion: low-passed noise whose cutoff falls as it fades, over a sub-bass thump.
Buffer Explosion();

/// Every clip the game plays, under its file name.
std::vector<Clip> AllClips();

/// Rounds to 16-bit PCM, clamping anything outside [-1, 1].
std::vector<int16_t> ToPcm16(const Buffer& b);

/// A complete mono 16-bit 44.1 kHz RIFF/WAVE file, little-endian whatever the host.
std::string EncodeWav(const Buffer& b);

/// Writes every clip into `dir` (created if missing). On failure returns false and says why.
bool WriteAll(const std::filesystem::path& dir, std::string* error);

}  // namespace soundsynth
