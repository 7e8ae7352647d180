/*
 * Makes clips of 16-bit samples, either by walking the chunks of a WAV file held in memory or by
 * mixing a list of tones in floats and converting the sum to mono. Both ways end in the first
 * constructor, which works out the length; the second keeps a future, and the header's accessors
 * fetch the finished clip from it.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace coral {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int rate, int channels)
    : m_strName(std::move(name)), m_vecSamples(std::move(samples)), m_nRate(rate > 0 ? rate : 22050),
      m_nChannels(channels > 0 ? channels : 1) {
    // The sample count covers all channels, so 44100 samples in stereo at 22050 last 1 s. The
    // fallbacks above keep the divisor from being zero.
    m_fLength = static_cast<float>(static_cast<double>(m_vecSamples.size()) /
                                   (static_cast<double>(m_nRate) * static_cast<double>(m_nChannels)));
}

// These values answer only if the future delivers a null clip: it then counts as silent, with
// length 0.
AudioClip::AudioClip(std::string name, std::shared_future<std::shared_ptr<const AudioClip>> later)
    : m_strName(std::move(name)), m_nRate(22050), m_nChannels(1), m_fLength(0.0F), m_Later(std::move(later)) {}

namespace {
// Put together byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8U) | (std::uint32_t{p[2]} << 16U) |
           (std::uint32_t{p[3]} << 24U);
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8U)); }
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const std::vector<std::uint8_t>& bytes,
                                              std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        if (error != nullptr) *error = name + ": " + why;
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    int rate = 0, channels = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Le32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        // Subtracting avoids the overflow that body + size could have; the loop condition
        // guarantees body is within the data.
        if (size > bytes.size() - body) return fail("truncated chunk");
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (size < 16) return fail("short format chunk");
            if (Le16(bytes.data() + body) != 1) return fail("only PCM WAV is supported");
            channels = Le16(bytes.data() + body + 2);
            rate = static_cast<int>(Le32(bytes.data() + body + 4));
            bits = Le16(bytes.data() + body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // Until a format chunk has been read the rate is 0, so a data chunk that comes first
            // is refused here.
            if (rate <= 0 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
                return fail("unsupported format (PCM 8/16 bit, mono or stereo)");
            std::vector<std::int16_t> samples;
            if (bits == 16) {
                // An odd last byte is dropped: 5 bytes give 2 samples.
                samples.resize(size / 2);
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<std::int16_t>(Le16(bytes.data() + body + 2 * i));
            } else {
                samples.resize(size);
                // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                for (std::size_t i = 0; i < size; ++i)
                    samples[i] = static_cast<std::int16_t>((static_cast<int>(bytes[body + i]) - 128) * 256);
            }
            return std::make_shared<AudioClip>(std::move(name), std::move(samples), rate, channels);
        }
        // Chunks are padded to an even size, which the size field leaves out: a body of 5 bytes at
        // 20 puts the next chunk at 26.
        at = body + size + (size & 1U);
    }
    return fail("no data chunk");
}

std::shared_ptr<AudioClip> Synthesise(std::string name, const std::vector<Tone>& tones, int rate) {
    float end = 0.0F;
    for (const Tone& t : tones) end = std::max(end, t.fStart + t.fDuration);
    const auto count = static_cast<std::size_t>(std::ceil(end * static_cast<float>(rate)));
    std::vector<float> mix(count, 0.0F);
    std::uint32_t noise = 0x12345678U;  // fixed seed: the same recipe always sounds the same
    for (const Tone& t : tones) {
        const auto first = static_cast<std::size_t>(std::max(0.0F, t.fStart) * static_cast<float>(rate));
        const auto n = static_cast<std::size_t>(t.fDuration * static_cast<float>(rate));
        double phase = 0.0;
        for (std::size_t i = 0; i < n && first + i < count; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(rate);
            const float f = t.fFreqFrom + (t.fFreqTo - t.fFreqFrom) * (s / t.fDuration);
            // Summed sample by sample, so a sliding frequency bends the wave without jumps. At 440
            // Hz and rate 22050 each step adds about 0.02 of a cycle.
            phase += static_cast<double>(f) / rate;
            phase -= std::floor(phase);
            float v = 0.0F;
            switch (t.eWave) {
                case Tone::Wave::Sine: v = static_cast<float>(std::sin(phase * 6.283185307179586)); break;
                case Tone::Wave::Square: v = phase < 0.5 ? 0.6F : -0.6F; break;
                case Tone::Wave::Triangle: v = static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0); break;
                case Tone::Wave::Noise:
                    // Relies on unsigned wraparound. The state runs on from tone to tone, so
                    // reordering noise tones changes how they sound.
                    noise = noise * 1664525U + 1013904223U;
                    v = static_cast<float>(noise >> 8U) / 8388608.0F - 1.0F;
                    break;
            }
            float env = 1.0F;
            if (t.fAttack > 0.0F && s < t.fAttack) env = s / t.fAttack;
            const float left = t.fDuration - s;
            // Where attack and release overlap, the lower one wins. With a release of 0.05 s,
            // 0.025 s before the end gives half volume.
            if (t.fRelease > 0.0F && left < t.fRelease) env = std::min(env, left / t.fRelease);
            mix[first + i] += v * env * t.fVolume;
        }
    }
    std::vector<std::int16_t> samples(count);
    // Overlapping tones add up and may pass 1; clamping cuts the peaks, where the conversion would
    // otherwise leave the 16-bit range.
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::clamp(mix[i], -1.0F, 1.0F) * 32767.0F);
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), rate, 1);
}

}  // namespace coral
