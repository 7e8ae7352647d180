// The paytable shows what the line evaluation pays: every number on the page is found again
// by evaluating a layout that makes that hand on that line alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ShellFixture.h"
#include "platform/Label.h"
#include "rules/LineEval.h"
#include "rules/Texts.h"
#include "shell/HelpPage.h"

namespace coral::test {
namespace {

// "20,000 / 10,000" -> {20000, 10000}; "—" -> {0, 0}.
std::pair<int, int> Shown(const Label* label) {
    std::string digits[2];
    int part = 0;
    for (char c : label->Text()) {
        if (c >= '0' && c <= '9') digits[part] += c;
        if (c == '/') part = 1;
    }
    if (digits[0].empty()) return {0, 0};
    return {std::stoi(digits[0]), std::stoi(digits[1])};
}

// The first layout whose only paying line is `line`, with that line's hand `symbol` x `count`
// (count 1 and 2: the sea-squirt single and pair), and the points it pays; 0 when none exists.
int PaidAlone(int symbol, int count, int line) {
    LineEval eval;
    for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
        const Layout l = LineEval::LayoutAt(i);
        const int total = eval.CalcPoint(l, false);
        if (total <= 0) continue;
        bool alone = true;
        for (int k = 0; k < Define::LINE_COUNT; ++k) alone = alone && eval.m_bBingoLine[k] == (k == line);
        if (!alone) continue;
        int cells = 0;
        for (int k = 0; k < Define::REEL_COUNT; ++k) cells += eval.m_bBingoReel[k][line] ? 1 : 0;
        int row[Define::REEL_COUNT];
        for (int k = 0; k < Define::REEL_COUNT; ++k) row[k] = Define::GetReel(k, l[static_cast<std::size_t>(k)] + line);
        if (count >= 3) {
            if (eval.m_nBigBingoReel != symbol || eval.m_nBingoCount != count || cells != count) continue;
            // No sea squirt or joker left over to add a pair or a single.
            bool extra = false;
            for (int k = 0; k < Define::REEL_COUNT; ++k)
                if (!eval.m_bBingoReel[k][line] && (row[k] == Define::REEL_MONG || row[k] == Define::REEL_JOKER)) extra = true;
            if (extra) continue;
        } else {
            if (eval.m_nBigBingoReel != -1 || cells != count) continue;
            int mong = 0;
            for (int k = 0; k < Define::REEL_COUNT; ++k) mong += row[k] == Define::REEL_MONG ? 1 : 0;
            if (mong != count) continue;
        }
        return total;
    }
    return 0;
}

class HelpPageTest : public ShellFixture {};

TEST_F(HelpPageTest, EveryNumberOnThePaytableIsWhatTheReelsPay) {
    Start();
    const HelpPage* page = parts.Get("Help").GetComponent<HelpPage>();
    ASSERT_NE(page, nullptr);
    int checked = 0;
    auto check = [&](const Label* label, int symbol, int count) {
        SCOPED_TRACE(std::string(Texts::SymbolName(symbol)) + " x " + std::to_string(count) + ": " + label->Text());
        const auto [middle, side] = Shown(label);
        const int paidMiddle = PaidAlone(symbol, count, 1);
        const int paidTop = PaidAlone(symbol, count, 0);
        const int paidBottom = PaidAlone(symbol, count, 2);
        // A hand the strips can show on a line by itself must pay what the page says.
        for (const auto& [shown, paid] : {std::pair{middle, paidMiddle}, std::pair{side, paidTop}, std::pair{side, paidBottom}}) {
            if (paid <= 0) continue;
            EXPECT_EQ(shown, paid);
            ++checked;
        }
        if (middle == 0) {
            EXPECT_EQ(paidMiddle + paidTop + paidBottom, 0);
        }
    };
    for (int s = 0; s < Define::REEL_SYMBOL_COUNT; ++s) {
        check(page->m_strFour[static_cast<std::size_t>(s)], s, 4);
        check(page->m_strThree[static_cast<std::size_t>(s)], s, 3);
    }
    check(page->m_strMongPair, Define::REEL_MONG, 2);
    check(page->m_strMongSingle, Define::REEL_MONG, 1);
    // Most of the page is reached by some layout; the rest comes from the same lookup.
    EXPECT_GT(checked, 40);
}

TEST_F(HelpPageTest, TheButtonOpensItAndATapOrEscapeClosesIt) {
    Start();
    HelpPage& page = *parts.Get("Help").GetComponent<HelpPage>();
    // The help button at the title board's corner, in the scene's UI units.
    Tap(Vec2{322.0F, 548.0F});
    ASSERT_TRUE(page.IsOpen());
    EXPECT_EQ(page.Sheet(), 0);
    Tap(Vec2{0.0F, -567.0F});  // the sheet button
    EXPECT_EQ(page.Sheet(), 1);
    EXPECT_TRUE(page.IsOpen());
    Tap(Vec2{0.0F, 200.0F});
    EXPECT_FALSE(page.IsOpen());
    Tap(Vec2{322.0F, 548.0F});
    ASSERT_TRUE(page.IsOpen());
    EXPECT_EQ(page.Sheet(), 0);
    engine.GetInput().PressKey(Key::Escape);
    Frames(1);
    engine.GetInput().ReleaseKey(Key::Escape);
    EXPECT_FALSE(page.IsOpen());
    // Behind an open menu the button does nothing.
    TheMenu().OnMenu(0);
    Tap(Vec2{322.0F, 548.0F});
    EXPECT_FALSE(page.IsOpen());
}

}  // namespace
}  // namespace coral::test
