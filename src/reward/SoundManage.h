#pragma once
// Every sound of the game scene goes through here: one clip and one channel per sound index,
// so a loop on one index never cuts a sound on another. One-shots on a channel play over each
// other; the channel counts as playing until the last of them has ended, from the clips'
// lengths, so the game hears the same answer with a sound card, without one and headless.
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace coral {

class AudioSource;

class SoundManage : public Component {
public:
    static constexpr int SFX_BG1 = 0;
    static constexpr int SFX_BG2 = 1;
    static constexpr int SFX_BG3 = 2;
    static constexpr int SFX_NIGHT_THUNDER = 3;
    static constexpr int SFX_SHIP_BG = 4;
    static constexpr int SFX_BINGO_LINE = 5;
    static constexpr int SFX_BOOM = 6;
    static constexpr int SFX_CALC = 7;
    static constexpr int SFX_CHANGE_THUNDER = 8;
    static constexpr int SFX_MISSILE = 9;
    static constexpr int SFX_REEL_ROLL = 10;
    static constexpr int SFX_REEL_STOP = 11;
    static constexpr int SFX_TURTLE = 12;
    static constexpr int SFX_JELLY_FISH = 13;
    static constexpr int SFX_SHARK = 14;
    static constexpr int SFX_WHALE = 15;
    static constexpr int SFX_TARGET = 16;
    static constexpr int SFX_STAR = 17;
    static constexpr int SFX_SEVEN = 18;
    static constexpr int SFX_BAR = 19;
    static constexpr int SFX_JOKER = 20;
    static constexpr int SFX_GAORI = 21;
    static constexpr int SFX_DEFAULT_COUNT = 22;

    static inline SoundManage* g_Sound = nullptr;

    void Init();
    void Play(int index, bool repeat);
    void Stop(int index);
    bool IsOver(int index) const;
    void SetLoop(int index, bool loop);

    // The operator's volume, 0 .. 100 (anything else is taken to the nearer end), and the
    // player's mute: both apply at once to everything playing and to all that plays later.
    void SetVolume(int percent);
    void SetMute(bool mute);
    bool IsMute() const { return m_bMute; }
    // What channel `index` plays at now: the volume, the reel stop a touch under it, nothing
    // while muted.
    float ChannelVolume(int index) const;

    // The clip of every index, in index order; set while the scene is built. A missing clip
    // leaves its channel silent (and, having no length, never playing).
    std::vector<std::shared_ptr<const AudioClip>> m_sfx;
    int SFX_COUNT = SFX_DEFAULT_COUNT;
    int m_nVolume = 100;  // percent; set it through SetVolume, which also applies it

protected:
    void Start() override;
    void OnDestroy() override;

private:
    AudioSource* Channel(int index) const;

    void ApplyVolume();

    std::vector<AudioSource*> m_Audio;
    bool m_bMute = false;
    // The channels live on this manager's object, so they are made once per manager, not once
    // per process: a scene loaded again gets channels of its own rather than the dead ones.
    bool m_bLoad = false;
};

}  // namespace coral
