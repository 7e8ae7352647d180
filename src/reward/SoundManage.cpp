/*
 * Gives each sound index an audio channel of its own, and plays, stops and scales sounds through
 * it. Start publishes the first instance as g_Sound and has Init build the channels; before that
 * Channel finds none, so Play does nothing. Volume and mute are kept here and pushed to the
 * channels on change.
 */
#include "reward/SoundManage.h"

#include <algorithm>

#include "platform/AudioSource.h"
#include "platform/GameObject.h"

namespace coral {

void SoundManage::Start() {
    if (g_Sound == nullptr) {
        SFX_COUNT = static_cast<int>(m_sfx.size());
        g_Sound = this;
    }
    Init();
}

void SoundManage::OnDestroy() {
    // Another instance going away must leave the published one in place.
    if (g_Sound == this) g_Sound = nullptr;
}

void SoundManage::Init() {
    if (m_bLoad) return;
    m_Audio.clear();
    for (int i = 0; i < SFX_COUNT; ++i) {
        // SFX_COUNT may come from another instance; missing clips become null so that index and
        // channel still match.
        auto clip = static_cast<std::size_t>(i) < m_sfx.size() ? m_sfx[static_cast<std::size_t>(i)] : nullptr;
        m_Audio.push_back(&Object().AddComponent<AudioSource>(std::move(clip)));
    }
    m_bLoad = true;
}

AudioSource* SoundManage::Channel(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Audio.size()) return nullptr;
    return m_Audio[static_cast<std::size_t>(index)];
}

void SoundManage::Play(int index, bool repeat) {
    AudioSource* ch = Channel(index);
    if (ch == nullptr) return;
    ch->SetVolume(ChannelVolume(index));
    if (!repeat) {
        ch->PlayOneShot();
    } else if (!ch->IsPlaying()) {
        ch->SetLoop(true);
        ch->Play();
    }
}

float SoundManage::ChannelVolume(int index) const {
    if (m_bMute) return 0.0F;
    // At 50 percent this gives 0.5, and 0.35 for the reel stop.
    const float volume = static_cast<float>(std::clamp(m_nVolume, 0, 100)) / 100.0F;
    // The reels stop four times a spin; a touch quieter keeps them from drumming. A share of
    // the volume rather than a fixed step under it, so a low volume still hears them.
    return index == SFX_REEL_STOP ? 0.7F * volume : volume;
}

void SoundManage::SetVolume(int percent) {
    m_nVolume = std::clamp(percent, 0, 100);
    ApplyVolume();
}

void SoundManage::SetMute(bool mute) {
    m_bMute = mute;
    ApplyVolume();
}

void SoundManage::ApplyVolume() {
    for (std::size_t i = 0; i < m_Audio.size(); ++i)
        if (m_Audio[i] != nullptr) m_Audio[i]->SetVolume(ChannelVolume(static_cast<int>(i)));
}

void SoundManage::Stop(int index) {
    if (AudioSource* ch = Channel(index)) ch->Stop();
}

bool SoundManage::IsOver(int index) const {
    const AudioSource* ch = Channel(index);
    // A bad index counts as over, so nobody waits on it forever.
    return ch == nullptr || !ch->IsPlaying();
}

void SoundManage::SetLoop(int index, bool loop) {
    if (AudioSource* ch = Channel(index)) ch->SetLoop(loop);
}

}  // namespace coral
