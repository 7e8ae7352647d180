// The table tool times spins without playing them; here the game plays the same outcomes and
// both must agree to the frame, for every kind of outcome at every bet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "preview/Jellyfish.h"
#include "preview/PrevManage.h"
#include "preview/Turtle.h"
#include "tool/PreviewClock.h"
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

// The spins automatic play draws from the schedule, started by the controller itself: the
// first of a session (short of play time), creatures swimming across the spins, the
// background turning to night. None of it holds the machine: every spin lasts
// what the clock says for its outcome.
class AutoPlayClock : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AutoPlayClock, EverySpinLastsWhatTheClockSaysForItsOutcome) {
    const int bet = GetParam();
    ASSERT_TRUE(game->SetMoneyByHand(1000, game->m_Prob.m_Info.m_nGift));
    game->m_Prob.m_Info.m_nBet = bet;
    // Creatures already under way when play starts, as a session's first teasers would be.
    game->m_Prev->Begin(Define::PREV_TURTLE, true);
    game->m_Prev->Begin(Define::PREV_WHALE, true);
    SpinClock clock;
    constexpr std::size_t kSpins = 30;
    std::vector<std::int64_t> starts;
    std::vector<SpinShape> shapes;
    int swimming = 0;
    int night = 0;
    onFrame = [&] {
        if (game->Stats().spins == static_cast<std::int64_t>(starts.size())) return;
        starts.push_back(frame);
        shapes.push_back(SpinShape::Of(game->m_nReelResult, game->m_nPlayReel, game->m_nChangeEventIndex[0],
                                       game->m_nChangeEventIndex[1], game->m_Prob.m_bHalf));
        swimming += game->m_Prev->IsAllOver() ? 0 : 1;
        night += game->IsNight() ? 1 : 0;
    };
    game->m_bPlay = true;
    for (std::size_t f = 0; f < kSpins * 12000 && starts.size() <= kSpins; ++f) Tick();
    ASSERT_EQ(starts.size(), kSpins + 1);
    for (std::size_t k = 0; k < kSpins; ++k) {
        SCOPED_TRACE("spin " + std::to_string(k) + " at the " + std::to_string(bet) + " bet");
        EXPECT_EQ(starts[k + 1] - starts[k], clock.Frames(shapes[k]));
    }
    // What the spins had to show for the case to be made.
    EXPECT_GT(swimming, 0);
    EXPECT_GT(night, 0);
}

// A win's lead-in waits until its turtles or jellyfish have swum off, and the tool times that
// wait by the creatures' rules: a series lasts its waves, each as long as its slowest mover
// flies, and the pauses between them, to the frame.
class TeaserClock : public GameFixture {};

TEST_F(TeaserClock, ASwarmLastsTheWavesAndPausesTheToolTimesItBy) {
    const PreviewClock clock(1, SpinClock::FPS);
    for (const int kind : {Define::PREV_JELLYFISH, Define::PREV_TURTLE}) {
        for (const bool real : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (real ? " real" : " fake"));
            PrevSeries* creature = kind == Define::PREV_TURTLE ? static_cast<PrevSeries*>(game->m_Prev->m_Turtle)
                                                               : static_cast<PrevSeries*>(game->m_Prev->m_Jellyfish);
            ASSERT_NE(creature, nullptr);
            ASSERT_TRUE(creature->IsOver());
            // The slowest mover of the wave on screen.
            auto slowest = [&] {
                float pace = 1.0F;
                auto take = [&pace](const auto& moves) {
                    for (const MoveAni& m : moves)
                        if (m.m_fValue > 0.0F && !m.IsOver()) pace = std::min(pace, m.m_fValue);
                };
                if (kind == Define::PREV_TURTLE)
                    take(game->m_Prev->m_Turtle->m_listMove);
                else
                    take(game->m_Prev->m_Jellyfish->m_listMove);
                return pace;
            };
            game->m_Prev->Begin(kind, real);
            std::int64_t expected = clock.WaveFrames(slowest());
            std::int64_t frames = 0;
            bool playing = true;
            while (!creature->IsOver() && frames < 100000) {
                Tick();
                ++frames;
                if (playing && !creature->m_bPlay && creature->m_nLastCount > 0)
                    expected += clock.PauseFrames(static_cast<int>(creature->m_tmNextEvent));
                if (!playing && creature->m_bPlay) expected += clock.WaveFrames(slowest());
                playing = creature->m_bPlay;
            }
            EXPECT_EQ(frames, expected);
            EXPECT_GE(creature->m_nWavesPlayed, 1);
            creature->m_nWavesPlayed = 0;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bets, SpinClockGame, ::testing::Values(50, 100, 200, 300));
// The bet changes what is drawn, not how the controller starts a spin: the two bets the days
// are measured at.
INSTANTIATE_TEST_SUITE_P(Bets, AutoPlayClock, ::testing::Values(100, 300));

}  // namespace
}  // namespace coral::test
