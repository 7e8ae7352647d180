/*
 * Plays a clip through the engine's output while keeping a list of voices, and that list alone
 * decides whether the channel is playing. StartVoice adds entries, TickAudio counts them down and
 * drops the finished ones, and Stop silences and clears them.
 */
#include "platform/AudioSource.h"

#include <algorithm>

#include "platform/Engine.h"

namespace coral {

AudioOutput* AudioSource::Output() const { return Attached() ? GetEngine().Audio() : nullptr; }

void AudioSource::SetVolume(float volume) {
    m_fVolume = std::clamp(volume, 0.0F, 1.0F);
    if (AudioOutput* out = Output())
        for (const Voice& v : m_listVoices)
            if (v.nVoice != 0) out->SetVolume(v.nVoice, m_fVolume * v.fScale);
}

void AudioSource::StartVoice(bool loop, float scale) {
    if (!m_spClip || m_spClip->Length() <= 0.0F || !Attached() || !Object().ActiveInHierarchy()) return;
    int voice = 0;
    if (AudioOutput* out = Output()) voice = out->Play(*m_spClip, loop, m_fVolume * scale);
    // Recorded even when voice is 0, so a channel without a device still counts as playing for the
    // clip's length.
    m_listVoices.push_back({voice, m_spClip->Length(), loop, scale});
}

void AudioSource::Play() {
    Stop();
    StartVoice(m_bLoop, 1.0F);
}

void AudioSource::PlayOneShot(float volumeScale) { StartVoice(false, std::clamp(volumeScale, 0.0F, 1.0F)); }

void AudioSource::Stop() {
    if (AudioOutput* out = Output())
        for (const Voice& v : m_listVoices)
            if (v.nVoice != 0) out->Stop(v.nVoice);
    m_listVoices.clear();
}

// Loops never count down, so they last until Stop.
void AudioSource::TickAudio(float unscaledDt) {
    if (m_listVoices.empty()) return;
    for (Voice& v : m_listVoices)
        if (!v.bLoop) v.fRemain -= unscaledDt;
    // A finished one-shot has already fallen silent on its own.
    std::erase_if(m_listVoices, [](const Voice& v) { return !v.bLoop && v.fRemain <= 0.0F; });
}

}  // namespace coral
