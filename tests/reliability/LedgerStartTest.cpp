// What a start makes of a folder whose record is sound but whose other files are not, or whose
// tables cannot be read; and the 50 bet's half unit across a pay-out.
#include <cctype>

#include "CabinetFixture.h"

namespace coral::test {
namespace {

// A machine with a gift, credit and books, on a sound disk.
class LedgerStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cabinet c(dir.Path());
        ASSERT_TRUE(c.Up());
        c.game->ProcInsert();
        ASSERT_TRUE(c.game->SetMoneyByHand(c.game->m_Prob.m_nCredit, 1450));
        record = c.game->m_Ledger.Get();
    }
    TempDir dir;
    Ledger::State record;
};

struct Odd {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool keptAside;  // the odd file is moved aside for the operator, not just written over
};

TEST_F(LedgerStartTest, AnInfoDatThatCannotBeReadIsWrittenAnewFromTheRecord) {
    const fs::path info = dir.Path() / "info.dat";
    const Odd odds[] = {
        {"a byte-order mark", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "\xEF\xBB\xBF" "20\n100\n0\n0\n1450\n-1\n"; }, true},
        {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << ""; }, true},
        {"version 1", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "1\n100\n0\n0\n1450\n-1\n"; }, false},
        {"a gift of 0 from an older save", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "20\n100\n0\n0\n0\n-1\n"; }, false},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, true},
        {"a link to another file", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "menu.json", p); }, true},
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.name);
        fs::remove_all(info);
        for (int n = 1; n <= 3; ++n) fs::remove_all(dir.Path() / ("info.damaged-" + std::to_string(n) + ".dat"));
        odd.make(info);
        {
            Cabinet c(dir.Path());
            ASSERT_TRUE(c.Up());
            EXPECT_EQ(c.Gift(), 1450) << Main::LogText();
            EXPECT_EQ(c.game->m_Prob.m_nCredit, record.nCredit);
            EXPECT_TRUE(c.game->CanPlay()) << c.game->WhyNotPlaying();
            EXPECT_NE(Main::LogText().find("info.dat"), std::string::npos) << "the start says what it did";
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(info)));
        EXPECT_EQ(dir.Get("info.dat"), Ledger::InfoText(record));
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.Path() / "info.damaged-1.dat")), odd.keptAside);
    }
}

// No tables, or a short table file: the machine takes no credit and starts no spin, and the
// gift it holds is never written over.
TEST_F(LedgerStartTest, WithoutItsTablesTheMachineTakesNothingAndKeepsTheGift) {
    TempDir tables;
    const auto shipped = *AssetFolder(TEST_ASSET_DIR).ReadAll(ProbManage::PROB_FILE);
    for (const std::size_t keep : {std::size_t{0}, shipped.size() / 3, std::size_t{700}}) {
        SCOPED_TRACE(keep);
        fs::remove(tables.Path() / ProbManage::PROB_FILE);
        if (keep > 0)
            std::ofstream(tables.Path() / ProbManage::PROB_FILE, std::ios::binary)
                .write(reinterpret_cast<const char*>(shipped.data()), static_cast<std::streamsize>(keep));
        {
            Cabinet c(dir.Path(), FileOps::Posix(), 3, tables.Path());
            ASSERT_TRUE(c.Up());
            EXPECT_FALSE(c.game->CanPlay());
            const std::int32_t credit = c.game->m_Prob.m_nCredit;
            c.game->ProcInsert();
            c.game->m_bPlay = true;
            for (int i = 0; i < 600; ++i) c.Tick();
            EXPECT_EQ(c.game->Stats().spins, 0);
            EXPECT_EQ(c.game->m_Prob.m_nCredit, credit);
            EXPECT_TRUE(c.game->m_objNotice->ActiveSelf());
        }
        EXPECT_EQ(Ledger::Parse(*dir.Get(Ledger::LEDGER_FILE)).nGift, 1450);
        EXPECT_EQ(dir.Get("info.dat"), Ledger::InfoText(record));
    }
}

// A damaged record is kept aside and the machine carries its money over from the files the
// record wrote last.
TEST_F(LedgerStartTest, ADamagedRecordIsKeptAsideAndTheFilesItWroteCarryTheMoney) {
    std::string text = *dir.Get(Ledger::LEDGER_FILE);
    text[text.size() / 2] ^= 0x04;
    dir.Put(Ledger::LEDGER_FILE, text);
    Cabinet c(dir.Path());
    ASSERT_TRUE(c.Up());
    EXPECT_EQ(c.Gift(), 1450);
    EXPECT_EQ(c.game->m_Prob.m_nCredit, record.nCredit);
    EXPECT_EQ(dir.Get("ledger.damaged-1.dat"), text);
    EXPECT_NE(Main::LogText().find("ledger.dat is damaged"), std::string::npos);
    EXPECT_TRUE(c.game->CanPlay());
}

// A pay-out in the middle of a unit at the 50 bet pays the whole units and keeps the half-played
// one for its second half: nothing of it is given away by a bet change after.
TEST(FiftyBet, APayOutKeepsTheUnitHalfPlayed) {
    TempDir dir;
    Cabinet c(dir.Path());
    ASSERT_TRUE(c.Up());
    c.menu->OnMenu(0);
    c.menu->OnMenu(3);  // bet 50
    c.menu->OnMenu(0);
    ASSERT_EQ(c.game->m_Prob.m_Info.m_nBet, 50);
    ASSERT_TRUE(c.game->SetMoneyByHand(3, 0));
    c.game->Begin();
    c.RunToIdle();
    ASSERT_EQ(c.game->m_Prob.m_nUseBet, 50);
    ASSERT_TRUE(c.game->SetMoneyByHand(3, 0));  // whatever it won, the gift is empty again
    c.menu->OnMenu(0);
    c.menu->OnMenu(2);
    c.menu->OnPayOut(0);
    EXPECT_EQ(c.Books().m_nInfo3, 2);
    EXPECT_EQ(c.game->m_Prob.m_nCredit, 1);
    EXPECT_EQ(c.game->m_Prob.m_nUseBet, 50);
    c.menu->OnMenu(4);  // bet 100: refused, the half unit is still in the machine
    EXPECT_EQ(c.game->m_Prob.m_Info.m_nBet, 50);
    c.menu->OnMenu(0);
    c.game->Begin();
    c.RunToIdle();
    EXPECT_EQ(c.game->m_Prob.m_nCredit, 0);
    EXPECT_EQ(c.game->m_Prob.m_nUseBet, 0);
    EXPECT_TRUE(c.game->m_Ledger.Get().Balanced());
}

}  // namespace
}  // namespace coral::test
