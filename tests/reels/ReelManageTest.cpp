/*
 * Runs the game frame by frame and checks the reel state machine: the states it passes through,
 * the frames they last, and the credit and gift it books. A typical spin test picks stop positions
 * with FindLayout and hands HandSpin the final layout, the first stop and, if wanted, a thunder or
 * submarine reel. RunToIdle then plays the spin out, and Path, EnteredIn and Stats tell what
 * happened. Moments that pass within a few frames are caught by the onFrame hook, which has to be
 * set before those frames run. Tests that break saving move the shared data folder root and must
 * put it back before a save can work again.
 */
#include "reels/ReelManage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/Input.h"
#include "platform/SpriteRenderer.h"
#include "preview/PrevManage.h"
#include "preview/Submarine.h"
#include "reward/NumberRender.h"
#include "reward/RewardManage.h"

namespace coral::test {
namespace {

using S = STATE;

// Searches the whole log text, so a line from an earlier step matches too. A test that cares when
// a line was written calls Main::ClearLog first.
bool LogHas(const std::string& text) { return Main::LogText().find(text) != std::string::npos; }

// Reads info.dat into one string per line. If the file cannot be opened, the first getline fails
// and the result is empty, so a caller's at(4) throws and its test fails instead of reading past
// the end.
std::vector<std::string> InfoLines(const std::filesystem::path& dir) {
    std::ifstream in(dir / "info.dat");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ReelManageTest : public GameFixture {};

TEST_F(ReelManageTest, StartsIdleWithTheEngineLoadedAndTheWinHidden) {
    EXPECT_EQ(game->m_State, S::IDLE);
    EXPECT_FALSE(game->IsPlay());
    EXPECT_GT(game->m_Prob.ScheduleLength(), 0);
    EXPECT_EQ(game->m_listBeginSeq, (std::deque<int>{0, 3, 1, 2}));
    // The first panel change is due after 3 to 10 counts. The upper bound is exclusive, and later
    // counts are drawn from a smaller range, 2 to 5.
    EXPECT_GE(game->m_nChangeUITurn, 3);
    EXPECT_LT(game->m_nChangeUITurn, 11);
    EXPECT_EQ(game->m_txButton[1]->GetColor(), Color::White(0.5F));
    EXPECT_TRUE(game->m_objUI[0]->ActiveSelf());
    for (int v = 1; v < 4; ++v) EXPECT_FALSE(game->m_objUI[static_cast<std::size_t>(v)]->ActiveSelf());
    for (GameObject* line : game->m_objBingoLine) EXPECT_FALSE(line->ActiveSelf());
    for (GameObject* hold : game->m_objReelHold) EXPECT_FALSE(hold->ActiveSelf());
    EXPECT_FALSE(game->m_objThunder->ActiveSelf());
}

TEST_F(ReelManageTest, WithAutoPlayOffItStaysIdleAndSpaceOnlyStopsAutoPlay) {
    // Credit goes in first, so that a lack of credit cannot be the reason why nothing spins.
    game->ProcInsert();
    Seconds(3.0);
    EXPECT_EQ(game->m_State, S::IDLE);
    // The key is held over one whole Tick and then let go, so the frame step sees the press.
    engine.GetInput().PressKey(Key::Space);
    Tick();
    engine.GetInput().ReleaseKey(Key::Space);
    Seconds(1.0);
    EXPECT_FALSE(game->m_bPlay);
    EXPECT_EQ(game->m_State, S::IDLE);
    EXPECT_EQ(game->Stats().spins, 0);
    EXPECT_EQ(game->m_fPlayTime, 0.0F);
}

TEST_F(ReelManageTest, WithoutCreditAutoPlayNeitherSpinsNorEarnsPlayTime) {
    ASSERT_EQ(game->m_Prob.m_nCredit, 0);
    // 4321 is a marker that differs from the real credit of 0. If it still stands at the end, no
    // spin start has redrawn the display.
    game->m_NumberCredit->SetValue(4321);  // a spin start would redraw it
    game->OnButton(0);
    Seconds(2.0);
    EXPECT_EQ(game->m_State, S::IDLE);
    EXPECT_EQ(game->m_fPlayTime, 0.0F);
    EXPECT_EQ(game->Stats().spins, 0);
    EXPECT_EQ(game->m_NumberCredit->m_nValue, 4321);
}

TEST_F(ReelManageTest, ANoWinSpinGoesStraightFromStopToEndAndBackToIdle) {
    game->ProcInsert();
    const int credit = game->m_Prob.m_nCredit;
    const int index = game->m_Prob.m_nIndex;
    game->OnButton(0);
    // Auto play is switched on for a single frame and off again right after it. The spin already
    // started runs to its end, but no second one follows, so Path holds exactly one spin.
    Tick();  // the spin starts in this frame
    game->OnButton(1);
    ASSERT_EQ(game->m_State, S::START);
    // Too little play time yet: the engine hands out a blank and keeps its place.
    EXPECT_EQ(game->m_Prob.m_nIndex, index);
    // One spin costs one credit, taken in the start frame even when the engine keeps its place in
    // the schedule.
    EXPECT_EQ(game->m_Prob.m_nCredit, credit - 1);
    EXPECT_EQ(game->m_nResultPoint, 0);
    RunToIdle();
    EXPECT_EQ(Path(), (std::vector<S>{S::START, S::ROLLING, S::STOP, S::END, S::IDLE}));
    // The reels started 0.05 s apart... then 0.15 s, and the last one lands after about 3 s.
    EXPECT_NEAR(EnteredAt(S::ROLLING) - EnteredAt(S::START), 0.5, 2 * DT);
    // The allowance of two frames absorbs the rounding of a wait up to a whole frame at both ends.
    EXPECT_NEAR(EnteredAt(S::IDLE) - EnteredAt(S::END), 0.5, 2 * DT);
    // The reels must rest on the positions chosen at the start of the spin, since the pay is
    // worked out from those and the player sees these.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(game->m_Reel[static_cast<std::size_t>(k)]->m_nReelIndex, game->m_nReelResult[static_cast<std::size_t>(k)]);
    EXPECT_EQ(InfoLines(dir.Path()).size(), 6U);  // END saved the progress
}

TEST_F(ReelManageTest, TheReelsStartInTheOrder0312AndLandInIt) {
    game->ProcInsert();
    std::vector<int> started, landed;
    // Last frame's moving flag for each reel. A change from false to true is a start and one from
    // true to false a landing, so each reel is noted once per change and not once per frame.
    std::array<bool, 4> was{};
    onFrame = [&] {
        for (int k = 0; k < 4; ++k) {
            const bool moving = game->m_Reel[static_cast<std::size_t>(k)]->m_bPlay;
            if (moving && !was[static_cast<std::size_t>(k)]) started.push_back(k);
            if (!moving && was[static_cast<std::size_t>(k)]) landed.push_back(k);
            was[static_cast<std::size_t>(k)] = moving;
        }
    };
    game->OnButton(0);
    Tick();
    game->OnButton(1);
    RunToIdle();
    EXPECT_EQ(started, (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(landed, (std::vector<int>{0, 3, 1, 2}));
}

// Every wait ends in the first frame by which its time has passed. At 60 frames a second a
// blank spin is 291 frames (4.85 s) from its first frame to its last; a win holds its
// highlight 120 frames (2 s) under 5000 and 360 (6 s) from 5000 on, and counts up in steps
// of two frames (0.033 s).
TEST_F(ReelManageTest, EverySpinLastsTheFramesItsWaitsAreWritten) {
    // One blank and one plain winning layout serve all three cases. The points are written over
    // after HandSpin, so the symbols decide nothing here about how long the spin lasts.
    const Layout blank = FindLayout([](const Layout&, LineEval&, int p) { return p == 0; });
    const Layout win = FindLayout([](const Layout&, LineEval& e, int p) { return PlainWin(e, p); });
    struct Case {
        int points;
        std::int64_t hold;   // REWARD to CALC
        std::int64_t total;  // the first frame to the last
    };
    // The totals add up from their parts. 4999 points are counted in 49 steps of 100 and a last
    // one of 99, 5000 points in 50 steps of 100, so both take 50 steps of two frames, or 100
    // frames. That gives 291 + 120 + 100 = 511 frames and 291 + 360 + 100 = 751. The pair sits on
    // both sides of the limit where the hold grows from 2 s to 6 s. A hold of -1 marks the blank,
    // which has no REWARD to measure.
    for (const Case& c : {Case{0, -1, 291}, Case{4999, 120, 291 + 120 + 2 * 50}, Case{5000, 360, 291 + 360 + 2 * 50}}) {
        SCOPED_TRACE(c.points);
        // The record of entered states grows from case to case. Without this, Path would still
        // hold the previous spin.
        entries.clear();
        HandSpin(c.points == 0 ? blank : win, c.points == 0 ? blank : win);
        // This has to come after HandSpin, which sets up the spin from its layouts, and before the
        // frames run.
        game->m_nResultPoint = c.points;
        RunToIdle();
        EXPECT_EQ(Path(), c.points == 0 ? (std::vector<S>{S::START, S::ROLLING, S::STOP, S::END, S::IDLE})
                                        : (std::vector<S>{S::START, S::ROLLING, S::STOP, S::REWARD, S::CALC, S::END, S::IDLE}));
        // The + 1 counts both end frames: a spin entered in frame 10 and idle in frame 300 lasts
        // 291 frames.
        EXPECT_EQ(EnteredIn(S::IDLE) - EnteredIn(S::START) + 1, c.total);
        if (c.hold > 0) {
            EXPECT_EQ(EnteredIn(S::CALC) - EnteredIn(S::REWARD), c.hold);
        }
        EXPECT_EQ(EnteredIn(S::IDLE) - EnteredIn(S::END), 30);
    }
}

// A thunder spin: half a second before the strike shows, its 1.2 s clip, then the struck
// reel's re-spin holding full speed 1.3 s; all to the frame.
TEST_F(ReelManageTest, AThunderStrikeWaitsItsSecondsToTheFrame) {
    int reel = -1;
    Layout first{};
    // Looks for a winning layout in which moving a single reel leaves nothing to pay. For each
    // plain win it tries all 4 x 18 = 72 one-reel changes and keeps the first that pays 0, with
    // the reel that was moved. Returning false sends FindLayout on to the next layout, so reel and
    // first are set only for the layout that is accepted.
    const Layout final = FindLayout([&](const Layout& l, LineEval& e, int p) {
        if (!PlainWin(e, p)) return false;
        // A separate evaluator does the trial layouts, so that e keeps describing l.
        LineEval probe;
        for (int k = 0; k < 4; ++k)
            for (int q = 0; q < 18; ++q) {
                Layout f = l;
                f[static_cast<std::size_t>(k)] = q;
                if (probe.CalcPoint(f, false) == 0) {
                    reel = k;
                    first = f;
                    return true;
                }
            }
        return false;
    });
    // shown and respun keep the first frame in which their condition held, with -1 meaning not
    // yet. The hook stores frame - 1 so that the numbers can be compared directly with those from
    // EnteredIn.
    std::int64_t shown = -1, respun = -1, fullSpeed = 0;
    onFrame = [&] {
        const ReelLine& r = *game->m_Reel[static_cast<std::size_t>(reel)];
        if (shown < 0 && game->m_objThunder->ActiveSelf()) shown = frame - 1;
        if (respun < 0 && game->m_State == S::THUNDER && r.m_bPlay) respun = frame - 1;
        // Counts full-speed frames only after the re-spin has begun, so the same reel's full speed
        // in the first roll is left out.
        if (respun >= 0 && r.m_State == ReelLine::REEL_STATE::MAX_SPEED) ++fullSpeed;
    };
    HandSpin(final, first, reel);
    RunToIdle();
    ASSERT_EQ(Path(), (std::vector<S>{S::START, S::ROLLING, S::STOP, S::THUNDER, S::REWARD, S::CALC, S::END, S::IDLE}));
    // At 60 frames a second 0.5 s is 30 frames, 1.2 s is 72 and 1.3 s is 78. The three are
    // compared without any tolerance, so a wait that slips by one frame fails here.
    EXPECT_EQ(shown - EnteredIn(S::THUNDER), 30);
    EXPECT_EQ(respun - shown, 72);
    EXPECT_EQ(fullSpeed, 78);
}

TEST_F(ReelManageTest, RewardHighlightsThePayingCellsAndBlinksTheSideMarkers) {
    const Layout win = FindLayout([](const Layout&, LineEval& e, int p) { return PlainWin(e, p) && e.m_bBingoLine[1]; });
    HandSpin(win, win);
    while (game->m_State != S::REWARD) Tick();
    EXPECT_TRUE(game->m_objBingoLine[1]->ActiveSelf());
    EXPECT_TRUE(game->m_objSideBingo[1]->ActiveSelf());
    EXPECT_EQ(game->m_NumberWin->m_nValue, Pays(win));
    for (int k = 0; k < 4; ++k) {
        const ReelLine& reel = *game->m_Reel[static_cast<std::size_t>(k)];
        EXPECT_TRUE(reel.m_bReward);
        // Each reel must carry the same flags for its three rows as the game's own table of paying
        // cells, including the rows that do not pay.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(reel.m_bBingo[static_cast<std::size_t>(r)], game->m_bBingoReel[k][r]);
    }
    // Shown, hidden at 0.5, shown at 1.0 (the line markers go), hidden at 1.5.
    const double t0 = EnteredAt(S::REWARD);
    struct Probe {
        double at;
        bool side;
        bool line;
    };
    // The probe times lie at least 0.1 s, or six frames, away from a switch, so rounding to whole
    // frames cannot change the answer. The last one, 1.7 s, still falls inside the shortest REWARD
    // hold of 2 s.
    for (const Probe p : {Probe{0.4, true, true}, Probe{0.7, false, true}, Probe{1.2, true, false}, Probe{1.7, false, false}}) {
        while (engine.GameTime() < t0 + p.at) Tick();
        EXPECT_EQ(game->m_objSideBingo[1]->ActiveSelf(), p.side) << p.at;
        EXPECT_EQ(game->m_objBingoLine[1]->ActiveSelf(), p.line) << p.at;
    }
}

TEST_F(ReelManageTest, A10250WinCountsTwoStepsOf200ThenNinetyEightOf100AndOneOf50) {
    const int gift = game->m_Prob.m_Info.m_nGift;
    std::vector<int> steps;
    int last = gift;
    // Notes each change of the gift as one step. Frames without a change add nothing, which
    // matters because a step comes only every second frame.
    onFrame = [&] {
        if (game->m_Prob.m_Info.m_nGift != last) steps.push_back(game->m_Prob.m_Info.m_nGift - last);
        last = game->m_Prob.m_Info.m_nGift;
    };
    // With both entries at -1 no thunder or submarine re-spin is pending, so CALC goes on to END
    // instead of starting one.
    game->m_nChangeEventIndex = {-1, -1};
    game->m_nResultPoint = 10250;
    // Enters the count-up directly, without a spin. The points written above are all that it
    // needs.
    game->SetState(S::CALC);
    const double begin = engine.GameTime();
    RunToIdle();
    // Worked through: 10250 and 10050 each lose 200, which leaves 9850. Then 98 steps of 100 take
    // 9800, and the remaining 50 are paid as one short step. That makes 101 steps and 400 + 9800 +
    // 50 = 10250.
    std::vector<int> expected(2, 200);
    expected.insert(expected.end(), 98, 100);
    expected.push_back(50);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(game->m_Prob.m_Info.m_nGift, gift + 10250);
    EXPECT_EQ(menu->m_Data.m_nInfo2, 10250);  // every step booked as winnings
    // One step every 0.033 s at most: two frames apiece at 60 fps.
    EXPECT_NEAR(EnteredAt(S::END) - begin, 101 * 2 * DT, 2 * DT);
}

TEST_F(ReelManageTest, AThunderSpinWhoseFirstStopPaysNothingGoesFromStopToThunder) {
    // Final layout pays; the first stop differs on one reel and pays nothing.
    int reel = -1;
    Layout first{};
    const Layout final = FindLayout([&](const Layout& l, LineEval& e, int p) {
        if (!PlainWin(e, p)) return false;
        LineEval probe;
        for (int k = 0; k < 4; ++k)
            for (int q = 0; q < 18; ++q) {
                Layout f = l;
                f[static_cast<std::size_t>(k)] = q;
                if (probe.CalcPoint(f, false) == 0) {
                    reel = k;
                    first = f;
                    return true;
                }
            }
        return false;
    });
    const int gift = game->m_Prob.m_Info.m_nGift;
    // Shows that the re-spin was really seen. Without it the checks inside the hook could pass
    // simply by never running.
    bool holdsOnDuringRespin = false;
    onFrame = [&] {
        if (game->m_State == S::THUNDER && game->m_Reel[static_cast<std::size_t>(reel)]->m_bPlay) {
            holdsOnDuringRespin = true;
            // While the struck reel turns, the other three show their hold sign and the struck one
            // does not.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(game->m_objReelHold[static_cast<std::size_t>(k)]->ActiveSelf(), k != reel);
        }
    };
    HandSpin(final, first, reel);
    RunToIdle();
    EXPECT_EQ(Path(), (std::vector<S>{S::START, S::ROLLING, S::STOP, S::THUNDER, S::REWARD, S::CALC, S::END, S::IDLE}));
    EXPECT_TRUE(holdsOnDuringRespin);
    EXPECT_EQ(game->m_Prob.m_Info.m_nGift, gift + Pays(final));
    EXPECT_EQ(game->Stats().first_stop_paid, 0);
    EXPECT_EQ(game->Stats().thunder_respins, 1);
    // The pending thunder has to be used up by the spin, or the next CALC would start another
    // re-spin.
    EXPECT_EQ(game->m_nChangeEventIndex[0], -1);
    EXPECT_EQ(game->m_Reel[static_cast<std::size_t>(reel)]->m_nReelIndex, final[static_cast<std::size_t>(reel)]);
    for (GameObject* hold : game->m_objReelHold) EXPECT_FALSE(hold->ActiveSelf());
    EXPECT_FALSE(game->m_objThunder->ActiveSelf());
    EXPECT_FALSE(Main::g_Main->m_bShakeCamera);  // shaken and settled
}

TEST_F(ReelManageTest, AThunderAfterAPayingFirstStopPaysBothLayouts) {
    int reel = -1;
    Layout first{};
    const Layout final = FindLayout([&](const Layout& l, LineEval& e, int p) {
        if (!PlainWin(e, p)) return false;
        LineEval probe;
        for (int k = 0; k < 4; ++k)
            for (int q = 0; q < 18; ++q) {
                Layout f = l;
                f[static_cast<std::size_t>(k)] = q;
                const int fp = probe.CalcPoint(f, false);
                // The first stop must be another layout, a plain win itself, and worth a different
                // amount than the final one. Equal amounts would hide a second reward that still
                // described the first layout.
                if (f != l && PlainWin(probe, fp) && fp != p) {
                    reel = k;
                    first = f;
                    return true;
                }
            }
        return false;
    });
    const int gift = game->m_Prob.m_Info.m_nGift;
    int shownAtSecondReward = -1;
    onFrame = [&] {
        // The entry count tells the second REWARD from the first, since the state alone looks the
        // same in both. The value is taken once, in the first frame of that second visit.
        if (game->m_State == S::REWARD && game->Stats().states[static_cast<std::size_t>(S::REWARD)] == 2 && shownAtSecondReward < 0)
            shownAtSecondReward = game->m_NumberWin->m_nValue;
    };
    HandSpin(final, first, reel);
    RunToIdle();
    EXPECT_EQ(Path(), (std::vector<S>{S::START, S::ROLLING, S::STOP, S::REWARD, S::CALC, S::THUNDER, S::REWARD, S::CALC,
                                      S::END, S::IDLE}));
    EXPECT_EQ(game->Stats().first_stop_paid, Pays(first));
    EXPECT_EQ(game->Stats().points_paid, Pays(first) + Pays(final));
    EXPECT_EQ(game->m_Prob.m_Info.m_nGift, gift + Pays(first) + Pays(final));
    // The second reward describes the final layout.
    EXPECT_EQ(shownAtSecondReward, Pays(final));
}

TEST_F(ReelManageTest, ASubmarineRespinWaitsUntilTheSubmarineLetsTheReelGo) {
    int reel = -1;
    Layout first{};
    const Layout final = FindLayout([&](const Layout& l, LineEval& e, int p) {
        if (!PlainWin(e, p)) return false;
        reel = 2;
        first = l;
        // Moves reel 2 seven places round its 18 positions, for example from 15 to (15 + 7) % 18 =
        // 4. The result always differs from the final position, so the reel has somewhere to go.
        first[2] = (l[2] + 7) % 18;
        return true;
    });
    bool spunEarly = false;
    bool spunWhenEnabled = false;
    onFrame = [&] {
        if (game->m_State != S::SUBMARINE) return;
        const bool moving = game->m_Reel[static_cast<std::size_t>(reel)]->m_bPlay;
        // Judges only the first frame in which the reel moves. Once it has been let go, the
        // submarine may withdraw its permission while the reel is still turning, and that must not
        // count as an early start.
        if (moving && !game->m_Submarine->IsEnableReel() && !spunWhenEnabled) spunEarly = true;
        if (moving) spunWhenEnabled = true;
    };
    HandSpin(final, first, -1, reel);
    RunToIdle();
    EXPECT_EQ(Path(), (std::vector<S>{S::START, S::ROLLING, S::STOP, S::SUBMARINE, S::REWARD, S::CALC, S::END, S::IDLE}));
    EXPECT_FALSE(spunEarly);
    EXPECT_TRUE(spunWhenEnabled);
    EXPECT_EQ(game->Stats().submarine_respins, 1);
    EXPECT_EQ(game->m_Submarine->m_nResultIndex, reel);
    EXPECT_EQ(game->Stats().points_paid, Pays(final));
}

TEST_F(ReelManageTest, AJokerFourOfAKindWaitsForItsCelebrationHoweverLong) {
    const Layout jokers{17, 17, 17, 17};  // four jokers on the middle line
    HandSpin(jokers, jokers);
    while (game->m_State != S::REWARD) Tick();
    EXPECT_TRUE(game->m_bBigBingo);
    // By 1.1 s into REWARD the celebration has begun, so it can be checked which symbol it plays
    // and that it was counted.
    Seconds(1.1);
    EXPECT_EQ(game->m_Reward->m_nPlay, Define::REEL_JOKER);
    EXPECT_EQ(game->Stats().celebrations[0], 1);
    // Far past the 6 s of a plain big win, still celebrating.
    Seconds(100.0);
    EXPECT_EQ(game->m_State, S::REWARD);
    while (game->m_State == S::REWARD) Tick();
    EXPECT_TRUE(game->m_Reward->IsOver());
    EXPECT_EQ(game->m_State, S::CALC);
    RunToIdle();
    EXPECT_EQ(game->Stats().points_paid, 20000);
}

// END records the spin's end; when that cannot be written the spin still closes, and the
// machine says so and starts nothing until a save works again.
TEST_F(ReelManageTest, ASpinWhoseEndCannotBeRecordedClosesAndTheMachineWaits) {
    ASSERT_TRUE(game->SetMoneyByHand(10, 0));
    HandSpin(Layout{0, 0, 0, 0}, Layout{0, 0, 0, 0});
    // Makes this a spin that pays nothing, whatever four zeros would be worth, so that it goes
    // from STOP to END, where the save fails.
    game->m_nResultPoint = 0;
    // A folder under a plain file cannot be made, so every save fails.
    std::ofstream(dir.Path() / "plain") << "x";
    DataFolder::SetGlobalRoot(dir.Path() / "plain" / "away");
    RunToIdle();
    EXPECT_EQ(game->m_State, S::IDLE);
    EXPECT_FALSE(game->CanPlay());
    // Sets auto play directly and leaves credit in the machine, so the failed save is the one
    // thing that holds back a new spin.
    game->m_bPlay = true;
    Frames(60);
    EXPECT_EQ(game->m_State, S::IDLE);  // nothing started
    EXPECT_EQ(game->m_Prob.m_nCredit, 10);
    EXPECT_TRUE(game->m_objNotice->ActiveSelf());
    // With the folder back, the retry succeeds by itself, with no button pressed. Auto play was
    // never switched off, so IsPlay is true again afterwards.
    DataFolder::SetGlobalRoot(dir.Path());
    Seconds(3.5);  // the retry
    EXPECT_TRUE(game->CanPlay());
    EXPECT_FALSE(game->m_objNotice->ActiveSelf());
    EXPECT_TRUE(game->IsPlay());
}

TEST_F(ReelManageTest, AFailedFrameStepIsLoggedAndTheStateStays) {
    const Layout win = FindLayout([](const Layout&, LineEval& e, int p) { return PlainWin(e, p); });
    // A thunder on a reel that does not exist fails when the re-spin would start.
    HandSpin(win, win, 5);
    // With no points to pay, the spin skips REWARD and CALC and reaches THUNDER straight from
    // STOP.
    game->m_nResultPoint = 0;
    // Stops at the first error and gives up after 600 frames, or 10 s, so the test ends even when
    // no error comes.
    for (int f = 0; f < 600 && game->Stats().errors == 0; ++f) Tick();
    EXPECT_GE(game->Stats().errors, 1);
    EXPECT_TRUE(LogHas("FrameMove error ")) << Main::LogText();
    EXPECT_TRUE(LogHas(" - THUNDER")) << Main::LogText();
    Frames(10);
    EXPECT_EQ(game->m_State, S::THUNDER);
}

// ---- spin start ----------------------------------------------------------------------------

TEST_F(ReelManageTest, AFakePreviewStartsOnlyWhenNoScheduledPreviewRuns) {
    // Both rounds share one game, so everything a round depends on is set again at its top, and
    // the counters are compared as differences.
    for (const bool scheduledRunning : {false, true}) {
        SCOPED_TRACE(scheduledRunning);
        ASSERT_TRUE(game->SetMoneyByHand(10, game->m_Prob.m_Info.m_nGift));
        game->m_nFakePrev = -1;
        game->m_nCurPrev = -1;
        if (scheduledRunning) {
            game->m_Prev->Begin(Define::PREV_SHARK, true);
            game->m_nCurPrev = Define::PREV_SHARK;
        }
        // The next entries carry a fake turtle (kind 1), and there is play time for one.
        for (int i = 0; i < 4; ++i) {
            // Four entries in a row are filled, so the start finds a fake preview even if it draws
            // from a little further along. The entry's value is one higher than the kind: 2 in the
            // table becomes kind 1 in the log.
            ProbManage::Allot& e = game->m_Prob.Entry(game->m_Prob.m_nIndex + i);
            e = ProbManage::Allot{};
            e.nFakePrev = 2;
        }
        game->m_fPlayTime = 6.5F;
        const auto turtles = game->Stats().previews[static_cast<std::size_t>(Define::PREV_TURTLE)];
        Main::ClearLog();
        game->Begin();
        EXPECT_EQ(game->m_State, S::START);
        // The 6 seconds are spent in both rounds, 6.5 - 6 = 0.5, even where the running preview
        // keeps the fake one from showing.
        EXPECT_NEAR(game->m_fPlayTime, 0.5F, 1e-4F);  // one 6-second portion spent
        EXPECT_EQ(game->Stats().previews[static_cast<std::size_t>(Define::PREV_TURTLE)] - turtles, scheduledRunning ? 0 : 1);
        EXPECT_EQ(game->m_nFakePrev, scheduledRunning ? -1 : Define::PREV_TURTLE);
        EXPECT_EQ(LogHas("Fake prev : 1"), !scheduledRunning);
        // Brings the machine back to IDLE, so that the second round does not call Begin in the
        // middle of a spin.
        RunToIdle();
    }
}

// ---- operator menu and buttons --------------------------------------------------------

struct MenuCase {
    int type;
    // What the machine holds before the call. The result below is what ProcMenu hands back, credit
    // first and gift second.
    int credit, gift;
    std::array<int, 2> result;
    int bet;               // afterwards
    bool refreshed;        // the credit display shows the engine's credit
};

TEST_F(ReelManageTest, ProcMenuPaysOutAndSetsTheBetOnlyOnAnEmptyMachine) {
    const MenuCase cases[] = {
        {4, 0, 0, {0, 0}, 100, true},     {3, 0, 0, {0, 0}, 50, true},     {6, 0, 0, {0, 0}, 300, true},
        {5, 0, 0, {0, 0}, 200, true},     {4, 1, 0, {0, 0}, 200, false},   {4, 0, 50, {0, 0}, 200, false},
        {2, 7, 1500, {7, 1500}, 200, true}, {9, 3, 3, {0, 0}, 200, false}, {0, 3, 3, {0, 0}, 200, false},
    };
    // The rows run in order and the bet carries over from one to the next. Starting at 200 makes
    // the first row's change to 100 visible. The fourth row leaves 200, which the refused changes
    // and the pay-out after it must not touch.
    game->m_Prob.ChangeBet(200);
    for (const MenuCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " credit " + std::to_string(c.credit));
        ASSERT_TRUE(game->SetMoneyByHand(c.credit, c.gift));
        // A marker no row's credit equals. The display matches the credit afterwards only if
        // ProcMenu redrew it.
        game->m_NumberCredit->SetValue(999999);
        EXPECT_EQ(game->ProcMenu(c.type), c.result);
        EXPECT_EQ(game->m_Prob.m_Info.m_nBet, c.bet);
        EXPECT_EQ(game->m_NumberCredit->m_nValue == game->m_Prob.m_nCredit, c.refreshed);
        if (c.type == 2) {
            EXPECT_EQ(game->m_Prob.m_nCredit, 0);
            EXPECT_EQ(game->m_Prob.m_Info.m_nGift, 0);
            EXPECT_EQ(InfoLines(dir.Path()).at(4), "0");  // saved with the gift cleared
        }
    }
}

TEST_F(ReelManageTest, APayOutThatCannotBeSavedPaysNothing) {
    ASSERT_TRUE(game->SetMoneyByHand(7, 1500));
    std::ofstream(dir.Path() / "plain") << "x";
    DataFolder::SetGlobalRoot(dir.Path() / "plain" / "away");
    const auto result = game->ProcMenu(2);
    // The folder is put back before the checks, so a failing one cannot leave the broken root
    // behind.
    DataFolder::SetGlobalRoot(dir.Path());
    // The operator is told nothing was taken, and the machine still holds it.
    EXPECT_EQ(result, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(game->m_Prob.m_nCredit, 7);
    EXPECT_EQ(game->m_Prob.m_Info.m_nGift, 1500);
    EXPECT_TRUE(LogHas("pay out refused")) << Main::LogText();
}

TEST_F(ReelManageTest, ButtonsAreIgnoredWhileTheMenuIsOpen) {
    // With the menu open neither the start nor the insert button may act. The same two buttons are
    // pressed again below with the menu closed, which shows that the menu made the difference.
    menu->SetState(Menu::STATE::MENU);
    game->OnButton(0);
    game->OnButton(2);
    EXPECT_FALSE(game->m_bPlay);
    EXPECT_EQ(game->m_Prob.m_nCredit, 0);
    menu->SetState(Menu::STATE::NONE);
    game->OnButton(0);
    EXPECT_TRUE(game->m_bPlay);
    // The half-lit button is the one that would change nothing: start while auto play is on, stop
    // while it is off.
    EXPECT_EQ(game->m_txButton[0]->GetColor(), Color::White(0.5F));
    EXPECT_EQ(game->m_txButton[1]->GetColor(), Color::White(1.0F));
    game->OnButton(2);
    EXPECT_EQ(game->m_Prob.m_nCredit, game->m_Prob.m_Info.m_nBet);
    EXPECT_EQ(game->m_NumberCredit->m_nValue, game->m_Prob.m_nCredit);
    EXPECT_EQ(menu->m_Data.m_nInfo1, game->m_Prob.m_Info.m_nBet);  // booked as credit put in
    game->OnButton(1);
    EXPECT_FALSE(game->m_bPlay);
    EXPECT_EQ(game->m_txButton[0]->GetColor(), Color::White(1.0F));
    EXPECT_EQ(game->m_txButton[1]->GetColor(), Color::White(0.5F));
}

TEST_F(ReelManageTest, TheStartButtonOnScreenSwitchesAutoPlayOn) {
    // A tap in the middle of the start button: (-95, -600) in UI units, y down from the top.
    const Vec2 at{384.0F - 95.0F, 640.0F + 600.0F - 40.0F};
    // The point works out as (289, 1200). Press and release are given a frame each, so the screen
    // button sees both as separate events.
    engine.GetInput().PointerDown(at);
    Tick();
    engine.GetInput().PointerUp(at);
    Tick();
    EXPECT_TRUE(game->m_bPlay);
}

// ---- panel cross-fade -------------------------------------------------------------------

float AlphaOf(GameObject* panel) {
    auto sprites = panel->GetComponentsInChildren<SpriteRenderer>(true);
    // The panel's first sprite stands for the whole panel. A panel without sprites gives -1, which
    // no expected alpha comes near, so it fails the check.
    return sprites.empty() ? -1.0F : sprites.front()->GetColor().a;
}

TEST_F(ReelManageTest, APanelFadeTakesHalfASecondAndHidesTheOutgoingVariant) {
    game->RefreshUI(1);
    EXPECT_TRUE(game->m_objUI[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(AlphaOf(game->m_objUI[1]), 0.0F);
    Seconds(0.25);
    // One frame of a half-second fade is 1/30, about 0.033 of alpha, so 0.04 allows for one frame
    // and no more.
    EXPECT_NEAR(AlphaOf(game->m_objUI[1]), 0.5F, 0.04F);
    EXPECT_NEAR(AlphaOf(game->m_objUI[0]), 0.5F, 0.04F);
    // Together with the first wait this makes 0.52 s, just past the end of the fade. Only then
    // does the new variant become the current one.
    Seconds(0.27);
    EXPECT_EQ(game->m_nCurUI, 1);
    EXPECT_FALSE(game->m_objUI[0]->ActiveSelf());
    EXPECT_FLOAT_EQ(AlphaOf(game->m_objUI[1]), 1.0F);
}

TEST_F(ReelManageTest, ASecondFadeFinishesTheFirstAtOnce) {
    game->RefreshUI(1);
    // At 0.2 s the first fade is 40 percent through, so variant 0 is still visible when the second
    // request comes.
    Seconds(0.2);
    game->RefreshUI(3);
    EXPECT_EQ(game->m_nCurUI, 1);
    EXPECT_EQ(game->m_nNextUI, 3);
    EXPECT_FALSE(game->m_objUI[0]->ActiveSelf());
    EXPECT_FLOAT_EQ(AlphaOf(game->m_objUI[1]), 1.0F);  // the first is whole
    EXPECT_FLOAT_EQ(AlphaOf(game->m_objUI[3]), 0.0F);
    Seconds(0.1);
    // Asking for the variant already fading in changes nothing.
    const float alpha = AlphaOf(game->m_objUI[3]);
    game->RefreshUI(3);
    // A fade started afresh would have set the alpha back to 0 here.
    EXPECT_FLOAT_EQ(AlphaOf(game->m_objUI[3]), alpha);
    EXPECT_EQ(game->m_nCurUI, 1);
}

TEST_F(ReelManageTest, AnAutomaticPanelChangeComesWhenTheCountRunsOut) {
    game->m_nChangeUITurn = 2;
    game->ProcUiChange(-1);
    EXPECT_EQ(game->m_nChangeUITurn, 1);
    EXPECT_EQ(game->m_nNextUI, 0);
    // The count goes from 2 to 1 without a change, and this second call brings it to its end. The
    // change starts at once and a new count of 2 to 5 is drawn in the same call.
    game->ProcUiChange(-1);
    EXPECT_EQ(game->m_nNextUI, 1);  // by day the only other choice
    EXPECT_GE(game->m_nChangeUITurn, 2);
    EXPECT_LT(game->m_nChangeUITurn, 6);
}

TEST_F(ReelManageTest, TheLogRefreshWritesOnlyWhileThePanelIsShown) {
    // Clears what the start of the game may have logged, so that an empty log proves RefreshInfo
    // wrote nothing.
    Main::ClearLog();
    game->RefreshInfo();
    EXPECT_TRUE(Main::LogText().empty());
    Main::g_Main->m_objLog->SetActive(true);
    game->RefreshInfo();
    EXPECT_TRUE(LogHas("확률 번호(")) << Main::LogText();
}

// A quit in the count-up pays nothing of its own: the spin is in the ledger on disk, with what
// it pays, for the next start to finish; the gift saved is the one before the spin.
TEST_F(ReelManageTest, QuittingDuringTheCountUpLeavesTheWholeSpinToTheNextStart) {
    // At least 500 points need five or more steps of two frames, ten frames in all. The four
    // frames run below therefore stop in the middle of the count-up.
    const Layout win = FindLayout([](const Layout&, LineEval& e, int p) { return PlainWin(e, p) && p >= 500; });
    const int gift = game->m_Prob.m_Info.m_nGift;
    RecordedHandSpin(win, win);
    while (game->m_State != S::CALC) Tick();
    Frames(4);
    // m_nResultPoint holds what is still to be paid. These two checks make sure that some steps
    // were booked and some are left, otherwise the quit would not fall inside the count-up.
    ASSERT_GT(game->m_nResultPoint, 0);
    ASSERT_LT(game->m_nResultPoint, Pays(win));
    game->SettleBeforeQuit();
    // Reads the ledger back from the disk and not from the game's memory, because the next start
    // will have nothing else to go by.
    const Ledger::State onDisk = Ledger::Parse(*DataFolder::Global().ReadText(Ledger::LEDGER_FILE));
    ASSERT_TRUE(onDisk.stReels.has_value());
    EXPECT_EQ(onDisk.stReels->Pays(), Pays(win));
    EXPECT_EQ(onDisk.nGift, gift);
    EXPECT_EQ(InfoLines(dir.Path()).at(4), std::to_string(gift));
    // Nothing is paid twice when the game goes on after all.
    RunToIdle();
    // The gift rises by the full pay once, steps before and after the quit call taken together,
    // and the ledger no longer holds an open spin.
    EXPECT_EQ(game->m_Prob.m_Info.m_nGift, gift + Pays(win));
    EXPECT_EQ(game->m_Ledger.Get().nGift, gift + Pays(win));
    EXPECT_FALSE(game->m_Ledger.Get().stReels.has_value());
}

TEST_F(ReelManageTest, TheDeveloperKeysAreOffUnlessSwitchedOn) {
    ASSERT_TRUE(game->SetMoneyByHand(5, 0));
    engine.GetInput().PressKey(Key::N);
    Tick();
    engine.GetInput().ReleaseKey(Key::N);
    // In a build with Define::TEST set the developer keys work from the start, so N has already
    // cleared the credit here. Otherwise the 5 must still be there.
    EXPECT_EQ(game->m_Prob.m_nCredit, Define::TEST ? 0 : 5);
    game->m_bDevKeys = true;
    engine.GetInput().PressKey(Key::N);
    Tick();
    engine.GetInput().ReleaseKey(Key::N);
    EXPECT_EQ(game->m_Prob.m_nCredit, 0);
}

// ---- money over a long session ----------------------------------------------------------

TEST_F(ReelManageTest, OverALongAutoplayEveryPointPaidIsWhatTheReelsShowed) {
    for (int i = 0; i < 3; ++i) game->ProcInsert();
    const int gift = game->m_Prob.m_Info.m_nGift;
    const int credit = game->m_Prob.m_nCredit;
    std::int64_t shown = 0;
    int mismatches = 0;
    // REWARD lasts many frames, so a new reward is recognised by this entry count going up.
    // Checking the state alone would add the same win once per frame.
    auto rewards = game->Stats().states[static_cast<std::size_t>(S::REWARD)];
    onFrame = [&] {
        const auto now = game->Stats().states[static_cast<std::size_t>(S::REWARD)];
        if (now == rewards) return;
        rewards = now;
        if (game->m_State != S::REWARD) return;  // passed through with nothing to pay
        Layout onScreen{};
        for (int k = 0; k < 4; ++k)
            onScreen[static_cast<std::size_t>(k)] = game->m_Reel[static_cast<std::size_t>(k)]->m_nReelIndex;
        if (Pays(onScreen) != game->m_nBingoMoney) ++mismatches;
        shown += game->m_nBingoMoney;
    };
    game->OnButton(0);
    // A blank spin takes 4.85 s, so 900 s hold at most about 185 spins. Wins and re-spins take
    // longer, which is why the check below asks for more than 150.
    Seconds(900.0);
    // Auto play is switched off first and the running spin allowed to finish. The sums below agree
    // only when no count-up is half done.
    game->OnButton(1);
    RunToIdle();
    const ReelManage::SpinStats& st = game->Stats();
    EXPECT_GT(st.spins, 150);
    EXPECT_GT(st.points_paid, 0);
    EXPECT_EQ(mismatches, 0);
    // The same total is followed along four ways: what the reels showed, the spin statistics, the
    // growth of the gift and the winnings booked in the menu.
    EXPECT_EQ(st.points_paid, shown);
    EXPECT_EQ(game->m_Prob.m_Info.m_nGift - gift, st.points_paid);
    EXPECT_EQ(menu->m_Data.m_nInfo2, st.points_paid);
    EXPECT_EQ(credit - game->m_Prob.m_nCredit, st.credit_spent);
    EXPECT_EQ(st.errors, 0);
    EXPECT_EQ(st.states[static_cast<std::size_t>(S::START)], st.spins);
    EXPECT_EQ(st.states[static_cast<std::size_t>(S::BEFORE_THUNDER)], 0);
}

// A win animation that lacks the state the highlight plays is said once, by its file, when the
// scene is built, and the highlight then pulses the resting symbol without another word.
TEST(ReelArt, AWinAnimationWithoutItsPlayStateIsSaidOnceByFile) {
    namespace fs = std::filesystem;
    // Works on a copy, so the assets the other tests use stay as they are. The engine is built
    // here by hand because it has to load from this altered folder.
    TempDir art;
    fs::copy(TEST_ASSET_DIR, art.Path() / "assets", fs::copy_options::recursive);
    const fs::path bingo = art.Path() / "assets" / "Reel" / "bingo_3.json";
    std::ifstream in(bingo);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Replaces the name with its quotes, six characters, wherever it occurs. The search goes on
    // from the same place, which cannot loop, as the new text does not contain the old.
    for (auto at = text.find("\"PLAY\""); at != std::string::npos; at = text.find("\"PLAY\"", at)) text.replace(at, 6, "\"WIN\"");
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the engine reads it.
    std::ofstream(bingo, std::ios::trunc) << text;

    TempDir data;
    DataFolder::SetGlobalRoot(data.Path());
    HeadlessBackend backend;
    AssetFolder assets{art.Path() / "assets"};
    Engine engine{backend, assets};
    engine.RegisterScene("Main", [](Scene& scene, SceneLoadSteps&) {
        SceneParts parts;
        BuildShellPart(scene, parts);
        BuildRewardPart(scene, parts);
        BuildPrevPart(scene, parts);
        BuildSeaPart(scene, parts);
        BuildReelPart(scene, parts);
    });
    // Capture starts before the scene is loaded, because the message is due while it is built, and
    // ends after the 600 frames, so a repeat during the highlight is caught as well.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(engine.LoadScene("Main"));
    ReelManage* game = Define::GetGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_aniBingo[3], nullptr);
    // Every reel rests with a 3 in its top row and pulses its rows through many highlight cycles.
    for (int k = 0; k < Define::REEL_COUNT; ++k) {
        ReelLine* reel = game->m_Reel[static_cast<std::size_t>(k)];
        for (int p = 0; p < Define::REEL_LINE_COUNT; ++p)
            if (Define::GetReel(k, p) == 3) reel->m_nReelIndex = p;
        // Stops the test if a reel's table holds no 3, or if row 2 is not the row the resting
        // position refers to. The highlight would then pulse other symbols and prove nothing.
        ASSERT_EQ(reel->GetReel(2), 3);
        reel->SetReel();
        reel->SetBingoReel(true, true, true);
    }
    for (int frame = 0; frame < 600; ++frame) engine.Tick(1.0F / 60.0F);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "Reel/bingo_3.json has no \"PLAY\" state";
    const std::size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    // Searches again from just past the first hit. Finding nothing means that the message was
    // given exactly once.
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
    EXPECT_EQ(said.find("animation state 'PLAY' not found"), std::string::npos) << said;
}

}  // namespace
}  // namespace coral::test
