#pragma once
// Sound through SDL2_mixer's device: the mixer hands us its whole output buffer, and our own
// mix (SoftMixer) fills it, so every voice goes through one limiter and the output never
// clips, whatever overlaps.
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/SoftMixer.h"

namespace coral {

class SdlAudio : public AudioOutput {
public:
    // nullptr (and *error) when there is no audio device; the game then runs silent.
    static std::unique_ptr<SdlAudio> Open(std::string* error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int Play(const AudioClip& clip, bool loop, float volume) override { return m_Mixer.Play(clip, loop, volume); }
    void Stop(int voice) override { m_Mixer.Stop(voice); }
    void SetVolume(int voice, float volume) override { m_Mixer.SetVolume(voice, volume); }

private:
    SdlAudio(int rate, int channels) : m_Mixer(rate, channels) {}

    SoftMixer m_Mixer;
};

}  // namespace coral
