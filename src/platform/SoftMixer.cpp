/*
 * Mixes clips of differing rates and channel counts into one 16-bit stream, in two passes per
 * block. Play turns a clip into a voice or gives 0; Stop and SetVolume only set targets on a
 * voice, which Render moves toward frame by frame. Render first adds the voices, resampled and
 * faded, to a stereo float buffer, drops those that have ended, then sends the sum through Limit
 * one frame at a time. Voices and limiter state are shared between threads, so Play, Stop,
 * SetVolume and Render take m_Lock, while Limit relies on Render holding it.
 */
#include "platform/SoftMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace coral {

// Samples are interleaved: channel c of frame f stands at f * nChannels + c, and nFrames counts
// frames, not samples.
struct SoftMixer::Pcm {
    std::vector<std::int16_t> listSamples;
    int nChannels = 1;
    int nRate = 22050;
    std::size_t nFrames = 0;
};

namespace {

// A clip's samples as the mixer reads them, kept on the clip. A voice holds them too, so a
// clip freed while it still sounds leaves the sound card nothing dangling.
template <class Pcm>
class PcmCache : public BackendResource {
public:
    explicit PcmCache(std::shared_ptr<const Pcm> pcm) : spPcm(std::move(pcm)) {}
    std::shared_ptr<const Pcm> spPcm;
};

// The step that takes a fade from 0 to 1 in `seconds`: 0.012 s at 44100 Hz is about 529 frames, so
// 1/529 a frame. The floor of one frame keeps the step at 1 or less and the divisor off zero.
float PerFrame(float seconds, int rate) { return 1.0F / std::max(1.0F, seconds * static_cast<float>(rate)); }

}  // namespace

// The limiter starts at rest: minima of 1 and an m_dSum equal to their count make an average gain
// of 1. At 44100 Hz the window is 88 frames. Initialisers read m_nRate and m_nWindow, so both must
// stay declared ahead of the members derived from them.
SoftMixer::SoftMixer(int rate, int channels)
    : m_nRate(std::max(rate, 1000)), m_nChannels(std::max(channels, 1)),
      m_fGlide(1.0F - std::exp(-1.0F / (0.005F * static_cast<float>(m_nRate)))),
      m_nWindow(std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(LOOKAHEAD * static_cast<float>(m_nRate))))),
      m_listNeed(m_nWindow, 1.0F), m_listMin(m_nWindow, 1.0F), m_listDelay(2 * m_nWindow, 0.0F),
      m_dSum(static_cast<double>(m_nWindow)),
      m_fRelease(1.0F - std::exp(-1.0F / (RELEASE * static_cast<float>(m_nRate)))) {}

int SoftMixer::Play(const AudioClip& clip, bool loop, float volume) {
    using Cache = PcmCache<Pcm>;
    std::shared_ptr<const Pcm> pcm;
    // No cache, or one of another type, gives nullptr here; the samples are then copied once and
    // kept on the clip for later plays.
    if (auto* cache = dynamic_cast<Cache*>(clip.Cache())) pcm = cache->spPcm;
    if (!pcm) {
        auto made = std::make_shared<Pcm>();
        made->listSamples = clip.Samples();
        made->nChannels = std::max(clip.Channels(), 1);
        made->nRate = clip.Rate();
        // Whole frames only: 5 samples in stereo make 2 frames, and the odd one is not played.
        made->nFrames = made->listSamples.size() / static_cast<std::size_t>(made->nChannels);
        pcm = made;
        clip.SetCache(std::make_unique<Cache>(pcm));
    }
    // Render wraps a loop by the frame count, so a clip without frames must not become a voice.
    if (pcm->nFrames == 0) return 0;
    Voice v;
    v.spPcm = pcm;
    // A 22050 Hz clip on a 44100 Hz output steps by 0.5, so each clip frame spans two output
    // frames.
    v.dStep = static_cast<double>(pcm->nRate) / static_cast<double>(m_nRate);
    v.bLoop = loop;
    v.fTarget = v.fGain = std::clamp(volume, 0.0F, 1.0F);
    // A loop's first sample is wherever its wave stands, seldom at zero: it comes in from
    // silence. A one-shot's own attack does that.
    if (loop) {
        v.fFade = 0.0F;
        v.fFadeStep = PerFrame(LOOP_FADE_IN, m_nRate);
    }
    const std::lock_guard lock(m_Lock);
    // Voices already fading out do not count, so the list may briefly hold more than MAX_VOICES.
    const auto sounding = std::count_if(m_listVoices.begin(), m_listVoices.end(), [](const Voice& w) { return !w.bStopping; });
    if (static_cast<std::size_t>(sounding) >= MAX_VOICES) return 0;
    // Ids start at 1, which leaves 0 free to mean that nothing plays.
    v.nId = ++m_nNextId;
    m_listVoices.push_back(std::move(v));
    return m_nNextId;
}

void SoftMixer::Stop(int voice) {
    const std::lock_guard lock(m_Lock);
    for (Voice& v : m_listVoices)
        if (v.nId == voice && !v.bStopping) {
            // The fade falls from where it stands: a loop stopped halfway through its fade-in is
            // silent after half of STOP_FADE. Render then removes the voice.
            v.bStopping = true;
            v.fFadeStep = -PerFrame(STOP_FADE, m_nRate);
        }
}

void SoftMixer::SetVolume(int voice, float volume) {
    const std::lock_guard lock(m_Lock);
    for (Voice& v : m_listVoices)
        if (v.nId == voice) v.fTarget = std::clamp(volume, 0.0F, 1.0F);
}

std::size_t SoftMixer::Voices() const {
    const std::lock_guard lock(m_Lock);
    return m_listVoices.size();
}

float SoftMixer::PeakBeforeLimit() const {
    const std::lock_guard lock(m_Lock);
    return m_fPeak;
}

void SoftMixer::Limit(float& left, float& right) {
    // One gain for both sides, taken from the louder, keeps the stereo balance. A peak of 1.78
    // needs 0.89 / 1.78 = 0.5.
    const float peak = std::max(std::fabs(left), std::fabs(right));
    m_fPeak = std::max(m_fPeak, peak);
    const float need = peak > CEILING ? CEILING / peak : 1.0F;
    // Down at once, up slowly: a gain that followed every wave would be a distortion.
    m_fHold = std::min(need, m_fHold + (1.0F - m_fHold) * m_fRelease);
    const std::size_t at = m_nAt;
    m_listNeed[at] = m_fHold;
    const float least = *std::min_element(m_listNeed.begin(), m_listNeed.end());
    // The new minimum replaces the one leaving the window, so m_dSum stays the total of m_listMin
    // without a second pass over it.
    m_dSum += static_cast<double>(least) - static_cast<double>(m_listMin[at]);
    m_listMin[at] = least;
    // Every frame of the window saw this frame's need in its minimum, so their average,
    // applied to the frame now leaving the delay, is at most what that frame needs.
    const float gain = std::min(1.0F, static_cast<float>(m_dSum / static_cast<double>(m_nWindow)));
    // This slot was written m_nWindow - 1 frames ago, which is the limiter's delay; the next call
    // overwrites it.
    const std::size_t oldest = (at + 1) % m_nWindow;
    m_listDelay[2 * at] = left;
    m_listDelay[2 * at + 1] = right;
    left = std::clamp(m_listDelay[2 * oldest] * gain, -CEILING, CEILING);
    right = std::clamp(m_listDelay[2 * oldest + 1] * gain, -CEILING, CEILING);
    m_nAt = oldest;
}

void SoftMixer::RenderInto(void* mixer, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<SoftMixer*>(mixer);
    const auto frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(self->m_nChannels);
    // 4096 bytes of 16-bit stereo are 1024 frames; a length of zero or less renders none.
    const std::size_t frames = bytes > 0 ? static_cast<std::size_t>(bytes) / frameBytes : 0;
    self->m_listOut.resize(frames * static_cast<std::size_t>(self->m_nChannels));
    self->Render(self->m_listOut.data(), frames);
    std::memcpy(stream, self->m_listOut.data(), frames * frameBytes);
}

void SoftMixer::Render(std::int16_t* out, std::size_t frames) {
    const std::lock_guard lock(m_Lock);
    m_listMix.assign(2 * frames, 0.0F);
    float* mix = m_listMix.data();
    for (Voice& v : m_listVoices) {
        const Pcm& pcm = *v.spPcm;
        const std::int16_t* s = pcm.listSamples.data();
        const auto n = static_cast<double>(pcm.nFrames);
        const std::size_t ch = static_cast<std::size_t>(pcm.nChannels);
        for (std::size_t f = 0; f < frames; ++f) {
            if (v.dPos >= n) {
                if (!v.bLoop) break;
                // The fraction past the end is kept, so a loop does not slip at its seam: 100.5 in
                // a clip of 100 frames goes on at 0.5.
                v.dPos = std::fmod(v.dPos, n);
            }
            const auto i = static_cast<std::size_t>(v.dPos);
            const float frac = static_cast<float>(v.dPos - static_cast<double>(i));
            // A loop's last frame leads into its first.
            const std::size_t next = i + 1 < pcm.nFrames ? i + 1 : (v.bLoop ? 0 : i);
            // A mono clip gives its one channel to both sides; channels past the second are not
            // read.
            auto at = [&](std::size_t frame, std::size_t c) {
                return static_cast<float>(s[frame * ch + std::min(c, ch - 1)]) * (1.0F / 32768.0F);
            };
            const float l = at(i, 0) + (at(next, 0) - at(i, 0)) * frac;
            const float r = at(i, 1) + (at(next, 1) - at(i, 1)) * frac;
            v.fGain += (v.fTarget - v.fGain) * m_fGlide;
            v.fFade = std::clamp(v.fFade + v.fFadeStep, 0.0F, 1.0F);
            const float g = v.fGain * v.fFade;
            mix[2 * f] += l * g;
            mix[2 * f + 1] += r * g;
            v.dPos += v.dStep;
            if (v.bStopping && v.fFade <= 0.0F) break;
        }
    }
    // Done after the loop above, since erasing inside it would invalidate its iterators.
    std::erase_if(m_listVoices, [](const Voice& v) {
        return (v.bStopping && v.fFade <= 0.0F) || (!v.bLoop && v.dPos >= static_cast<double>(v.spPcm->nFrames));
    });
    const auto channels = static_cast<std::size_t>(m_nChannels);
    // Runs with no voices left too: the delay still holds the last of the sound, and the gain
    // still has to recover.
    for (std::size_t f = 0; f < frames; ++f) {
        float l = mix[2 * f];
        float r = mix[2 * f + 1];
        Limit(l, r);
        std::int16_t* o = out + f * channels;
        auto pcm16 = [](float x) { return static_cast<std::int16_t>(std::lround(x * 32767.0F)); };
        if (channels == 1) {
            o[0] = pcm16(0.5F * (l + r));
            continue;
        }
        o[0] = pcm16(l);
        o[1] = pcm16(r);
        for (std::size_t c = 2; c < channels; ++c) o[c] = 0;
    }
}

}  // namespace coral
