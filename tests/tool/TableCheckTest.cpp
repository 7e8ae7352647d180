// The limits a table must keep, as a table of bad tables: each breaks one limit of a valid
// table and must be refused naming its field and the limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TableFixture.h"
#include "tool/TableCheck.h"

namespace coral {
namespace {

using Info = ProbManage::ProbInfo;
using testing::TinyTable;
using testing::WindowTable;

// One refused case: a valid fixture with one or more values changed, and the complaint it must
// draw. The rows of kBadTables become the parameters of BadTableTest, which builds the table,
// checks it and looks for the field and message given here.
struct BadTable {
    const char* name;
    // Builds a new table on each call, so a case can change its copy without touching a fixture
    // that other cases start from.
    std::function<Info()> make;
    // The field the check reports, which need not be the one the case changes. A limit on a sum is
    // reported at the first cell of its group: NoBigWins clears m_nSetting[9][5] but is refused at
    // m_nSetting[0][5], and too many wins in m_nLowMung are refused at m_nLowSetting[0][0].
    const char* field;
    // Matched as a substring, so the text around it may be reworded, but the words and figures
    // quoted here may not.
    const char* message;  // a part of the message that states the limit
};

// The figures follow from the fixtures, so changing a fixture means working them out again. Money
// fields count hundreds of entries: WindowTable has 200 * 100 = 20000 entries in windows of 10000,
// and a share of 11 gives a window target of 10000 * 11 = 110000. Row r of m_nSetting is type r +
// 1, so row 3 with its 2 + 3 = 5 wins is type 4. The weight bag of row 4 becomes 2000000 + 3 + 1 =
// 2000004, and TinyTable's 10 low wins plus 95 make 105.
const BadTable kBadTables[] = {
    {"TotalNotMultipleOfWindow", [] { auto t = WindowTable(); t.m_nTotal = 1001; return t; }, "m_nTotal",
     "m_nTotal 1001 is not a multiple of m_nForceMoney 100"},
    {"TotalZero", [] { auto t = TinyTable(); t.m_nTotal = 0; return t; }, "m_nTotal", "m_nTotal 0 must be at least 1"},
    {"TotalTooLong", [] { auto t = TinyTable(); t.m_nTotal = 100001; return t; }, "m_nTotal", "is above 100000"},
    {"WindowZero", [] { auto t = TinyTable(); t.m_nForceMoney = 0; return t; }, "m_nForceMoney", "must be at least 1"},
    {"WindowTargetOverflows", [] { auto t = TinyTable(); t.m_nForceMoney = 214749; return t; }, "m_nForceMoney",
     "would not fit in 32 bits"},
    {"WindowTargetUnreachable", [] { auto t = WindowTable(); t.m_nForcePer = 60; return t; }, "m_nForcePer",
     "window target of 600000, which no top-up win can be"},
    {"WindowTargetBetweenValues", [] { auto t = WindowTable(); t.m_nForcePer = 11; return t; }, "m_nForcePer",
     "window target of 110000"},
    // Windows of 10000 entries that must each pay 500000: 50 per entry before anything else.
    {"WindowCutsAloneAboveTarget", [] { auto t = WindowTable(); t.m_nForcePer = 50; t.m_nForceProb = 40; return t; },
     "m_nForcePer", "window cuts of 500000 that alone pay 50.00 per entry, above the target m_nForceProb 40"},
    {"WindowShareNegative", [] { auto t = TinyTable(); t.m_nForcePer = -1; return t; }, "m_nForcePer", "must not be negative"},
    {"TargetNegative", [] { auto t = TinyTable(); t.m_nForceProb = -5; return t; }, "m_nForceProb", "must not be negative"},
    {"TargetOverflows", [] { auto t = WindowTable(); t.m_nForceProb = 200000; return t; }, "m_nForceProb",
     "does not fit in 32 bits"},
    {"WinsWithoutWeights", [] { auto t = WindowTable(); t.m_nSetting[3][0] = t.m_nSetting[3][1] = t.m_nSetting[3][2] = 0; return t; },
     "m_nSetting[3][5]", "asks for 5 wins of type 4 but the row's hit weights (columns 0 to 4) are all 0"},
    {"NegativeWeight", [] { auto t = WindowTable(); t.m_nSetting[4][1] = -1; return t; }, "m_nSetting[4][1]", "must not be negative"},
    {"WeightBagTooLarge", [] { auto t = WindowTable(); t.m_nSetting[4][0] = 2000000; return t; }, "m_nSetting[4][0]",
     "add up to 2000004"},
    {"NoBigWins", [] { auto t = TinyTable(); t.m_nSetting[9][5] = 0; return t; }, "m_nSetting[0][5]", "holds no big wins"},
    {"MoreBigWinsThanEntries", [] { auto t = TinyTable(); t.m_nSetting[9][5] = 101; return t; }, "m_nSetting[0][5]",
     "asks for 101 big wins, more than the 100 entries"},
    {"NegativeLowCount", [] { auto t = TinyTable(); t.m_nLowSetting[6][3] = -2; return t; }, "m_nLowSetting[6][3]",
     "must not be negative"},
    {"MoreLowWinsThanEntries", [] { auto t = TinyTable(); t.m_nLowMung[1][2] = 95; return t; }, "m_nLowSetting[0][0]",
     "the 105 low wins of m_nLowSetting and m_nLowMung outnumber the 100 entries"},
    // 100 low wins in 100 entries: segments of one entry, and the first takes two.
    {"LowSegmentOverfull", [] { auto t = TinyTable(); t.m_nLowMung[0][3] = 100; return t; }, "m_nLowSetting[0][0]",
     "one segment must take 2 of them"},
    // Segments of one entry in a schedule a tenth full of big wins: they fill up by chance.
    {"LowSegmentFillsByChance", [] { auto t = WindowTable(); t.m_nLowMung[0][3] = 9000; t.m_nSetting[9][5] = 2000; return t; },
     "m_nLowSetting[0][0]", "a segment fills up before its last low win with a chance of"},
    {"ThunderWindowZero", [] { auto t = TinyTable(); t.m_nThunderMoney = 0; return t; }, "m_nThunderMoney", "must be 1 to"},
    {"ThunderCountNegative", [] { auto t = TinyTable(); t.m_nThunderCount = -1; return t; }, "m_nThunderCount", "must not be negative"},
    {"ThunderCountBeyondBlanks", [] { auto t = WindowTable(); t.m_nThunderCount = 4000; return t; }, "m_nThunderCount",
     "does not fit the thunder window at entry 0"},
    {"NightBlockZero", [] { auto t = TinyTable(); t.m_nNightMoney = 0; return t; }, "m_nNightMoney", "must be 1 to"},
    {"NightShareAbove100", [] { auto t = TinyTable(); t.m_nNightPer = 101; return t; }, "m_nNightPer", "must be 0 to 100"},
    {"NightLeavesNoDay", [] { auto t = TinyTable(); t.m_nNightPer = 99; return t; }, "m_nNightPer", "leaves 1 day turns"},
    {"NightCannotFit", [] { auto t = WindowTable(); t.m_nNightPer = 60; return t; }, "m_nNightPer",
     "asks for 3000 night turns in a block of 5000"},
    {"TurtleCountZero", [] { auto t = TinyTable(); t.m_nTurtleCount = 0; return t; }, "m_nTurtleCount",
     "must be at least 1 fake preview per span"},
    {"JellyfishCountZero", [] { auto t = TinyTable(); t.m_nJeelyfishCount = 0; return t; }, "m_nJeelyfishCount",
     "must be at least 1 fake preview per span"},
    {"TurtleSpanZero", [] { auto t = TinyTable(); t.m_nTurtleMoney = 0; return t; }, "m_nTurtleMoney", "must be 1 to"},
    {"FakeSegmentOfOne", [] { auto t = TinyTable(); t.m_nTurtleCount = 100; return t; }, "m_nTurtleCount",
     "leaves segments of 1 entry"},
    {"JellyfishCoveredByTurtles", [] { auto t = TinyTable(); t.m_nTurtleCount = 50; t.m_nJeelyfishCount = 50; return t; },
     "m_nJeelyfishCount", "which the fake turtles (one per 2 entries) can fill completely"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadTable. Without it a failing case would be printed as the raw bytes of the struct instead of
// its name.
void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }

class BadTableTest : public ::testing::TestWithParam<BadTable> {};

// Runs once per row of kBadTables. Other problems may be reported beside the expected one, since a
// single bad value can upset several limits.
TEST_P(BadTableTest, IsRefusedNamingFieldAndLimit) {
    const BadTable& c = GetParam();
    const auto problems = TableCheck::Check(c.make());
    // Stops here when the table is accepted, as there would be no messages to search.
    ASSERT_FALSE(problems.empty()) << c.name;
    bool found = false;
    std::string all;
    for (const auto& p : problems) {
        all += p.field + ": " + p.message + "\n";
        // Field and message must match in the same problem; the right field with another limit's
        // message does not count.
        if (p.field == c.field && p.message.find(c.message) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "expected " << c.field << ": ..." << c.message << "...\ngot:\n" << all;
}

// The last argument names each case after its row instead of its index, so the names in kBadTables
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Limits, BadTableTest, ::testing::ValuesIn(kBadTables),
                         [](const auto& param) { return std::string(param.param.name); });

// The bad tables prove something only if the fixtures they start from pass, so both are checked
// unchanged first.
TEST(TableCheck, FixturesAndReachableTargetsPass) {
    EXPECT_TRUE(TableCheck::Check(TinyTable()).empty());
    EXPECT_TRUE(TableCheck::Check(WindowTable()).empty());
    // Every value a top-up can take is a window target that ends the search.
    for (int per : {2, 4, 6, 8, 10, 15, 20, 25, 30, 40, 50}) {
        // With windows of 10000 entries these shares give targets from 20000 to 500000. The share
        // of 50 passes here because the target m_nForceProb is 90; WindowCutsAloneAboveTarget
        // lowers that to 40 and is refused.
        auto t = WindowTable();
        t.m_nForcePer = per;
        EXPECT_TRUE(TableCheck::Check(t).empty()) << "m_nForcePer " << per;
    }
    // Below one top-up step no window is ever topped up.
    auto t = WindowTable();
    // Zero is the lowest share allowed, while the -1 of WindowShareNegative is refused.
    t.m_nForcePer = 0;
    EXPECT_TRUE(TableCheck::Check(t).empty());
}

// What the limits cannot tell, a few built schedules do: a table whose balancing cannot
// reach its target is refused with what its schedule pays instead, by validate as well.
TEST(TableCheck, BalancingOutOfReachIsRefusedWithWhatItPays) {
    EXPECT_TRUE(TableCheck::CheckBalance(TinyTable()).empty());
    EXPECT_TRUE(TableCheck::CheckBalance(WindowTable()).empty());
    // A million entries that must pay 20 each from one target win of 5000 and ten sea squirts:
    // the balancing adds the win a thousand times at most.
    auto far = TinyTable();
    // 10000 * 100 gives the million entries. The window set next is just as long, so the total
    // stays a multiple of it and the schedule is a single window.
    far.m_nTotal = 10000;
    far.m_nForceMoney = 10000;
    far.m_nForceProb = 20;
    far.m_nThunderMoney = 1000;
    // The table must pass the plain limits first, so that the refusal below can come only from
    // CheckBalance.
    ASSERT_TRUE(TableCheck::Check(far).empty());
    const auto problems = TableCheck::CheckBalance(far);
    // Guards the problems[0] reads that follow, and holds the check to a single report for the
    // table.
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].field, "m_nForceProb");
    // The message is matched in two pieces so that the figure between them, what the built
    // schedule pays, is not pinned.
    EXPECT_NE(problems[0].message.find("is out of the balancing's reach: a schedule built with seed 1 pays "), std::string::npos)
        << problems[0].message;
    // The table holds 5000 + 10 * 200 = 7000 points over 1000000 entries, which is 0.007 and
    // prints as 0.01. A thousand more wins of 5000 add only about 5 per entry, far below 20.
    EXPECT_NE(problems[0].message.find("against the target 20 (+-1), from 0.01 per entry before balancing"), std::string::npos)
        << problems[0].message;

    testing::ScratchDir dir;
    // SourceOf names the tables by position, so the good one is t0 and the bad one t1. The folder
    // is removed when dir goes out of scope.
    const auto src = dir.Write("far.json", testing::SourceOf({TinyTable(), far}).dump());
    const auto r = testing::Tool({"validate", src});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(src + ": table 1 (t1): m_nForceProb 20 is out of the balancing's reach"), std::string::npos) << r.out;
    // The good table in the same file must not be mentioned, which shows that the problem is tied
    // to the right index.
    EXPECT_EQ(r.out.find("table 0"), std::string::npos) << r.out;
}

// The cut is the window's entries times the share: 100 * 100 * 60 = 600000, and 200 * 100 * 25 =
// 500000. WindowCut still answers for a share of 60, which Check refuses as unreachable.
TEST(TableCheck, WindowCutRoundsAsTheEngine) {
    auto t = WindowTable();
    t.m_nForceMoney = 100;
    t.m_nForcePer = 60;
    EXPECT_EQ(TableCheck::WindowCut(t), 600000);
    t.m_nForceMoney = 200;
    t.m_nForcePer = 25;
    EXPECT_EQ(TableCheck::WindowCut(t), 500000);
}

// Offsets are in bytes, with four to a field, and the arrays are laid out row by row. m_nSetting
// starts at 48 with 6 columns, so [2][5] is element 2 * 6 + 5 = 17. Its 10 rows take 240 bytes,
// which puts m_nLowSetting at 288; that has 4 columns, so [8][3] is element 35, and its 9 rows end
// at 432, where m_nLowMung begins. Adding, removing or moving a field shifts the offsets after it.
TEST(TableCheck, FieldOffsetsFollowTheRecordLayout) {
    EXPECT_EQ(TableCheck::FieldOffset("m_nTotal"), 0U);
    EXPECT_EQ(TableCheck::FieldOffset("m_nForceProb"), 12U);
    EXPECT_EQ(TableCheck::FieldOffset("m_nJeelyfishCount"), 44U);
    EXPECT_EQ(TableCheck::FieldOffset("m_nSetting[2][5]"), 48U + 4U * 17U);
    EXPECT_EQ(TableCheck::FieldOffset("m_nLowSetting[8][3]"), 288U + 4U * 35U);
    EXPECT_EQ(TableCheck::FieldOffset("m_nLowMung[1][0]"), 432U + 16U);
}

// Worked out by hand from the fixture: one win of 5000 and ten of 200 make 7000 points over 100
// entries, a return of 70, and 1 + 10 wins fill 0.11 of the entries.
TEST(TableCheck, FiguresOfTheTinyTable) {
    const auto f = TableCheck::Figures(TinyTable());
    EXPECT_EQ(f.entries, 100);
    EXPECT_EQ(f.bigWins, 1);
    EXPECT_EQ(f.lowWins, 10);
    EXPECT_DOUBLE_EQ(f.bigPoints, 5000);
    EXPECT_EQ(f.lowPoints, 2000);
    EXPECT_DOUBLE_EQ(f.rawReturn, 70);
    EXPECT_DOUBLE_EQ(f.winEntries, 0.11);
}

TEST(TableCheck, PointsMatchTheEngine) {
    // BigPoint counts types from 1 and GetPoint from 0, hence the shift. The loop goes one step
    // past both ends of the ten types, so the two must also agree outside the table.
    for (int type = 0; type <= 11; ++type) EXPECT_EQ(TableCheck::BigPoint(type), ProbManage::GetPoint(type - 1)) << type;
    // Starts at -1 so that an index below the first is compared too.
    for (int index = -1; index <= 20; ++index)
        for (int count = 0; count <= 5; ++count)
            EXPECT_EQ(TableCheck::LowPoint(index, count), ProbManage::GetLowPoint(index, count)) << index << " " << count;
}

}  // namespace
}  // namespace coral
