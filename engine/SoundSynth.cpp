#include "engine/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace engine {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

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
float Envelope(double t, double length, double attack, double decay, double release) {
    if (t < 0) return 0;
    double e = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    if (t > length) {
        const double r = (t - length) / release;
        if (r >= 1) return 0;
        e *= 1 - r;
    }
    return static_cast<float>(e);
}

// A soft electric-piano voice: a sine carrier with a sine modulator an octave up whose depth dies away, so
// the note starts bright and mellows.
void Bell(const Mix& m, double at, double length, double hz, float amp, double decay = 0.6, double index = 1.4,
          double ratio = 2.0) {
    const double release = 0.12;
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(length + release, m.rate);
    double phase = 0, modPhase = 0;
    const double step = kTwoPi * hz / m.rate, modStep = kTwoPi * hz * ratio / m.rate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const double depth = index * std::exp(-t / 0.25) + 0.15;
        const double v = std::sin(phase + depth * std::sin(modPhase));
        phase += step;
        modPhase += modStep;
        m.Add(start, i, static_cast<float>(v) * amp * Envelope(t, length, 0.004, decay, release));
    }
}

// Bass: a rounded triangle with a sine an octave below, plucked.
void Bass(const Mix& m, double at, double length, double hz, float amp) {
    const double release = 0.06;
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(length + release, m.rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const double p = std::fmod(t * hz, 1.0);
        const double tri = 4 * std::abs(p - 0.5) - 1;
        const double v = 0.6 * tri + 0.5 * std::sin(kTwoPi * hz * 0.5 * t);
        m.Add(start, i, static_cast<float>(v) * amp * Envelope(t, length, 0.006, 0.35, release));
    }
}

// A quiet sustained chord tone: two slightly detuned sines that fade in.
void Pad(const Mix& m, double at, double length, double hz, float amp) {
    const double attack = 0.35, release = 0.5;
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(length + release, m.rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        double e = t < attack ? t / attack : 1.0;
        if (t > length) e *= std::max(0.0, 1 - (t - length) / release);
        const double v = std::sin(kTwoPi * hz * 1.003 * t) + std::sin(kTwoPi * hz * 0.997 * t) +
                         0.25 * std::sin(kTwoPi * hz * 2 * t);
        m.Add(start, i, static_cast<float>(v * e) * amp);
    }
}

// A soft kick: a sine that falls from 120 Hz to 50 Hz.
void Kick(const Mix& m, double at, float amp) {
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(0.25, m.rate);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const double hz = 50 + 70 * std::exp(-t / 0.03);
        phase += kTwoPi * hz / m.rate;
        m.Add(start, i, static_cast<float>(std::sin(phase) * std::exp(-t / 0.09)) * amp);
    }
}

// A short tick of bright noise (differenced white noise: most of its energy is high).
void Hat(const Mix& m, double at, float amp, Noise& noise, double decay = 0.025) {
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(decay * 5, m.rate);
    float last = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        const float w = noise.Next();
        m.Add(start, i, (w - last) * 0.5f * amp * static_cast<float>(std::exp(-t / decay)));
        last = w;
    }
}

// A brushed snare: noise through a gentle low-pass with a little tone under it.
void Snare(const Mix& m, double at, float amp, Noise& noise) {
    const std::size_t start = CountOf(at, m.rate);
    const std::size_t n = CountOf(0.2, m.rate);
    float low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / m.rate;
        low += 0.35f * (noise.Next() - low);
        const double tone = 0.4 * std::sin(kTwoPi * 190 * t) * std::exp(-t / 0.03);
        m.Add(start, i, static_cast<float>((low + tone) * std::exp(-t / 0.05)) * amp);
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

std::vector<float> SoundSynth::ButtonClick(int rate) {
    // A short rounded pop: a falling blip over a very short breath of noise.
    std::vector<float> s = Silence(kClickSeconds, rate);
    Noise noise(7);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = 900 + 700 * std::exp(-t / 0.012);
        phase += kTwoPi * hz / rate;
        const double env = (1 - std::exp(-t / 0.0008)) * std::exp(-t / 0.014);
        s[i] = static_cast<float>(std::sin(phase) * env + noise.Next() * 0.25 * std::exp(-t / 0.002));
    }
    Finish(s, 0.6f);
    return s;
}

std::vector<float> SoundSynth::ArrowShot(int rate) {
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
        const double cutoff = 0.04 + 0.5 * std::exp(-t / 0.06);
        low += static_cast<float>(cutoff) * (noise.Next() - low);
        const double whooshEnv = (1 - std::exp(-t / 0.012)) * std::exp(-t / 0.07);
        s[i] = static_cast<float>(0.55 * pluck * std::exp(-t / 0.09) + 0.9 * low * whooshEnv);
    }
    Finish(s, 0.65f);
    return s;
}

std::vector<float> SoundSynth::LevelFail(int rate) {
    // A dull thud, then three falling notes, the last one sagging.
    std::vector<float> s = Silence(kFailSeconds, rate);
    Mix m{s, rate, false};
    Kick(m, 0.0, 0.8f);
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
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            double midi = note.midi;
            if (last) midi += 0.12 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.15) - 1.0 * std::max(0.0, t - 0.2);
            phase += kTwoPi * MidiToHz(midi) / rate;
            // A rounded, slightly hollow tone: odd harmonics falling off fast.
            const double v = std::sin(phase) + std::sin(3 * phase) / 7 + std::sin(5 * phase) / 20;
            m.Add(start, i, static_cast<float>(v) * 0.4f * Envelope(t, note.length, 0.01, last ? 0.6 : 0.3, 0.15));
        }
    }
    Finish(s, 0.7f);
    return s;
}

std::vector<float> SoundSynth::LevelComplete(int rate) {
    // A rising arpeggio of bells, a held chord, and a few sparkles over it.
    std::vector<float> s = Silence(kCompleteSeconds, rate);
    Mix m{s, rate, false};
    const std::array<double, 4> arpeggio{72, 76, 79, 84};
    for (std::size_t i = 0; i < arpeggio.size(); ++i)
        Bell(m, 0.1 * static_cast<double>(i), 0.5, MidiToHz(arpeggio[i]), 0.35f, 0.35);
    for (double midi : {84.0, 88.0, 91.0}) Bell(m, 0.45, 0.9, MidiToHz(midi), 0.22f, 0.7, 0.8);
    Pad(m, 0.45, 0.8, MidiToHz(60), 0.08f);
    Noise noise(23);
    const std::array<double, 5> sparkles{0.5, 0.62, 0.71, 0.86, 1.0};
    for (std::size_t i = 0; i < sparkles.size(); ++i) {
        const double hz = 2400 + 1500 * (0.5 + 0.5 * noise.Next());
        Bell(m, sparkles[i], 0.05, hz, 0.06f, 0.08, 0.3);
    }
    Finish(s, 0.75f);
    return s;
}

std::vector<float> SoundSynth::BGMusic(int rate, const std::atomic<bool>* cancel) {
    // Twelve bars at 120 beats a minute: C Am F G twice, then F G Am G leading back to the top.
    constexpr double kBeat = 0.5;
    constexpr double kBar = 4 * kBeat;
    std::vector<float> s = Silence(kMusicSeconds, rate);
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
        for (int tone : chord.tones) Pad(m, at, kBar - 0.1, MidiToHz(tone), 0.035f);
        // Root, fifth, octave, fifth, with a pickup into the next bar.
        const std::array<Note, 5> bass{{{0, 0.9, chord.root},
                                        {1, 0.9, chord.root + 7},
                                        {2, 0.9, chord.root + 12},
                                        {3, 0.45, chord.root + 7},
                                        {3.5, 0.45, chord.root}}};
        for (const Note& n : bass) Bass(m, at + n.beat * kBeat, n.beats * kBeat, MidiToHz(n.midi), 0.2f);
        for (const Note& n : tune[b]) Bell(m, at + n.beat * kBeat, n.beats * kBeat * 0.9, MidiToHz(n.midi), 0.18f);
        Kick(m, at, 0.45f);
        Kick(m, at + 2 * kBeat, 0.35f);
        Snare(m, at + kBeat, 0.12f, noise);
        Snare(m, at + 3 * kBeat, 0.12f, noise);
        for (int eighth = 0; eighth < 8; ++eighth)
            Hat(m, at + eighth * kBeat / 2, eighth % 2 ? 0.07f : 0.035f, noise);
    }
    Finish(s, 0.8f);
    return s;
}

}  // namespace engine
