#pragma once
// How long the game takes over one spin, from the spin controller's own timings: the reels'
// staggered start and their landing, the highlight, the count-up in steps, the celebrations,
// the thunder strike and the submarine with their single-reel re-spins, the rest before the
// next spin. Played frame by frame at the game's frame rate, with the controller's and the
// reels' own arithmetic, so that a spin lasts the frames it lasts in the game.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "rules/LineEval.h"

namespace coral {

// What the player sees of one spin, as far as it takes time.
struct SpinShape {
    int firstStop = -1;            // a thunder spin: what its first stop pays; -1 for no thunder
    int firstStopCelebration = -1;  // the celebration the first stop plays (symbol 0 .. 4), -1 none
    bool submarine = false;        // the missiles re-spin a reel before the final layout pays
    int points = 0;                // what the final layout pays
    int celebration = -1;          // the celebration the final layout plays, -1 none

    auto Key() const { return std::tuple(firstStop, firstStopCelebration, submarine, points, celebration); }

    // The spin that stops first on `first` and ends on `final`, the thunder striking reel
    // `thunder` or the missiles reel `submarine` in between (-1: neither), its pays halved
    // when `half`: what the spin controller makes of it.
    static SpinShape Of(const Layout& final, const Layout& first, int thunder, int submarine, bool half);
    // A spin without thunder or missiles that ends on a layout of this outcome.
    static SpinShape OfOutcome(std::uint32_t outcome, bool half);
};

class SpinClock {
public:
    static constexpr double FPS = 60.0;  // the game's headless frame rate

    explicit SpinClock(double fps = FPS);

    // Frames from the frame a spin starts in to the frame the next one starts in. A plain
    // spin (no strike, no missiles, no celebration: nearly every one) is looked up by its pay.
    std::int64_t Frames(const SpinShape& shape) {
        if (shape.firstStop < 0 && !shape.submarine && shape.celebration < 0 && shape.points >= 0 &&
            shape.points % 50 == 0 && shape.points / 50 < PLAIN_STEPS) {
            const std::int64_t known = m_vecPlain[static_cast<std::size_t>(shape.points / 50)];
            if (known >= 0) return known;
        }
        return Timed(shape);
    }
    double Seconds(const SpinShape& shape) { return static_cast<double>(Frames(shape)) / m_fFps; }
    double Fps() const { return m_fFps; }

    // A celebration's length in seconds, joker 0 .. target 4.
    static float CelebrationSeconds(int symbol);

private:
    static constexpr int PLAIN_STEPS = 1024;  // pays up to 51150 points
    std::int64_t Timed(const SpinShape& shape);
    std::int64_t Play(const SpinShape& shape) const;

    double m_fFps;
    float m_fDt;
    // Plain spins (no strike, no missiles, no celebration) by their pay in steps of 50: nearly
    // every spin, looked up without the map. -1: not played yet.
    std::vector<std::int64_t> m_vecPlain = std::vector<std::int64_t>(PLAIN_STEPS, -1);
    std::map<decltype(SpinShape{}.Key()), std::int64_t> m_Known;
};

}  // namespace coral
