// One seeded session of the machine (a running win's remainder paid at the start, the demo table
// chosen, an insertion, automatic play through wins, thunder and the submarine, a pay-out, the
// bet changed to 50, another insertion, three half spins, a pay-out that keeps the half-played
// unit) is stopped before every system call of every save it makes, and quit at chosen frames.
// Each stop is started again on the disk it left, and the start lets a spin it finds on the
// reels land and pay. Then: the record parses and its books balance (credit in - played - paid
// out = credit left, with the half unit; winnings - gift paid out = gift), the money is what the
// record held at the stop, nothing the cabinet had shown is lost, every charged spin is in the
// recall, and a start after that has nothing left to write.
//
// ./test runs a sample of the stops; CORAL_SWEEP_ALL=1 runs every one of them.
#include <cerrno>
#include <cstdlib>
#include <numeric>
#include <set>

#include "CabinetFixture.h"

namespace coral::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

constexpr std::uint64_t SEED = 7;
constexpr int START_GIFT = 1000;
constexpr int START_BINGO = 500;
constexpr int PLAY_FRAMES = 30 * 150;  // automatic play, at 30 frames a second

// What the player had seen when the stop came: the frame before it was the last one drawn.
// Paid out counts with what is still in the machine: a pay-out is no loss.
struct Shown {
    std::int64_t nOwed = 0;           // the gift, a win on the cabinet not counted yet, gift paid out
    std::int64_t nCreditHalves = 0;   // credit, and credit paid out
};

struct StopPoint {
    std::string what;
    Files files;
    Shown shown;
};

Shown ShownBy(const Cabinet& c) {
    const ReelManage& g = *c.game;
    Shown s;
    const Ledger::Meters& m = g.m_Ledger.Get().stMeters;
    s.nOwed = g.m_Prob.m_Info.m_nGift + m.nGiftOut;
    if (g.m_State == STATE::REWARD || g.m_State == STATE::CALC) s.nOwed += std::max(g.m_nResultPoint, 0);
    s.nCreditHalves = std::int64_t{g.m_Prob.m_nCredit} * 2 - g.m_Prob.m_nUseBet / 50 + m.nCreditOut * 2;
    return s;
}

// The points a record owes the player (its gift, the running win's remainder, the spin on the
// reels) and those it has paid out.
std::int64_t OwedBy(const Ledger::State& s) {
    return std::int64_t{s.nGift} + s.nBingo + (s.stReels ? s.stReels->Pays() : 0) + s.stMeters.nGiftOut;
}
std::int64_t CreditBy(const Ledger::State& s) { return s.CreditHalves() + s.stMeters.nCreditOut * 2; }

void Restore(const TempDir& dir, const Files& files) {
    for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
    for (const auto& [name, text] : files) dir.Put(name, text);
}

class CrashSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            Cabinet c(base.Path());
            ASSERT_TRUE(c.Up());
            Ledger::State s = c.game->m_Ledger.Get();
            s.nGift = START_GIFT;
            s.nBingo = START_BINGO;
            s.stMeters.nWon = START_GIFT;
            ASSERT_TRUE(c.game->m_Ledger.CommitNow(s));
        }
        start = base.Snapshot();
    }

    // The session; `frame` runs one frame and answers false to end the story there.
    static void Story(Cabinet& c, const std::function<bool()>& frame) {
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                if (!frame()) return false;
            return true;
        };
        auto toIdle = [&] {
            for (int i = 0; i < 30 * 400 && c.game->IsPlay(); ++i)
                if (!frame()) return false;
            return true;
        };
        c.game->m_Prob.SetProbIndex(0, 3);  // the demo table
        // A few entries ahead, a low win that comes with thunder and the submarine, and later a
        // big win paid out over many spins.
        ProbManage& prob = c.game->m_Prob;
        ProbManage::Allot low = prob.GetCloseLowAllot(400);
        low.nThunder = 1;
        prob.Entry(prob.m_nIndex + 2) = low;
        prob.Entry(prob.m_nIndex + 6) = ProbManage::GetAllot(5, 2, 0);
        c.game->ProcInsert();
        c.game->m_bPlay = true;
        if (!run(PLAY_FRAMES)) return;
        c.game->m_bPlay = false;
        if (!toIdle()) return;
        c.menu->OnMenu(0);
        c.menu->OnMenu(2);  // pay out
        c.menu->OnPayOut(0);
        c.menu->OnMenu(3);  // bet 50 on the emptied machine
        c.menu->OnMenu(0);
        c.game->ProcInsert();
        for (int spin = 0; spin < 3; ++spin) {
            c.game->Begin();
            if (!toIdle()) return;
        }
        c.menu->OnMenu(0);
        c.menu->OnMenu(2);  // the unit half played stays for its second half
        c.menu->OnPayOut(0);
        c.menu->OnMenu(0);
        run(2);
    }

    std::vector<StopPoint> Record() {
        TempDir dir;
        Restore(dir, start);
        std::vector<StopPoint> points;
        Shown shown;
        CutOps ops;
        ops.onStep = [&](const std::string& what) { points.push_back({what, dir.Snapshot(), shown}); };
        Cabinet c(dir.Path(), ops, SEED);
        EXPECT_TRUE(c.Up());
        if (!c.Up()) return {};
        c.dt = 1.0F / 30.0F;
        shown = ShownBy(c);
        Story(c, [&] {
            c.Tick();
            shown = ShownBy(c);
            return true;
        });
        stats = c.game->Stats();
        return points;
    }

    // The start after a stop, checked; the spin it finds on the reels is let finish.
    void CheckStart(const Files& files, const Shown& shown, const std::string& where) {
        TempDir dir;
        Restore(dir, files);
        const auto ledger = dir.Get(Ledger::LEDGER_FILE);
        ASSERT_TRUE(ledger.has_value()) << where;
        Ledger::State atStop;
        ASSERT_NO_THROW(atStop = Ledger::Parse(*ledger)) << where;
        {
            Cabinet c(dir.Path(), FileOps::Posix(), SEED + 1);
            ASSERT_TRUE(c.Up()) << where;
            c.dt = 1.0F / 30.0F;
            c.RunToIdle();
            const Ledger::State& s = c.game->m_Ledger.Get();
            EXPECT_TRUE(s.Balanced()) << where;
            EXPECT_FALSE(s.stReels.has_value()) << where;
            EXPECT_EQ(s.nBingo, 0) << where;
            EXPECT_EQ(OwedBy(s), OwedBy(atStop)) << where << ": money lost or made by the start";
            EXPECT_GE(OwedBy(s), shown.nOwed) << where << ": less than the cabinet showed\n" << Main::LogText();
            EXPECT_EQ(CreditBy(s), CreditBy(atStop)) << where;
            // Credit that left the cabinet before a frame showed it went to the spin recorded
            // with it, which the start has just finished.
            const std::int64_t charged = atStop.stReels ? atStop.stReels->nBet / 50 : 0;
            EXPECT_GE(CreditBy(s) + charged, shown.nCreditHalves) << where << ": credit the player saw is gone";
            EXPECT_EQ(c.Gift(), s.nGift) << where;
            EXPECT_EQ(c.game->m_Prob.m_nCredit, s.nCredit) << where;
            EXPECT_EQ(Main::LogText().find("check :"), std::string::npos) << where << "\n" << Main::LogText();
            // Every charged spin has its line, with its layout.
            std::int64_t halves = 0;
            for (const Ledger::Spin& line : s.listRecall)
                if (line.nType != Ledger::PAID_AT_START) halves += line.nBet / 50;
            EXPECT_EQ(halves, s.stMeters.nPlayedHalves) << where;
            EXPECT_EQ(*dir.Get("info.dat"), Ledger::InfoText(s)) << where;
            EXPECT_EQ(*dir.Get("credit.dat"), Ledger::CreditText(s)) << where;
            EXPECT_EQ(*dir.Get("menu.json"), Ledger::MenuText(s)) << where;
        }
        CutOps again;
        Cabinet c(dir.Path(), again);
        EXPECT_EQ(again.Calls(), 0) << where << ", a second start wrote " << (again.Log().empty() ? "" : again.Log()[0]);
    }

    // Stops that leave the next start the same disk (they differ only in a temporary file,
    // which nothing reads) are one stop.
    static std::vector<const StopPoint*> Distinct(const std::vector<StopPoint>& points) {
        std::set<Files> seen;
        std::vector<const StopPoint*> out;
        for (const StopPoint& p : points) {
            Files saved;
            for (const auto& f : p.files)
                if (!f.first.ends_with(".tmp")) saved.push_back(f);
            if (seen.insert(saved).second) out.push_back(&p);
        }
        return out;
    }

    static bool All() {
        const char* all = std::getenv("CORAL_SWEEP_ALL");
        return all != nullptr && std::string(all) == "1";
    }

    TempDir base;
    Files start;
    ReelManage::SpinStats stats;
};

TEST_F(CrashSweepTest, AStopBeforeAnySystemCallOfAnySaveLosesNothingAndMakesNothing) {
    const auto points = Record();
    ASSERT_FALSE(points.empty());
    // The story has what it is for: wins, a thunder strike and a submarine among them.
    EXPECT_GT(stats.points_paid, 0);
    EXPECT_GT(stats.thunder_respins + stats.submarine_respins, 0);
    const auto distinct = Distinct(points);
    std::cout << "[ sweep    ] " << points.size() << " stops, " << distinct.size() << " distinct, "
              << stats.spins << " spins, " << stats.thunder_respins << " thunder, " << stats.submarine_respins
              << " submarine\n";
    // The sample: the first steps (the start's payment, the table, the insertion), an even
    // spread over the play, and every step of the end (pay-outs, the bet change, the half spins).
    const std::size_t every = All() ? 1 : std::max<std::size_t>(1, distinct.size() / 20);
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (i >= 8 && i + 24 < distinct.size() && i % every != 0) continue;
        CheckStart(distinct[i]->files, distinct[i]->shown, "stopped before " + distinct[i]->what + " (stop " + std::to_string(i) + ")");
        if (HasFailure()) {
            for (const auto& [name, text] : distinct[i]->files) std::cout << "--- " << name << "\n" << text.substr(0, 600) << "\n";
            return;
        }
    }
}

// The window's close at chosen frames of the same session: the quit writes what is on its way
// and ends; the next start finishes the rest.
TEST_F(CrashSweepTest, AQuitAtAnyFrameLosesNothingAndMakesNothing) {
    const std::vector<int> frames = All() ? std::vector<int>{5, 40, 90, 150, 260, 400, 610, 900, 1300, 2000, 3100, 4400}
                                          : std::vector<int>{40, 260, 1300};
    for (const int at : frames) {
        TempDir dir;
        Restore(dir, start);
        Shown shown;
        {
            Cabinet c(dir.Path(), FileOps::Posix(), SEED);
            ASSERT_TRUE(c.Up());
            c.dt = 1.0F / 30.0F;
            int frame = 0;
            Story(c, [&] {
                c.Tick();
                shown = ShownBy(c);
                return ++frame < at;
            });
            c.game->SettleBeforeQuit();
        }
        CheckStart(dir.Snapshot(), shown, "quit at frame " + std::to_string(at));
        if (HasFailure()) return;
    }
}

// One save of the record fails (a full disk for the length of one write), at a chosen save of
// the same session: the cabinet says so while it lasts and takes nothing; the game then goes on
// by itself, or is killed right there. Either way the next start owes what the record did and
// no less than the cabinet had shown.
class FailOnce : public FileOps {
public:
    explicit FailOnce(int nth) : m_nNth(nth) {}
    int Open(const std::string& path) override {
        if (path.ends_with(std::string(Ledger::LEDGER_FILE) + ".tmp") && m_nSeen++ == m_nNth) {
            errno = ENOSPC;
            m_bFailed = true;
            return -1;
        }
        return Posix().Open(path);
    }
    bool Failed() const { return m_bFailed; }

private:
    int m_nNth;
    int m_nSeen = 0;
    bool m_bFailed = false;
};

TEST_F(CrashSweepTest, AFailedSaveAtAnyStepLosesNothingAndMakesNothing) {
    const auto points = Record();
    int saves = 0;
    for (const StopPoint& p : points)
        if (p.what.starts_with("open ") && p.what.ends_with(std::string(Ledger::LEDGER_FILE) + ".tmp")) ++saves;
    ASSERT_GT(saves, 10);
    const int every = All() ? 1 : std::max(1, saves / 5);
    for (int nth = 0; nth < saves; nth += every) {
        for (const bool killed : {false, true}) {
            const std::string where = "save " + std::to_string(nth) + " of " + std::to_string(saves) + " failed" +
                                      (killed ? ", then a kill" : ", then the game went on");
            TempDir dir;
            Restore(dir, start);
            Shown shown;
            bool silent = false;  // a frame that began failing and showed no plate
            {
                FailOnce ops(nth);
                Cabinet c(dir.Path(), ops, SEED);
                ASSERT_TRUE(c.Up());
                c.dt = 1.0F / 30.0F;
                int after = 0;
                Story(c, [&] {
                    const bool failingBefore = c.game->m_Ledger.Failing();
                    c.Tick();
                    shown = ShownBy(c);
                    if (failingBefore && c.game->m_Ledger.Failing() && !c.game->m_objNotice->ActiveSelf()) silent = true;
                    if (ops.Failed()) ++after;
                    return !(killed && ops.Failed() && after >= 2);
                });
                EXPECT_TRUE(ops.Failed()) << where;
                if (!killed) {
                    for (int i = 0; i < 30 * 5; ++i) c.Tick();
                    c.RunToIdle();
                    shown = ShownBy(c);
                    EXPECT_TRUE(c.game->CanPlay()) << where << "\n" << Main::LogText();
                    EXPECT_TRUE(c.game->m_Ledger.Get().Balanced()) << where;
                }
            }
            EXPECT_FALSE(silent) << where << ": the cabinet did not say it";
            CheckStart(dir.Snapshot(), shown, where);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace coral::test
