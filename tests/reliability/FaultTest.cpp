// Saves that fail: a full disk, a failed flush, a read-only folder, a rename that is refused, for
// each file the game writes and for all of them at once, from the middle of a session on. While
// the record cannot be written the cabinet says so, takes no credit and starts no spin; a win
// whose spin is not on disk is not shown. When the disk works again the machine goes on by
// itself; killed instead, it starts from what was on disk. Either way nothing is lost and
// nothing is made.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <thread>

#include "CabinetFixture.h"
#include "reels/CabinetHint.h"
#include "rules/Texts.h"

namespace coral::test {
namespace {

struct Fault {
    const char* name;
    FailOps::Step step;
    int error;
    const char* file;  // "" for every file
};

const Fault FAULTS[] = {
    {"full disk, ledger", FailOps::Step::Write, ENOSPC, "ledger.dat"},
    {"full disk, info.dat", FailOps::Step::Write, ENOSPC, "info.dat"},
    {"full disk, menu.json", FailOps::Step::Write, ENOSPC, "menu.json"},
    {"full disk, credit.dat", FailOps::Step::Write, ENOSPC, "credit.dat"},
    {"full disk, every file", FailOps::Step::Write, ENOSPC, ""},
    {"flush fails, ledger", FailOps::Step::Sync, EIO, "ledger.dat"},
    {"read-only folder, every file", FailOps::Step::Open, EROFS, ""},
    {"rename refused, ledger", FailOps::Step::Rename, EACCES, "ledger.dat"},
    {"rename refused, every file", FailOps::Step::Rename, EACCES, ""},
};

constexpr std::uint64_t FAULT_SEED = 7;

class FaultTest : public ::testing::TestWithParam<Fault> {};

std::int64_t Owed(const Ledger::State& s) {
    return std::int64_t{s.nGift} + s.nBingo + (s.stReels ? s.stReels->Pays() : 0);
}

TEST_P(FaultTest, WhileSavesFailTheMachineTakesNothingAndLosesNothing) {
    const Fault& f = GetParam();
    const bool ledgerFails = *f.file == '\0' || std::string(f.file) == Ledger::LEDGER_FILE;
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(std::string(f.name) + (killed ? ", then killed" : ", then the disk works again"));
        TempDir dir;
        { Cabinet first(dir.Path()); }
        FailOps ops(f.step, f.file, f.error);
        ops.bOn = false;
        Ledger::State onDisk;
        std::int64_t shown = 0;
        {
            Cabinet c(dir.Path(), ops, FAULT_SEED);
            ASSERT_TRUE(c.Up());
            c.dt = 1.0F / 30.0F;
            c.game->m_Prob.SetProbIndex(0, 3);
            c.game->ProcInsert();
            c.game->m_bPlay = true;
            for (int i = 0; i < 30 * 40; ++i) c.Tick();
            ops.bOn = true;
            // The disk fails: the spin running goes on to its end, but nothing after it starts
            // while the record cannot be kept, and the insert button takes nothing.
            for (int i = 0; i < 30 * 30; ++i) c.Tick();
            const std::int32_t credit = c.game->m_Prob.m_nCredit;
            const std::int64_t spins = c.game->Stats().spins;
            c.game->ProcInsert();
            for (int i = 0; i < 30 * 20; ++i) c.Tick();
            EXPECT_GT(ops.Failures(), 0);
            if (ledgerFails) {
                EXPECT_FALSE(c.game->CanPlay());
                EXPECT_TRUE(c.game->m_objNotice->ActiveSelf());
                EXPECT_EQ(c.game->Stats().spins, spins) << "a spin started on a disk that cannot keep it";
                EXPECT_EQ(c.game->m_Prob.m_nCredit, credit) << "credit taken on a disk that cannot keep it";
                EXPECT_NE(c.game->m_State, STATE::REWARD);
                EXPECT_NE(c.game->m_State, STATE::CALC);
                EXPECT_NE(Main::LogText().find("cannot save"), std::string::npos) << Main::LogText();
            } else {
                // A view that cannot be written costs nothing: the record holds it all.
                EXPECT_TRUE(c.game->CanPlay());
                EXPECT_GT(c.game->Stats().spins, spins);
            }
            shown = c.game->m_Prob.m_Info.m_nGift;
            onDisk = Ledger::Parse(*dir.Get(Ledger::LEDGER_FILE));
            if (!killed) {
                ops.bOn = false;
                for (int i = 0; i < 30 * 5; ++i) c.Tick();
                EXPECT_TRUE(c.game->CanPlay()) << Main::LogText();
                EXPECT_FALSE(c.game->m_objNotice->ActiveSelf());
                c.game->m_bPlay = false;
                c.RunToIdle();
                shown = c.game->m_Prob.m_Info.m_nGift;
                onDisk = Ledger::Parse(*dir.Get(Ledger::LEDGER_FILE));
                EXPECT_EQ(onDisk.nGift, shown);
                EXPECT_FALSE(onDisk.stReels.has_value());
            }
        }
        Cabinet after(dir.Path(), FileOps::Posix(), FAULT_SEED + 1);
        ASSERT_TRUE(after.Up());
        after.RunToIdle();
        const Ledger::State& s = after.game->m_Ledger.Get();
        EXPECT_TRUE(s.Balanced());
        EXPECT_EQ(Owed(s), Owed(onDisk));
        EXPECT_GE(Owed(s), shown) << Main::LogText();
        EXPECT_EQ(*dir.Get("info.dat"), Ledger::InfoText(s));
        EXPECT_EQ(*dir.Get("menu.json"), Ledger::MenuText(s));
        EXPECT_EQ(*dir.Get("credit.dat"), Ledger::CreditText(s));
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, FaultTest, ::testing::ValuesIn(FAULTS), [](const auto& param) {
    std::string n;
    for (char c : std::string(param.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

// A pay-out on a disk that cannot record it pays nothing and says so.
TEST(FaultPayOut, APayOutThatCannotBeRecordedIsRefused) {
    TempDir dir;
    FailOps ops(FailOps::Step::Write, Ledger::LEDGER_FILE, ENOSPC);
    ops.bOn = false;
    Cabinet c(dir.Path(), ops);
    ASSERT_TRUE(c.game->SetMoneyByHand(7, 1500));
    ops.bOn = true;
    c.menu->OnMenu(0);
    c.menu->OnMenu(2);
    c.menu->OnPayOut(0);
    EXPECT_EQ(c.game->m_Prob.m_nCredit, 7);
    EXPECT_EQ(c.Gift(), 1500);
    EXPECT_EQ(c.Books().m_nInfo3, 0);
    EXPECT_NE(Main::LogText().find("pay out refused"), std::string::npos);
    // The cabinet says so too, and the confirmation goes back to the menu.
    EXPECT_EQ(CabinetHint::g_Hint->Text(), std::string(Texts::Get(TXT::PAYOUT_REFUSED)));
    EXPECT_EQ(c.menu->m_State, Menu::STATE::MENU);
}

}  // namespace
}  // namespace coral::test

namespace coral::test {
namespace {

// A disk that takes its time: every flush of the record waits `delay`.
class SlowOps : public FileOps {
public:
    explicit SlowOps(std::chrono::milliseconds delay) : m_Delay(delay) {}
    bool Sync(int fd) override {
        std::this_thread::sleep_for(m_Delay);
        return Posix().Sync(fd);
    }

private:
    std::chrono::milliseconds m_Delay;
};

// With the record written on its own thread and a slow disk, the reels of a winning spin stop
// long before its step is on disk: the win waits for it, and a blank spin waits for nothing.
TEST(SlowDisk, AWinIsShownOnlyOnceItsSpinIsOnDisk) {
    TempDir dir;
    SlowOps ops(std::chrono::milliseconds(150));
    Cabinet c(dir.Path(), ops);
    ASSERT_TRUE(c.Up());
    c.game->m_Ledger.UseWriterThread(true);
    ASSERT_TRUE(c.game->SetMoneyByHand(10, 0));
    ProbManage& prob = c.game->m_Prob;
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "a winning spin" : "a blank spin");
        ProbManage::Allot a = win ? prob.GetCloseLowAllot(400) : ProbManage::Allot{};
        prob.Entry(prob.m_nIndex) = a;
        c.game->m_fPlayTime = 6.0F;
        c.game->Begin();
        const std::int64_t step = c.game->m_Ledger.Get().nStep;
        bool shownBeforeDisk = false;
        bool stoppedBeforeDisk = false;
        while (c.game->IsPlay()) {
            c.Tick();
            if (c.game->m_State == STATE::REWARD && !c.game->m_Ledger.Durable(step)) shownBeforeDisk = true;
            if (c.game->m_State == STATE::END && !c.game->m_Ledger.Durable(step)) stoppedBeforeDisk = true;
        }
        EXPECT_FALSE(shownBeforeDisk);
        EXPECT_EQ(stoppedBeforeDisk, !win) << "a blank spin need not wait";
        EXPECT_TRUE(c.game->m_Ledger.Flush());
    }
    c.game->m_Ledger.UseWriterThread(false);
}

}  // namespace
}  // namespace coral::test
