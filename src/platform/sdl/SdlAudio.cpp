/*
 * Plays clips on a fixed set of mixer channels and hands out voice numbers for them. The first
 * Play of a clip converts its samples to the opened format and leaves the result in the clip's
 * cache for later plays. Channels are reused, so two tables tie voices to them: one maps a voice
 * to its channel, the other a channel to its latest voice. Stop and SetVolume act only where both
 * agree.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace coral {

namespace {
constexpr int MIXER_CHANNELS = 64;

// The clip converted to the device's format, as the mixer plays it.
class ChunkCache : public BackendResource {
public:
    ~ChunkCache() override {
        // Freed before its samples, since the mixer stops any channel still playing the chunk
        // here. A chunk made by Mix_QuickLoad_RAW does not own its buffer, so that is freed
        // separately.
        if (pChunk != nullptr) Mix_FreeChunk(pChunk);
        if (pBuffer != nullptr) SDL_free(pBuffer);
    }
    Mix_Chunk* pChunk = nullptr;
    Uint8* pBuffer = nullptr;
};

// A volume of 0.5 becomes 64 of the mixer's 128; values outside 0 to 1 are clamped.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0F, 1.0F) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
    if ((SDL_WasInit(SDL_INIT_AUDIO) == 0U) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error != nullptr) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // Clips are converted to what the mixer reports here, which need not be what was asked for.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(MIXER_CHANNELS);
    return std::unique_ptr<SdlAudio>(new SdlAudio(rate, format, channels));
}

// Owner 0 means no voice yet. Voices count from 1, so 0 can also be Play's answer for a sound that
// did not start.
SdlAudio::SdlAudio(int rate, unsigned short format, int channels)
    : m_nRate(rate), m_nFormat(format), m_nChannels(channels), m_listOwner(MIXER_CHANNELS, 0) {}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::Play(const AudioClip& clip, bool loop, float volume) {
    // Null both for a clip without a cache and for one holding another type of resource; either
    // way it is converted afresh.
    auto* cache = dynamic_cast<ChunkCache*>(clip.Cache());
    if (cache == nullptr) {
        auto fresh = std::make_unique<ChunkCache>();
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.Rate(), m_nFormat,
                              static_cast<Uint8>(m_nChannels), m_nRate) < 0)
            return 0;
        const auto bytes = static_cast<int>(clip.Samples().size() * sizeof(std::int16_t));
        cvt.len = bytes;
        // The conversion works in place and may grow the data, so the buffer is sized by len_mult.
        // Mono to stereo at one rate turns 1000 bytes into 2000.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1))));
        if (cvt.buf == nullptr) return 0;
        std::memcpy(cvt.buf, clip.Samples().data(), static_cast<std::size_t>(bytes));
        if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
            SDL_free(cvt.buf);
            return 0;
        }
        fresh->pBuffer = cvt.buf;
        fresh->pChunk = Mix_QuickLoad_RAW(cvt.buf, static_cast<Uint32>(cvt.needed != 0 ? cvt.len_cvt : bytes));
        if (fresh->pChunk == nullptr) return 0;
        cache = fresh.get();
        clip.SetCache(std::move(fresh));
    }
    const int channel = Mix_PlayChannel(-1, cache->pChunk, loop ? -1 : 0);
    if (channel < 0 || channel >= MIXER_CHANNELS) return 0;  // all busy: this one is not heard
    // A channel keeps the volume of its last voice, so it is set for each new one.
    Mix_Volume(channel, MixVolume(volume));
    const int voice = ++m_nNextVoice;
    m_listOwner[static_cast<std::size_t>(channel)] = voice;
    m_mapVoices[voice] = channel;
    // Voices that end by themselves stay in the map. Past 256 entries, those whose channel has a
    // newer owner are dropped, leaving at most one per channel.
    if (m_mapVoices.size() > 4 * MIXER_CHANNELS)
        std::erase_if(m_mapVoices, [&](const auto& kv) { return m_listOwner[static_cast<std::size_t>(kv.second)] != kv.first; });
    return voice;
}

int SdlAudio::ChannelOf(int voice) const {
    auto it = m_mapVoices.find(voice);
    if (it == m_mapVoices.end()) return -1;
    // A channel that has moved on to another voice no longer belongs to this one.
    return m_listOwner[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void SdlAudio::Stop(int voice) {
    const int channel = ChannelOf(voice);
    // A voice whose channel was reused gives -1 here, so a late Stop does not cut off the newer
    // sound.
    if (channel >= 0) Mix_HaltChannel(channel);
    m_mapVoices.erase(voice);
}

void SdlAudio::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

}  // namespace coral
