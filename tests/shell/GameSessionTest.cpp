// The whole game from its first scene: the loading scene hands over to the cabinet, whose
// shell starts before the controller, so the books are loaded before anything is paid.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/Random.h"
#include "reels/ReelManage.h"
#include "rules/Define.h"
#include "shell/GameScene.h"

namespace coral::test {
namespace {

class GameSession : public ::testing::Test {
protected:
    GameSession() {
        Main::ClearLog();
        RandomSource::Global().Reseed(5);
        RegisterGameScenes(engine);
    }
    ~GameSession() override { Main::ClearLog(); }

    // Runs from the loading scene until the cabinet is up and has run a few frames.
    void Boot() {
        engine.LoadScene("Loading");
        for (int i = 0; i < 600 && engine.CurrentScene()->Name() != "Main"; ++i) engine.Tick(1.0F / 60.0F);
        ASSERT_EQ(engine.CurrentScene()->Name(), "Main");
        for (int i = 0; i < 5; ++i) engine.Tick(1.0F / 60.0F);
    }

    TempDataFolder data;
    HeadlessBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
};

TEST_F(GameSession, TheSavedBooksSurviveTheStartOfTheCabinet) {
    const Menu::MenuData saved{100, 0, 9000, 4200, 800, 1500};
    data.Write(Menu::MENU_FILE, saved.ToJson());
    Boot();
    ASSERT_NE(Define::GetMenu(), nullptr);
    ASSERT_NE(Define::GetGame(), nullptr);
    EXPECT_EQ(Define::m_Prob, &Define::GetGame()->m_Prob);
    EXPECT_EQ(Define::GetMenu()->m_Data, saved);
    EXPECT_EQ(Menu::MenuData::Parse(data.Read(Menu::MENU_FILE)), saved);
    EXPECT_EQ(Main::LogText().find("error"), std::string::npos) << Main::LogText();
}

TEST_F(GameSession, TheMenuButtonOpensTheMenuOnlyWhileTheMachineIsIdle) {
    Boot();
    ReelManage& game = *Define::GetGame();
    Menu& menu = *Define::GetMenu();
    auto tapMenuButton = [&] {
        const Vec2 logical{290.0F + 384.0F, 600.0F + 600.0F};
        engine.GetInput().PointerDown(logical);
        engine.Tick(1.0F / 60.0F);
        engine.GetInput().PointerUp(logical);
        engine.Tick(1.0F / 60.0F);
    };
    tapMenuButton();
    EXPECT_EQ(menu.m_State, Menu::STATE::MENU);
    tapMenuButton();
    EXPECT_EQ(menu.m_State, Menu::STATE::NONE);

    game.OnButton(2);  // insert credit
    game.OnButton(0);  // autoplay on
    for (int i = 0; i < 600 && !game.IsPlay(); ++i) engine.Tick(1.0F / 60.0F);
    ASSERT_TRUE(game.IsPlay());
    tapMenuButton();
    EXPECT_EQ(menu.m_State, Menu::STATE::NONE);
    EXPECT_EQ(Menu::MenuData::Parse(data.Read(Menu::MENU_FILE)).m_nInfo1, game.m_Prob.m_Info.m_nBet);
}

}  // namespace
}  // namespace coral::test
