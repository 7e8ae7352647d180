#pragma once
// How long a turtle or a jellyfish series keeps the screen: the draws its waves and pauses
// come from and the pace its movers swim at. The creatures play by these rules, and the table
// tool times the lead-in of a win by them: the spin controller asks for the next teaser only
// once the creature on screen has swum off. `draw(a, b)` is a whole number from a to b, both
// ends included, as the creatures draw.
#include <array>

namespace coral::SeriesRules {

// Follow-up waves after the first. A real swarm is either a short one or a long one, never
// in between; a fake one has at most two more.
template <typename Draw>
int SwarmFollowUps(bool real, Draw&& draw) {
    if (real) return draw(0, 99) >= 50 ? draw(3, 6) : draw(0, 1);
    return draw(0, 2);
}

// Whole seconds between two waves of a swarm.
template <typename Draw>
int SwarmPause(Draw&& draw) {
    return draw(2, 14);
}

// A pause is over in the first frame its counted time passes its length.
inline bool PauseOver(float waited, float pause) { return waited > pause; }

// Share of its path a jellyfish rises a second.
inline constexpr float JELLYFISH_PACE = 0.04F;

// The paces a turtle swims at, slowest first, and which is whose: the biggest of the wave swims
// fastest, the big ones next.
inline constexpr std::array<float, 3> TURTLE_PACES = {0.08F, 0.09F, 0.10F};
inline float TurtlePace(float size, float biggest) {
    return size == biggest ? TURTLE_PACES[2] : size >= 2.4F ? TURTLE_PACES[1] : TURTLE_PACES[0];
}

// The sizes a turtle is drawn from, and the rows of a wave: two or three of the upper three
// always swim, each of the two lower ones by chance.
inline constexpr float TURTLE_SIZE_MIN = 1.5F;
inline constexpr float TURTLE_SIZE_MAX = 3.0F;
inline constexpr int TURTLE_ROWS = 5;
inline constexpr int TURTLE_UPPER_ROWS = 3;

}  // namespace coral::SeriesRules
