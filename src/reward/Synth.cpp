// The bank is synthesised while the game loads, and in every test program that builds the
// game scene: these loops are worth optimising in a debug build too (before the includes, so
// that the containers' inline code is optimised with them).
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2", "inline")
#endif
#include "reward/Synth.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace coral {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// State-variable filter (trapezoidal form): stays well behaved while its frequency moves,
// which the sweeps of whooshes and thunder need.
struct Svf {
    // fK is the damping, the inverse of q, and fA1 to fA3 are the coefficients that Set derives.
    // They start at zero, so Low and Mid stay silent until Set has been called. fIc1 and fIc2 are
    // the filter's memory between samples.
    float fK = 1.0F, fA1 = 0.0F, fA2 = 0.0F, fA3 = 0.0F;
    float fIc1 = 0.0F, fIc2 = 0.0F;

    // Changes only the coefficients and leaves the memory alone, so a voice can move its cutoff
    // while it sounds. The upper limit keeps the tangent away from half the sample rate, where it
    // runs to infinity; at 44100 Hz the cutoff stops at 19845 Hz.
    void Set(float hz, float q, int rate) {
        const float limit = 0.45F * static_cast<float>(rate);
        const float f = std::clamp(hz, 10.0F, limit);
        const auto g = static_cast<float>(std::tan(std::numbers::pi * static_cast<double>(f) / rate));
        fK = 1.0F / std::max(q, 0.1F);
        fA1 = 1.0F / (1.0F + g * (g + fK));
        fA2 = g * fA1;
        fA3 = g * fA2;
    }
    // Advances the filter by one sample, so it must be called once per sample and in order. Both
    // outputs are worked out from the old memory before either state is overwritten. For the same
    // step, Low, Mid and High add up to the input.
    float Run(float v0, Synth::Band band) {
        const float v3 = v0 - fIc2;
        const float v1 = fA1 * fIc1 + fA2 * v3;
        const float v2 = fIc2 + fA2 * fIc1 + fA3 * v3;
        fIc1 = 2.0F * v1 - fIc1;
        fIc2 = 2.0F * v2 - fIc2;
        switch (band) {
            case Synth::Band::Low: return v2;
            case Synth::Band::Mid: return fK * v1;  // unity at the centre
            case Synth::Band::High: return v0 - fK * v1 - v2;
        }
        return v2;
    }
};

// A saw with its steps smoothed over one sample, so high notes do not fold back as hiss.
float SawBlep(double phase, double step) {
    double blep = 0.0;
    // Expects a phase from 0 up to 1 and a step in cycles per sample. The correction touches only
    // the sample on either side of the wrap and draws both towards zero. With step 0.01 and phase
    // 0.005, x is 0.5, blep is -0.25 and the result is -0.74 instead of -0.99.
    if (phase < step) {
        const double x = phase / step;
        blep = x + x - x * x - 1.0;
    } else if (phase > 1.0 - step) {
        const double x = (phase - 1.0) / step;
        blep = x * x + x + x + 1.0;
    }
    return static_cast<float>(2.0 * phase - 1.0 - blep);
}

// Sine good to about -115 dB, several times cheaper than the library's; the FM bells and
// the gliding voices take one or more per sample.
float FastSin(double x) {
    x -= TWO_PI * std::floor(x / TWO_PI + 0.5);  // -pi .. pi
    // The sine is mirror-symmetric about a quarter turn, so folding leaves only -pi/2 to pi/2,
    // where the short series is accurate. For x = 4 the wrap gives -2.283 and the fold -0.858,
    // which has the same sine.
    if (x > std::numbers::pi / 2) x = std::numbers::pi - x;
    if (x < -std::numbers::pi / 2) x = -std::numbers::pi - x;
    const double x2 = x * x;
    return static_cast<float>(x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 / 362880.0)))));
}

// Decibels to an amplitude factor: -20 gives 0.1 and 0 gives 1.
float Db(float db) { return std::pow(10.0F, db / 20.0F); }

// Raised-cosine ramps at the ends of a voice or a clip: no clicks where a sound begins or stops.
void Ramp(std::span<float> v, std::size_t in, std::size_t out) {
    in = std::min(in, v.size());
    // Lengths beyond the voice are cut to its size, so short voices are not overrun; where the two
    // ramps overlap, their gains multiply. A ramp's outermost sample becomes exactly zero: four
    // samples in get 0, 0.146, 0.5 and 0.854. A length of zero skips its loop and the division in
    // it.
    out = std::min(out, v.size());
    for (std::size_t i = 0; i < in; ++i)
        v[i] *= 0.5F - 0.5F * static_cast<float>(std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(in)));
    for (std::size_t i = 0; i < out; ++i)
        v[v.size() - 1 - i] *= 0.5F - 0.5F * static_cast<float>(std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(out)));
}

// A feedback delay as long as vecBuf, which must not be empty. The sample from one buffer length
// ago goes out, and a low-passed share of it goes back in with the new input. A higher damp
// therefore makes each further round darker than the one before.
struct Comb {
    std::vector<float> vecBuf;
    std::size_t nAt = 0;
    float fStore = 0.0F;
    float Run(float in, float feedback, float damp) {
        const float out = vecBuf[nAt];
        fStore = out * (1.0F - damp) + fStore * damp;
        vecBuf[nAt] = in + fStore * feedback;
        if (++nAt == vecBuf.size()) nAt = 0;
        return out;
    }
};

// Returns what was held for one buffer length minus the input, and stores the input plus half of
// what was held. Each echo arriving from the combs thus sets off a fading train of its own, which
// thickens the tail. vecBuf must not be empty.
struct Allpass {
    std::vector<float> vecBuf;
    std::size_t nAt = 0;
    float Run(float in) {
        const float held = vecBuf[nAt];
        vecBuf[nAt] = in + held * 0.5F;
        if (++nAt == vecBuf.size()) nAt = 0;
        return held - in;
    }
};

}  // namespace

// Straight lines between points, holding the first value before them and the last value after
// them; the points must be in rising time order. With {0, 600} and {0.1, 200}, the time 0.05 gives
// 400. Two points at one time make a jump, with the earlier value still valid at that very time.
float Synth::Curve::At(float t) const {
    if (m_vecPoints.empty()) return 0.0F;
    if (t <= m_vecPoints.front().first) return m_vecPoints.front().second;
    for (std::size_t i = 1; i < m_vecPoints.size(); ++i) {
        const auto& [t1, v1] = m_vecPoints[i];
        if (t <= t1) {
            const auto& [t0, v0] = m_vecPoints[i - 1];
            const float span = t1 - t0;
            return span <= 0.0F ? v1 : v0 + (v1 - v0) * (t - t0) / span;
        }
    }
    return m_vecPoints.back().second;
}

// A seed of zero would keep the noise generator at zero for good, so it becomes 1. The same seed
// and the same order of calls give the same noise. A negative length gives an empty buffer.
Synth::Synth(int rate, float seconds, bool loop, std::uint32_t seed)
    : m_nRate(rate), m_bLoop(loop), m_nNoise(seed == 0U ? 1U : seed),
      m_vecData(static_cast<std::size_t>(std::lround(std::max(seconds, 0.0F) * static_cast<float>(rate))), 0.0F) {}

// Note 69 is 440 Hz and twelve notes double it, so 81 gives 880 Hz.
float Synth::Midi(float note) { return 440.0F * std::pow(2.0F, (note - 69.0F) / 12.0F); }

std::size_t Synth::Index(float t) const {
    return static_cast<std::size_t>(std::lround(std::max(t, 0.0F) * static_cast<float>(m_nRate)));
}

// The place where finished voices join the buffer. A loop keeps its length and wraps: with 1000
// samples, a voice of 20 starting at 990 puts its last ten at 0 to 9, so its tail is heard as the
// loop starts over. A one-shot grows to hold the whole voice instead.
void Synth::Mix(std::size_t at, std::span<const float> voice) {
    if (m_bLoop) {
        const std::size_t n = m_vecData.size();
        if (n == 0) return;
        for (std::size_t i = 0; i < voice.size(); ++i) m_vecData[(at + i) % n] += voice[i];
        return;
    }
    if (at + voice.size() > m_vecData.size()) m_vecData.resize(at + voice.size(), 0.0F);
    for (std::size_t i = 0; i < voice.size(); ++i) m_vecData[at + i] += voice[i];
}

// Keeps 24 bits, which a float holds exactly, and maps them to -1 up to just under 1. Voices share
// this generator, so adding one that draws from it changes the noise of those built after it.
float Synth::Random() {
    m_nNoise ^= m_nNoise << 13U;
    m_nNoise ^= m_nNoise >> 17U;
    m_nNoise ^= m_nNoise << 5U;
    return static_cast<float>(m_nNoise >> 8U) / 8388608.0F - 1.0F;
}

// Runs a step with memory over the buffer. A loop is run several times so that the step reaches
// the start with the state the end leaves behind, which hides the seam. Only the last pass writes;
// otherwise later passes would process their own output instead of the original samples.
template <class Step>
void Synth::Process(Step&& step, int settle) {
    const int passes = m_bLoop ? std::max(settle, 1) : 1;
    for (int p = 0; p < passes; ++p) {
        const bool keep = p == passes - 1;
        for (float& x : m_vecData) {
            const float y = step(x);
            if (keep) x = y;
        }
    }
}

void Synth::Modal(float t, float freq, float vol, std::span<const Partial> partials, float attack) {
    const auto rate = static_cast<double>(m_nRate);
    float longest = 0.0F;
    for (const Partial& p : partials) longest = std::max(longest, p.fDecay);
    // Six time constants (-52 dB) or three seconds, whichever comes first: by then the note
    // is lost under whatever else sounds, and the last 30 ms fade it out unheard.
    const auto n = static_cast<std::size_t>(std::min(longest * 6.0F, 3.0F) * static_cast<float>(m_nRate));
    std::vector<float> v(n, 0.0F);
    for (const Partial& p : partials) {
        const double f = static_cast<double>(freq) * p.fRatio;
        // A partial close to half the sample rate would fold back as a wrong tone, and one without
        // decay would divide by zero below.
        if (f >= 0.45 * rate || p.fDecay <= 0.0F) continue;
        // Sine by recurrence and decay by a running factor: no library call per sample.
        const double w = TWO_PI * f / rate;
        const double c = 2.0 * std::cos(w);
        // Starting from the sines of 0 and -w, each turn yields the next sine from the last two.
        // After the shift s2 holds the sine for sample i, so the first value added is zero and the
        // partial starts without a step.
        double s1 = 0.0, s2 = -std::sin(w);
        double a = p.fAmp;
        const double g = std::exp(-1.0 / (static_cast<double>(p.fDecay) * rate));
        // Each partial stops after six of its own decays, which saves work on short overtones:
        // 0.08 s ends at 0.48 s even when the fundamental rings for 2.7 s.
        const std::size_t len = std::min(n, static_cast<std::size_t>(static_cast<double>(p.fDecay) * 6.0 * rate));
        for (std::size_t i = 0; i < len; ++i) {
            const double s = c * s1 - s2;
            s2 = s1;
            s1 = s;
            v[i] += static_cast<float>(s2 * a);
            a *= g;
        }
    }
    for (float& x : v) x *= vol;
    Ramp(v, static_cast<std::size_t>(attack * static_cast<float>(m_nRate)), static_cast<std::size_t>(0.03 * rate));
    Mix(Index(t), v);
}

void Synth::Marimba(float t, float freq, float vol) {
    // Lower bars ring longer; the fourth-harmonic overtone is what makes a wooden bar.
    const float k = std::clamp(std::sqrt(262.0F / freq), 0.5F, 1.6F);
    // Each triple is a frequency ratio, an amplitude and a decay in seconds. At 1048 Hz k is 0.5,
    // so the fundamental decays in 0.225 s; at 262 Hz it takes 0.45 s.
    const std::array<Partial, 3> p = {{{1.0F, 1.0F, 0.45F * k}, {3.99F, 0.28F, 0.08F * k}, {9.9F, 0.07F, 0.025F * k}}};
    Modal(t, freq, vol, p, 0.0015F);
}

void Synth::Kalimba(float t, float freq, float vol) {
    const float k = std::clamp(std::sqrt(330.0F / freq), 0.6F, 1.5F);
    // The high partial is gone within a fraction of a second and gives the pluck, while the
    // fundamental rings on almost alone.
    const std::array<Partial, 3> p = {{{1.0F, 1.0F, 0.8F * k}, {5.9F, 0.2F, 0.05F * k}, {2.0F, 0.05F, 0.3F * k}}};
    Modal(t, freq, vol, p, 0.001F);
}

void Synth::Celesta(float t, float freq, float vol) {
    const float k = std::clamp(std::sqrt(523.0F / freq), 0.6F, 1.4F);
    const std::array<Partial, 4> p = {
        {{1.0F, 1.0F, 0.9F * k}, {2.0F, 0.16F, 0.35F * k}, {3.0F, 0.08F, 0.15F * k}, {4.16F, 0.05F, 0.06F * k}}};
    Modal(t, freq, vol, p, 0.0015F);
}

void Synth::Glass(float t, float freq, float vol) {
    // The ratios are not whole numbers, which gives the glassy colour. The decays do not depend on
    // pitch here, and the 1.4 s fundamental runs into Modal's limit of three seconds.
    const std::array<Partial, 4> p = {
        {{1.0F, 1.0F, 1.4F}, {2.76F, 0.32F, 0.6F}, {5.40F, 0.14F, 0.3F}, {8.93F, 0.05F, 0.15F}}};
    Modal(t, freq, vol, p, 0.004F);
}

void Synth::Bell(float t, float freq, float vol, float ratio, float index, float decay) {
    const auto rate = static_cast<double>(m_nRate);
    const auto n = static_cast<std::size_t>(std::min(decay * 6.0F, 3.0F) * static_cast<float>(m_nRate));
    // High bells get a thinner modulation, so their sidebands stay below the top of the band.
    const double depth = static_cast<double>(index) * std::clamp(1200.0 / static_cast<double>(freq), 0.15, 1.0);
    std::vector<float> v(n);
    const double wc = TWO_PI * freq / rate;
    const double wm = wc * ratio;
    const double gAmp = std::exp(-1.0 / (static_cast<double>(decay) * rate));
    const double gIdx = std::exp(-1.0 / (static_cast<double>(decay) * 0.4 * rate));
    double a = 1.0, idx = depth;
    std::size_t i = 0;
    for (; i < n && idx > 2e-3; ++i) {
        const auto x = static_cast<double>(i);
        v[i] = static_cast<float>(a * FastSin(wc * x + idx * FastSin(wm * x))) * vol;
        a *= gAmp;
        idx *= gIdx;
    }
    // Once the modulation has died away the bell is a plain fading sine: by recurrence.
    const double c = 2.0 * std::cos(wc);
    // Seeded with the carrier's sine at sample i and the one before it, so the second loop
    // continues the same phase and the change makes no click.
    double s1 = std::sin(wc * static_cast<double>(i)), s2 = std::sin(wc * (static_cast<double>(i) - 1.0));
    for (; i < n; ++i) {
        v[i] = static_cast<float>(a * s1) * vol;
        const double next = c * s1 - s2;
        s2 = s1;
        s1 = next;
        a *= gAmp;
    }
    Ramp(v, static_cast<std::size_t>(0.0015 * rate), static_cast<std::size_t>(0.03 * rate));
    Mix(Index(t), v);
}

// Sums three slightly detuned saws per note, darkens them with two low-passes in series and shapes
// the result. dur is the held part; the release adds 1.2 s after it.
void Synth::Pad(float t, float dur, std::span<const float> freqs, float vol, float cutoff) {
    const auto rate = static_cast<double>(m_nRate);
    const float attack = std::min(0.9F, dur * 0.45F);
    const float release = 1.2F;
    const auto n = static_cast<std::size_t>((dur + release) * static_cast<float>(m_nRate));
    std::vector<float> v(n, 0.0F);
    constexpr std::array<double, 3> DETUNE = {0.9945, 1.0, 1.0055};
    // Sharing the level among all saws keeps a chord as loud as its size allows without growing:
    // three notes give nine saws at one ninth each. An empty list counts as one note here and
    // yields silence.
    const float each = 1.0F / static_cast<float>(std::max<std::size_t>(freqs.size(), 1) * DETUNE.size());
    for (const float f : freqs) {
        for (const double d : DETUNE) {
            const double step = static_cast<double>(f) * d / rate;
            // Random starting phases keep the saws from all jumping together at the first sample.
            double phase = 0.5 * (static_cast<double>(Random()) + 1.0);
            for (std::size_t i = 0; i < n; ++i) {
                v[i] += SawBlep(phase, step) * each;
                phase += step;
                if (phase >= 1.0) phase -= 1.0;
            }
        }
    }
    Svf lp;
    lp.Set(cutoff, 0.6F, m_nRate);
    // Copied before any sample has run, so the second stage has the same cutoff and an empty
    // memory of its own.
    Svf lp2 = lp;
    const auto na = static_cast<float>(attack * static_cast<float>(m_nRate));
    const auto nd = static_cast<float>(dur * static_cast<float>(m_nRate));
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<float>(i);
        float env = x < na ? 0.5F - 0.5F * std::cos(static_cast<float>(std::numbers::pi) * x / na) : 1.0F;
        // Four time constants fit in the release, which leaves about 2 percent of the level; the
        // 50 ms ramp below takes that to zero.
        if (x > nd) env *= std::exp(-(x - nd) / (0.3F * static_cast<float>(m_nRate)));
        v[i] = lp2.Run(lp.Run(v[i], Band::Low), Band::Low) * env * vol;
    }
    Ramp(v, 0, static_cast<std::size_t>(0.05 * rate));
    Mix(Index(t), v);
}

void Synth::Bass(float t, float dur, float freq, float vol) {
    const auto rate = static_cast<double>(m_nRate);
    const auto n = static_cast<std::size_t>((dur + 0.08F) * static_cast<float>(m_nRate));
    std::vector<float> v(n, 0.0F);
    // The upper harmonics carry the line on small speakers that cannot play the fundamental;
    // they fade faster than the fundamental, which makes it a soft pluck.
    constexpr std::array<double, 4> H = {1.0, 0.45, 0.2, 0.08};
    for (std::size_t h = 0; h < H.size(); ++h) {
        // Harmonics are visited in rising order, so the first one too near half the sample rate
        // ends the loop.
        const double w = TWO_PI * static_cast<double>(freq) * static_cast<double>(h + 1) / rate;
        if (w >= 0.9 * std::numbers::pi) break;
        const double c = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = -std::sin(w);
        double a = H[h];
        // The harmonic's number divides its time constant: the fundamental takes 0.9 s and the
        // fourth harmonic 0.225 s.
        const double g = std::exp(-static_cast<double>(h + 1) / (0.9 * rate));
        for (std::size_t i = 0; i < n; ++i) {
            const double s = c * s1 - s2;
            s2 = s1;
            s1 = s;
            v[i] += static_cast<float>(s2 * a);
            a *= g;
        }
    }
    const double nd = static_cast<double>(dur) * rate;
    const double settle = std::exp(-1.0 / (0.25 * rate));
    double swell = 0.45;
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<double>(i);
        // The level starts at 1 and settles towards 0.55; once dur has passed, a straight 80 ms
        // fade brings it to zero at the end of the buffer.
        double env = 0.55 + swell;
        swell *= settle;
        if (x > nd) env *= std::max(0.0, 1.0 - (x - nd) / (0.08 * rate));
        v[i] *= static_cast<float>(env) * vol;
    }
    Ramp(v, static_cast<std::size_t>(0.006 * rate), static_cast<std::size_t>(0.01 * rate));
    Mix(Index(t), v);
}

void Synth::Brass(float t, float dur, float freq, float vol) {
    const auto rate = static_cast<float>(m_nRate);
    const float release = 0.15F;
    const auto n = static_cast<std::size_t>((dur + release) * rate);
    std::vector<float> v(n);
    Svf lp;
    // Different starting phases and a slight detuning keep the two saws from moving as one, which
    // makes the tone wider.
    std::array<double, 2> phase = {0.0, 0.37};
    constexpr std::array<double, 2> DETUNE = {0.997, 1.003};
    for (std::size_t i = 0; i < n; ++i) {
        const float s = static_cast<float>(i) / rate;
        // A slow vibrato that comes in once the note has settled.
        const float vib = 1.0F + 0.004F * std::min(1.0F, std::max(0.0F, s - 0.25F) * 3.0F) *
                                     std::sin(static_cast<float>(TWO_PI) * 5.2F * s);
        float x = 0.0F;
        for (std::size_t k = 0; k < 2; ++k) {
            const double step = static_cast<double>(freq * vib) * DETUNE[k] / static_cast<double>(rate);
            x += 0.5F * SawBlep(phase[k], step);
            phase[k] += step;
            if (phase[k] >= 1.0) phase[k] -= 1.0;
        }
        // The bright bite at the front of a blown note, then a rounder body.
        const float bite = s < 0.04F ? s / 0.04F : 0.55F + 0.45F * std::exp(-(s - 0.04F) / 0.12F);
        // The cutoff follows the bite and is renewed every eighth sample, since Set costs a
        // tangent. For a 200 Hz note it climbs from 240 Hz to 1040 Hz in 40 ms, then sinks towards
        // 680 Hz.
        if (i % 8 == 0) lp.Set(freq * (1.2F + 4.0F * bite), 0.8F, m_nRate);
        float env = s < 0.025F ? s / 0.025F : 0.85F + 0.15F * std::exp(-(s - 0.025F) / 0.1F);
        // The release ends with nearly 6 percent of the level left, so the 10 ms ramp below is
        // needed to avoid a click.
        if (s > dur) env *= std::exp(-(s - dur) / (release * 0.35F));
        v[i] = lp.Run(x, Band::Low) * env * vol;
    }
    Ramp(v, 0, static_cast<std::size_t>(0.01F * rate));
    Mix(Index(t), v);
}

void Synth::Kick(float t, float vol) {
    const auto rate = static_cast<double>(m_nRate);
    const auto n = static_cast<std::size_t>(0.45 * rate);
    std::vector<float> v(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / rate;
        // The phase counts cycles and adds up the falling pitch, 118 Hz sinking towards 48 Hz.
        // Multiplying the current pitch by the time instead would bend the sweep.
        phase += (48.0 + 70.0 * std::exp(-s / 0.03)) / rate;
        v[i] = FastSin(TWO_PI * phase) * static_cast<float>(std::exp(-s / 0.14)) * vol;
    }
    Ramp(v, static_cast<std::size_t>(0.001 * rate), static_cast<std::size_t>(0.01 * rate));
    Mix(Index(t), v);
}

void Synth::Shaker(float t, float vol) {
    Noise(t, vol, Curve{{0.0F, 0.0F}, {0.006F, 1.0F}, {0.03F, 0.35F}, {0.09F, 0.0F}},
          Curve{{0.0F, 7000.0F}}, Band::High, 0.7F);
}

void Synth::Wood(float t, float freq, float vol) {
    const std::array<Partial, 2> p = {{{1.0F, 1.0F, 0.03F}, {2.71F, 0.4F, 0.012F}}};
    Modal(t, freq, vol, p, 0.0005F);
}

void Synth::Timpani(float t, float freq, float vol, float decay) {
    const std::array<Partial, 4> p = {{{1.0F, 1.0F, 0.7F * decay},
                                       {1.5F, 0.45F, 0.45F * decay},
                                       {1.98F, 0.3F, 0.3F * decay},
                                       {2.44F, 0.15F, 0.2F * decay}}};
    Modal(t, freq, vol, p, 0.002F);
    // The stroke of the mallet: a 150 ms burst of low noise at half the volume, whose length does
    // not follow decay.
    Noise(t, vol * 0.5F, Curve{{0.0F, 0.0F}, {0.003F, 1.0F}, {0.06F, 0.15F}, {0.15F, 0.0F}},
          Curve{{0.0F, 600.0F}, {0.1F, 200.0F}}, Band::Low, 0.7F);
}

void Synth::Bubble(float t, float freq, float vol) {
    // A bubble rings at a pitch that rises as it shrinks towards the surface.
    const float life = std::clamp(0.06F * std::sqrt(600.0F / freq), 0.02F, 0.12F);
    const std::array<float, 1> pure = {1.0F};
    // At 600 Hz life is 0.06 s, so the bubble lasts 0.15 s and its pitch heads for 1140 Hz. Lower
    // bubbles live longer, up to the 0.12 s limit.
    Glide(t, vol, Curve{{0.0F, freq}, {life * 2.5F, freq * 1.9F}},
          Curve{{0.0F, 0.0F}, {0.003F, 1.0F}, {life, 0.35F}, {life * 2.5F, 0.0F}}, pure);
}

// The last point of amp sets the length of the voice; hz is read on the same clock, in seconds
// from the start of the voice, and may be shorter because a curve holds its last value.
void Synth::Noise(float t, float vol, const Curve& amp, const Curve& hz, Band band, float q, bool brown) {
    const auto rate = static_cast<float>(m_nRate);
    const auto n = static_cast<std::size_t>(amp.End() * rate);
    std::vector<float> v(n);
    Svf f;
    float walk = 0.0F;
    for (std::size_t i = 0; i < n; ++i) {
        const float s = static_cast<float>(i) / rate;
        if (i % 8 == 0) f.Set(hz.At(s), q, m_nRate);
        float w = Random();
        if (brown) {
            // The leak of 0.985 stops the running sum from drifting away. It brings the average
            // level to about 0.5, close to the 0.58 of the white noise, so vol means much the same
            // for both.
            walk = 0.985F * walk + 0.15F * w;
            w = walk;
        }
        v[i] = f.Run(w, band) * amp.At(s) * vol;
    }
    Ramp(v, static_cast<std::size_t>(0.001F * rate), static_cast<std::size_t>(0.004F * rate));
    Mix(Index(t), v);
}

void Synth::Glide(float t, float vol, const Curve& hz, const Curve& amp, std::span<const float> harmonics,
                  float vibratoHz, float vibratoDepth) {
    const auto rate = static_cast<double>(m_nRate);
    const auto n = static_cast<std::size_t>(static_cast<double>(amp.End()) * rate);
    std::vector<float> v(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto s = static_cast<float>(static_cast<double>(i) / rate);
        const double f = static_cast<double>(hz.At(s)) *
                         (1.0 + static_cast<double>(vibratoDepth) * FastSin(TWO_PI * static_cast<double>(vibratoHz * s)));
        // Adding up the phase keeps the wave unbroken while the pitch moves. Whole cycles can be
        // dropped because every harmonic is a whole multiple and is back at its start too.
        phase += f / rate;
        if (phase >= 1.0) phase -= 1.0;
        float x = 0.0F;
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            const double k = static_cast<double>(h + 1);
            // Checked on every sample, so overtones drop out while a glide is high and return when
            // it sinks.
            if (f * k >= 0.45 * rate) break;
            x += harmonics[h] * FastSin(TWO_PI * phase * k);
        }
        v[i] = x * amp.At(s) * vol;
    }
    Ramp(v, static_cast<std::size_t>(0.002 * rate), static_cast<std::size_t>(0.005 * rate));
    Mix(Index(t), v);
}

// A gain that starts at 1, dips to 1 - depth and returns. On a loop it closes without a jump only
// if hz times the length in seconds is whole: 0.25 Hz fits an 8 s loop with two swells.
float Synth::Wobble(std::size_t i, float hz, float depth) const {
    const double s = static_cast<double>(i) / m_nRate;
    return 1.0F - depth * 0.5F * (1.0F - static_cast<float>(std::cos(TWO_PI * static_cast<double>(hz) * s)));
}

void Synth::Bed(float vol, Band band, float hz, float q, bool brown, float wobbleHz, float wobbleDepth) {
    const std::size_t n = m_vecData.size();
    std::vector<float> raw(n);
    // Drawn once, before the rounds, so that each round hears the same noise; fresh noise each
    // time would leave the end of the loop not matching its start.
    for (float& x : raw) x = Random();
    // The walk of brown noise and the filter both remember; run them round the loop until
    // they have forgotten where they began, and keep the last round.
    Svf f;
    f.Set(hz, q, m_nRate);
    float walk = 0.0F;
    const int passes = m_bLoop ? 3 : 1;
    std::vector<float> v(n);
    for (int p = 0; p < passes; ++p)
        for (std::size_t i = 0; i < n; ++i) {
            float w = raw[i];
            if (brown) {
                walk = 0.985F * walk + 0.15F * w;
                w = walk;
            }
            v[i] = f.Run(w, band);
        }
    // Adds to the buffer at its present length and does not extend it, so in a one-shot the bed
    // covers only what is there when it is called.
    for (std::size_t i = 0; i < n; ++i) m_vecData[i] += v[i] * vol * Wobble(i, wobbleHz, wobbleDepth);
}

void Synth::Hum(float vol, float hz, std::span<const float> harmonics, float wobbleHz, float wobbleDepth) {
    const std::size_t n = m_vecData.size();
    if (n == 0) return;
    const double seconds = static_cast<double>(n) / m_nRate;
    // A loop must hold a whole number of cycles, and at least one, or the hum would click at the
    // seam. For 50.3 Hz in 2.5 s, 125.75 cycles round to 126 and the pitch becomes 50.4 Hz. The
    // harmonics are multiples of it and close as well.
    const double f = m_bLoop ? std::max(1.0, std::round(static_cast<double>(hz) * seconds)) / seconds : hz;
    for (std::size_t i = 0; i < n; ++i) {
        const double ph = TWO_PI * f * static_cast<double>(i) / m_nRate;
        float x = 0.0F;
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            const double k = static_cast<double>(h + 1);
            if (f * k >= 0.45 * m_nRate) break;
            x += harmonics[h] * FastSin(ph * k);
        }
        m_vecData[i] += x * vol * Wobble(i, wobbleHz, wobbleDepth);
    }
}

void Synth::Add(const Synth& other, float gain, float t) {
    // Works on a copy, so the other sound keeps its level. Its samples are taken one for one, so
    // both need the same rate.
    std::vector<float> v(other.m_vecData);
    for (float& x : v) x *= gain;
    Mix(Index(t), v);
}

void Synth::Filter(Band band, float hz, float q) {
    Svf f;
    f.Set(hz, q, m_nRate);
    Process([&](float x) { return f.Run(x, band); }, 3);
}

// Each sample gets wet times what left the delay line; the line is fed with the input plus its own
// darkened output. The first repeat comes after delay, and feedback must stay below 1 for the
// repeats to fade.
void Synth::Echo(float delay, float feedback, float wet, float damp) {
    const auto d = std::max<std::size_t>(1, Index(delay));
    if (!m_bLoop) {
        // Room for the repeats to die away by 50 dB.
        const float repeats = std::log(0.003F) / std::log(std::clamp(feedback, 0.05F, 0.95F));
        // With feedback 0.5 this adds about 8.4 delays of silence for the repeats to ring into. A
        // loop needs no room, since its repeats run round into the start.
        m_vecData.resize(m_vecData.size() + static_cast<std::size_t>(repeats * static_cast<float>(d)), 0.0F);
    }
    std::vector<float> line(d, 0.0F);
    std::size_t at = 0;
    float store = 0.0F;
    Process(
        [&](float x) {
            const float out = line[at];
            store = out * (1.0F - damp) + store * damp;
            line[at] = x + store * feedback;
            if (++at == d) at = 0;
            return x + out * wet;
        },
        6);
}

// Six combs side by side build the decaying tail and three short delays in series blur it; the
// untouched input stays in the sum. The delay lengths scale with the sample rate, so the room
// sounds alike at any rate.
void Synth::Reverb(float wet, float size, float damp) {
    const double scale = static_cast<double>(m_nRate) / 44100.0;
    constexpr std::array<int, 6> COMBS = {1116, 1188, 1277, 1356, 1422, 1557};
    constexpr std::array<int, 3> PASSES = {556, 441, 341};
    std::vector<Comb> combs;
    for (const int c : COMBS)
        combs.push_back(Comb{std::vector<float>(static_cast<std::size_t>(c * scale * (0.8 + 0.4 * size)), 0.0F)});
    std::vector<Allpass> passes;
    for (const int p : PASSES) passes.push_back(Allpass{std::vector<float>(static_cast<std::size_t>(p * scale), 0.0F)});
    const float feedback = 0.72F + 0.25F * std::clamp(size, 0.0F, 1.0F);
    if (!m_bLoop) {
        // The last comb is the longest and so fades slowest. At 44100 Hz and size 0.5, feedback is
        // 0.845; falling to 0.002 takes about 37 rounds of 1557 samples, or 1.3 s.
        const float tail = static_cast<float>(combs.back().vecBuf.size()) * std::log(0.002F) / std::log(feedback);
        m_vecData.resize(m_vecData.size() + static_cast<std::size_t>(tail), 0.0F);
    }
    Process(
        [&](float x) {
            float sum = 0.0F;
            // The input is scaled down because six combs add up and each gathers energy: at
            // feedback 0.97 a steady input can grow about 33 times.
            for (Comb& c : combs) sum += c.Run(x * 0.04F, feedback, damp);
            for (Allpass& a : passes) sum = a.Run(sum);
            return x + sum * wet;
        },
        6);
}

void Synth::Gain(float factor) {
    for (float& x : m_vecData) x *= factor;
}

// Mean power in dB of the loudest 0.4 s, with content under 100 Hz held back. A lasting full-scale
// tone at 1 kHz comes out near -3, and silence or an empty span gives -120. The best window is
// used so that a long quiet tail does not make a short hit count as soft.
float Synth::Loudness(std::span<const float> samples, int rate, bool loop) {
    const std::size_t n = samples.size();
    if (n == 0) return -120.0F;
    Svf hp;
    hp.Set(100.0F, 0.7F, rate);
    std::vector<double> sq(n);
    // A loop is filtered three times over, so the values kept come from a settled filter.
    for (int pass = 0; pass < (loop ? 3 : 1); ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            const double y = hp.Run(samples[i], Band::High);
            sq[i] = y * y;
        }
    const std::size_t w = std::min(n, static_cast<std::size_t>(0.4 * rate));
    double sum = 0.0;
    for (std::size_t i = 0; i < w; ++i) sum += sq[i];
    double best = sum;
    const std::size_t last = loop ? n : n - w;
    for (std::size_t i = 0; i < last; ++i) {
        // Slides the window by one sample, adding the one that enters and taking off the one that
        // leaves. In a loop the window may lie across the seam; in a one-shot it stops at the end.
        sum += sq[(i + w) % n] - sq[i];
        best = std::max(best, sum);
    }
    const double mean = best / static_cast<double>(w);
    return mean <= 1e-12 ? -120.0F : static_cast<float>(10.0 * std::log10(mean));
}

// The closing step, which alters the buffer in place: trim, set the level, round off peaks, remove
// the offset and convert to 16 bits. It should be called once, after all voices and effects,
// because a second call would process the finished result again.
std::shared_ptr<AudioClip> Synth::Finish(std::string name, float loudness, float seconds, float ceiling) {
    std::vector<float>& v = m_vecData;
    if (!m_bLoop) {
        // Comes before the energy is measured, since a constant offset would count as sound and
        // keep a silent tail from being cut.
        Filter(Band::High, 18.0F, 0.7F);
        // What rings on 50 dB under the loudest moment is the room dying away: not worth the
        // bytes. A clip given a length is cut there at the latest, fading out as if damped.
        const auto block = static_cast<std::size_t>(m_nRate / 100);
        // Energy is summed in blocks of 10 ms, and the clip ends with the last block that reaches
        // 1e-5 of the loudest. Quiet gaps before that block are kept. If everything is silent,
        // every block passes and the length stays.
        double loudest = 0.0;
        std::size_t end = 0;
        std::vector<double> energy;
        for (std::size_t at = 0; at < v.size(); at += block) {
            double e = 0.0;
            for (std::size_t i = at; i < std::min(v.size(), at + block); ++i) e += static_cast<double>(v[i]) * v[i];
            energy.push_back(e);
            loudest = std::max(loudest, e);
        }
        for (std::size_t b = 0; b < energy.size(); ++b)
            if (energy[b] >= loudest * 1e-5) end = std::min(v.size(), (b + 1) * block);
        if (seconds > 0.0F) end = std::min(end, Index(seconds));
        v.resize(end);
        const float length = static_cast<float>(end) / static_cast<float>(m_nRate);
        Ramp(v, 0, static_cast<std::size_t>(std::min(0.3F, 0.2F * length) * static_cast<float>(m_nRate)));
    }
    float peak = 0.0F;
    for (const float x : v) peak = std::max(peak, std::fabs(x));
    const float limit = Db(ceiling);
    // The gain that brings the measured loudness to the wanted one, both in dB: from -26 to -20
    // doubles the samples.
    float gain = Db(loudness - Loudness(v, m_nRate, m_bLoop));
    // Rounding off may take at most 6 dB from a peak; beyond that the sound comes out quieter.
    if (peak > 0.0F) gain = std::min(gain, 2.0F * limit / peak);
    // Samples up to 0.6 of the limit pass unchanged and the rest bends towards the limit without
    // crossing it. With a limit of 0.5 the knee is 0.3, and a sample of 0.5 becomes about 0.452.
    const float knee = 0.6F * limit;
    for (float& x : v) {
        x *= gain;
        const float a = std::fabs(x);
        if (a > knee) x = std::copysign(knee + (limit - knee) * std::tanh((a - knee) / (limit - knee)), x);
    }
    // No offset, also none left by rounding off lopsided peaks: the mean comes off last, and
    // a one-shot is eased in and out again so that it still starts and ends in silence.
    double mean = 0.0;
    for (const float x : v) mean += x;
    mean /= static_cast<double>(std::max<std::size_t>(v.size(), 1));
    for (float& x : v) x -= static_cast<float>(mean);
    if (!m_bLoop) Ramp(v, static_cast<std::size_t>(0.003F * static_cast<float>(m_nRate)),
                       static_cast<std::size_t>(0.005F * static_cast<float>(m_nRate)));
    std::vector<std::int16_t> pcm(v.size());
    // Taking off the mean can push a peak slightly outwards, so the clamp keeps the conversion
    // from overflowing; 1 becomes 32767 and -1 becomes -32767.
    for (std::size_t i = 0; i < v.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(v[i], -1.0F, 1.0F) * 32767.0F));
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm), m_nRate, 1);
}

}  // namespace coral
