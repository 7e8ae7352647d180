#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/Random.h"

namespace coral {

class Util {
public:
    // The elements of `data` in random order; `data` is left empty.
    static std::vector<int> Shuffle(std::vector<int>& data, Rng& rng);
    static std::vector<int> Shuffle(std::vector<int>& data);  // with the shared random source

    static Color GetChangeAlpha(float org, float dest, float timer);
    static Vec2 GetChangeVector(Vec2 org, Vec2 dest, float timer);
    static Vec2 GetChangeScale(float begin, float end, float timer);
};

}  // namespace coral
