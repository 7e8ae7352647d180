/*
 * Opens an SDL audio device and hooks Fill to it, so that the device's thread pulls its sound from
 * m_Mixer until the destructor unhooks it.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace coral {

namespace {
void Fill(void* mixer, Uint8* stream, int len) { SoftMixer::RenderInto(mixer, stream, len); }
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
    if ((SDL_WasInit(SDL_INIT_AUDIO) == 0U) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr) *error = SDL_GetError();
        return nullptr;
    }
    // 16-bit samples whatever the device prefers: SDL converts from them if it must.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        if (error != nullptr) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The flags let the device change rate and channel count, so the mixer is built from what was
    // really opened.
    Mix_QuerySpec(&rate, &format, &channels);
    std::unique_ptr<SdlAudio> audio(new SdlAudio(rate, channels));
    Mix_HookMusic(Fill, &audio->m_Mixer);
    return audio;
}

SdlAudio::~SdlAudio() {
    // Unhooked first, so that no callback reads m_Mixer while it is being destroyed.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace coral
