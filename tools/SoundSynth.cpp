#include "tools/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace soundsynth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

/// MIDI number of a note name such as "C4", "F#5" or "Bb3".
constexpr int Note(const char* name) {
    constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int n = kSemis[name[0] - 'A'];
    int i = 1;
    if (name[i] == '#') {
        ++n;
        ++i;
    } else if (name[i] == 'b') {
        --n;
        ++i;
    }
    return n + 12 * (name[i] - '0' + 1);
}

/// Seeded white noise in [-1, 1] (xorshift32), so every build makes identical noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483647.5 - 1.0);
    }

private:
    uint32_t state_;
};

/// One-pole low-pass filter; `cutoff` in Hz may change every sample.
class OnePole {
public:
    float LowPass(float x, double cutoff) {
        double a = 1.0 - std::exp(-kTwoPi * cutoff / kSampleRate);
        y_ += static_cast<float>(a) * (x - y_);
        return y_;
    }
    float HighPass(float x, double cutoff) { return x - LowPass(x, cutoff); }

private:
    float y_ = 0.0f;
};

/// sin(x) from a 4096-entry table with linear interpolation (error below 1e-6): the themes
/// need tens of millions of sines and the generator runs on every build.
double Sine(double x) {
    constexpr int kSize = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * i / kSize);
        return t;
    }();
    const double u = x * (kSize / kTwoPi);
    const double f = std::floor(u);
    const auto i = static_cast<size_t>(static_cast<long long>(f) & (kSize - 1));
    return table[i] + (table[i + 1] - table[i]) * (u - f);
}

/// exp(-t / tau) evaluated one sample after another by repeated multiplication.
class Decay {
public:
    explicit Decay(double tau) : k_(std::exp(-1.0 / (tau * kSampleRate))) {}
    double Next() {
        const double v = v_;
        v_ *= k_;
        return v;
    }

private:
    double k_;
    double v_ = 1.0;
};

/// Attack (linear) then exponential decay towards `sustain` while the note is held, then a
/// quadratic release that lands exactly on zero. Times in seconds.
struct Envelope {
    double attack = 0.005;
    double decay = 0.3;
    double sustain = 0.0;
    double release = 0.1;
};

/// Steps an Envelope one sample at a time for a note held `held` seconds.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& e, double held) : e_(e), held_(held), decay_(e.decay) {}
    double Next() {
        const double t = static_cast<double>(i_++) / kSampleRate;
        if (t < held_) {
            if (t < e_.attack) {
                last_ = t / e_.attack;
            } else {
                last_ = e_.sustain + (1.0 - e_.sustain) * decay_.Next();
            }
            return last_;
        }
        const double r = (t - held_) / e_.release;
        return r >= 1.0 ? 0.0 : last_ * (1.0 - r) * (1.0 - r);
    }

private:
    Envelope e_;
    double held_;
    Decay decay_;
    long i_ = 0;
    double last_ = 0.0;
};

/// Mixes `length` samples produced by `voice(i)` into `out` from `start`. With `wrap` the samples
/// that run past the end continue at the beginning, which is what makes a loop seamless.
template <class VoiceFn>
void Mix(Buffer& out, long start, long length, bool wrap, VoiceFn&& voice) {
    const long n = static_cast<long>(out.size());
    for (long i = 0; i < length; ++i) {
        long at = start + i;
        if (wrap) {
            at %= n;
        } else if (at >= n) {
            break;
        }
        out[static_cast<size_t>(at)] += voice(i);
    }
}

/// Where notes go: a buffer, the tempo, and whether tails wrap round (loops) or are cut.
struct Track {
    Buffer& out;
    double samplesPerBeat;
    bool wrap;

    long At(double beat) const { return std::lround(beat * samplesPerBeat); }
    double Seconds(double beats) const { return beats * samplesPerBeat / kSampleRate; }
};

enum class Voice {
    Pad,     // soft detuned chord tone
    Bass,    // round plucked bass
    Mallet,  // wooden bar, fast decay
    EPiano,  // FM electric piano, ratio 1
    Pluck,   // bright FM pluck, ratio 2
    Bell,    // inharmonic FM bell, ratio 3.5
};

/// Adds one note: `beat` and `beats` in beats on the track's tempo, `gain` linear.
void AddNote(Track& tr, Voice v, double beat, double beats, int midi, float gain) {
    const double held = tr.Seconds(beats);
    Envelope env;
    double tau = 1.0;  // how fast the bright part of the timbre fades
    switch (v) {
        case Voice::Pad:
            env = {0.25, 1.2, 0.75, 0.6};
            break;
        case Voice::Bass:
            env = {0.006, 0.35, 0.45, 0.08};
            tau = 0.15;
            break;
        case Voice::Mallet:
            env = {0.003, 0.22, 0.0, 0.12};
            tau = 0.04;
            break;
        case Voice::EPiano:
            env = {0.004, 0.6, 0.3, 0.3};
            tau = 0.35;
            break;
        case Voice::Pluck:
            env = {0.002, 0.14, 0.0, 0.1};
            tau = 0.05;
            break;
        case Voice::Bell:
            env = {0.002, 0.9, 0.0, 0.5};
            tau = 0.5;
            break;
    }
    const long length = std::lround((held + env.release) * kSampleRate);
    const double w = kTwoPi * Hz(midi) / kSampleRate;
    EnvelopeRun amp(env, held);
    Decay bright(tau);
    Decay click(0.02);
    Mix(tr.out, tr.At(beat), length, tr.wrap, [&](long i) {
        const double p = w * static_cast<double>(i);
        const double b = bright.Next();
        double s = 0.0;
        switch (v) {
            case Voice::Pad:
                s = 0.5 * (Sine(p * 1.0015) + Sine(p * 0.9985)) + 0.12 * Sine(2 * p) +
                    0.04 * Sine(3 * p);
                break;
            case Voice::Bass:
                s = Sine(p) + 0.3 * Sine(2 * p) * b + 0.08 * Sine(3 * p);
                break;
            case Voice::Mallet:
                s = Sine(p) + 0.25 * Sine(3.93 * p) * b;
                break;
            case Voice::EPiano:
                s = Sine(p + (0.25 + 1.1 * b) * Sine(p)) + 0.06 * Sine(14.0 * p) * click.Next();
                break;
            case Voice::Pluck:
                s = Sine(p + 1.8 * b * Sine(2.0 * p));
                break;
            case Voice::Bell:
                s = Sine(p + 2.2 * b * Sine(3.5 * p));
                break;
        }
        return static_cast<float>(gain * amp.Next() * s);
    });
}

/// Soft kick: a sine whose pitch falls from about 140 Hz to 48 Hz.
void AddKick(Track& tr, double beat, float gain) {
    double phase = 0.0;
    Mix(tr.out, tr.At(beat), std::lround(0.35 * kSampleRate), tr.wrap, [&](long i) {
        const double t = static_cast<double>(i) / kSampleRate;
        phase += kTwoPi * (48.0 + 92.0 * std::exp(-t / 0.028)) / kSampleRate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.12) * (1.0 - t / 0.35);
        return static_cast<float>(gain * env * std::sin(phase));
    });
}

/// Closed hat or shaker: high-passed noise with a very short decay.
void AddHat(Track& tr, double beat, float gain, Noise& noise, double decay = 0.018) {
    OnePole hp;
    const double len = decay * 5.0;
    Mix(tr.out, tr.At(beat), std::lround(len * kSampleRate), tr.wrap, [&](long i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = std::min(1.0, t / 0.001) * std::exp(-t / decay) * (1.0 - t / len);
        return static_cast<float>(gain * env * hp.HighPass(noise.Next(), 6000.0));
    });
}

/// Feedback echo on a ring buffer: two laps so that the echo of the end lands on the start.
void RingEcho(Buffer& b, long delay, float feedback, float wet) {
    const size_t n = b.size();
    Buffer echo(n, 0.0f);
    for (size_t lap = 0; lap < 2; ++lap) {
        for (size_t i = 0; i < n; ++i) {
            size_t from = (i + n - static_cast<size_t>(delay) % n) % n;
            echo[i] = b[from] * wet + echo[from] * feedback;
        }
    }
    for (size_t i = 0; i < n; ++i) b[i] += echo[i];
}

/// Fades the last 5 ms out so that a one-shot never stops on a non-zero sample.
void EndTaper(Buffer& b) {
    const size_t n = std::min(b.size(), static_cast<size_t>(kSampleRate / 200));
    for (size_t k = 0; k < n; ++k) b[b.size() - 1 - k] *= static_cast<float>(k) / n;
}

/// Scales the buffer so that its peak sits at kPeak (silence stays silence).
void Normalise(Buffer& b) {
    float peak = 0.0f;
    for (float s : b) peak = std::max(peak, std::abs(s));
    if (peak <= 0.0f) return;
    const float k = kPeak / peak;
    for (float& s : b) s *= k;
}

// A note in a phrase: start and length in beats, MIDI number.
struct N {
    double beat;
    double beats;
    int midi;
};

/// A renderer for one-shot effects: `voice(t, i)` gives the sample at time t (s), sample i.
template <class VoiceFn>
Buffer OneShot(double seconds, VoiceFn&& voice) {
    Buffer out(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // A 5 ms taper at the very end so that nothing stops on a non-zero sample.
        const double tail = std::min(1.0, (seconds - t) / 0.005);
        out[i] = static_cast<float>(voice(t, static_cast<long>(i)) * tail);
    }
    Normalise(out);
    return out;
}

}  // namespace

/// The home theme: 8 bars in C major at 126 BPM, 15.24 s, a ring of exactly 32 beats.
Buffer HomeTheme() {
    const double spb = kSampleRate * 60.0 / 126.0;  // 21000 samples a beat
    Buffer out(static_cast<size_t>(std::lround(32 * spb)), 0.0f);
    Track tr{out, spb, true};
    // Chords, one a bar, as root and three pad tones.
    const int chords[8][4] = {
        {Note("C3"), Note("E4"), Note("G4"), Note("C5")},
        {Note("A2"), Note("E4"), Note("A4"), Note("C5")},
        {Note("F2"), Note("F4"), Note("A4"), Note("C5")},
        {Note("G2"), Note("D4"), Note("G4"), Note("B4")},
        {Note("A2"), Note("E4"), Note("A4"), Note("C5")},
        {Note("F2"), Note("F4"), Note("A4"), Note("C5")},
        {Note("D3"), Note("D4"), Note("F4"), Note("A4")},
        {Note("G2"), Note("D4"), Note("G4"), Note("B4")},
    };
    for (int bar = 0; bar < 8; ++bar) {
        const double b0 = bar * 4.0;
        for (int k = 1; k < 4; ++k) AddNote(tr, Voice::Pad, b0, 3.7, chords[bar][k], 0.07f);
        AddNote(tr, Voice::Bass, b0, 1.6, chords[bar][0], 0.26f);
        AddNote(tr, Voice::Bass, b0 + 2.0, 1.4, chords[bar][0] + 7, 0.19f);
        // Mallet arpeggio in eighths, up then down the chord.
        const int order[8] = {1, 2, 3, 2, 1, 2, 3, 2};
        for (int e = 0; e < 8; ++e) {
            AddNote(tr, Voice::Mallet, b0 + e * 0.5, 0.45, chords[bar][order[e]] + 12,
                    e % 2 ? 0.05f : 0.07f);
        }
    }
    const N melody[] = {
        {0, 1, Note("E5")},     {1, 1, Note("G5")},      {2, 1.5, Note("C6")},
        {3.5, 0.5, Note("B5")}, {4, 2, Note("A5")},      {6, 1, Note("G5")},
        {7, 1, Note("E5")},     {8, 1, Note("F5")},      {9, 1, Note("A5")},
        {10, 1, Note("C6")},    {11, 1, Note("A5")},     {12, 3, Note("G5")},
        {15, 1, Note("D5")},    {16, 1, Note("E5")},     {17, 1, Note("A5")},
        {18, 1.5, Note("C6")},  {19.5, 0.5, Note("B5")}, {20, 1, Note("A5")},
        {21, 1, Note("G5")},    {22, 2, Note("F5")},     {24, 1, Note("F5")},
        {25, 1, Note("E5")},    {26, 1, Note("D5")},     {27, 1, Note("F5")},
        {28, 1.5, Note("D5")},  {29.5, 0.5, Note("E5")}, {30, 1, Note("D5")},
        {31, 1, Note("B4")},
    };
    for (const N& m : melody) AddNote(tr, Voice::EPiano, m.beat, m.beats * 0.92, m.midi, 0.23f);
    RingEcho(out, std::lround(spb * 0.75), 0.3f, 0.22f);
    Normalise(out);
    return out;
}

/// The gameplay theme: 8 bars in A minor at 140 BPM, 13.71 s, a ring of exactly 32 beats, with
/// a pluck lead, a walking eighth-note bass and light drums.
Buffer GameplayTheme() {
    const double spb = kSampleRate * 60.0 / 140.0;  // 18900 samples a beat
    Buffer out(static_cast<size_t>(std::lround(32 * spb)), 0.0f);
    Track tr{out, spb, true};
    Noise noise(0x1a2b3c4du);
    const int roots[8] = {Note("A2"), Note("F2"), Note("C3"), Note("G2"),
                          Note("A2"), Note("F2"), Note("G2"), Note("E2")};
    const int thirds[8] = {3, 4, 4, 4, 3, 4, 4, 4};  // minor or major chord
    for (int bar = 0; bar < 8; ++bar) {
        const double b0 = bar * 4.0;
        const int r = roots[bar];
        const int step[8] = {0, 0, 12, 0, 7, 0, 12, 7};
        for (int e = 0; e < 8; ++e) {
            AddNote(tr, Voice::Bass, b0 + e * 0.5, 0.4, r + step[e], e % 2 ? 0.20f : 0.26f);
        }
        // Offbeat chord stabs on the electric piano.
        for (double off : {0.5, 1.5, 2.5, 3.5}) {
            for (int iv : {24, 24 + thirds[bar], 31}) {
                AddNote(tr, Voice::EPiano, b0 + off, 0.3, r + iv, 0.035f);
            }
        }
        AddKick(tr, b0, 0.45f);
        AddKick(tr, b0 + 2.0, 0.40f);
        if (bar % 2 == 1) AddKick(tr, b0 + 3.5, 0.25f);
        for (int e = 0; e < 8; ++e) AddHat(tr, b0 + e * 0.5, e % 2 ? 0.10f : 0.05f, noise);
        AddHat(tr, b0 + 1.0, 0.16f, noise, 0.06);  // shaker on the backbeat
        AddHat(tr, b0 + 3.0, 0.16f, noise, 0.06);
    }
    const N lead[] = {
        {0, .5, Note("A4")},    {.5, .5, Note("C5")}, {1, 1, Note("E5")},   {2, .5, Note("D5")},
        {2.5, .5, Note("C5")},  {3, 1, Note("E5")},   {4, 1, Note("F5")},   {5, .5, Note("E5")},
        {5.5, .5, Note("C5")},  {6, 2, Note("A4")},   {8, .5, Note("G4")},  {8.5, .5, Note("C5")},
        {9, 1, Note("E5")},     {10, 1, Note("G5")},  {11, 1, Note("E5")},  {12, 1.5, Note("D5")},
        {13.5, .5, Note("B4")}, {14, 2, Note("G4")},  {16, .5, Note("A4")}, {16.5, .5, Note("C5")},
        {17, 1, Note("E5")},    {18, 1, Note("A5")},  {19, 1, Note("G5")},  {20, 1, Note("F5")},
        {21, 1, Note("A5")},    {22, 1, Note("G5")},  {23, 1, Note("F5")},  {24, 1, Note("E5")},
        {25, 1, Note("D5")},    {26, 1, Note("B4")},  {27, 1, Note("D5")},  {28, 1.5, Note("E5")},
        {29.5, .5, Note("D5")}, {30, 1, Note("B4")},  {31, 1, Note("G#4")},
    };
    for (const N& m : lead) {
        AddNote(tr, Voice::Pluck, m.beat, m.beats * 0.8, m.midi, 0.22f);
        AddNote(tr, Voice::Mallet, m.beat, m.beats * 0.8, m.midi + 12, 0.06f);
    }
    RingEcho(out, std::lround(spb * 1.5), 0.25f, 0.15f);
    Normalise(out);
    return out;
}

/// A short "ta-da": a rising arpeggio and a ringing major chord, 2.8 s, ending in silence.
Buffer SuccessJingle() {
    const double spb = kSampleRate * 60.0 / 150.0;  // eighth = 0.2 s
    Buffer out(static_cast<size_t>(2.8 * kSampleRate), 0.0f);
    Track tr{out, spb, false};
    const N run[] = {{0, .5, Note("G4")},  {.5, .5, Note("C5")},  {1, .5, Note("E5")},
                     {1.5, 1, Note("G5")}, {2.5, .5, Note("E5")}, {3, .5, Note("G5")}};
    for (const N& m : run) {
        AddNote(tr, Voice::Mallet, m.beat, m.beats, m.midi, 0.35f);
        AddNote(tr, Voice::EPiano, m.beat, m.beats, m.midi, 0.25f);
    }
    for (int midi : {Note("C5"), Note("E5"), Note("G5"), Note("C6")}) {
        AddNote(tr, Voice::EPiano, 3.5, 2.2, midi, 0.18f);
        AddNote(tr, Voice::Bell, 3.5, 2.2, midi + 12, 0.05f);
    }
    AddNote(tr, Voice::Bass, 3.5, 2.0, Note("C3"), 0.35f);
    EndTaper(out);
    Normalise(out);
    return out;
}

/// A friendly "pop" for ordinary buttons.
Buffer ButtonClick() {
    double phase = 0.0;
    return OneShot(0.09, [&](double t, long) {
        phase += kTwoPi * (850.0 + 650.0 * std::exp(-t / 0.012)) / kSampleRate;
        const double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.022);
        return env * (std::sin(phase) + 0.2 * std::sin(2 * phase));
    });
}

/// The close button: a lower, woodier double tap.
Buffer CloseClick() {
    Noise noise(0x00c105e5u);
    OnePole lp;
    OnePole hp;
    return OneShot(0.14, [&](double t, long) {
        double s = 0.0;
        for (double at : {0.0, 0.055}) {
            const double u = t - at;
            if (u < 0) continue;
            const double env = std::min(1.0, u / 0.001) * std::exp(-u / 0.016);
            const double f = (at == 0.0 ? 560.0 : 420.0) * (1.0 + 0.3 * std::exp(-u / 0.008));
            s += env * std::sin(kTwoPi * f * u) * (at == 0.0 ? 1.0 : 0.75);
        }
        const double n = hp.HighPass(lp.LowPass(noise.Next(), 2600.0), 900.0);
        return s + 1.2 * n * std::min(1.0, t / 0.0005) * std::exp(-t / 0.004);
    });
}

/// The win chime: two bells and a quick sparkle run above them.
Buffer WinChime() {
    const double spb = kSampleRate * 60.0 / 600.0;  // a beat is 0.1 s
    Buffer out(static_cast<size_t>(1.8 * kSampleRate), 0.0f);
    Track tr{out, spb, false};
    AddNote(tr, Voice::Bell, 0, 8, Note("C6"), 0.30f);
    AddNote(tr, Voice::Bell, 1, 7, Note("G6"), 0.22f);
    AddNote(tr, Voice::EPiano, 0, 6, Note("C5"), 0.25f);
    AddNote(tr, Voice::EPiano, 1, 5, Note("E5"), 0.18f);
    const int sparkle[] = {Note("C6"), Note("E6"), Note("G6"), Note("C7"), Note("E7")};
    for (int k = 0; k < 5; ++k) AddNote(tr, Voice::Mallet, 2 + k * 0.6, 1.0, sparkle[k], 0.12f);
    EndTaper(out);
    Normalise(out);
    return out;
}

/// The fail buzz: two falling, slightly wobbly reedy tones.
Buffer FailBuzz() {
    double phase = 0.0;
    EnvelopeRun env1({0.01, 0.2, 0.4, 0.05}, 0.26);
    EnvelopeRun env2({0.01, 0.3, 0.3, 0.07}, 0.6);
    return OneShot(1.0, [&](double t, long) {
        const bool second = t >= 0.32;
        const double u = second ? t - 0.32 : t;
        const double base = second ? Hz(Note("C3")) : Hz(Note("E3"));
        const double sag = second ? std::pow(2.0, -2.0 * u / 12.0) : 1.0;  // droops a tone
        const double f = base * sag * (1.0 + 0.012 * std::sin(kTwoPi * 6.0 * u));
        phase += kTwoPi * f / kSampleRate;
        double s = 0.0;
        for (int h = 1; h <= 11; h += 2) s += std::sin(h * phase) / std::pow(h, 1.6);
        s += 0.25 * std::sin(2 * phase);
        return (second ? env2 : env1).Next() * s;
    });
}

/// The jump: a springy upward "boing" with a wobble.
Buffer JumpBoing() {
    double phase = 0.0;
    return OneShot(0.38, [&](double t, long) {
        const double rise = 1.0 - std::exp(-t / 0.05);
        const double wobble = 1.0 + 0.06 * std::sin(kTwoPi * 22.0 * t) * std::exp(-t / 0.12);
        phase += kTwoPi * (190.0 + 380.0 * rise) * wobble / kSampleRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.11);
        return env * (std::sin(phase) + 0.18 * std::sin(2 * phase));
    });
}

/// The explosion: low-passed noise whose cutoff falls as it fades, over a sub-bass thump.
Buffer Explosion() {
    Noise noise(0xb00b5eedu);
    OnePole lp1;
    OnePole lp2;
    double phase = 0.0;
    return OneShot(1.6, [&](double t, long) {
        const double cutoff = 220.0 + 4200.0 * std::exp(-t / 0.15);
        const double n = lp2.LowPass(lp1.LowPass(noise.Next(), cutoff), cutoff);
        const double body =
            std::min(1.0, t / 0.003) * (0.7 * std::exp(-t / 0.15) + 0.3 * std::exp(-t / 0.5));
        phase += kTwoPi * (34.0 + 50.0 * std::exp(-t / 0.08)) / kSampleRate;
        const double thump = std::exp(-t / 0.22) * std::sin(phase) * std::min(1.0, t / 0.004);
        return 3.0 * n * body + 0.7 * thump;
    });
}

/// Every clip the game plays, under its file name.
std::vector<Clip> AllClips() {
    std::vector<Clip> clips;
    clips.push_back({"Home_sound.wav", HomeTheme(), true});
    clips.push_back({"Gameplay_sound.wav", GameplayTheme(), true});
    clips.push_back({"Success_sound.wav", SuccessJingle(), false});
    clips.push_back({"Button_sound.wav", ButtonClick(), false});
    clips.push_back({"Button_X.wav", CloseClick(), false});
    clips.push_back({"V_sound.wav", WinChime(), false});
    clips.push_back({"Fail_Sound.wav", FailBuzz(), false});
    clips.push_back({"Jumping_sound.wav", JumpBoing(), false});
    clips.push_back({"Boom.wav", Explosion(), false});
    return clips;
}

/// Rounds to 16-bit PCM, clamping anything outside [-1, 1].
std::vector<int16_t> ToPcm16(const Buffer& b) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        const float s = std::clamp(b[i], -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return pcm;
}

/// A complete mono 16-bit 44.1 kHz RIFF/WAVE file, little-endian whatever the host.
std::string EncodeWav(const Buffer& b) {
    const std::vector<int16_t> pcm = ToPcm16(b);
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
    };
    auto u16 = [&](uint32_t v) {
        for (int k = 0; k < 2; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
    return out;
}

/// Writes every clip into `dir` (created if missing). On failure returns false and says why.
bool WriteAll(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    for (const Clip& c : AllClips()) {
        const std::filesystem::path path = dir / c.file;
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = EncodeWav(c.samples);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.close();
        if (!f) {
            if (error) *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace soundsynth
