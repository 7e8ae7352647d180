#pragma once
// Our own mix of every voice into one output, for a sound card and for tests alike. The
// voices are summed in floating point, and the sum goes through a limiter before it becomes
// 16-bit samples: however many sounds pile up (the submarine's booms over its hum and the
// music), the output stays under full scale instead of clipping. Loops fade in from silence,
// every stop fades out, and a volume change glides, so nothing clicks.
//
// Play, Stop and SetVolume come from the game's thread, Render from the sound card's; the
// two meet under one lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

namespace coral {

class SoftMixer : public AudioOutput {
public:
    static constexpr float CEILING = 0.89F;     // about -1 dBFS: the loudest the output gets
    static constexpr float LOOP_FADE_IN = 0.012F;  // seconds from silence to a loop's level
    static constexpr float STOP_FADE = 0.03F;      // seconds from a stopped voice's level to silence
    static constexpr float LOOKAHEAD = 0.002F;     // how early the limiter sees a peak coming
    static constexpr float RELEASE = 0.08F;        // how slowly it lets go
    // Voices sounding at once; one more is not heard (Play gives 0), so a burst of sounds
    // cannot make the sound card's thread fall behind.
    static constexpr std::size_t MAX_VOICES = 64;

    // `channels` 1 or more: voices are mixed in stereo; a mono output gets both sides, one
    // of more than two gets them on its first two.
    SoftMixer(int rate, int channels);

    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;

    // The next `frames` frames of the mix, interleaved in the output's channels.
    void Render(std::int16_t* out, std::size_t frames);
    // Renders straight into a sound card's buffer of `bytes` bytes of 16-bit frames.
    static void RenderInto(void* mixer, std::uint8_t* stream, int bytes);

    int Rate() const { return m_nRate; }
    int Channels() const { return m_nChannels; }
    std::size_t Voices() const;
    // The largest magnitude the sum of the voices reached before the limiter, 1.0 being full
    // scale, since the mixer was made: what the limiter had to take down.
    float PeakBeforeLimit() const;

private:
    struct Pcm;
    struct Voice {
        int nId = 0;
        std::shared_ptr<const Pcm> spPcm;
        double dPos = 0.0;   // in the clip's frames
        double dStep = 1.0;  // clip frames per output frame
        bool bLoop = false;
        float fGain = 0.0F;    // what is applied now, gliding toward fTarget
        float fTarget = 0.0F;
        float fFade = 1.0F;    // 0 .. 1
        float fFadeStep = 0.0F;
        bool bStopping = false;
    };
    void Limit(float& left, float& right);

    int m_nRate;
    int m_nChannels;
    mutable std::mutex m_Lock;
    std::vector<Voice> m_listVoices;
    int m_nNextId = 0;
    float m_fGlide;  // per-frame step of a volume glide (one pole)

    // The limiter: the gain each frame needs, held and released slowly, the smallest of the
    // look-ahead window, averaged over the window, applied to audio delayed by as much.
    std::size_t m_nWindow;
    std::size_t m_nAt = 0;
    std::vector<float> m_listNeed;
    std::vector<float> m_listMin;
    std::vector<float> m_listDelay;  // stereo frames
    double m_dSum;
    float m_fHold = 1.0F;
    float m_fRelease;
    float m_fPeak = 0.0F;
    std::vector<float> m_listMix;
    std::vector<std::int16_t> m_listOut;  // the sound card's thread only
};

}  // namespace coral
