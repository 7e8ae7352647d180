#pragma once
// Sound: clips of 16-bit PCM (our sounds are synthesised, or read from WAV files), the
// output a back end offers (none when there is no audio device), and the recipe language
// of our synthesised effects.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BackendResource.h"

namespace coral {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int rate, int channels);
    // A clip still being made, or made at the first question about it: everything but its
    // name comes from `later`, waited for then.
    AudioClip(std::string name, std::shared_future<std::shared_ptr<const AudioClip>> later);

    const std::string& Name() const { return m_strName; }
    const std::vector<std::int16_t>& Samples() const { return Made().m_vecSamples; }
    int Rate() const { return Made().m_nRate; }
    int Channels() const { return Made().m_nChannels; }
    // Length in seconds: what "is playing" is measured against, with or without a device.
    float Length() const { return Made().m_fLength; }

    BackendResource* Cache() const { return m_pCache.get(); }
    void SetCache(std::unique_ptr<BackendResource> cache) const { m_pCache = std::move(cache); }

    // A PCM WAV file (8 or 16 bit, mono or stereo); nullptr and *error on anything else.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const std::vector<std::uint8_t>& bytes,
                                              std::string* error);

private:
    const AudioClip& Made() const {
        if (!m_Later.valid()) return *this;
        const auto& made = m_Later.get();
        return made ? *made : *this;
    }

    std::string m_strName;
    std::vector<std::int16_t> m_vecSamples;
    int m_nRate;
    int m_nChannels;
    float m_fLength;
    std::shared_future<std::shared_ptr<const AudioClip>> m_Later;
    mutable std::unique_ptr<BackendResource> m_pCache;
};

// A tone for the synthesiser: a wave sliding from one frequency to another under an
// attack/decay envelope. A sound is a list of tones, each starting at its own time.
struct Tone {
    enum class Wave { Sine, Square, Triangle, Noise };
    float fStart = 0.0F;     // seconds
    float fDuration = 0.2F;  // seconds
    float fFreqFrom = 440.0F;
    float fFreqTo = 440.0F;
    float fVolume = 0.5F;   // 0 .. 1
    float fAttack = 0.01F;  // seconds
    float fRelease = 0.05F;
    Wave eWave = Wave::Sine;
};

std::shared_ptr<AudioClip> Synthesise(std::string name, const std::vector<Tone>& tones, int rate = 22050);

// What a back end plays through. Voices are numbered by the output; 0 means none.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

}  // namespace coral
