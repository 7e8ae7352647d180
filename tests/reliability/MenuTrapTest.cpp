// The operator menu never traps automatic play: opened during a spin, it stops the play, opens
// as soon as the reels rest and pays out at once; stop and the space bar work behind it; a
// refused start says why.
#include "CabinetFixture.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "reels/CabinetHint.h"
#include "rules/Texts.h"

namespace coral::test {
namespace {

class MenuTrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        cabinet = std::make_unique<Cabinet>(dir.Path());
        ASSERT_TRUE(cabinet->Up());
    }
    void Press(GameObject* panel, const char* button) {
        ASSERT_NE(panel, nullptr);
        GameObject* obj = panel->FindChild(button);
        ASSERT_NE(obj, nullptr) << button;
        obj->GetComponent<Button>()->Click();
    }
    void Key(coral::Key k) {
        cabinet->engine.GetInput().PressKey(k);
        cabinet->Tick();
        cabinet->engine.GetInput().ReleaseKey(k);
    }

    TempDir dir;
    std::unique_ptr<Cabinet> cabinet;
};

TEST_F(MenuTrapTest, OpenedDuringAutomaticPlayTheMenuPaysOutWithinASecondOfTheSpinsEnd) {
    ReelManage& game = *cabinet->game;
    Menu& menu = *cabinet->menu;
    game.OnButton(2);  // insert
    game.OnButton(0);  // automatic play
    for (int i = 0; i < 600 && !game.IsPlay(); ++i) cabinet->Tick();
    ASSERT_TRUE(game.IsPlay());
    const auto spins = game.Stats().spins;

    // The gear during the spin: no menu yet, no new spin after this one.
    menu.OnMenu(0);
    EXPECT_FALSE(game.m_bPlay);
    EXPECT_EQ(menu.m_State, Menu::STATE::NONE);
    EXPECT_EQ(CabinetHint::g_Hint->Text(), std::string(Texts::Get(TXT::HINT_MENU_WAIT)));
    int frames = 0;
    while (game.IsPlay() && frames < 60 * 120) {
        cabinet->Tick();
        ++frames;
    }
    ASSERT_FALSE(game.IsPlay()) << "the spin never ended";
    // The reels rest: the menu is open by the next frame, and the pay-out takes two presses.
    int after = 0;
    while (menu.m_State != Menu::STATE::MENU && after < 60) {
        cabinet->Tick();
        ++after;
    }
    ASSERT_EQ(menu.m_State, Menu::STATE::MENU);
    const std::int32_t credit = game.m_Prob.m_nCredit;
    const std::int32_t gift = cabinet->Gift();
    ASSERT_GT(credit, 0);
    Press(menu.m_objMenu, "PayOut");
    cabinet->Tick();
    Press(menu.m_objPayOut, "Yes");
    cabinet->Tick();
    after += 2;
    EXPECT_LE(after, 60) << "frames from the reels' rest to the pay-out";
    EXPECT_EQ(game.m_Prob.m_nCredit, 0);
    EXPECT_EQ(cabinet->Gift(), 0);
    EXPECT_EQ(cabinet->Books().m_nInfo3, credit);
    EXPECT_EQ(cabinet->Books().m_nInfo4, gift);
    // And nothing started meanwhile, nor in the next ten seconds.
    for (int i = 0; i < 600; ++i) cabinet->Tick();
    EXPECT_EQ(game.Stats().spins, spins);
    EXPECT_EQ(menu.m_State, Menu::STATE::MENU);
}

TEST_F(MenuTrapTest, StopAndTheSpaceBarWorkBehindAnOpenMenu) {
    ReelManage& game = *cabinet->game;
    Menu& menu = *cabinet->menu;
    menu.OnMenu(0);
    ASSERT_EQ(menu.m_State, Menu::STATE::MENU);
    // Start waits for the menu to close; stop and space never do.
    game.OnButton(0);
    EXPECT_FALSE(game.m_bPlay);
    game.m_bPlay = true;
    game.OnButton(1);
    EXPECT_FALSE(game.m_bPlay);
    game.m_bPlay = true;
    Key(Key::Space);
    EXPECT_FALSE(game.m_bPlay);
    // Escape closes the menu, and the start works again.
    Key(Key::Escape);
    EXPECT_EQ(menu.m_State, Menu::STATE::NONE);
    game.OnButton(0);
    EXPECT_TRUE(game.m_bPlay);
}

TEST_F(MenuTrapTest, RefusedPressesSayWhyOnTheCabinet) {
    ReelManage& game = *cabinet->game;
    Menu& menu = *cabinet->menu;
    auto hint = [] { return CabinetHint::g_Hint->Text(); };
    // Start with no credit: automatic play still arms, and the cabinet asks for credit.
    ASSERT_EQ(game.m_Prob.m_nCredit, 0);
    game.OnButton(0);
    EXPECT_TRUE(game.m_bPlay);
    EXPECT_EQ(hint(), std::string(Texts::Get(TXT::HINT_INSERT)));
    game.OnButton(1);
    // A bet button with money in the machine.
    game.OnButton(2);
    menu.OnMenu(0);
    Press(menu.m_objMenu, "Bet300");
    EXPECT_EQ(game.m_Prob.m_Info.m_nBet, 100);
    EXPECT_EQ(hint(), std::string(Texts::Get(TXT::HINT_BET)));
    // The same line in English.
    Texts::SetLanguage(Lang::EN);
    Press(menu.m_objMenu, "Bet300");
    EXPECT_EQ(hint(), "The bet changes only with no credit and no gift");
    Texts::SetLanguage(Lang::KO);
}

}  // namespace
}  // namespace coral::test
