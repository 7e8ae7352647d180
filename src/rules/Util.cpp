/*
 * Shuffles lists through Deal and blends alpha, position and scale in a straight line, with the
 * timer held to 0 .. 1.
 */
#include "rules/Util.h"

#include <algorithm>

namespace coral {

std::vector<int> Util::Shuffle(std::vector<int>& data, Rng& rng) {
    std::vector<int> result;
    // The size must be read before Deal, which empties data.
    result.reserve(data.size());
    Deal(data, rng, [&result](int v) { result.push_back(v); });
    return result;
}

std::vector<int> Util::Shuffle(std::vector<int>& data) { return Shuffle(data, RandomSource::Global().Shared()); }

Color Util::GetChangeAlpha(float org, float dest, float timer) {
    float t = std::clamp(timer, 0.0F, 1.0F);
    // White leaves only the alpha to change: 1 to 0 at timer 0.25 gives 0.75.
    return Color{1, 1, 1, org + (dest - org) * t};
}

Vec2 Util::GetChangeVector(Vec2 org, Vec2 dest, float timer) {
    float t = std::clamp(timer, 0.0F, 1.0F);
    return Vec2{org.x + (dest.x - org.x) * t, org.y + (dest.y - org.y) * t};
}

Vec2 Util::GetChangeScale(float begin, float end, float timer) {
    float t = std::clamp(timer, 0.0F, 1.0F);
    float s = begin + (end - begin) * t;
    return Vec2{s, s};
}

}  // namespace coral
