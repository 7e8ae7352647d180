#pragma once
// One audio channel on a scene object: a clip, a loop flag and a volume. Play starts the
// clip over whatever the channel plays; PlayOneShot adds the clip on top, so overlapping
// one-shots are all heard, and the channel counts as playing until the last one ends. The
// channel keeps that account itself from the clips' lengths, so it answers the same with a
// sound card, without one, and headless.
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace coral {

class AudioSource : public Component {
public:
    AudioSource() : Component(Pass::Audio) {}
    explicit AudioSource(std::shared_ptr<const AudioClip> clip) : AudioSource() { m_spClip = std::move(clip); }
    AudioSource(const AudioSource& other)
        : Component(other), m_spClip(other.m_spClip), m_bLoop(other.m_bLoop), m_fVolume(other.m_fVolume) {}

    const std::shared_ptr<const AudioClip>& Clip() const { return m_spClip; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_spClip = std::move(clip); }
    bool Loop() const { return m_bLoop; }
    void SetLoop(bool loop) { m_bLoop = loop; }
    float Volume() const { return m_fVolume; }
    void SetVolume(float volume);  // 0 .. 1, applies to what is playing too

    void Play();
    void PlayOneShot(float volumeScale = 1.0F);
    void Stop();
    bool IsPlaying() const { return !m_listVoices.empty(); }
    std::size_t VoiceCount() const { return m_listVoices.size(); }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioSource>(*this); }

protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }
    void TickAudio(float unscaledDt) override;

private:
    struct Voice {
        int nVoice;      // the output's number, 0 when silent
        float fRemain;   // seconds left; ignored while looping
        bool bLoop;
        float fScale;
    };
    AudioOutput* Output() const;
    void StartVoice(bool loop, float scale);

    std::shared_ptr<const AudioClip> m_spClip;
    bool m_bLoop = false;
    float m_fVolume = 1.0F;
    std::vector<Voice> m_listVoices;
};

}  // namespace coral
