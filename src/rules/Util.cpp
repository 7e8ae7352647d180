/*
 * Draws a list empty in random order, and blends an opacity, a position or an even scale between
 * two values, with the timer held to 0 .. 1 so that a late one stops on the target.
 */
#include "rules/Util.h"

#include <algorithm>

namespace coral {

std::vector<int> Util::Shuffle(std::vector<int>& data, Rng& rng) {
    std::vector<int> result;
    result.reserve(data.size());
    while (!data.empty()) {
        // The range shrinks with the list, 5, 4, 3, 2, 1 for five elements, so each is taken once.
        auto i = static_cast<std::size_t>(rng.Next(static_cast<int>(data.size())));
        result.push_back(data[i]);
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return result;
}

std::vector<int> Util::Shuffle(std::vector<int>& data) { return Shuffle(data, RandomSource::Global().Shared()); }

Color Util::GetChangeAlpha(float org, float dest, float timer) {
    float t = std::clamp(timer, 0.0F, 1.0F);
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
