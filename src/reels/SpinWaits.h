#pragma once
// The spin controller's waits: the staggered start, the highlight before a win is counted,
// how long a win holds, the count-up's steps, the pause before a thunder strike or the
// submarine, the rest after a spin. The controller waits by them and the table tool times
// spins by them; every one ends by the rule of platform/Timer.h.
#include <algorithm>
#include <array>

namespace coral {

struct SpinWaits {
    static constexpr std::array<int, 4> BEGIN_ORDER{0, 3, 1, 2};  // the reels start, and land, in this order
    static constexpr float BEGIN_FIRST = 0.1F;  // the first reel starts this much sooner than a step
    static constexpr float BEGIN_STEP = 0.15F;
    static constexpr double HIGHLIGHT = 1.0;  // the paying cells alone, before a celebration or the count
    static constexpr float CALC_STEP_TIME = 0.033F;
    static constexpr float EVENT_DELAY = 0.5F;  // before a thunder strike or the submarine
    static constexpr float END_WAIT = 0.5F;
    static constexpr float THUNDER_LENGTH = 1.2F;  // the strike's clip, and its length without one

    // From the start of the win's highlight to the count-up, for a win without a celebration.
    static constexpr double WinHold(int money) { return money >= 5000 ? 6.0 : 2.0; }
    // One step of the count-up with `rest` still to count.
    static constexpr int CountStep(int rest) { return std::min(rest < 10001 ? 100 : 200, rest); }
};

}  // namespace coral
