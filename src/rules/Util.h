#pragma once
#include <cstddef>
#include <vector>

#include "platform/Math.h"
#include "platform/Random.h"

namespace coral {

class Util {
public:
    // The elements of `data` in random order; `data` is left empty.
    static std::vector<int> Shuffle(std::vector<int>& data, Rng& rng);
    // The same order, each element handed to `take` as it is drawn, for a caller that puts
    // them somewhere of its own.
    template <typename Take>
    static void Deal(std::vector<int>& data, Rng& rng, Take&& take) {
        while (!data.empty()) {
            const auto i = static_cast<std::size_t>(rng.Next(static_cast<int>(data.size())));
            take(data[i]);
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    static std::vector<int> Shuffle(std::vector<int>& data);  // with the shared random source

    static Color GetChangeAlpha(float org, float dest, float timer);
    static Vec2 GetChangeVector(Vec2 org, Vec2 dest, float timer);
    static Vec2 GetChangeScale(float begin, float end, float timer);
};

}  // namespace coral
