/*
 * Checks the text a schedule engine reports about itself: the next win and status lines, the
 * remaining wins in the log panel, and the full listing written to a file. Wins are placed by hand
 * in a blank schedule, so positions and totals are known in advance. The strings are compared
 * exactly, so a changed label or space fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScheduleFixture.h"
#include "platform/Files.h"
#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace coral {
namespace {

using namespace coral::testing;
using Allot = ProbManage::Allot;

std::vector<std::string> PanelLines() {
    std::vector<std::string> lines;
    std::istringstream in(Main::LogText());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Reports, NextWinAndPanelLines) {
    Seeded e = BlankSchedule(1);
    e->m_nIndex = 10;
    EXPECT_EQ(e->GetNextBingo(), "");
    auto lines = e->GetProbInfo();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "확률 번호(1) 위치(10/100)");
    EXPECT_EQ(lines[1], "");

    e->Entry(10) = Allot{118, 300, 3, 0, 0, 0};  // under the cursor: not "next"
    e->Entry(12) = Allot{100, 3000, 3, 0, 1, 0};
    // The count includes the cursor's own entry: slot 12 seen from 10 is 12 - 10 + 1 = 3.
    EXPECT_EQ(e->GetNextBingo(), "[3턴후] [삼바-중앙] [3000-3속] [번개]");
    e->Entry(12) = Allot{5, 50000, 2, 1, 0, 0};
    EXPECT_EQ(e->GetNextBingo(), "[3턴후] [세븐-중앙] [50000-2속] [돌]");
    e->Entry(12) = Allot{9, 10000, 1, 0, 0, 0};
    // A big win without a mark keeps the trailing space where the mark would stand.
    EXPECT_EQ(e->GetNextBingo(), "[3턴후] [타겟-중앙] [10000-1속] ");

    Main::SetLogging(false);
    e->SetEvent(ProbManage::GetAllot(3, 2, 0));
    Main::SetLogging(true);
    e->m_nPrevTurn = 4;
    lines = e->GetProbInfo();
    ASSERT_EQ(lines.size(), 5U);
    EXPECT_EQ(lines[2], "---------------------");
    EXPECT_EQ(lines[3], "당첨 진행 중 [삼바-중앙] [100000점] [2속] [남은 점수(200000)]");
    EXPECT_EQ(lines[4], "다음 그 남은 턴 4");
    // A nonzero m_nBingoTurn takes the place of m_nPrevTurn in the last line.
    e->m_nBingoTurn = 7;
    EXPECT_EQ(e->GetProbInfo().back(), "다음 당 남은 턴 7");
}

TEST(Reports, LogProbShowsTenBigWinsAndTheWholeRest) {
    Seeded e = BlankSchedule(10);
    std::int64_t total = 0;
    for (int i = 0; i < 25; ++i) {
        e->Entry(100 + i * 10) = Allot{10, 5000, 2, i == 0 ? 1 : 0, 0, 0};
        total += 10000;
    }
    e->Entry(50) = Allot{9, 10000, 1, 0, 0, 0};  // behind the cursor
    e->Entry(900) = Allot{119, 150, 3, 0, 0, 0};
    // A low win's points are already its whole value, so 150 is not multiplied by its 3 hits. It
    // counts in the total but gets no line of its own.
    total += 150;
    e->m_nIndex = 60;
    LogOn log;
    e->LogProb();
    auto lines = PanelLines();  // newest first
    ASSERT_EQ(lines.size(), 11U);
    // The divisor is the whole schedule, not the entries left: 250150 / 1000 gives 250.
    EXPECT_EQ(lines[0], "남은 총당첨(" + std::to_string(total) + ") 확률(" + std::to_string(total / 1000) + ")");
    EXPECT_EQ(lines[10], "[위치100] [타겟-상하] [5000-2타] [돌]");
    EXPECT_EQ(lines[1], "[위치190] [타겟-상하] [5000-2타] ");
}

TEST(Reports, ListingHasSectionsOfFiveThousand) {
    Seeded e = BlankSchedule(120);  // 12 000 entries
    e->Entry(3) = Allot{1, 500000, 2, 1, 0, 0};
    // Entry 5000 still belongs to the first section, which sums to 500000 * 2 + 200 = 1000200.
    e->Entry(5000) = Allot{110, 200, 1, 0, 0, 0};
    e->Entry(7000) = Allot{10, 5000, 1, 0, 0, 0};
    e->Entry(11999) = Allot{119, 150, 3, 0, 0, 0};
    const auto path = (std::filesystem::temp_directory_path() / "coral-report-test-prob.txt").string();
    e->WriteProb(path);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string rule(48, '=');
    // The grand total is 1000200 + 5000 + 150 = 1005350, and over 12000 entries integer division
    // gives 83.
    const std::vector<std::string> want = {
        "[위치3] [조커-중앙] [500000-2타] [돌]",
        "[위치5000] [멍게-중앙] [200-1개]",
        "총당첨(1000200)",
        rule,
        "[위치7000] [타겟-상하] [5000-1타] ",
        "총당첨(5000)",
        rule,
        "[위치11999] [복어-상하] [150-3개]",
        "구간당첨(150)",
        "총당첨(1005350) 확률(83)",
    };
    EXPECT_EQ(lines, want);
    std::filesystem::remove(path);
    EXPECT_THROW(e->WriteProb("/nonexistent-dir/prob.txt"), FileError);
}

}  // namespace
}  // namespace coral
