// The table tool times spins without playing them; here the game plays the same outcomes and
// both must agree to the frame, for every kind of outcome at every bet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "tool/SpinClock.h"

namespace coral::test {
namespace {

using S = STATE;

// One outcome as the spin controller is handed it.
struct Outcome {
    std::string name;
    Layout final{};
    Layout first{};
    int thunder = -1;
    int submarine = -1;
    bool half = false;  // the 50 bet's half pay; only drawn at that bet
};

bool Celebrates(const LineEval& e, int symbol) {
    return e.m_nBigBingoReel == symbol && e.m_nBingoCount == 4;
}

// A layout one reel away from `l` whose pay `p` the predicate takes; sets `reel`, or leaves
// it at -1 when there is none.
Layout OneReelAway(const Layout& l, int& reel, const std::function<bool(LineEval&, int)>& take) {
    LineEval probe;
    for (int k = 0; k < Define::REEL_COUNT; ++k)
        for (int q = 0; q < Define::REEL_LINE_COUNT; ++q) {
            Layout f = l;
            f[static_cast<std::size_t>(k)] = q;
            if (f != l && take(probe, probe.CalcPoint(f, false))) {
                reel = k;
                return f;
            }
        }
    reel = -1;
    return l;
}

class SpinClockGame : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    static std::vector<Outcome> Outcomes() {
        using F = GameFixture;
        std::vector<Outcome> out;
        const Layout blank = F::FindLayout([](const Layout&, LineEval&, int p) { return p == 0; });
        out.push_back({"blank", blank, blank});
        const Layout low = F::FindLayout([](const Layout&, LineEval& e, int p) { return F::PlainWin(e, p) && p < 1000; });
        out.push_back({"low hand", low, low});
        const Layout big = F::FindLayout([](const Layout&, LineEval& e, int p) { return F::PlainWin(e, p) && p >= 5000; });
        out.push_back({"big hand", big, big});
        out.push_back({"big hand at half pay", big, big, -1, -1, true});
        for (int symbol = Define::REEL_JOKER; symbol <= Define::REEL_TARGET; ++symbol) {
            const Layout four = F::FindLayout([symbol](const Layout&, LineEval& e, int) { return Celebrates(e, symbol); });
            out.push_back({"celebration " + std::to_string(symbol), four, four});
        }
        // A thunder spin: its final layout a plain win, its first stop one reel away.
        auto thunder = [](const std::string& name, const std::function<bool(LineEval&, int)>& first) {
            Outcome o{name};
            o.final = F::FindLayout([&](const Layout& l, LineEval& e, int p) {
                if (!F::PlainWin(e, p)) return false;
                o.first = OneReelAway(l, o.thunder, first);
                return o.thunder != -1;
            });
            return o;
        };
        const auto nothing = [](LineEval&, int p) { return p == 0; };
        out.push_back(thunder("thunder after a first stop that pays nothing", nothing));
        out.push_back(thunder("thunder after a first stop that pays", [](LineEval& e, int p) { return F::PlainWin(e, p); }));
        out.push_back(thunder("thunder after a first stop with a celebration",
                              [](LineEval& e, int) { return Celebrates(e, Define::REEL_TARGET); }));
        Outcome missiles{"submarine", low, low, -1, 2};
        missiles.first[2] = (low[2] + 7) % Define::REEL_LINE_COUNT;
        out.push_back(missiles);
        Outcome both = thunder("thunder then the submarine", nothing);
        both.submarine = (both.thunder + 1) % Define::REEL_COUNT;
        out.push_back(both);
        return out;
    }
};

TEST_P(SpinClockGame, TheToolTimesEveryOutcomeToTheFrameTheGamePlays) {
    const int bet = GetParam();
    game->m_Prob.m_Info.m_nBet = bet;
    SpinClock clock;
    for (const Outcome& o : Outcomes()) {
        if (o.half && bet != 50) continue;
        SCOPED_TRACE(o.name + " at the " + std::to_string(bet) + " bet");
        game->m_Prob.m_bHalf = o.half;
        HandSpin(o.final, o.first, o.thunder, o.submarine);
        std::int64_t frames = 0;
        do {
            Tick();
            ++frames;
        } while (game->IsPlay() && frames < 100000);
        EXPECT_EQ(frames, clock.Frames(SpinShape::Of(o.final, o.first, o.thunder, o.submarine, o.half)));
    }
}

INSTANTIATE_TEST_SUITE_P(Bets, SpinClockGame, ::testing::Values(50, 100, 200, 300));

}  // namespace
}  // namespace coral::test
