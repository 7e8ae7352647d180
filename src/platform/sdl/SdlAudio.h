#pragma once
// Sound through SDL2_mixer: every voice on a mixer channel of its own, so overlapping
// one-shots are all heard and a loop on one game channel never cuts another.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace coral {

class SdlAudio : public AudioOutput {
public:
    // nullptr (and *error) when there is no audio device; the game then runs silent.
    static std::unique_ptr<SdlAudio> Open(std::string* error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;

private:
    SdlAudio(int rate, unsigned short format, int channels);
    int ChannelOf(int voice) const;

    int m_nRate;
    unsigned short m_nFormat;
    int m_nChannels;
    int m_nNextVoice = 0;
    std::vector<int> m_listOwner;    // mixer channel -> the voice it plays (or played last)
    std::map<int, int> m_mapVoices;  // voice -> mixer channel
};

}  // namespace coral
