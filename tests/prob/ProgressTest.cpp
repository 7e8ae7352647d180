/*
 * Checks how the engine keeps money and progress: what it reads from and writes to info.dat, what
 * a spin takes from the credit, and what it reports to its host. Each test writes the file or sets
 * the fields, makes one or a few calls, then compares fields, file text, log lines and the host's
 * record. The file is six whole numbers, one per line, in the order version, bet, unpaid win,
 * table index, gift and next table. Credit is not among them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace coral {
namespace {

namespace fs = std::filesystem;

// Keeps the calls in order so a test can compare the whole booking list. In these tests type 0
// goes with money added to the gift and type 1 with an insert.
class RecordingHost : public ProbHost {
public:
    void AddValue(int type, int value) override { values.emplace_back(type, value); }
    void RefreshInfo() override { ++refreshes; }
    std::vector<std::pair<int, int>> values;
    int refreshes = 0;
};

class Progress : public ::testing::Test {
protected:
    // The folder name carries the process id and the test name, so tests running in parallel
    // processes don't share an info.dat. Clearing it first also removes what an aborted run left
    // behind.
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("coral-progress-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_Data = std::make_unique<DataFolder>(m_Dir);
        m_Engine = std::make_unique<ProbManage>(ProbManage::Services{.data = m_Data.get(), .host = &m_Host});
        Main::SetLogging(true);
        Main::ClearLog();
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    void WriteInfo(const std::string& text) {
        // Binary mode writes the bytes as given, which the line-end test needs for its \r\n.
        std::ofstream out(m_Dir / "info.dat", std::ios::binary);
        out << text;
    }
    std::string ReadInfo() const { return *m_Data->ReadText("info.dat"); }
    // The text is matched from the closing bracket of the log prefix to the line end, so asking
    // for "load 1" is not satisfied by "load 111".
    bool Logged(const std::string& line) const { return Main::LogText().find("] " + line + "\n") != std::string::npos; }
    ProbManage& E() { return *m_Engine; }

    // Three tables so that table choices can be checked.
    void GiveTables(int count) {
        // The tables are empty; only their number matters here, since it sets the range of valid
        // indexes.
        E().m_Prob.clear();
        for (int i = 0; i < count; ++i) E().m_Prob.push_back(std::make_unique<ProbManage::ProbInfo>());
        E().m_bTableComplete = true;
    }

    fs::path m_Dir;
    std::unique_ptr<DataFolder> m_Data;
    // Declared before the engine, which holds a pointer to it, so it is destroyed after the
    // engine.
    RecordingHost m_Host;
    std::unique_ptr<ProbManage> m_Engine;
};

TEST_F(Progress, RestoresSavedFieldsAndLogsEachOne) {
    WriteInfo("20\n200\n0\n3\n15000\n-1\n");
    E().m_nCredit = 9;
    E().LoadInfo();
    EXPECT_EQ(E().m_Info.m_nBet, 200);
    EXPECT_EQ(E().m_Info.m_nFileIndex, 3);
    EXPECT_EQ(E().m_Info.m_nGift, 15000);
    EXPECT_EQ(E().m_Info.m_nNextIndex, -1);
    EXPECT_EQ(E().m_nCredit, 0);
    for (const char* line : {"load 111", "load 1", "version : 20", "bet : 200", "bingo : 0", "index : 3", "gift : 15000",
                             "next : -1", "load 2"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_FALSE(Logged("first start"));
}

// Version 19 is below the current 20, so table 3 and the gift of 15000 are dropped and the file is
// rewritten at once under the new version.
TEST_F(Progress, AnOlderVersionStartsFreshButKeepsTheBet) {
    WriteInfo("19\n200\n0\n3\n15000\n-1\n");
    E().LoadInfo();
    EXPECT_TRUE(Logged("first start"));
    EXPECT_EQ(E().m_Info.m_nFileIndex, 0);
    EXPECT_EQ(E().m_Info.m_nGift, 0);
    EXPECT_EQ(E().m_Info.m_nBet, 200);
    EXPECT_EQ(E().m_Info.m_nVersion, 20);
    EXPECT_EQ(ReadInfo(), "20\n200\n0\n0\n0\n-1\n");
}

// The 12500 still owed joins the saved 1000 to make 13500. Writing 0 back to the file in the same
// load keeps the next start from paying it a second time.
TEST_F(Progress, AnUnpaidWinIsPaidIntoTheGiftAndTheFileRewritten) {
    WriteInfo("20\n100\n12500\n0\n1000\n-1\n");
    E().LoadInfo();
    EXPECT_TRUE(Logged("load 3"));
    EXPECT_EQ(E().m_Info.m_nGift, 13500);
    EXPECT_EQ(E().m_Info.m_nBingoMoney, 0);
    EXPECT_EQ(ReadInfo(), "20\n100\n0\n0\n13500\n-1\n");
    EXPECT_EQ(m_Host.values, (std::vector<std::pair<int, int>>{{0, 12500}}));
}

TEST_F(Progress, NoFileIsAFreshStartWrittenAtOnce) {
    E().LoadInfo();
    EXPECT_TRUE(Logged("first start"));
    EXPECT_FALSE(Logged("load 1"));
    EXPECT_EQ(ReadInfo(), "20\n100\n0\n0\n0\n-1\n");
}

TEST_F(Progress, UnreadableContentIsReportedAndWhatWasReadStays) {
    struct Case {
        const char* text;
        const char* message;
        int bet;  // m_nBet after the load: read if line 2 parsed
    };
    for (Case c : {Case{"20\n300\n", "loadinfo : info.dat line 3 is missing", 300},
                   Case{"20\nfifty\n0\n0\n0\n-1\n", "loadinfo : info.dat line 2 is not a whole number: \"fifty\"", 100},
                   Case{"20\n200\n0\n0\n99999999999\n-1\n", "loadinfo : info.dat line 5 does not fit in 32 bits: \"99999999999\"", 200},
                   Case{"", "loadinfo : info.dat line 1 is missing", 100},
                   Case{"20\n100 50\n0\n0\n0\n-1\n", "loadinfo : info.dat line 2 is not a whole number: \"100 50\"", 100}}) {
        SCOPED_TRACE(c.text);
        // Called by hand so that every case gets an empty folder, a new engine and an empty log;
        // otherwise one case's messages could satisfy the next.
        SetUp();
        WriteInfo(c.text);
        E().m_nCredit = 5;
        E().LoadInfo();
        EXPECT_TRUE(Logged(c.message)) << Main::LogText();
        EXPECT_TRUE(Logged("load 2"));
        EXPECT_EQ(E().m_Info.m_nBet, c.bet);
        EXPECT_EQ(E().m_nCredit, 5);  // the load stopped before credit was cleared
        EXPECT_EQ(ReadInfo(), c.text);  // nothing is lost: the file stays for the operator to look at
    }
}

TEST_F(Progress, ToleratesWindowsLineEndsAndSpaces) {
    WriteInfo("20\r\n 50\r\n0\r\n1\r\n+25\r\n2\r\n");
    E().LoadInfo();
    EXPECT_EQ(E().m_Info.m_nBet, 50);
    EXPECT_EQ(E().m_Info.m_nGift, 25);
    EXPECT_EQ(E().m_Info.m_nNextIndex, 2);
}

// One credit unit covers 100 of the bet, so 300 takes 3 units. With calc false the call only
// answers and takes nothing. Bets of 150 and 0 are refused even with 500 units, and a refusal
// leaves the credit alone.
TEST_F(Progress, EnableBeginChargesTheBetInCreditUnits) {
    struct Case {
        int bet, credit;
        bool calc, allowed;
        int creditAfter;
    };
    for (Case c : {Case{300, 2, false, false, 2}, Case{300, 3, true, true, 0}, Case{200, 2, true, true, 0},
                   Case{200, 1, false, false, 1}, Case{100, 1, true, true, 0}, Case{100, 0, false, false, 0},
                   Case{150, 500, true, false, 500}, Case{0, 500, false, false, 500}}) {
        SCOPED_TRACE(c.bet);
        E().m_Info.m_nBet = c.bet;
        E().m_nCredit = c.credit;
        EXPECT_EQ(E().EnableBegin(c.calc), c.allowed);
        EXPECT_EQ(E().m_nCredit, c.creditAfter);
    }
}

// m_nUseBet carries the half unit between spins: it goes from 0 to 50 on the first spin, and on
// the second it reaches a full unit, takes one credit and returns to 0.
TEST_F(Progress, AtTheFiftyBetEverySecondSpinTakesACreditUnit) {
    E().m_Info.m_nBet = 50;
    E().m_nCredit = 1;
    EXPECT_TRUE(E().EnableBegin(true));
    EXPECT_EQ(E().m_nCredit, 1);
    EXPECT_EQ(E().m_nUseBet, 50);
    EXPECT_TRUE(E().EnableBegin(true));
    EXPECT_EQ(E().m_nCredit, 0);
    EXPECT_EQ(E().m_nUseBet, 0);
    EXPECT_FALSE(E().EnableBegin(false));

    E().m_nCredit = 3;
    EXPECT_TRUE(E().EnableBegin(true));
    E().ChangeBet(50);  // a bet change starts the half-unit count again
    EXPECT_EQ(E().m_nUseBet, 0);
    EXPECT_TRUE(E().EnableBegin(true));
    EXPECT_EQ(E().m_nCredit, 3);
    // The version is 1 here, not 20, because no load ran before this save.
    EXPECT_EQ(ReadInfo(), "1\n50\n0\n0\n0\n-1\n");
}

// At the 200 bet a spin takes 2 units, so 100 spins come to 200.
TEST_F(Progress, InsertingBuysOneHundredSpinsAndIsBooked) {
    E().m_Info.m_nBet = 200;
    E().ProcInsert();
    EXPECT_EQ(E().m_nCredit, 200);
    EXPECT_EQ(m_Host.values, (std::vector<std::pair<int, int>>{{1, 200}}));
    E().AddGift(2500);
    EXPECT_EQ(E().m_Info.m_nGift, 2500);
    EXPECT_EQ(m_Host.values.back(), (std::pair<int, int>{0, 2500}));
}

// The sum would be 2147500000, which is 16353 above the largest 32-bit value, so the gift stops at
// that value instead of wrapping to a negative one.
TEST_F(Progress, MoneyTotalsStopAtTheTopOfTheirRange) {
    E().m_Info.m_nGift = 2147480000;
    E().AddGift(20000);
    EXPECT_EQ(E().m_Info.m_nGift, 2147483647);
}

// The first argument picks the moment: 1 stores the table as the next one, 0 switches now, which
// also rebuilds and returns to the start of the schedule. Switching now leaves the stored next
// table, 2, in place.
TEST_F(Progress, TableChoiceNowOrLater) {
    GiveTables(3);
    E().SetProbIndex(1, 2);
    EXPECT_EQ(E().m_Info.m_nNextIndex, 2);
    EXPECT_EQ(E().m_Info.m_nFileIndex, 0);
    EXPECT_EQ(ReadInfo(), "1\n100\n0\n0\n0\n2\n");

    // With the file gone, any save would make it appear again, so its absence proves that the two
    // refused calls wrote nothing.
    fs::remove(m_Dir / "info.dat");
    E().SetProbIndex(0, 3);  // out of range: nothing at all, not even a save
    E().SetProbIndex(0, -1);
    EXPECT_FALSE(m_Data->Exists("info.dat"));
    EXPECT_EQ(m_Host.refreshes, 0);

    E().m_nIndex = 500;
    E().SetProbIndex(0, 1);
    EXPECT_EQ(E().m_Info.m_nFileIndex, 1);
    EXPECT_EQ(E().m_nIndex, 0);
    EXPECT_EQ(m_Host.refreshes, 1);
    EXPECT_TRUE(Logged("make prob : 1"));
    EXPECT_EQ(ReadInfo(), "1\n100\n0\n1\n0\n2\n");
}

TEST_F(Progress, SaveFailuresReachTheCaller) {
    // The folder path runs through info.dat, which is an ordinary file, so nothing can be created
    // below it and the save has to fail.
    DataFolder blocked(m_Dir / "info.dat" / "not-a-folder");
    WriteInfo("20\n100\n0\n0\n0\n-1\n");
    ProbManage engine(ProbManage::Services{.data = &blocked});
    EXPECT_THROW(engine.SaveInfo(), FileError);
}

}  // namespace
}  // namespace coral
