#pragma once
// The game's sounds, made by code: one clip per sound index, in index order.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace coral {

class SoundBank {
public:
    // The name each clip is known by in the resource cache, by sound index.
    static std::string_view ClipName(int index);
    static std::vector<std::shared_ptr<const AudioClip>> Make();
};

}  // namespace coral
