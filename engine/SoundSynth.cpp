#include "engine/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "engine/BitCast.h"

namespace engine {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The oscillators' sine and exponential. Fast: polynomials that a sound's millions of samples can afford,
// within a few units in the last place of the C library's (so that the float samples come out the same but
// for a rare last bit). Reference: the C library's own, which tests hold the fast ones to.
struct FastMath {
    // Rounds to the nearest integer (ties to even) by adding and taking away 1.5 * 2^52: the sum has no bits
    // below the units, and its low bits are the integer itself. Good for |x| < 2^51.
    static constexpr double kRound = 0x1.8p52;

    static double Sin(double x) {
        // x less the nearest multiple of pi/2, taken in two parts so that the rest keeps its precision (the
        // first has 33 bits: its product with a quadrant count below 2^20 is exact).
        constexpr double kTwoOverPi = 0.636619772367581343076;
        constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
        constexpr double kHalfPiLow = 6.07710050650619224932e-11;
        const double shifted = x * kTwoOverPi + kRound;
        const double n = shifted - kRound;
        const double r = (x - n * kHalfPiHigh) - n * kHalfPiLow;
        const auto quadrant = BitCast<std::uint64_t>(shifted) & 3;
        const double z = r * r;
        double v;
        if (quadrant & 1) {
            // cos r on |r| <= pi/4
            const double c = z * (4.16666666666666019037e-02 +
                                  z * (-1.38888888888741095749e-03 +
                                       z * (2.48015872894767294178e-05 +
                                            z * (-2.75573143513906633035e-07 +
                                                 z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
            v = 1.0 - (0.5 * z - z * c);
        } else {
            // sin r on |r| <= pi/4
            const double c = 8.33333333332248946124e-03 +
                             z * (-1.98412698298579493134e-04 +
                                  z * (2.75573137070700676789e-06 +
                                       z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
            v = r + r * z * (-1.66666666666666324348e-01 + z * c);
        }
        return quadrant & 2 ? -v : v;
    }

    static constexpr std::array<double, 14> kInverseFactorials = [] {
        std::array<double, 14> inverse{};
        double factorial = 1;
        for (std::size_t i = 0; i < inverse.size(); ++i) {
            if (i > 0) factorial *= static_cast<double>(i);
            inverse[i] = 1.0 / factorial;
        }
        return inverse;
    }();

    static double Exp(double x) {
        // 2^k e^r with r = x - k ln 2 in [-ln2/2, ln2/2] (ln 2 in two parts, as above), e^r by its series to
        // the 13th power (the rest is below 5e-18), and 2^k put straight into the exponent's bits.
        if (!(x > -708.0 && x < 709.0)) return std::exp(x);
        constexpr double kLog2e = 1.44269504088896338700e+00;
        constexpr double kLn2High = 6.93147180369123816490e-01;
        constexpr double kLn2Low = 1.90821492927058770002e-10;
        const double shifted = x * kLog2e + kRound;
        const double k = shifted - kRound;
        const double r = (x - k * kLn2High) - k * kLn2Low;
        double p = kInverseFactorials[13];
        for (int i = 12; i >= 0; --i) p = p * r + kInverseFactorials[static_cast<std::size_t>(i)];
        const std::int64_t exponent =
            static_cast<std::int64_t>(BitCast<std::uint64_t>(shifted) - BitCast<std::uint64_t>(kRound));
        return p * BitCast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
    }
};

struct ReferenceMath {
    static double Sin(double x) { return std::sin(x); }
    static double Exp(double x) { return std::exp(x); }
};

// Same noise on every run: sounds are part of the game, not a roll of the dice.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
    }

private:
    std::uint32_t state_;
};

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// x less its whole part, for 0 <= x < 2^63: exactly fmod(x, 1), without its cost.
double Fraction(double x) { return x - static_cast<double>(static_cast<std::int64_t>(x)); }

std::size_t CountOf(double seconds, int rate) {
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

// Adds into a buffer, wrapping past its end when asked (the music's note tails).
struct Mix {
    std::vector<float>& out;
    int rate;
    bool wrap;

    void Add(std::size_t start, std::size_t i, float v) const {
        std::size_t at = start + i;
        if (at >= out.size()) {
            if (!wrap) return;
            at %= out.size();
        }
        out[at] += v;
    }
};

// Attack, then exponential decay, then a short release once the note is let go.
template <class M>
float Envelope(double t, double length, double attack, double decay, double release) {
    if (t < 0) return 0;
    double e = t < attack ? t / attack : M::Exp(-(t - attack) / decay);
    if (t > length) {
        const double r = (t - length) / release;
        if (r >= 1) return 0;
        e *= 1 - r;
    }
    return static_cast<float>(e);
}

// A soft electric-piano voice: a sine carrier with a sine modulator an octave up whose depth dies away, so
// the note starts bright and mellows.
template <class M>
void Bell(const Mix& m, double at, double length, double hz, float amp, double decay = 0.6, double index = 1.4,
          double ratio = 2.0) {
    const double release = 0.12;
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(length + release, m.rate);
    double phase = 0, modPhase = 0;
    const double step = kTwoPi * hz / m.rate, modStep = kTwoPi * hz * ratio / m.rate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const double depth = index * M::Exp(-t / 0.25) + 0.15;
        const double v = M::Sin(phase + depth * M::Sin(modPhase));
        phase += step;
        modPhase += modStep;
        m.Add(start, i, static_cast<float>(v) * amp * Envelope<M>(t, length, 0.004, decay, release));
    }
}

// Bass: a rounded triangle with a sine an octave below, plucked.
template <class M>
void Bass(const Mix& m, double at, double length, double hz, float amp) {
    const double release = 0.06;
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(length + release, m.rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const double p = Fraction(t * hz);
        const double tri = 4 * std::abs(p - 0.5) - 1;
        const double v = 0.6 * tri + 0.5 * M::Sin(kTwoPi * hz * 0.5 * t);
        m.Add(start, i, static_cast<float>(v) * amp * Envelope<M>(t, length, 0.006, 0.35, release));
    }
}

// A quiet sustained chord tone: two slightly detuned sines that fade in.
template <class M>
void Pad(const Mix& m, double at, double length, double hz, float amp) {
    const double attack = 0.35, release = 0.5;
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(length + release, m.rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        double e = t < attack ? t / attack : 1.0;
        if (t > length) e *= std::max(0.0, 1 - (t - length) / release);
        const double v = M::Sin(kTwoPi * hz * 1.003 * t) + M::Sin(kTwoPi * hz * 0.997 * t) +
                         0.25 * M::Sin(kTwoPi * hz * 2 * t);
        m.Add(start, i, static_cast<float>(v * e) * amp);
    }
}

// A soft kick: a sine that falls from 120 Hz to 50 Hz.
template <class M>
void Kick(const Mix& m, double at, float amp) {
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(0.25, m.rate);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const double hz = 50 + 70 * M::Exp(-t / 0.03);
        phase += kTwoPi * hz / m.rate;
        m.Add(start, i, static_cast<float>(M::Sin(phase) * M::Exp(-t / 0.09)) * amp);
    }
}

// A short tick of bright noise (differenced white noise: most of its energy is high).
template <class M>
void Hat(const Mix& m, double at, float amp, Noise& noise, double decay = 0.025) {
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(decay * 5, m.rate);
    float last = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const float w = noise.Next();
        m.Add(start, i, (w - last) * 0.5f * amp * static_cast<float>(M::Exp(-t / decay)));
        last = w;
    }
}

// A brushed snare: noise through a gentle low-pass with a little tone under it.
template <class M>
void Snare(const Mix& m, double at, float amp, Noise& noise) {
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(0.2, m.rate);
    float low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        low += 0.35f * (noise.Next() - low);
        const double tone = 0.4 * M::Sin(kTwoPi * 190 * t) * M::Exp(-t / 0.03);
        m.Add(start, i, static_cast<float>((low + tone) * M::Exp(-t / 0.05)) * amp);
    }
}

// Scales the loudest sample to `peak`, after a soft limit that rounds off rare peaks.
void Finish(std::vector<float>& s, float peak) {
    float max = 0;
    for (float v : s) max = std::max(max, std::abs(v));
    if (max <= 0) return;
    const float pre = 1.25f / max;
    float limited = 0;
    for (float& v : s) {
        v = std::tanh(v * pre);
        limited = std::max(limited, std::abs(v));
    }
    const float scale = peak / limited;
    for (float& v : s) v *= scale;
}

std::vector<float> Silence(double seconds, int rate) { return std::vector<float>(CountOf(seconds, rate), 0.0f); }

// Each sound's length, which its clip knows before its samples are made.
constexpr double kClickSeconds = 0.07;
constexpr double kShotSeconds = 0.32;
constexpr double kFailSeconds = 1.25;
constexpr double kCompleteSeconds = 1.7;

double SecondsOf(std::string_view name) {
    if (name == "ButtonClick") return kClickSeconds;
    if (name == "ArrowShot") return kShotSeconds;
    if (name == "LevelFail") return kFailSeconds;
    if (name == "LevelComplete") return kCompleteSeconds;
    if (name == "BGMusic") return SoundSynth::kMusicSeconds;
    return 0;
}

// What Make's clips carry as their origin.
constexpr char kOrigin = 0;

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

template <class M>
std::vector<float> MakeButtonClick(int rate) {
    // A short rounded pop: a falling blip over a very short breath of noise.
    std::vector<float> s = Silence(kClickSeconds, rate);
    Noise noise(7);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = 900 + 700 * M::Exp(-t / 0.012);
        phase += kTwoPi * hz / rate;
        const double env = (1 - M::Exp(-t / 0.0008)) * M::Exp(-t / 0.014);
        s[i] = static_cast<float>(M::Sin(phase) * env + noise.Next() * 0.25 * M::Exp(-t / 0.002));
    }
    Finish(s, 0.6f);
    return s;
}

template <class M>
std::vector<float> MakeArrowShot(int rate) {
    // The string's twang (a plucked string by the Karplus-Strong method) and the arrow's whoosh (noise
    // through a low-pass that closes as the arrow leaves).
    std::vector<float> s = Silence(kShotSeconds, rate);
    Noise noise(11);
    const auto period = static_cast<std::size_t>(std::max(2.0, std::round(rate / 196.0)));
    std::vector<float> line(period);
    for (float& v : line) v = noise.Next();
    std::size_t k = 0;
    float low = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const std::size_t next = (k + 1) % period;
        const float pluck = line[k];
        line[k] = 0.5f * (line[k] + line[next]) * 0.994f;
        k = next;
        const double cutoff = 0.04 + 0.5 * M::Exp(-t / 0.06);
        low += static_cast<float>(cutoff) * (noise.Next() - low);
        const double whooshEnv = (1 - M::Exp(-t / 0.012)) * M::Exp(-t / 0.07);
        s[i] = static_cast<float>(0.55 * pluck * M::Exp(-t / 0.09) + 0.9 * low * whooshEnv);
    }
    Finish(s, 0.65f);
    return s;
}

template <class M>
std::vector<float> MakeLevelFail(int rate) {
    // A dull thud, then three falling notes, the last one sagging.
    std::vector<float> s = Silence(kFailSeconds, rate);
    Mix m{s, rate, false};
    Kick<M>(m, 0.0, 0.8f);
    struct Note {
        double at, length, midi;
    };
    const std::array<Note, 3> notes{{{0.08, 0.22, 67}, {0.36, 0.22, 63}, {0.64, 0.45, 60}}};
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const Note& note = notes[n];
        const bool last = n + 1 == notes.size();
        const std::size_t start = CountOf(note.at, rate);
        const std::size_t count = CountOf(note.length + 0.15, rate);
        double phase = 0;
        const double steadyHz = MidiToHz(note.midi);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            double hz = steadyHz;
            if (last)
                hz = MidiToHz(note.midi + (0.12 * M::Sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.15) -
                                           1.0 * std::max(0.0, t - 0.2)));
            phase += kTwoPi * hz / rate;
            // A rounded, slightly hollow tone: odd harmonics falling off fast.
            const double v = M::Sin(phase) + M::Sin(3 * phase) / 7 + M::Sin(5 * phase) / 20;
            m.Add(start, i, static_cast<float>(v) * 0.4f * Envelope<M>(t, note.length, 0.01, last ? 0.6 : 0.3, 0.15));
        }
    }
    Finish(s, 0.7f);
    return s;
}

template <class M>
std::vector<float> MakeLevelComplete(int rate) {
    // A rising arpeggio of bells, a held chord, and a few sparkles over it.
    std::vector<float> s = Silence(kCompleteSeconds, rate);
    Mix m{s, rate, false};
    const std::array<double, 4> arpeggio{72, 76, 79, 84};
    for (std::size_t i = 0; i < arpeggio.size(); ++i)
        Bell<M>(m, 0.1 * static_cast<double>(i), 0.5, MidiToHz(arpeggio[i]), 0.35f, 0.35);
    for (double midi : {84.0, 88.0, 91.0}) Bell<M>(m, 0.45, 0.9, MidiToHz(midi), 0.22f, 0.7, 0.8);
    Pad<M>(m, 0.45, 0.8, MidiToHz(60), 0.08f);
    Noise noise(23);
    const std::array<double, 5> sparkles{0.5, 0.62, 0.71, 0.86, 1.0};
    for (std::size_t i = 0; i < sparkles.size(); ++i) {
        const double hz = 2400 + 1500 * (0.5 + 0.5 * noise.Next());
        Bell<M>(m, sparkles[i], 0.05, hz, 0.06f, 0.08, 0.3);
    }
    Finish(s, 0.75f);
    return s;
}

template <class M>
std::vector<float> MakeBGMusic(int rate, const std::atomic<bool>* cancel) {
    // Twelve bars at 120 beats a minute: C Am F G twice, then F G Am G leading back to the top.
    constexpr double kBeat = 0.5;
    constexpr double kBar = 4 * kBeat;
    std::vector<float> s = Silence(SoundSynth::kMusicSeconds, rate);
    Mix m{s, rate, true};
    Noise noise(5);

    struct Chord {
        int root;                  // bass note (MIDI)
        std::array<int, 3> tones;  // pad voicing
    };
    const Chord C{48, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}};
    const std::array<Chord, 12> bars{C, Am, F, G, C, Am, F, G, F, G, Am, G};

    struct Note {
        double beat, beats;
        int midi;
    };
    // The tune, bar by bar (beats within the bar).
    const std::array<std::vector<Note>, 12> tune{{
        {{0, 1, 76}, {1, 1, 79}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76}},
        {{0, 1.5, 84}, {1.5, 0.5, 81}, {2, 1, 79}, {3, 1, 76}},
        {{0, 1, 81}, {1, 0.5, 84}, {1.5, 0.5, 81}, {2, 1, 79}, {3, 1, 77}},
        {{0, 1.5, 79}, {1.5, 0.5, 74}, {2, 0.5, 76}, {2.5, 0.5, 74}, {3, 1, 71}},
        {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 0.5, 86}, {2.5, 0.5, 84}, {3, 1, 79}},
        {{0, 1, 81}, {1, 1, 88}, {2, 0.5, 86}, {2.5, 0.5, 84}, {3, 1, 81}},
        {{0, 1, 84}, {1, 1, 81}, {2, 1, 77}, {3, 1, 81}},
        {{0, 1, 83}, {1, 1, 86}, {2, 2, 79}},
        {{0, 0.5, 81}, {0.5, 0.5, 84}, {1, 1, 86}, {2, 1, 84}, {3, 1, 81}},
        {{0, 0.5, 83}, {0.5, 0.5, 86}, {1, 1, 88}, {2, 1, 86}, {3, 1, 83}},
        {{0, 1, 84}, {1, 0.5, 81}, {1.5, 0.5, 84}, {2, 1.5, 88}, {3.5, 0.5, 86}},
        {{0, 1, 86}, {1, 1, 83}, {2, 1, 79}, {3, 1, 74}},
    }};

    for (std::size_t b = 0; b < bars.size(); ++b) {
        if (Cancelled(cancel)) return {};
        const double at = static_cast<double>(b) * kBar;
        const Chord& chord = bars[b];
        for (int tone : chord.tones) Pad<M>(m, at, kBar - 0.1, MidiToHz(tone), 0.035f);
        // Root, fifth, octave, fifth, with a pickup into the next bar.
        const std::array<Note, 5> bass{{{0, 0.9, chord.root},
                                        {1, 0.9, chord.root + 7},
                                        {2, 0.9, chord.root + 12},
                                        {3, 0.45, chord.root + 7},
                                        {3.5, 0.45, chord.root}}};
        for (const Note& n : bass) Bass<M>(m, at + n.beat * kBeat, n.beats * kBeat, MidiToHz(n.midi), 0.2f);
        for (const Note& n : tune[b]) Bell<M>(m, at + n.beat * kBeat, n.beats * kBeat * 0.9, MidiToHz(n.midi), 0.18f);
        Kick<M>(m, at, 0.45f);
        Kick<M>(m, at + 2 * kBeat, 0.35f);
        Snare<M>(m, at + kBeat, 0.12f, noise);
        Snare<M>(m, at + 3 * kBeat, 0.12f, noise);
        for (int eighth = 0; eighth < 8; ++eighth)
            Hat<M>(m, at + eighth * kBeat / 2, eighth % 2 ? 0.07f : 0.035f, noise);
    }
    Finish(s, 0.8f);
    return s;
}

}  // namespace

const std::vector<std::string_view>& SoundSynth::Names() {
    static const std::vector<std::string_view> names{"ButtonClick", "ArrowShot", "LevelFail", "LevelComplete",
                                                     "BGMusic"};
    return names;
}

bool SoundSynth::Knows(std::string_view name) {
    const auto& names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<float> SoundSynth::Samples(std::string_view name, int sampleRate, const std::atomic<bool>* cancel) {
    if (sampleRate <= 0) return {};
    if (name == "ButtonClick") return ButtonClick(sampleRate);
    if (name == "ArrowShot") return ArrowShot(sampleRate);
    if (name == "LevelFail") return LevelFail(sampleRate);
    if (name == "LevelComplete") return LevelComplete(sampleRate);
    if (name == "BGMusic") return BGMusic(sampleRate, cancel);
    return {};
}

std::size_t SoundSynth::SampleCount(std::string_view name, int sampleRate) {
    const double seconds = SecondsOf(name);
    if (sampleRate <= 0 || seconds <= 0) return 0;
    return CountOf(seconds, sampleRate);
}

std::shared_ptr<AudioClip> SoundSynth::Make(std::string_view name, int sampleRate) {
    const std::size_t count = SampleCount(name, sampleRate);
    if (count == 0) return nullptr;
    std::string own(name);
    return AudioClip::Deferred(own, count, sampleRate, [own, sampleRate] { return Samples(own, sampleRate); },
                               &kOrigin);
}

bool SoundSynth::Made(const AudioClip& clip) { return clip.origin() == &kOrigin && Knows(clip.name()); }

std::vector<float> SoundSynth::ButtonClick(int rate) { return MakeButtonClick<FastMath>(rate); }
std::vector<float> SoundSynth::ArrowShot(int rate) { return MakeArrowShot<FastMath>(rate); }
std::vector<float> SoundSynth::LevelFail(int rate) { return MakeLevelFail<FastMath>(rate); }
std::vector<float> SoundSynth::LevelComplete(int rate) { return MakeLevelComplete<FastMath>(rate); }
std::vector<float> SoundSynth::BGMusic(int rate, const std::atomic<bool>* cancel) {
    return MakeBGMusic<FastMath>(rate, cancel);
}

std::vector<float> SoundSynth::ReferenceSamples(std::string_view name, int sampleRate) {
    if (sampleRate <= 0) return {};
    if (name == "ButtonClick") return MakeButtonClick<ReferenceMath>(sampleRate);
    if (name == "ArrowShot") return MakeArrowShot<ReferenceMath>(sampleRate);
    if (name == "LevelFail") return MakeLevelFail<ReferenceMath>(sampleRate);
    if (name == "LevelComplete") return MakeLevelComplete<ReferenceMath>(sampleRate);
    if (name == "BGMusic") return MakeBGMusic<ReferenceMath>(sampleRate, nullptr);
    return {};
}

}  // namespace engine
