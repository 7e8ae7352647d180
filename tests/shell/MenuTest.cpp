/*
 * Drives the operator menu in a headless scene and checks its three visible results: the state and
 * panels, the record in menu.json and the screen's shape. A test writes any starting files first,
 * then calls Start(), which builds the scene and runs one frame, and then calls the menu's button
 * handlers directly or taps the screen. Results are read back from disk as well as from m_Data, so
 * a change that is made but not saved fails. The table tests add a ProbManage, reached through the
 * global Define::m_Prob, and send it commands through the volume field of the sound panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Random.h"
#include "prob/ProbManage.h"
#include "reward/SoundManage.h"
#include "rules/Define.h"
#include "shell/AccessCodes.h"

namespace coral::test {
namespace {

using STATE = Menu::STATE;

// Compared with the whole file as text, so member order and the absence of spaces count. A new
// member of the saved record has to be added here too.
constexpr const char* DEFAULT_FILE =
    R"({"m_nVolume":100,"m_nRotate":0,"m_nInfo1":0,"m_nInfo2":0,"m_nInfo3":0,"m_nInfo4":0})";

class MenuTest : public ShellFixture {
protected:
    // Gives an empty string when the file does not exist, because reading from a stream that
    // failed to open yields no characters.
    std::string File() const { return data.Read(Menu::MENU_FILE); }
    // Parses the file afresh on each call, so it shows what has reached the disk and not what the
    // menu holds in memory.
    Menu::MenuData Saved() const { return Menu::MenuData::Parse(File()); }
    bool Shown(const char* name) const { return parts.Get(name).ActiveSelf(); }
    // The texts come in the order of m_strAccount, which the tests below expect to be m_nInfo1 to
    // m_nInfo4.
    std::vector<std::string> AccountLabels() {
        std::vector<std::string> out;
        for (Label* l : TheMenu().m_strAccount) out.push_back(l->Text());
        return out;
    }
};

// A missing file is a normal first start: the defaults are written at once and the log stays
// empty, unlike the damaged files further down.
TEST_F(MenuTest, ANewCabinetWritesTheDefaultsAndStandsUpright) {
    Start();
    EXPECT_EQ(File(), DEFAULT_FILE);
    EXPECT_EQ(TheMenu().m_Data, Menu::MenuData{});
    const Screen& screen = engine.GetScreen();
    EXPECT_EQ(screen.Width(), 768);
    EXPECT_EQ(screen.Height(), 1280);
    EXPECT_EQ(screen.GetOrientation(), Orientation::Portrait);
    EXPECT_FALSE(screen.AutoRotation());
    EXPECT_EQ(Main::LogText(), "");
}

// Odd rotations swap width and height. The value 7 lies outside 0 to 3 and gives the same screen
// as 3, yet the record still holds 7 after loading, because it is compared with the saved one
// unchanged.
TEST_F(MenuTest, TheSavedRecordIsLoadedAndItsRotationSetsTheScreen) {
    struct Case {
        int rotate;
        int width, height;
        Orientation orientation;
    };
    const Case cases[] = {
        {0, 768, 1280, Orientation::Portrait},
        {1, 1280, 768, Orientation::LandscapeLeft},
        {2, 768, 1280, Orientation::PortraitUpsideDown},
        {3, 1280, 768, Orientation::LandscapeRight},
        {7, 1280, 768, Orientation::LandscapeRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        const Menu::MenuData saved{100, c.rotate, 5000, 1200, 300, 700};
        data.Write(Menu::MENU_FILE, saved.ToJson());
        // Start() builds the scene again and fills parts anew, so the entries of the previous
        // round are dropped first.
        parts = SceneParts{};
        Start();
        EXPECT_EQ(TheMenu().m_Data, saved);
        const Screen& screen = engine.GetScreen();
        EXPECT_EQ(screen.Width(), c.width);
        EXPECT_EQ(screen.Height(), c.height);
        EXPECT_EQ(screen.GetOrientation(), c.orientation);
        EXPECT_TRUE(screen.FullScreen());
        EXPECT_FALSE(screen.AutoRotation());
    }
}

// Whatever makes the record unusable, its bytes must survive under the next free number, and the
// menu must go on with defaults that are already saved.
TEST_F(MenuTest, ADamagedRecordIsKeptAsideUnderANewNameAndTheMenuStartsFromDefaults) {
    struct Case {
        const char* what;
        std::string bytes;  // empty with bFolder: a folder stands where the file should be
        bool bFolder;
    };
    const Case cases[] = {
        {"not JSON", "{\"m_nVolume\":100,\"m_nInfo1\":98", false},
        {"empty", "", false},
        {"a member that is no number", R"({"m_nInfo1":"lots"})", false},
        {"unreadable", "", true},
    };
    // An older damaged copy is there already: it must survive too.
    data.Write("menu.damaged-1.json", "older");
    // Number 1 is taken by the older copy, and each round leaves its own copy behind, so the four
    // cases end up as 2, 3, 4 and 5.
    int next = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Main::ClearLog();
        if (c.bFolder) {
            // The previous round left a fresh menu.json with the defaults. It has to go before a
            // folder can take its name. The child folder makes it possible to see that the
            // contents moved along.
            fs::remove(data.Path() / Menu::MENU_FILE);
            fs::create_directories(data.Path() / Menu::MENU_FILE / "inside");
        } else {
            data.Write(Menu::MENU_FILE, c.bytes);
        }
        parts = SceneParts{};
        Start();
        const std::string kept = "menu.damaged-" + std::to_string(next++) + ".json";
        if (c.bFolder)
            EXPECT_TRUE(fs::is_directory(data.Path() / kept / "inside"));
        else
            EXPECT_EQ(data.Read(kept), c.bytes);
        EXPECT_EQ(data.Read("menu.damaged-1.json"), "older");
        EXPECT_EQ(TheMenu().m_Data, Menu::MenuData{});
        EXPECT_EQ(File(), DEFAULT_FILE);
        const std::string& log = Main::LogText();
        EXPECT_NE(log.find("menu.json is damaged"), std::string::npos) << log;
        EXPECT_NE(log.find((data.Path() / kept).string()), std::string::npos) << log;
        // The first line break is also the last character, so the damage is reported in a single
        // finished line.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    }
}

// The flag picks the total: true adds to m_nInfo1, false to m_nInfo2, here 250 + 200 = 450. The
// file is read without closing the menu or running another frame, so AddValue itself must save.
TEST_F(MenuTest, CreditAndWinningsAreBookedAndSavedAtOnce) {
    Start();
    TheMenu().AddValue(true, 100);
    TheMenu().AddValue(false, 250);
    TheMenu().AddValue(false, 200);
    EXPECT_EQ(Saved(), (Menu::MenuData{100, 0, 100, 450, 0, 0}));
    // A total that runs for years stops at the top instead of turning negative.
    TheMenu().m_Data.m_nInfo1 = 2147483600;
    // The plain sum would be 2147483700, which is 53 more than an int can hold, so the total stays
    // at 2147483647.
    TheMenu().AddValue(true, 100);
    EXPECT_EQ(Saved().m_nInfo1, 2147483647);
}

// The steps form one sequence: each starts in the state the one before it left, so they cannot be
// reordered or run alone. OnMenu(0) opens the menu from NONE and closes it from any open panel.
TEST_F(MenuTest, ThePanelsOpenAndCloseAsTheirButtonsSay) {
    Start();
    Menu& menu = TheMenu();
    menu.m_Data.m_nInfo1 = 900;
    menu.m_Data.m_nInfo4 = 35;
    struct Step {
        const char* what;
        std::function<void()> act;
        STATE state;
        bool bMain, bAccount, bSound;
    };
    const Step steps[] = {
        {"menu button", [&] { menu.OnMenu(0); }, STATE::MENU, true, false, false},
        {"menu button again", [&] { menu.OnMenu(0); }, STATE::NONE, false, false, false},
        {"open", [&] { menu.OnMenu(0); }, STATE::MENU, true, false, false},
        {"history", [&] { menu.OnMenu(1); }, STATE::HISTORY, false, true, false},
        {"history close", [&] { menu.OnHistory(1); }, STATE::NONE, false, false, false},
        {"open and history", [&] { menu.OnMenu(0); menu.OnMenu(1); }, STATE::HISTORY, false, true, false},
        {"menu button closes history", [&] { menu.OnMenu(0); }, STATE::NONE, false, false, false},
        {"open and sound", [&] { menu.OnMenu(0); menu.OnMenu(8); }, STATE::SOUND, false, false, true},
        {"rotation closes sound", [&] { menu.OnVolume(3); }, STATE::NONE, false, false, false},
        {"sound again", [&] { menu.OnMenu(0); menu.OnMenu(8); }, STATE::SOUND, false, false, true},
        {"menu button closes sound", [&] { menu.OnMenu(0); }, STATE::NONE, false, false, false},
        {"open, a button of no role", [&] { menu.OnMenu(0); menu.OnMenu(9); }, STATE::MENU, true, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(menu.m_State, s.state);
        EXPECT_EQ(menu.IsOpen(), s.state != STATE::NONE);
        EXPECT_EQ(Shown("Menu/Main"), s.bMain);
        EXPECT_EQ(Shown("Menu/Account"), s.bAccount);
        EXPECT_EQ(Shown("Menu/Sound"), s.bSound);
    }
    // The totals were set in memory after Start(), so the labels can show 900 and 35 only if they
    // are filled in when the panel is entered.
    menu.SetState(STATE::HISTORY);
    EXPECT_EQ(AccountLabels(), (std::vector<std::string>{"900", "0", "0", "35"}));
}

// Choosing a rotation changes the record and the file but leaves the running screen alone: the
// width is still 768 although rotation 1 is a landscape one.
TEST_F(MenuTest, TheRotationIsStoredShownInGreenAndSaved) {
    Start();
    Menu& menu = TheMenu();
    menu.OnMenu(0);
    menu.OnMenu(8);
    menu.OnVolume(2);  // rotation 1
    EXPECT_EQ(menu.m_Data.m_nRotate, 1);
    EXPECT_EQ(Saved().m_nRotate, 1);
    // It waits for the next start of the game scene.
    EXPECT_EQ(engine.GetScreen().Width(), 768);
    // Choosing a rotation closes the panel, so it is entered again before the colours are read.
    // Only the stored rotation may be green.
    menu.SetState(STATE::SOUND);
    for (int i = 0; i < 4; ++i) {
        const Color c = menu.m_strRotate[static_cast<std::size_t>(i)]->GetColor();
        EXPECT_EQ(c, i == 1 ? (Color{0.0F, 1.0F, 0.0F, 1.0F}) : Color::White()) << "rotation " << i;
    }
}

// The presses are counted across visits: two, then the panel is closed and opened again, and the
// next press is the third. Only the four totals are cleared. Volume 100 and rotation 2 stay, the
// count returns to 0 and the panel remains open.
TEST_F(MenuTest, TheClearButtonClearsTheBooksOnItsThirdPressEvenAcrossVisits) {
    Start();
    Menu& menu = TheMenu();
    menu.m_Data = {100, 2, 5000, 4000, 300, 200};
    menu.OnMenu(0);
    menu.OnMenu(1);
    menu.OnHistory(0);
    menu.OnHistory(0);
    EXPECT_EQ(menu.m_Data.m_nInfo1, 5000);
    menu.OnHistory(1);
    menu.OnMenu(0);
    menu.OnMenu(1);
    EXPECT_EQ(AccountLabels(), (std::vector<std::string>{"5000", "4000", "300", "200"}));
    menu.OnHistory(0);
    EXPECT_EQ(AccountLabels(), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(Saved(), (Menu::MenuData{100, 2, 0, 0, 0, 0}));
    EXPECT_EQ(menu.m_nDeleteCount, 0);
    EXPECT_EQ(menu.m_State, STATE::HISTORY);
}

// The operator's volume: a plain number confirmed in the sound panel, kept within 0 .. 100,
// saved in menu.json and heard at once; anything else leaves it as it was.
TEST_F(MenuTest, AVolumeConfirmedIsKeptWithinZeroToOneHundredAndApplied) {
    Start();
    Menu& menu = TheMenu();
    // The panel is opened once for all the cases. Confirming closes it, so the later rounds call
    // OnVolume(0) with the menu already closed.
    menu.OnMenu(0);
    menu.OnMenu(8);
    EXPECT_EQ(menu.m_strVolume->Text(), "100");
    struct Case {
        const char* typed;
        int volume;
    };
    // The order matters. "loud" and the empty text expect 0 because "-5" has just set the volume
    // to 0 and they leave it alone; placed after "60" they would have to expect 60.
    for (const Case c : {Case{"35", 35}, Case{" 70 ", 70}, Case{"150", 100}, Case{"-5", 0}, Case{"loud", 0},
                         Case{"", 0}, Case{"60", 60}}) {
        SCOPED_TRACE(c.typed);
        menu.m_strVolume->SetValue(c.typed);
        menu.OnVolume(0);
        EXPECT_EQ(menu.m_strVolume->Text(), std::to_string(c.volume));
        EXPECT_EQ(menu.m_Data.m_nVolume, c.volume);
        EXPECT_EQ(Saved().m_nVolume, c.volume);
        if (SoundManage::g_Sound != nullptr) {
            EXPECT_EQ(SoundManage::g_Sound->m_nVolume, c.volume);
        }
        EXPECT_EQ(menu.m_State, STATE::NONE);
    }
}

// Checks the real path from the pointer to the buttons instead of calling the handlers. Tap()
// turns (290, -600) into the logical point (674, 1200) and (-125, 170) into (259, 430).
TEST_F(MenuTest, TheMenuButtonOnScreenOpensAndClosesTheMenu) {
    Start();
    Tap({290.0F, -600.0F});
    EXPECT_EQ(TheMenu().m_State, STATE::MENU);
    Tap({-125.0F, 170.0F});  // history
    EXPECT_EQ(TheMenu().m_State, STATE::HISTORY);
    Tap({290.0F, -600.0F});
    EXPECT_EQ(TheMenu().m_State, STATE::NONE);
}

// The hidden table commands act on the probability engine's tables.
class MenuTableTest : public MenuTest {
protected:
    // Runs after the base fixture is complete, so assets and the data folder exist, and before any
    // Start(), so the menu finds the engine from its first frame.
    MenuTableTest() {
        ProbManage::Services services;
        services.random = &random;
        services.assets = &assets;
        services.data = &data.Folder();
        prob = std::make_unique<ProbManage>(services);
        prob->LoadFile();
        Define::m_Prob = prob.get();
    }
    // This body runs before prob is destroyed and before the base class takes the scene down, so
    // nothing can reach the engine through a dangling pointer.
    ~MenuTableTest() override { Define::m_Prob = nullptr; }

    // Needs a closed menu, because OnMenu(0) on an open one would close it.
    void Confirm(const std::string& text) {
        Menu& menu = TheMenu();
        menu.OnMenu(0);
        menu.OnMenu(8);
        menu.m_strVolume->SetValue(text);
        menu.OnVolume(0);
    }

    // The fixed seed keeps runs repeatable. It is declared before prob, which holds a pointer to
    // it, so it is destroyed after prob.
    RandomSource random{7};
    std::unique_ptr<ProbManage> prob;
};

// Typed table numbers count from 1 and the stored indexes from 0, so the current-table letter with
// "2" sets m_nFileIndex to 1. The letter may stand before or after the number, in either case and
// with spaces around.
TEST_F(MenuTableTest, TheCommandLettersChooseTheCurrentOrTheNextTable) {
    Start();
    // The cases reach up to table 3, that is index 2.
    ASSERT_GE(prob->TableCount(), 3);
    const AccessCodes::Codes codes = AccessCodes::Defaults();
    const std::string cur(1, codes.strTableLetters[0]);
    const std::string next(1, codes.strTableLetters[1]);
    // Shifts by the distance between the cases, so it is right only for the letters a to z.
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    struct Case {
        std::string text;
        int file, nextIndex;  // expected afterwards, from file 0 and no next table
    };
    const Case cases[] = {
        {cur + "2", 1, -1},
        {upper(cur) + "2", 1, -1},
        {"3" + cur, 2, -1},
        {" " + cur + " 2 ", 1, -1},
        {next + "3", 0, 2},
        {upper(next) + "2", 0, 1},
        {cur + "99", 0, -1},         // no such table
        {cur + "0", 0, -1},
        {cur + "-1", 0, -1},
        {cur + "x", 0, -1},          // no number
        {cur + next + "2", 0, -1},   // the current-table letter wins; what is left is no number
        {cur + "99999999999", 0, -1},
        {"2", 0, -1},                // a number alone is a volume, not a table (last: it stays)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prob->m_Info.m_nFileIndex = 0;
        prob->m_Info.m_nNextIndex = -1;
        Confirm(c.text);
        EXPECT_EQ(prob->m_Info.m_nFileIndex, c.file);
        EXPECT_EQ(prob->m_Info.m_nNextIndex, c.nextIndex);
        // A refused command must not be taken for a volume either, so the field still shows 100.
        EXPECT_EQ(TheMenu().m_strVolume->Text(), c.text == "2" ? "2" : "100");
    }
}

// The file replaces the default letters instead of adding to them: the default one no longer
// selects a table, while x, y and z take over the three roles in order, again in either case.
TEST_F(MenuTableTest, TheLettersComeFromTheOperatorsSettingsFile) {
    data.Write(AccessCodes::SETTINGS_FILE, R"({"table_letters": "xyz"})");
    Start();
    Confirm(std::string(1, AccessCodes::Defaults().strTableLetters[0]) + "2");
    EXPECT_EQ(prob->m_Info.m_nFileIndex, 0);
    Confirm("X2");
    EXPECT_EQ(prob->m_Info.m_nFileIndex, 1);
    Confirm("y3");
    EXPECT_EQ(prob->m_Info.m_nNextIndex, 2);
    TheMenu().OnMenu(0);
    TheMenu().OnMenu(8);
    // The show letter works as soon as it is typed, without a confirmation. Indexes 1 and 2 appear
    // as "2,3".
    TheMenu().m_strVolume->SetValue("z");
    EXPECT_EQ(TheMenu().m_strVolume->Text(), "2,3");
}

// Both numbers are shown one above their index, so having no next table, -1, appears as 0. The
// letter is found anywhere in the text, as in the second case.
TEST_F(MenuTableTest, TheShowLetterShowsBothTableNumbersForOneSecond) {
    Start();
    Menu& menu = TheMenu();
    const std::string show(1, AccessCodes::Defaults().strTableLetters[2]);
    struct Case {
        int file, next;
        std::string typed, shown;
    };
    const Case cases[] = {
        {2, 0, show, "3,1"},
        {0, -1, "1" + show + "9", "1,0"},
        {1, 3, std::string(1, static_cast<char>(show[0] - 'a' + 'A')), "2,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prob->m_Info.m_nFileIndex = c.file;
        prob->m_Info.m_nNextIndex = c.next;
        menu.OnMenu(0);
        menu.OnMenu(8);
        menu.m_strVolume->SetValue(c.typed);
        EXPECT_EQ(menu.m_strVolume->Text(), c.shown);
        // Brackets the one second at 60 frames per second: after 58 frames, about 0.97 s, the
        // numbers still stand, and after 62, about 1.03 s, the volume is back.
        Frames(58);
        EXPECT_EQ(menu.m_strVolume->Text(), c.shown);
        Frames(4);
        EXPECT_EQ(menu.m_strVolume->Text(), "100");
        EXPECT_EQ(menu.m_nVolState, 0);
        // Closes the panel, so that the next round's OnMenu(0) opens the menu again.
        menu.OnMenu(0);
    }
}

}  // namespace
}  // namespace coral::test
