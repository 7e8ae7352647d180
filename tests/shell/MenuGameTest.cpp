// The menu's money commands and its guard against a running spin, with the spin controller in
// the scene. The controller is the game's own, started but never switched to automatic play, so
// each case sets the money (through its ledger) and the state it needs directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/Label.h"
#include "platform/Random.h"
#include "reels/ReelManage.h"
#include "rules/Define.h"

namespace coral::test {
namespace {

using STATE = Menu::STATE;

class MenuGameTest : public ShellFixture {
protected:
    void StartWithGame() {
        Start([this](Scene& s, SceneParts&) {
            GameObject& obj = s.CreateObject("GameManage");
            obj.SetTag("GameManage");
            ProbManage::Services services;
            services.random = &random;
            services.assets = &assets;
            services.data = &data.Folder();
            game = &obj.AddComponent<ReelManage>(services);
        });
        ASSERT_EQ(Define::GetGame(), game);
        ASSERT_EQ(Define::GetMenu(), &TheMenu());
    }
    void SetMoney(int credit, int gift) { ASSERT_TRUE(game->SetMoneyByHand(credit, gift)); }
    // The saved gift: the fifth line of info.dat.
    int SavedGift() const {
        std::string text = data.Read("info.dat");
        std::size_t at = 0;
        for (int line = 0; line < 4; ++line) at = text.find('\n', at) + 1;
        return std::stoi(text.substr(at));
    }

    RandomSource random{11};
    // Owned by the scene object it was added to; the fixture just keeps the address.
    ReelManage* game = nullptr;
};

TEST_F(MenuGameTest, PayingOutEmptiesTheMachineAndBooksWhatWasTaken) {
    StartWithGame();
    struct Case {
        int credit, gift;
        int info3, info4;  // added to the books
    };
    const Case cases[] = {
        {0, 120, 0, 120},
        {7, 1500, 7, 1500},
        {0, 0, 0, 0},
        {300, 0, 300, 0},
    };
    Menu& menu = TheMenu();
    menu.OnMenu(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.credit) + " / " + std::to_string(c.gift));
        SetMoney(c.credit, c.gift);
        const Menu::MenuData before = Menu::MenuData::Parse(data.Read(Menu::MENU_FILE));
        // The first press only shows what will be paid; the confirmation pays.
        menu.OnMenu(2);
        EXPECT_EQ(menu.m_State, STATE::PAYOUT);
        EXPECT_EQ(menu.m_strPayCredit->Text(), std::to_string(c.credit));
        EXPECT_EQ(game->m_Prob.m_nCredit, c.credit);
        EXPECT_EQ(game->m_Prob.m_Info.m_nGift, c.gift);
        menu.OnPayOut(0);
        EXPECT_EQ(game->m_Prob.m_nCredit, 0);
        EXPECT_EQ(game->m_Prob.m_Info.m_nGift, 0);
        EXPECT_EQ(SavedGift(), 0);
        const Menu::MenuData saved = Menu::MenuData::Parse(data.Read(Menu::MENU_FILE));
        EXPECT_EQ(saved.m_nInfo3, before.m_nInfo3 + c.info3);
        EXPECT_EQ(saved.m_nInfo4, before.m_nInfo4 + c.info4);
        EXPECT_EQ(menu.m_Data, saved);  // the menu shows what it saved
        EXPECT_EQ(menu.m_State, STATE::MENU);
    }
}

TEST_F(MenuGameTest, TheBetChangesOnlyOnAnEmptyMachine) {
    StartWithGame();
    struct Case {
        int credit, gift, button, bet;
    };
    const Case cases[] = {
        {0, 0, 3, 50}, {0, 0, 4, 100}, {0, 0, 5, 200}, {0, 0, 6, 300},
        {1, 0, 3, 100}, {0, 5, 6, 100}, {40, 900, 5, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button) + " with " + std::to_string(c.credit) + " / " + std::to_string(c.gift));
        SetMoney(c.credit, c.gift);
        game->m_Prob.m_Info.m_nBet = 100;
        TheMenu().OnMenu(0);
        TheMenu().OnMenu(c.button);
        EXPECT_EQ(game->m_Prob.m_Info.m_nBet, c.bet);
        EXPECT_EQ(TheMenu().m_State, STATE::MENU);
        TheMenu().OnMenu(0);
    }
}

TEST_F(MenuGameTest, TheBackgroundButtonSendsTheGameAwayAndLeavesTheMenuOpen) {
    StartWithGame();
    TheMenu().OnMenu(0);
    TheMenu().OnMenu(7);
    EXPECT_EQ(backend.BackgroundRequests(), 1);
    EXPECT_EQ(TheMenu().m_State, STATE::MENU);
}

TEST_F(MenuGameTest, AMenuPressDuringASpinStopsAutomaticPlayAndActsWhenTheReelsRest) {
    StartWithGame();
    Menu& menu = TheMenu();
    SetMoney(500, 800);
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        game->m_bPlay = true;
        game->m_State = ReelManage::STATE::ROLLING;
        menu.OnMenu(type);
        Frames(1);
        EXPECT_FALSE(game->m_bPlay);
        EXPECT_EQ(menu.m_State, STATE::NONE);
        EXPECT_EQ(menu.Pending(), type);
        EXPECT_EQ(game->m_Prob.m_nCredit, 500);
        EXPECT_EQ(game->m_Prob.m_Info.m_nGift, 800);
        menu.SetState(STATE::NONE);
    }
    EXPECT_EQ(backend.BackgroundRequests(), 0);
    // The last press is the one kept; the first frame with the reels at rest carries it out.
    menu.OnMenu(0);
    game->m_State = ReelManage::STATE::IDLE;
    Frames(1);
    EXPECT_EQ(menu.m_State, STATE::MENU);
    EXPECT_EQ(menu.Pending(), -1);
    menu.OnMenu(0);

    // Opened between two spins, the history and sound panels go on working during the next.
    game->m_State = ReelManage::STATE::IDLE;
    menu.OnMenu(0);
    menu.OnMenu(1);
    game->m_State = ReelManage::STATE::CALC;
    menu.OnHistory(1);
    EXPECT_EQ(menu.m_State, STATE::NONE);
    game->m_State = ReelManage::STATE::IDLE;
    menu.OnMenu(0);
    menu.OnMenu(8);
    game->m_State = ReelManage::STATE::START;
    menu.OnVolume(4);
    EXPECT_EQ(menu.m_State, STATE::NONE);
    EXPECT_EQ(menu.m_Data.m_nRotate, 3);
    // The menu button pressed during a spin closes the menu once the spin is over.
    game->m_State = ReelManage::STATE::IDLE;
    menu.OnMenu(0);
    game->m_State = ReelManage::STATE::END;
    menu.OnMenu(0);
    EXPECT_EQ(menu.m_State, STATE::MENU);
    game->m_State = ReelManage::STATE::IDLE;
    Frames(1);
    EXPECT_EQ(menu.m_State, STATE::NONE);
}

// The window's close ends the process at once and pays nothing of its own: what is owed is in
// the ledger already, and a spin on the reels is the next start's to finish.
TEST_F(MenuGameTest, QuittingWhileAWinIsCountedEndsTheProcessAndLeavesTheRecordAsItWas) {
    StartWithGame();
    SetMoney(0, 400);
    const std::string before = data.Read(Ledger::LEDGER_FILE);
    game->m_State = ReelManage::STATE::CALC;
    game->m_nResultPoint = 1300;
    EXPECT_EXIT(engine.RequestQuit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(SavedGift(), 400);
    EXPECT_EQ(data.Read(Ledger::LEDGER_FILE), before);
}

}  // namespace
}  // namespace coral::test
