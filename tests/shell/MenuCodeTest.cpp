// The operator code before the menu, Escape one level at a time, the cabinet's two languages
// and the hints of the presses the menu refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ShellFixture.h"
#include "platform/ClipRect.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Sha256.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "reels/CabinetHint.h"
#include "rules/Texts.h"
#include "shell/AccessCodes.h"

namespace coral::test {
namespace {

using STATE = Menu::STATE;

// Drives the menu through the calls its buttons make, on a cabinet started from the settings file
// that each test writes beforehand.
class MenuCodeTest : public ShellFixture {
protected:
    // The language is shared by all tests in the process, so one that ends in English must not
    // pass it on.
    ~MenuCodeTest() override { Texts::SetLanguage(Lang::KO); }
    // The menu has one input field for two uses: the code prompt and the sound panel.
    InputField& Field() { return *TheMenu().m_strVolume; }
    // Reads the object's own switch only; a part can count as shown here while its parent is
    // hidden.
    bool Shown(const char* name) const { return parts.Get(name).ActiveSelf(); }
    std::string Hint() const { return CabinetHint::g_Hint != nullptr ? CabinetHint::g_Hint->Text() : ""; }
    // A frame has to run between press and release, or the menu would have no chance to see the
    // key go down.
    void Escape() {
        engine.GetInput().PressKey(Key::Escape);
        Frames(1);
        engine.GetInput().ReleaseKey(Key::Escape);
    }
};

TEST_F(MenuCodeTest, ACodeInTheSettingsIsAskedForAndAWrongOneOpensNothing) {
    struct Case {
        const char* what;
        const char* settings;  // nullptr: no file
        const char* typed;     // nullptr: no code asked
        STATE after;
        bool bWrong;
    };
    // A code that is no string, or is too long for the field, counts as no code, so the menu opens
    // without asking instead of locking the operator out. Blanks around the typed code are
    // ignored, but a mere beginning such as "471" is not enough.
    const Case cases[] = {
        {"no settings file", nullptr, nullptr, STATE::MENU, false},
        {"an empty code", R"({"menu_code": ""})", nullptr, STATE::MENU, false},
        {"a code that is no string", R"({"menu_code": 4711})", nullptr, STATE::MENU, false},
        {"a code the field cannot take", R"({"menu_code": "far too long a code"})", nullptr, STATE::MENU, false},
        {"the right code", R"({"menu_code": "4711"})", "4711", STATE::MENU, false},
        {"the right code, blanks around", R"({"menu_code": "4711"})", " 4711 ", STATE::MENU, false},
        {"a wrong code", R"({"menu_code": "4711"})", "4712", STATE::NONE, true},
        {"a code cut short", R"({"menu_code": "4711"})", "471", STATE::NONE, true},
        {"nothing typed", R"({"menu_code": "4711"})", "", STATE::NONE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder outlives each case and a start writes a settings file of its own, so the old
        // one has to go or "no settings file" would not be tested.
        fs::remove(data.Path() / AccessCodes::SETTINGS_FILE);
        if (c.settings != nullptr) data.Write(AccessCodes::SETTINGS_FILE, c.settings);
        // The list of parts is emptied before the scene is built again, so that lookups concern
        // the new cabinet.
        parts = SceneParts{};
        Start();
        Menu& menu = TheMenu();
        menu.OnMenu(0);
        if (c.typed != nullptr) {
            ASSERT_EQ(menu.m_State, STATE::CODE);
            EXPECT_TRUE(Field().Object().ActiveInHierarchy());
            EXPECT_EQ(Field().Text(), "");
            Field().SetValue(c.typed);
            menu.OnCode(0);
        }
        EXPECT_EQ(menu.m_State, c.after);
        EXPECT_EQ(Hint(), c.bWrong ? std::string(Texts::Get(TXT::CODE_WRONG)) : "");
        // What was typed is not kept in the field, nor logged.
        if (c.typed != nullptr && *c.typed != '\0') {
            EXPECT_EQ(Field().Text(), "");
            // An empty text is found at position 0 of any log, so the case with nothing typed has
            // to stay out of this check.
            EXPECT_EQ(Main::LogText().find(c.typed), std::string::npos);
        }
    }
}

// The code is a secret: written in plain text by the operator, it is kept as a salted hash from
// the next start on, and that hash opens the menu to the same code.
TEST_F(MenuCodeTest, ACodeWrittenInPlainTextIsKeptOnlyAsASaltedHash) {
    // Known SHA-256 results. Three bytes fit into one block of 64, while 1000 bytes with their
    // padding take 16 blocks, so the step from block to block is covered too.
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(std::string(1000, 'a')).substr(0, 16), "41edece42d63e8d9");
    data.Write(AccessCodes::SETTINGS_FILE, R"({"menu_code": "4711"})");
    // This start replaces the plain code in the file; the two starts in the loop below then read
    // the hashed form.
    Start();
    const std::string saved = data.Read(AccessCodes::SETTINGS_FILE);
    EXPECT_EQ(saved.find("4711"), std::string::npos) << saved;
    const AccessCodes::Codes codes = AccessCodes::Parse(saved);
    EXPECT_TRUE(AccessCodes::IsHashedCode(codes.strMenuCode)) << codes.strMenuCode;
    // Both the right and the wrong code are tried, since a hash that matched everything would pass
    // with the right one alone.
    for (const char* typed : {"4711", "4712"}) {
        SCOPED_TRACE(typed);
        parts = SceneParts{};
        Start();
        Menu& menu = TheMenu();
        menu.OnMenu(0);
        ASSERT_EQ(menu.m_State, STATE::CODE);
        Field().SetValue(typed);
        menu.OnCode(0);
        EXPECT_EQ(menu.m_State, std::string(typed) == "4711" ? STATE::MENU : STATE::NONE);
        EXPECT_EQ(data.Read(AccessCodes::SETTINGS_FILE), saved);  // hashed once, kept as it is
    }
}

TEST_F(MenuCodeTest, TheCodeFieldTakesNoTableCommands) {
    data.Write(AccessCodes::SETTINGS_FILE, R"({"menu_code": "v1"})");
    Start();
    TheMenu().OnMenu(0);
    // "v" shows the table numbers in the sound panel; here it is part of the code.
    Field().SetValue("v1");
    EXPECT_EQ(Field().Text(), "v1");
    TheMenu().OnCode(0);
    // The menu opens only if both characters reached the comparison.
    EXPECT_EQ(TheMenu().m_State, STATE::MENU);
}

TEST_F(MenuCodeTest, EscapeClosesOneLevelAtATime) {
    Start();
    Menu& menu = TheMenu();
    struct Case {
        const char* what;
        std::function<void()> open;
        STATE after;
    };
    // OnMenu(0) opens the menu, and from there 1 leads to the history and 8 to the sound panel.
    // Escape goes from a panel back to the menu, and from the menu to nothing.
    const Case cases[] = {
        {"the menu", [&] { menu.OnMenu(0); }, STATE::NONE},
        {"history", [&] { menu.OnMenu(0); menu.OnMenu(1); }, STATE::MENU},
        {"sound", [&] { menu.OnMenu(0); menu.OnMenu(8); }, STATE::MENU},
        {"nothing open", [] {}, STATE::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The history and sound cases end with the menu open, and OnMenu(0) on an open menu would
        // close it, so each case starts from the closed state.
        menu.SetState(STATE::NONE);
        c.open();
        Escape();
        EXPECT_EQ(menu.m_State, c.after);
        EXPECT_EQ(Shown("Menu/Account"), false);
        EXPECT_EQ(Shown("Menu/Sound"), false);
        EXPECT_EQ(Shown("Menu/Main"), c.after == STATE::MENU);
    }
}

TEST_F(MenuCodeTest, TheClearButtonCountsItsPressesOnTheCabinet) {
    Start();
    Menu& menu = TheMenu();
    menu.OnMenu(0);
    menu.OnMenu(1);
    // The first two presses only count, showing 1 and then 2; the third one clears.
    menu.OnHistory(0);
    EXPECT_EQ(Hint(), Texts::Format(TXT::HINT_CLEAR, {"1"}));
    menu.OnHistory(0);
    EXPECT_EQ(Hint(), Texts::Format(TXT::HINT_CLEAR, {"2"}));
    menu.OnHistory(0);
    EXPECT_EQ(Hint(), std::string(Texts::Get(TXT::HINT_CLEARED)));
    // The line fades and goes.
    Frames(static_cast<int>((CabinetHint::SHOW_TIME + 0.1F) / DT));
    EXPECT_EQ(Hint(), "");
    // The box behind the line has to go as well, or an empty frame would stay on the cabinet.
    EXPECT_FALSE(Shown("Hint/Box"));
}

TEST_F(MenuCodeTest, TheLanguageComesFromTheSettingsAndTheSoundPanelSwitchesIt) {
    data.Write(AccessCodes::SETTINGS_FILE, R"({"language": "en"})");
    Start();
    EXPECT_EQ(Texts::Language(), Lang::EN);
    auto text = [this](const char* name) { return parts.Get(name).GetComponent<Label>()->Text(); };
    TheMenu().OnMenu(0);
    EXPECT_EQ(text("Menu/Main/PayOut/Text"), "Pay out");
    EXPECT_EQ(text("Menu/Main/Bet200/Text"), "Bet 200");
    TheMenu().OnMenu(8);
    TheMenu().OnLanguage(0);
    Frames(1);
    // Switching the language must not close the panel it was done in; the title below is read
    // while that panel is still open.
    EXPECT_EQ(TheMenu().m_State, STATE::SOUND);
    EXPECT_EQ(text("Menu/Sound/Title"), "소리");
    // Back to the main panel, whose texts must have changed too although it was not the open one
    // during the switch.
    Escape();
    EXPECT_EQ(text("Menu/Main/PayOut/Text"), "지급");
    EXPECT_EQ(text("Menu/Main/Bet200/Text"), "베팅 200");
    // Kept for the next start, with the rest of the settings as they were.
    const AccessCodes::Codes saved = AccessCodes::Parse(data.Read(AccessCodes::SETTINGS_FILE));
    EXPECT_EQ(saved.eLang, Lang::KO);
    // The switch writes the whole settings file, so a member it did not touch is checked for loss.
    EXPECT_EQ(saved.strLogKeys, AccessCodes::Defaults().strLogKeys);
    // A language we do not have reads as Korean, and says so.
    Main::ClearLog();
    data.Write(AccessCodes::SETTINGS_FILE, R"({"language": "fr"})");
    // English is set first, so the Korean found after the start must come from reading the file
    // and cannot be left over from before.
    Texts::SetLanguage(Lang::EN);
    parts = SceneParts{};
    Start();
    EXPECT_EQ(Texts::Language(), Lang::KO);
    EXPECT_NE(Main::LogText().find("language"), std::string::npos) << Main::LogText();
}

TEST_F(MenuCodeTest, ANewSettingsFileHoldsAnEmptyCodeAndKorean) {
    Start();
    // The file is searched as plain text, so the member names and the blank after each colon are
    // part of what is checked.
    const std::string text = data.Read(AccessCodes::SETTINGS_FILE);
    EXPECT_NE(text.find(R"("menu_code": "")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("language": "ko")"), std::string::npos) << text;
}

}  // namespace
}  // namespace coral::test

namespace coral::test {
namespace {

TEST_F(MenuCodeTest, TheLogTextIsCutToItsPanel) {
    Start();
    // The text's window lies inside the panel's art, and the text starts inside the window.
    const GameObject& window = parts.Get("Log/Window");
    const ClipRect* clip = window.GetComponent<ClipRect>();
    ASSERT_NE(clip, nullptr);
    const SpriteRenderer* panel = parts.Get("Log").GetComponent<SpriteRenderer>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetSprite(), nullptr);
    const Vec2 art = panel->GetSprite()->Size();
    // With a size no larger than the art and, as checked below, the same position as the panel,
    // the window cannot reach past the art on any side.
    EXPECT_LE(clip->Size().x, art.x);
    EXPECT_LE(clip->Size().y, art.y);
    EXPECT_EQ(window.Position().x, parts.Get("Log").Position().x);
    EXPECT_EQ(window.Position().y, parts.Get("Log").Position().y);
    const Vec3 text = parts.Get("Log/Text").Position();
    // The window extends half its size to each side of its position: if it were 200 wide, the text
    // would have to start less than 100 away from the middle.
    EXPECT_LT(std::abs(text.x - window.Position().x), clip->Size().x / 2);
    EXPECT_LT(std::abs(text.y - window.Position().y), clip->Size().y / 2);
}

}  // namespace
}  // namespace coral::test
