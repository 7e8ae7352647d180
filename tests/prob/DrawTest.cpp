#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "ScheduleFixture.h"
#include "prob/ProbManage.h"
#include "prob/ProbWinSpin.h"
#include "shell/Main.h"

namespace coral {
namespace {

using namespace coral::testing;
using Allot = ProbManage::Allot;

struct Payments {
    std::int64_t paid = 0;
    int spins = 0;
    std::vector<Allot> firsts;  // the first payments, as handed out
    std::vector<bool> forcedNight;
    std::vector<bool> halved;
};

// Spins through a running win the way the controller does: draw, then poll the previews.
Payments PayOut(ProbManage& e, int limit = 20000) {
    Payments p;
    int count = 0;
    while (e.m_bEvent && p.spins < limit) {
        const Allot r = e.GetAllot(0, 6.0F, count);
        EXPECT_EQ(count, 0);
        ++p.spins;
        p.paid += e.m_bHalf ? r.nPoint / 2 : r.nPoint;
        if (r.nType != 0) {
            p.firsts.push_back(r);
            p.forcedNight.push_back(e.m_bForceNight);
            p.halved.push_back(e.m_bHalf);
        }
        e.ProcPrev();
        e.GetBingoNight(0);
        e.GetPrevInBingo();
    }
    return p;
}

TEST(GetAllot, PlayTimePacesTheWalk) {
    Seeded e = BlankSchedule(10);
    int count = -1;
    // Too little play time: a blank that claims one match, nothing taken.
    EXPECT_EQ(e->GetAllot(0, 5.9F, count), (Allot{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(e->m_nIndex, 0);

    // 100 bet, 13 s: blank, blank, then a win; the second blank is returned.
    e->Entry(2) = Allot{118, 300, 3, 0, 0, 0};
    EXPECT_EQ(e->GetAllot(0, 13.0F, count), Allot{});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(e->m_nIndex, 2);
    EXPECT_EQ(e->GetAllot(0, 6.0F, count).nPoint, 300);

    // 200 bet, 6 s: a win is taken at once and half the step waits for the next spin,
    // which then walks three blanks.
    e->m_Info.m_nBet = 200;
    e->m_nMoveProb = 0;
    e->Entry(10) = Allot{118, 300, 3, 0, 0, 0};
    e->m_nIndex = 10;
    EXPECT_EQ(e->GetAllot(0, 6.0F, count).nPoint, 300);
    EXPECT_EQ(e->m_nMoveProb, 100);
    EXPECT_EQ(e->m_nIndex, 11);
    EXPECT_EQ(e->GetAllot(0, 6.0F, count), Allot{});
    EXPECT_EQ(e->m_nIndex, 14);
    EXPECT_EQ(count, 1);

    // A thunder or fake-preview mark stops the walk even on a blank.
    e->m_Info.m_nBet = 100;
    e->m_nMoveProb = 0;
    e->Entry(16).nThunder = 1;
    e->Entry(18).nFakePrev = 2;
    EXPECT_EQ(e->GetAllot(0, 40.0F, count).nThunder, 1);
    EXPECT_EQ(e->m_nIndex, 17);
    EXPECT_EQ(e->GetAllot(0, 40.0F, count).nFakePrev, 2);
    EXPECT_EQ(count, 2);
}

TEST(GetAllot, FiftyBetHalvesBigWinsInPlaceAndSwapsBigLowWins) {
    Seeded e = BlankSchedule(10);
    e->m_Info.m_nBet = 50;
    e->Entry(0) = Allot{8, 10000, 1, 0, 0, 0};
    e->Entry(1) = Allot{106, 10000, 4, 0, 1, 0};
    int count = 0;
    Allot r = e->GetAllot(0, 6.0F, count);
    EXPECT_TRUE(e->m_bEvent);
    EXPECT_EQ(e->Entry(0).nPoint, 5000);  // the schedule's record itself
    EXPECT_EQ(e->m_Info.m_nBingoMoney, 5000);
    Payments p = PayOut(*e);
    ASSERT_EQ(p.firsts.size(), 1U);
    EXPECT_EQ(p.firsts[0].nPoint, 10000);  // shows four stars; the line pays half
    EXPECT_TRUE(p.halved[0]);
    EXPECT_EQ(p.paid, 5000);
    EXPECT_EQ(e->m_Info.m_nBingoMoney, 0);
    EXPECT_FALSE(e->m_bEvent);

    r = e->GetAllot(0, 6.0F, count);
    EXPECT_GE(r.nType, 100);
    EXPECT_LE(std::abs(r.nPoint - 5000), 1000);
    EXPECT_EQ(r.nThunder, 0);
    EXPECT_EQ(e->Entry(1).nPoint, 10000);
}

// A win that balancing put into three slots: one pool record, one type-7 star win of 20000.
Table ThreeSlotStarTable() {
    Table t;
    t.m_nTotal = 1;
    t.m_nForceMoney = 1;
    t.m_nForcePer = 0;
    t.m_nForceProb = 600;  // 60000 over 100 entries: the one win, three times
    t.m_nThunderMoney = 1;
    t.m_nThunderCount = 0;
    t.m_nNightMoney = 1;
    t.m_nTurtleMoney = 1;
    t.m_nTurtleCount = 1;
    t.m_nJellyfishMoney = 1;
    t.m_nJeelyfishCount = 1;
    t.m_nSetting[6][0] = 1;
    t.m_nSetting[6][5] = 1;
    return t;
}

// At the 50 bet each slot of a shared record is the same win, halved once: every one of its
// sequences pays what it owes, and nothing owed ever goes below zero.
TEST(GetAllot, FiftyBetHalvesASharedRecordOnce) {
    Main::SetLogging(false);
    Seeded e({ThreeSlotStarTable()}, 0, 3);
    e->Make();
    e->m_Info.m_nBet = 50;
    ASSERT_EQ(e->m_listBigBingo.size(), 1U);
    const std::uint32_t record = e->m_listBigBingo[0];
    int slots = 0;
    for (int i = 0; i < e->ScheduleLength(); ++i) slots += e->m_listAllot[static_cast<std::size_t>(i)] == record;
    ASSERT_EQ(slots, 3);

    std::vector<std::int64_t> paidPerWin;
    std::int32_t lowest = 0;
    int count = 0;
    for (int spin = 0; spin < 400 && e->Builds() == 1; ++spin) {
        const Allot r = e->GetAllot(0, 6.0F, count);
        if (!e->m_bEvent && r.nType == 0) continue;
        ASSERT_EQ(e->m_Info.m_nBingoMoney, 10000);  // half the star win's 20000
        std::int64_t paid = e->m_bHalf ? r.nPoint / 2 : r.nPoint;
        lowest = std::min(lowest, e->m_Info.m_nBingoMoney);
        Payments rest = PayOut(*e);
        paid += rest.paid;
        lowest = std::min(lowest, e->m_Info.m_nBingoMoney);
        paidPerWin.push_back(paid);
        EXPECT_EQ(e->m_Records[record].nPoint, 10000);  // the record every slot stands for
    }
    Main::SetLogging(true);
    EXPECT_EQ(paidPerWin, (std::vector<std::int64_t>{10000, 10000, 10000}));
    EXPECT_EQ(lowest, 0);
}

// Whether a win's star and target hands pay half is decided when the win begins: a bet changed
// between its hits (possible once the operator has paid out) changes none of its payments.
TEST(WinSequence, ABetChangedMidWinKeepsItsHalfPayDecision) {
    struct Case {
        int drawnAt, switchedTo;
        std::int64_t owed;
    };
    Main::SetLogging(false);
    for (Case c : {Case{100, 50, 60000}, Case{50, 100, 30000}, Case{100, 100, 60000}, Case{50, 50, 30000}}) {
        SCOPED_TRACE(::testing::Message() << c.drawnAt << " -> " << c.switchedTo);
        Seeded e = BlankSchedule(10);
        e->m_Info.m_nBet = c.drawnAt;
        e->Entry(0) = Allot{7, 20000, 3, 1, 0, 0};  // three star hits, no lead-in
        int count = 0;
        Allot r = e->GetAllot(0, 6.0F, count);
        ASSERT_EQ(r.nType, 7);
        std::int64_t paid = e->m_bHalf ? r.nPoint / 2 : r.nPoint;
        EXPECT_EQ(e->m_Info.m_nBingoMoney + paid, c.owed);
        e->ChangeBet(c.switchedTo);
        Payments rest = PayOut(*e);
        paid += rest.paid;
        EXPECT_FALSE(e->m_bEvent);
        EXPECT_EQ(paid, c.owed);
        EXPECT_EQ(e->m_Info.m_nBingoMoney, 0);
        ASSERT_EQ(rest.halved.size(), 2U);
        for (bool h : rest.halved) EXPECT_EQ(h, c.drawnAt == 50);
    }
    Main::SetLogging(true);
}

// A payout piece the reels could not show is handed out again later in the same win, also
// when it was the win's last payment; the win pays its points exactly, and only what this
// spin was handed can come back.
TEST(WinSequence, APieceTheReelsCouldNotShowIsPaidLater) {
    enum class Fail { NONE, FIRST_PIECE, LAST_PIECE, EVERY_PIECE_ONCE, MORE_THAN_HANDED, FIRST_PAYMENT };
    Main::SetLogging(false);
    for (Fail fail : {Fail::NONE, Fail::FIRST_PIECE, Fail::LAST_PIECE, Fail::EVERY_PIECE_ONCE, Fail::MORE_THAN_HANDED,
                      Fail::FIRST_PAYMENT}) {
        SCOPED_TRACE(static_cast<int>(fail));
        Seeded e = BlankSchedule(1, 13);
        e->SetEvent(ProbManage::GetAllot(5, 2, 1));  // two seven hits of 50000: 20000 and pieces of 30000 each
        const std::int64_t owed = e->m_Info.m_nBingoMoney;
        ASSERT_EQ(owed, 100000);
        std::int64_t paid = 0;
        int pieces = 0, returned = 0;
        int count = 0;
        for (int spin = 0; spin < 2000 && e->m_bEvent; ++spin) {
            const Allot r = e->GetAllot(0, 6.0F, count);
            const bool piece = r.nType == 0 && r.nPoint > 0;
            const bool last = !e->m_bEvent;
            int unshown = 0;
            if (piece) {
                ++pieces;
                if ((fail == Fail::FIRST_PIECE && pieces == 1) || (fail == Fail::LAST_PIECE && last && returned == 0) ||
                    (fail == Fail::EVERY_PIECE_ONCE && pieces % 2 == 1))
                    unshown = r.nPoint;
            }
            // More than this spin's piece, or anything of a first payment (a hand is always
            // shown), comes back as nothing.
            const std::int32_t before = e->m_Info.m_nBingoMoney;
            if (fail == Fail::MORE_THAN_HANDED && piece) e->ReturnBingoMoney(r.nPoint + 500);
            if (fail == Fail::FIRST_PAYMENT && r.nType != 0) e->ReturnBingoMoney(r.nPoint);
            EXPECT_EQ(e->m_Info.m_nBingoMoney, before);
            if (unshown > 0) {
                e->ReturnBingoMoney(unshown);
                e->ReturnBingoMoney(unshown);  // a second call for the same spin is ignored
                ++returned;
                EXPECT_TRUE(e->m_bEvent);
                EXPECT_EQ(e->m_listBingoMoney.front(), unshown);
                EXPECT_TRUE(e->m_listRepeatTurn.empty());
            }
            paid += (e->m_bHalf ? r.nPoint / 2 : r.nPoint) - unshown;
            e->ProcPrev();
            e->GetBingoNight(0);
            e->GetPrevInBingo();
        }
        EXPECT_FALSE(e->m_bEvent);
        EXPECT_EQ(paid, owed);
        EXPECT_EQ(e->m_Info.m_nBingoMoney, 0);
        EXPECT_FALSE(e->m_listRepeatTurn.empty());  // the teasers after the win come once it is paid
        if (fail == Fail::NONE || fail == Fail::MORE_THAN_HANDED || fail == Fail::FIRST_PAYMENT) {
            EXPECT_EQ(returned, 0);
        } else {
            EXPECT_GE(returned, 1);
        }
    }
    Main::SetLogging(true);
}

TEST(WinSequence, PaymentsLayOutEachHit) {
    Seeded e = BlankSchedule(1);
    e->SetBingoMoney(ProbManage::GetAllot(3, 2, 0));
    EXPECT_EQ(e->m_Info.m_nBingoMoney, 200000);
    std::vector<int> money(e->m_listBingoMoney.begin(), e->m_listBingoMoney.end());
    auto marker = std::find(money.begin(), money.end(), 0);
    ASSERT_NE(marker, money.end());
    std::vector<int> hit1(money.begin(), marker), hit2(marker + 1, money.end());
    for (auto* hit : {&hit1, &hit2}) {
        ASSERT_FALSE(hit->empty());
        EXPECT_EQ(hit->front(), 20000);
        EXPECT_EQ(std::accumulate(hit->begin() + 1, hit->end(), 0), 80000);
        EXPECT_LT(static_cast<int>(hit->size()) - 1, 39);
    }

    e->SetBingoMoney(ProbManage::GetAllot(7, 3, 0));
    EXPECT_EQ(std::vector<int>(e->m_listBingoMoney.begin(), e->m_listBingoMoney.end()),
              (std::vector<int>{20000, 0, 20000, 0, 20000}));
    EXPECT_TRUE(e->m_listBingoTurn.empty());
    e->SetBingoTurn();
    EXPECT_GE(e->m_nBingoTurn, 3);
    EXPECT_LE(e->m_nBingoTurn, 5);
}

// Every big win, every hit count, both bets that matter: the payments add up to the win.
TEST(WinSequence, EveryWinPaysExactlyItsPoints) {
    Main::SetLogging(false);
    Seeded e = BlankSchedule(1, 5);
    for (int bet : {100, 50}) {
        for (int type = 1; type <= 10; ++type) {
            for (int hits = 1; hits <= 5; ++hits) {
                for (int surp : {0, 1}) {
                    SCOPED_TRACE(::testing::Message() << "bet " << bet << " type " << type << " hits " << hits);
                    e->m_Info.m_nBet = bet;
                    Allot a = ProbManage::GetAllot(type, hits, surp);
                    if (bet == 50) a.nPoint /= 2;
                    e->SetEvent(a);
                    EXPECT_EQ(e->m_listPrev.empty(), surp == 1);
                    const std::int64_t owed = e->m_Info.m_nBingoMoney;
                    Payments p = PayOut(*e);
                    ASSERT_FALSE(e->m_bEvent);
                    EXPECT_EQ(p.paid, owed);
                    EXPECT_EQ(e->m_Info.m_nBingoMoney, 0);
                    ASSERT_EQ(p.firsts.size(), static_cast<std::size_t>(hits));
                    for (std::size_t h = 0; h < p.firsts.size(); ++h) {
                        EXPECT_EQ(p.firsts[h].nType, type);
                        EXPECT_EQ(p.forcedNight[h], surp == 0);
                    }
                    EXPECT_FALSE(e->m_listRepeatTurn.empty());
                    e->m_listRepeatTurn.clear();
                }
            }
        }
    }
    Main::SetLogging(true);
}

// What a spin of a running win leaves behind that a later spin reads (the flags GetAllot clears
// at every spin's start aside), and where the random source stands.
void ExpectSameWinState(ProbManage& a, ProbManage& b, RandomSource& ra, RandomSource& rb) {
    EXPECT_EQ(a.m_bEvent, b.m_bEvent);
    EXPECT_EQ(a.m_bBeginBingo, b.m_bBeginBingo);
    EXPECT_EQ(a.m_bRepeat, b.m_bRepeat);
    EXPECT_EQ(a.m_nBingoTurn, b.m_nBingoTurn);
    EXPECT_EQ(a.m_nBingoGiveTurnCount, b.m_nBingoGiveTurnCount);
    EXPECT_EQ(a.m_nBingoNightTurn, b.m_nBingoNightTurn);
    EXPECT_EQ(a.m_nBingoInPrevTurn, b.m_nBingoInPrevTurn);
    EXPECT_EQ(a.m_nBingoInPrevTurtleJellyFishTurn, b.m_nBingoInPrevTurtleJellyFishTurn);
    EXPECT_EQ(a.m_PrevInBingo.nPrev, b.m_PrevInBingo.nPrev);
    EXPECT_EQ(a.m_nPrevListIndex, b.m_nPrevListIndex);
    EXPECT_EQ(a.m_nPrevTurn, b.m_nPrevTurn);
    EXPECT_EQ(a.m_Info.m_nBingoMoney, b.m_Info.m_nBingoMoney);
    EXPECT_TRUE(a.m_listBingoMoney == b.m_listBingoMoney);
    EXPECT_TRUE(a.m_listBingoTurn == b.m_listBingoTurn);
    EXPECT_TRUE(a.m_listRepeatTurn == b.m_listRepeatTurn);
    EXPECT_TRUE(a.m_listPrev == b.m_listPrev && a.m_listTurn == b.m_listTurn);
    EXPECT_TRUE(a.m_listPrevInBingoTurn == b.m_listPrevInBingoTurn);
    Rng na = ra.Shared();
    Rng nb = rb.Shared();
    EXPECT_EQ(na.NextU32(), nb.NextU32()) << "the random source has moved on differently";
}

// The countdown between a win's payments, played in runs by StepCountdown, against the same
// spins played one by one as the spin controller plays them: every win type and hit count,
// with and without a lead-in, at both pay rules, in runs of every length. The same state, the
// same draws, and the same night answers, in order.
TEST(WinSequence, TheCountdownInRunsIsTheSpinsOneByOne) {
    Main::SetLogging(false);
    Seeded a = BlankSchedule(1, 5);
    Seeded b = BlankSchedule(1, 5);
    std::int64_t stepped = 0, inRepeat = 0;
    std::vector<int> nightsSeen;
    for (int run : {1, 3, 1000}) {
        for (int bet : {100, 50}) {
            for (int type = 1; type <= 10; ++type) {
                for (int hits = 1; hits <= 5; ++hits) {
                    for (int surp : {0, 1}) {
                        SCOPED_TRACE(::testing::Message() << "runs of " << run << ", bet " << bet << " type " << type
                                                          << " hits " << hits << " surprise " << surp);
                        Allot win = ProbManage::GetAllot(type, hits, surp);
                        if (bet == 50) win.nPoint /= 2;
                        for (ProbManage* e : {a.prob.get(), b.prob.get()}) {
                            e->m_Info.m_nBet = bet;
                            e->SetEvent(win);
                        }
                        auto spin = [](ProbManage& e) {
                            int count = 0;
                            e.GetAllot(0, 6.0F, count);
                            e.ProcPrev();
                            const int night = e.GetBingoNight(0);
                            e.GetPrevInBingo();
                            return night;
                        };
                        for (int guard = 0; a->m_bEvent && guard < 20000; ++guard) {
                            const bool counting = a->m_nBingoTurn > 0 && a->m_listPrev.empty() && a->m_listTurn.empty() &&
                                                  a->m_nPrevTurn <= 0 && !a->m_listBingoMoney.empty();
                            if (!counting) {
                                EXPECT_EQ(a->StepCountdown(run, [](int) { ADD_FAILURE() << "no countdown runs"; }), 0);
                                spin(*a);
                                spin(*b);
                            } else {
                                const bool repeat = a->m_bRepeat;
                                std::vector<int> heard;
                                const int n = a->StepCountdown(run, [&heard](int night) { heard.push_back(night); });
                                ASSERT_GE(n, 1);
                                ASSERT_LE(n, run);
                                std::vector<int> said;
                                for (int i = 0; i < n; ++i)
                                    if (const int night = spin(*b); night != 0) said.push_back(night);
                                ASSERT_EQ(heard, said);
                                stepped += n;
                                if (repeat) inRepeat += n;
                                nightsSeen.insert(nightsSeen.end(), heard.begin(), heard.end());
                            }
                            ExpectSameWinState(*a, *b, *a.random, *b.random);
                            if (::testing::Test::HasFailure()) return;
                        }
                        ASSERT_FALSE(a->m_bEvent);
                        a->m_listRepeatTurn.clear();
                        b->m_listRepeatTurn.clear();
                    }
                }
            }
        }
    }
    Main::SetLogging(true);
    // The runs met every kind of night answer, and the countdown between two hits.
    for (int night : {1, 100, 101}) EXPECT_NE(std::count(nightsSeen.begin(), nightsSeen.end(), night), 0) << night;
    EXPECT_GT(inRepeat, 0);
    EXPECT_GT(stepped, 10000);
}

TEST(WinSequence, TeaserLayoutsFollowTheWin) {
    Seeded e = BlankSchedule(1);
    for (int i = 0; i < 50; ++i) {
        e->SetRepeatTurn();
        std::vector<int> list(e->m_listRepeatTurn.begin(), e->m_listRepeatTurn.end());
        int runs = 0, zeros = 0;
        for (int v : list) {
            if (v == 0) {
                ++zeros;
                continue;
            }
            EXPECT_EQ(v, 2);
            EXPECT_GE(zeros, 5);
            EXPECT_LE(zeros, 15);
            zeros = 0;
            ++runs;
        }
        EXPECT_EQ(zeros, 0);
        EXPECT_GE(runs, 1);
        EXPECT_LE(runs, 3);
        int seen = 0;
        for (std::size_t k = 0; k < list.size(); ++k) seen += e->ProcRepeatPrev() == 2;
        EXPECT_EQ(seen, runs);
        EXPECT_EQ(e->ProcRepeatPrev(), 0);
    }
}

// The last entry is a big win: taking it rebuilds the schedule under the running win, which
// must go on paying the old record; the store does not grow from rebuild to rebuild. At the 50
// bet the win taken is a copy of the record, halved alone: no pool record is marked halved by it
// (the copy lies outside the store, and the debug build checks every pointer pair).
TEST(WinSequence, ARebuildUnderARunningWinLeavesNothingDangling) {
    Main::SetLogging(false);
    for (const int bet : {100, 50}) {
        SCOPED_TRACE(bet);
        Seeded e({RealisticTable()}, 0, 21);
        e->Make();
        e->m_Info.m_nBet = bet;
        const int last = e->ScheduleLength() - 1;
        e->Entry(last) = Allot{2, 250000, 3, 0, 0, 0};
        e->m_nIndex = last;
        const auto capacity = e->m_Records.capacity();
        int count = 0;
        e->GetAllot(0, 6.0F, count);
        EXPECT_EQ(e->m_nIndex, 0);
        EXPECT_TRUE(e->m_bEvent);
        const int point = bet == 50 ? 125000 : 250000;
        EXPECT_EQ(e->m_stCurAllot, (Allot{2, point, 3, 0, 0, 0}));
        Payments p = PayOut(*e);
        EXPECT_EQ(p.paid, 3 * point);
        for (int rebuild = 0; rebuild < 3; ++rebuild) {
            e->ProcMove(e->ScheduleLength());
            EXPECT_EQ(e->m_Records.capacity(), capacity);
        }
    }
    Main::SetLogging(true);
}

TEST(WinSequence, NextTableIsTakenWhenTheScheduleIsUsedUp) {
    Table small = RealisticTable();
    small.m_nTotal = 10;
    Seeded e({RealisticTable(), small}, 0, 4);
    Main::SetLogging(false);
    e->Make();
    e->m_Info.m_nNextIndex = 1;
    e->ProcMove(e->ScheduleLength() - 1);
    int count = 0;
    e->GetAllot(0, 6.0F, count);
    Main::SetLogging(true);
    EXPECT_EQ(e->m_Info.m_nFileIndex, 1);
    EXPECT_EQ(e->m_Info.m_nNextIndex, -1);
    EXPECT_EQ(e->ScheduleLength(), 1000);
}

TEST(DeveloperMoves, MoveToTheNextWinOrThunder) {
    Seeded e = BlankSchedule(10);
    e->Entry(5) = Allot{0, 0, 0, 0, 1, 0};
    e->Entry(7) = Allot{118, 300, 3, 0, 0, 0};
    e->Entry(9) = Allot{100, 3000, 3, 0, 1, 0};
    e->MoveToBingo(1);
    EXPECT_EQ(e->m_nIndex, 7);
    e->MoveToBingo(2);
    EXPECT_EQ(e->m_nIndex, 9);
    e->MoveToBingo(2);
    EXPECT_EQ(e->m_nIndex, 9);
    e->ProcMove(-100);
    EXPECT_EQ(e->m_nIndex, 0);
}

// One seeded run of a few thousand spins, driven like the controller drives it. Any change
// to the order of the random draws shows up here.
TEST(GoldenRun, SeededWalkIsPinned) {
    Table t;
    t.m_nTotal = 20;
    t.m_nForceMoney = 10;
    t.m_nForcePer = 40;
    t.m_nForceProb = 95;
    t.m_nThunderMoney = 5;
    t.m_nThunderCount = 5;
    t.m_nNightMoney = 5;
    t.m_nTurtleMoney = 10;
    t.m_nTurtleCount = 4;
    t.m_nJellyfishMoney = 10;
    t.m_nJeelyfishCount = 2;
    const int wins[10] = {0, 1, 1, 1, 1, 2, 3, 4, 6, 8};
    for (int r = 0; r < 10; ++r) {
        t.m_nSetting[r][0] = 6;
        t.m_nSetting[r][1] = 3;
        t.m_nSetting[r][4] = 1;
        t.m_nSetting[r][5] = wins[r];
    }
    t.m_nLowSetting[0][1] = 20;
    t.m_nLowSetting[1][0] = 5;
    t.m_nLowSetting[8][3] = 300;
    t.m_nLowMung[1][3] = 150;

    Main::SetLogging(false);
    Seeded e({t}, 0, 20261222);
    e->Make();
    std::uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](std::int64_t v) {
        hash ^= static_cast<std::uint64_t>(v);
        hash *= 1099511628211ULL;
    };
    int events = 0, rebuilds = 0, previews = 0;
    float time = 0;
    for (int spin = 0; spin < 4000; ++spin) {
        if (spin == 2500) e->m_Info.m_nBet = 200;
        time += static_cast<float>(4 + spin % 5 * 2);
        const bool wasEvent = e->m_bEvent;
        const int before = e->m_nIndex;
        int count = 0;
        const Allot r = e->GetAllot(0, time, count);
        time -= 6.0F * static_cast<float>(count);
        if (e->m_nIndex < before) ++rebuilds;
        if (!wasEvent && e->m_bEvent) ++events;
        for (std::int64_t v : {r.nType, r.nPoint, r.nAllot, r.nSurp, r.nThunder, r.nFakePrev}) mix(v);
        mix(count);
        mix(e->m_bForceNight * 4 + e->m_bHalf * 2 + e->m_bEnableMissile);
        if (!e->m_bEvent) mix(e->ProcBGChange());
        const int prev = e->ProcPrev();
        mix(prev);
        if (prev == -1) {
            mix(e->GetBingoNight(spin % 7 == 0));
            const int inBingo = e->GetPrevInBingo();
            mix(inBingo);
            previews += inBingo != -1;
        } else {
            ++previews;
        }
        if (r.nType <= 0) mix(e->ProcRepeatPrev());
        mix(e->IsBingoClose());
    }
    Main::SetLogging(true);
    EXPECT_GE(events, 5);
    EXPECT_GE(rebuilds, 1);
    EXPECT_GE(previews, 10);
    EXPECT_EQ(hash, 11992259700089962848ULL) << "events " << events << " rebuilds " << rebuilds << " previews " << previews;
}

}  // namespace
}  // namespace coral
