#pragma once
// The game's sounds, made by code: one clip per sound index, in index order. The music and
// the effects are composed in SoundBank.cpp and played on the small synthesiser of Synth.h.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace coral {

class SoundBank {
public:
    // The name each clip is known by in the resource cache, by sound index.
    static std::string_view ClipName(int index);
    // The sounds that are played as loops and are made to join seamlessly.
    static bool IsLoop(int index);
    // Every clip, in index order. The sounds are synthesised once per process: the effects
    // at the first call, side by side; the music and the celebrations' fanfares, the longest
    // to make and not played before the cabinet has run a while, at the first question about
    // them unless Prefetch has made them by then. Each call hands out clips of their own, as an audio back
    // end keeps its copy of a clip's data on the clip.
    static std::vector<std::shared_ptr<const AudioClip>> Make();
    // Starts making the music and the fanfares on a thread of its own, for a game that will
    // be heard: the cabinet's first seconds cover it. Once per process.
    static void Prefetch();
    // A clip as a 16-bit PCM WAV file, to listen to the sounds or look at them elsewhere.
    static std::vector<std::uint8_t> ToWav(const AudioClip& clip);
};

}  // namespace coral
