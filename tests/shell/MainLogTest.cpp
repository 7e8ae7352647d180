/*
 * Tests the log that Main keeps in static state and shows on its panel. Log adds a time stamp and
 * also writes to the console, while LogProb adds the bare message to the panel text. New lines go
 * in front, so a cut at the size limit drops the oldest text. The fixture fixes the clock and
 * catches the console output, which makes both texts exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "shell/Main.h"

namespace coral {
namespace {

class MainLog : public ::testing::Test {
protected:
    void SetUp() override {
        Main::ClearLog();
        Main::SetLogging(true);
        // The sink captures this fixture, so the previous sink is kept and must be put back in
        // TearDown before the fixture is destroyed.
        m_Prev = Console::SetSink([this](std::string_view l) { m_Console.emplace_back(l); });
    }
    void TearDown() override {
        Console::SetSink(m_Prev);
        Main::ClearLog();
    }

    FixedClock m_Clock{{23, 59, 7, 0}};
    // Declared after m_Clock because it refers to it: members are built in this order and
    // destroyed in the reverse one.
    ScopedClock m_Scoped{m_Clock};
    std::vector<std::string> m_Console;
    Console::Sink m_Prev;
};

TEST_F(MainLog, LinesAreTimeStampedWithoutLeadingZerosNewestFirst) {
    Main::Log("first");
    m_Clock.Set({9, 5, 3, 0});
    Main::Log("second");
    EXPECT_EQ(Main::LogText(), "[9:5:3] second\n[23:59:7] first\n");
    EXPECT_EQ(m_Console, (std::vector<std::string>{"[23:59:7] first", "[9:5:3] second"}));
}

TEST_F(MainLog, LogProbWritesTheMessageAloneAndNothingToTheConsole) {
    Main::LogProb("남은 총당첨(0) 확률(0)");
    EXPECT_EQ(Main::LogText(), "남은 총당첨(0) 확률(0)\n");
    EXPECT_TRUE(m_Console.empty());
}

TEST_F(MainLog, APanelPastFiveThousandUnitsKeepsItsFirstThousand) {
    Main::LogProb(std::string(4988, 'x'));  // 4989 units with its line feed
    m_Clock.Set({1, 2, 3, 0});
    Main::Log("0123456789");  // "[1:2:3] " + 10 + "\n" = 19 more: 5008
    const std::string& text = Main::LogText();
    EXPECT_EQ(text.size(), 1000U);
    // A reverse search limited to position 0 succeeds only if the text begins with the given line.
    EXPECT_EQ(text.rfind("[1:2:3] 0123456789\n", 0), 0U);
}

TEST_F(MainLog, ThePanelIsCutInCharactersNotBytes) {
    // Hangul takes three bytes but one unit: 4000 of them stay under the limit.
    std::string korean;
    for (int i = 0; i < 4000; ++i) korean += "당";
    Main::LogProb(korean);
    EXPECT_EQ(Main::LogText().size(), korean.size() + 1);
    Main::LogProb(std::string(1000, 'a'));  // now 5002 units
    // The line feed after the letters is unit 1001 and is cut off too, so the expected text has
    // none.
    std::string expected = std::string(1000, 'a');
    EXPECT_EQ(Main::LogText(), expected);
    Main::ClearLog();
    Main::LogProb(std::string(995, 'b'));
    Main::LogProb(korean);  // 4001 + 996 = 4997
    Main::LogProb("끝");    // 2 more: 4999, still whole
    EXPECT_EQ(Main::LogText().rfind("끝\n", 0), 0U);
    Main::LogProb("ab");  // 5002: cut to 1000 units = 1000 characters
    const std::string& cut = Main::LogText();
    EXPECT_EQ(cut.rfind("ab\n끝\n당", 0), 0U);
    EXPECT_EQ(cut.size(), 3U + 4U + 995U * 3U);  // "ab\n", "끝\n", then 995 Hangul
}

TEST_F(MainLog, SwitchedOffItWritesNothing) {
    Main::SetLogging(false);
    Main::Log("quiet");
    Main::SetLogging(true);
    EXPECT_EQ(Main::LogText(), "");
    EXPECT_TRUE(m_Console.empty());
}

}  // namespace
}  // namespace coral
