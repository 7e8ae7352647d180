/*
 * Builds the shell's share of the scene from constant tables: the camera, the log, the service
 * menu, the hint and the sound button. BuildShellPart turns SHELL_ROWS into objects, then finds
 * them by name to add components and hand Main, CabinetHint, Menu and SoundSwitch the objects and
 * labels they work on. A press goes from a Button through a small handler to one of Menu's
 * methods, with the number from the button's row. Order counts inside the function, since some
 * steps look up labels that an earlier loop made.
 */
#include "shell/ShellScene.h"

#include <string>

#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "reels/CabinetHint.h"
#include "reels/LocalText.h"
#include "rules/Texts.h"
#include "shell/AccessCodes.h"
#include "shell/HelpPage.h"
#include "shell/HistoryPage.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/ShellRows.h"
#include "shell/SoundSwitch.h"

namespace coral {

namespace {

using namespace shell_rows;

// Draw orders on the UI layer: the cabinet's buttons at 0, the log panel over the game, the
// menu panels over everything, their buttons and texts over the panels.
constexpr int LOG_ORDER = 50;
// The five menu panels share this order and the same spot at the Menu's origin, so two shown at
// once would lie on top of each other.
constexpr int PANEL_ORDER = 100;
constexpr int BUTTON_ORDER = 101;
constexpr int TEXT_ORDER = 102;
// The box is drawn at 200 and its text at 201, clear of the menu's 100 to 102.
constexpr int HINT_ORDER = 200;

// Centres of the two button columns. They stand 250 apart and a button is 220 wide, which leaves a
// gap of 30 between them.
constexpr float COL_L = -125.0F;
constexpr float COL_R = 125.0F;
constexpr float TITLE_Y = 262.0F;
// The panels' last row of buttons. The language buttons sit 10 higher, at -222.
constexpr float BOTTOM_Y = -232.0F;
// The log panel's art, less its rim: the text shows inside it only.
constexpr Vec2 LOG_WINDOW{716.0F, 876.0F};

// Everything the shell puts in the scene. Positions are world units (UI space is the world at
// the camera's rest); panels are children of "Menu" and start hidden.
constexpr ObjectRow SHELL_ROWS[] = {
    Node("CameraRig", "", {0.0F, -40.0F}),
    Node("Camera", "CameraRig"),
    Node("Main", ""),
    Hidden(Ui("Log", "", {0.0F, 70.0F}, "UI/log_bg", LOG_ORDER)),
    Node("Log/Window", "Log"),
    Node("Log/Text", "Log/Window", {-350.0F, 430.0F}),
    Ui("MenuButton", "", {290.0F, -600.0F}, "UI/btn_menu", 0),
    Ui("SoundButton", "", {236.0F, 282.0F}, "UI/btn_sound", 0),

    Node("Menu", ""),
    // The main menu.
    Hidden(Ui("Menu/Main", "Menu", {}, "Menu/panel", PANEL_ORDER)),
    Node("Menu/Main/Title", "Menu/Main", {0.0F, TITLE_Y}),
    Ui("Menu/Main/History", "Menu/Main", {COL_L, 170.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/History/Text", "Menu/Main/History"),
    Ui("Menu/Main/PayOut", "Menu/Main", {COL_R, 170.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/PayOut/Text", "Menu/Main/PayOut"),
    Ui("Menu/Main/Bet50", "Menu/Main", {COL_L, 75.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/Bet50/Text", "Menu/Main/Bet50"),
    Ui("Menu/Main/Bet100", "Menu/Main", {COL_R, 75.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/Bet100/Text", "Menu/Main/Bet100"),
    Ui("Menu/Main/Bet200", "Menu/Main", {COL_L, -20.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/Bet200/Text", "Menu/Main/Bet200"),
    Ui("Menu/Main/Bet300", "Menu/Main", {COL_R, -20.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/Bet300/Text", "Menu/Main/Bet300"),
    Ui("Menu/Main/Sound", "Menu/Main", {COL_L, -115.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/Sound/Text", "Menu/Main/Sound"),
    Ui("Menu/Main/Background", "Menu/Main", {COL_R, -115.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/Background/Text", "Menu/Main/Background"),
    Ui("Menu/Main/Close", "Menu/Main", {0.0F, BOTTOM_Y}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Main/Close/Text", "Menu/Main/Close"),
    // The accounting history.
    Hidden(Ui("Menu/Account", "Menu", {}, "Menu/panel", PANEL_ORDER)),
    Node("Menu/Account/Title", "Menu/Account", {0.0F, TITLE_Y}),
    Node("Menu/Account/Name0", "Menu/Account", {-230.0F, 170.0F}),
    Node("Menu/Account/Value0", "Menu/Account", {230.0F, 170.0F}),
    Node("Menu/Account/Name1", "Menu/Account", {-230.0F, 90.0F}),
    Node("Menu/Account/Value1", "Menu/Account", {230.0F, 90.0F}),
    Node("Menu/Account/Name2", "Menu/Account", {-230.0F, 10.0F}),
    Node("Menu/Account/Value2", "Menu/Account", {230.0F, 10.0F}),
    Node("Menu/Account/Name3", "Menu/Account", {-230.0F, -70.0F}),
    Node("Menu/Account/Value3", "Menu/Account", {230.0F, -70.0F}),
    Ui("Menu/Account/Clear", "Menu/Account", {COL_L, BOTTOM_Y}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Account/Clear/Text", "Menu/Account/Clear"),
    Ui("Menu/Account/Close", "Menu/Account", {COL_R, BOTTOM_Y}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Account/Close/Text", "Menu/Account/Close"),
    // Sound, rotation and language; the field doubles as the hidden command line.
    Hidden(Ui("Menu/Sound", "Menu", {}, "Menu/panel", PANEL_ORDER)),
    Node("Menu/Sound/Title", "Menu/Sound", {0.0F, TITLE_Y}),
    Ui("Menu/Sound/Confirm", "Menu/Sound", {160.0F, 170.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Confirm/Text", "Menu/Sound/Confirm"),
    Node("Menu/Sound/RotateTitle", "Menu/Sound", {0.0F, 92.0F}),
    Ui("Menu/Sound/Rotate0", "Menu/Sound", {COL_L, 25.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate0/Text", "Menu/Sound/Rotate0"),
    Ui("Menu/Sound/Rotate1", "Menu/Sound", {COL_R, 25.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate1/Text", "Menu/Sound/Rotate1"),
    Ui("Menu/Sound/Rotate2", "Menu/Sound", {COL_L, -65.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate2/Text", "Menu/Sound/Rotate2"),
    Ui("Menu/Sound/Rotate3", "Menu/Sound", {COL_R, -65.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate3/Text", "Menu/Sound/Rotate3"),
    Node("Menu/Sound/LanguageTitle", "Menu/Sound", {0.0F, -145.0F}),
    Ui("Menu/Sound/LanguageKo", "Menu/Sound", {COL_L, BOTTOM_Y + 10.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/LanguageKo/Text", "Menu/Sound/LanguageKo"),
    Ui("Menu/Sound/LanguageEn", "Menu/Sound", {COL_R, BOTTOM_Y + 10.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/LanguageEn/Text", "Menu/Sound/LanguageEn"),
    // The pay-out's confirmation: what will be paid, and a second press.
    Hidden(Ui("Menu/PayOut", "Menu", {}, "Menu/panel", PANEL_ORDER)),
    Node("Menu/PayOut/Title", "Menu/PayOut", {0.0F, TITLE_Y}),
    Node("Menu/PayOut/Ask", "Menu/PayOut", {0.0F, 165.0F}),
    Node("Menu/PayOut/CreditName", "Menu/PayOut", {-210.0F, 75.0F}),
    Node("Menu/PayOut/CreditValue", "Menu/PayOut", {210.0F, 75.0F}),
    Node("Menu/PayOut/GiftName", "Menu/PayOut", {-210.0F, -15.0F}),
    Node("Menu/PayOut/GiftValue", "Menu/PayOut", {210.0F, -15.0F}),
    Ui("Menu/PayOut/Yes", "Menu/PayOut", {COL_L, BOTTOM_Y}, "Menu/button", BUTTON_ORDER),
    Node("Menu/PayOut/Yes/Text", "Menu/PayOut/Yes"),
    Ui("Menu/PayOut/No", "Menu/PayOut", {COL_R, BOTTOM_Y}, "Menu/button", BUTTON_ORDER),
    Node("Menu/PayOut/No/Text", "Menu/PayOut/No"),
    // The operator code, typed into the sound panel's field before the menu opens.
    Hidden(Ui("Menu/Code", "Menu", {}, "Menu/panel", PANEL_ORDER)),
    Node("Menu/Code/Title", "Menu/Code", {0.0F, TITLE_Y}),
    Node("Menu/Code/Ask", "Menu/Code", {0.0F, 60.0F}),
    Ui("Menu/Code/Open", "Menu/Code", {160.0F, 170.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Code/Open/Text", "Menu/Code/Open"),
    Ui("Menu/Code/Cancel", "Menu/Code", {0.0F, BOTTOM_Y}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Code/Cancel/Text", "Menu/Code/Cancel"),
    Hidden(Ui("Menu/Field", "Menu", {-110.0F, 170.0F}, "Menu/field", BUTTON_ORDER)),
    // Why a press did nothing, over everything but the help page.
    Node("Hint", "", {0.0F, -490.0F}),
    Hidden(Ui("Hint/Box", "Hint", {}, "UI/hint", HINT_ORDER)),
    Node("Hint/Box/Text", "Hint/Box"),
};

// Chooses the Menu method a button calls, not the panel it is drawn on: the language buttons lie
// on the sound panel beside the rotation ones, yet go to OnLanguage instead of OnVolume.
enum class Panel { Menu, History, Volume, PayOut, Code, Language };

// One panel button. Its name must be a row of SHELL_ROWS that also has a child row named with
// "/Text" added, because the caption's label is put on that child.
struct ButtonRow {
    std::string_view name;
    Panel panel;
    // Handed to the chosen Menu method; the numbers count separately for each Panel, so 0 is Close
    // for Menu but pays out for PayOut.
    int value;
    TXT text;
    int bet = 0;  // the bet buttons' amount, in their text
};

// The values are a contract with Menu's handlers, so renumbering a row changes what its button
// does. On the sound panel 0 is Confirm and the rotations follow one up: Rotate0 sends 1 and
// Rotate3 sends 4.
constexpr ButtonRow MENU_BUTTONS[] = {
    {"Menu/Main/History", Panel::Menu, 1, TXT::MENU_HISTORY},
    {"Menu/Main/PayOut", Panel::Menu, 2, TXT::MENU_PAYOUT},
    {"Menu/Main/Bet50", Panel::Menu, 3, TXT::MENU_BET, 50},
    {"Menu/Main/Bet100", Panel::Menu, 4, TXT::MENU_BET, 100},
    {"Menu/Main/Bet200", Panel::Menu, 5, TXT::MENU_BET, 200},
    {"Menu/Main/Bet300", Panel::Menu, 6, TXT::MENU_BET, 300},
    {"Menu/Main/Background", Panel::Menu, 7, TXT::MENU_BACKGROUND},
    {"Menu/Main/Sound", Panel::Menu, 8, TXT::MENU_SOUND},
    {"Menu/Main/Close", Panel::Menu, 0, TXT::CLOSE},
    {"Menu/Account/Clear", Panel::History, 0, TXT::HISTORY_CLEAR},
    {"Menu/Account/Close", Panel::History, 1, TXT::CLOSE},
    {"Menu/Sound/Confirm", Panel::Volume, 0, TXT::CONFIRM},
    {"Menu/Sound/Rotate0", Panel::Volume, 1, TXT::ROTATE_0},
    {"Menu/Sound/Rotate1", Panel::Volume, 2, TXT::ROTATE_1},
    {"Menu/Sound/Rotate2", Panel::Volume, 3, TXT::ROTATE_2},
    {"Menu/Sound/Rotate3", Panel::Volume, 4, TXT::ROTATE_3},
    {"Menu/Sound/LanguageKo", Panel::Language, 0, TXT::LANGUAGE_KO},
    {"Menu/Sound/LanguageEn", Panel::Language, 1, TXT::LANGUAGE_EN},
    {"Menu/PayOut/Yes", Panel::PayOut, 0, TXT::PAYOUT_YES},
    {"Menu/PayOut/No", Panel::PayOut, 1, TXT::CANCEL},
    {"Menu/Code/Open", Panel::Code, 0, TXT::CODE_OPEN},
    {"Menu/Code/Cancel", Panel::Code, 1, TXT::CANCEL},
};

// A fixed caption that follows the language. Amounts that change while the game runs are labels of
// their own, filled through Menu's pointers.
struct TextRow {
    std::string_view name;
    TXT text;
    float size;
    TextAlign align;
    // Line width for wrapping, passed to the label even when it is 0; only the two Ask sentences
    // set one, 460.
    float wrap = 0.0F;
};

// Name0 to Name3 stand on the same heights as Value0 to Value3 in SHELL_ROWS, so the order here
// must agree with the order of the totals: credit in, winnings, credit out, gift out.
constexpr TextRow TEXTS[] = {
    {"Menu/Main/Title", TXT::MENU_TITLE, 44.0F, TextAlign::Center},
    {"Menu/Account/Title", TXT::HISTORY_TITLE, 44.0F, TextAlign::Center},
    {"Menu/Account/Name0", TXT::HISTORY_CREDIT_IN, 30.0F, TextAlign::Left},
    {"Menu/Account/Name1", TXT::HISTORY_WINNINGS, 30.0F, TextAlign::Left},
    {"Menu/Account/Name2", TXT::HISTORY_CREDIT_OUT, 30.0F, TextAlign::Left},
    {"Menu/Account/Name3", TXT::HISTORY_GIFT_OUT, 30.0F, TextAlign::Left},
    {"Menu/Sound/Title", TXT::SOUND_TITLE, 44.0F, TextAlign::Center},
    {"Menu/Sound/RotateTitle", TXT::ROTATE_TITLE, 30.0F, TextAlign::Center},
    {"Menu/Sound/LanguageTitle", TXT::LANGUAGE_TITLE, 30.0F, TextAlign::Center},
    {"Menu/PayOut/Title", TXT::PAYOUT_TITLE, 44.0F, TextAlign::Center},
    {"Menu/PayOut/Ask", TXT::PAYOUT_ASK, 30.0F, TextAlign::Center, 460.0F},
    {"Menu/PayOut/CreditName", TXT::PAYOUT_CREDIT, 36.0F, TextAlign::Left},
    {"Menu/PayOut/GiftName", TXT::PAYOUT_GIFT, 36.0F, TextAlign::Left},
    {"Menu/Code/Title", TXT::CODE_TITLE, 44.0F, TextAlign::Center},
    {"Menu/Code/Ask", TXT::CODE_ASK, 30.0F, TextAlign::Center, 460.0F},
};

// The account's values and the pay-out's amounts: numbers, the same in every language.
constexpr std::string_view VALUES[] = {
    "Menu/Account/Value0", "Menu/Account/Value1", "Menu/Account/Value2", "Menu/Account/Value3",
};

// With the main menu's rows 95 apart, a height of 80 leaves 15 between buttons; the rotation rows
// are 90 apart, which leaves 10.
constexpr Vec2 MENU_BUTTON_SIZE{220.0F, 80.0F};

// Adds an empty label at the menu's text order. A caller drawing on another level has to set the
// order again afterwards, as the hint does.
Label& AddText(GameObject& obj, float size, TextAlign align) {
    auto& label = obj.AddComponent<Label>("", size);
    label.SetSortingOrder(TEXT_ORDER);
    label.SetAlign(align);
    return label;
}

}  // namespace

// Meant to run once on a scene under construction: it keeps no state of its own, and what it makes
// belongs to the scene's objects, while the components hold plain pointers to one another.
void BuildShellPart(Scene& scene, SceneParts& parts) {
    // Comes first, since each parts.Get below relies on the objects made here.
    BuildObjects(scene, parts, SHELL_ROWS);

    // The camera stands back from the scene; the shake moves it about that spot.
    GameObject& camera = parts.Get("Camera");
    // A local position: the rest height of -40 comes from CameraRig, so moving the camera about
    // this spot leaves the rig alone.
    camera.SetLocalPosition(Vec3{0.0F, 0.0F, -10.0F});
    scene.SetCamera(&camera);

    // The access codes sit on the application object and are read as it comes alive, so the
    // menu has its letters before anything can be typed.
    GameObject& mainObj = parts.Get("Main");
    auto& codes = mainObj.AddComponent<AccessCodes>();
    auto& main = mainObj.AddComponent<Main>();
    // The lowest of the three orders set here: Main at -100, SoundSwitch at -89, Menu at -70.
    main.SetExecutionOrder(-100);
    main.m_objCamera = &camera;
    main.m_objLog = &parts.Get("Log");
    auto& logText = parts.Get("Log/Text").AddComponent<Label>("", 20.0F);
    logText.SetAlign(TextAlign::Left);
    logText.SetTopAnchored(true);
    logText.SetWrapWidth(700.0F);
    logText.SetSortingOrder(LOG_ORDER + 1);
    main.m_strLog = &logText;
    // The newest lines are on top; what runs past the panel's foot is cut there.
    parts.Get("Log/Window").AddComponent<ClipRect>(LOG_WINDOW);

    // The component sits on Hint, which stays active; only the Box below it starts hidden.
    auto& hint = parts.Get("Hint").AddComponent<CabinetHint>();
    hint.m_objHint = &parts.Get("Hint/Box");
    // Reads m_objHint, so it must follow the line above. The renderer comes from the art named in
    // the Box's row.
    hint.m_sprBack = hint.m_objHint->GetComponent<SpriteRenderer>();
    hint.m_strText = &AddText(parts.Get("Hint/Box/Text"), 28.0F, TextAlign::Center);
    // AddText has just set 102, which would put the words behind the box at 200; this lifts them
    // to 201.
    hint.m_strText->SetSortingOrder(HINT_ORDER + 1);

    GameObject& menuObj = parts.Get("Menu");
    menuObj.SetTag("Menu");
    // Menu sits on the parent object, which is not hidden, so opening and closing a panel does not
    // switch off the component that controls it.
    auto& menu = menuObj.AddComponent<Menu>();
    menu.SetExecutionOrder(-70);
    // The same AccessCodes that was put on the Main object above; Menu only points to it.
    menu.m_pCodes = &codes;
    menu.m_objMenu = &parts.Get("Menu/Main");
    menu.m_objAccount = &parts.Get("Menu/Account");
    menu.m_objSound = &parts.Get("Menu/Sound");
    menu.m_objPayOut = &parts.Get("Menu/PayOut");
    menu.m_objCode = &parts.Get("Menu/Code");

    for (const TextRow& t : TEXTS) {
        GameObject& obj = parts.Get(t.name);
        AddText(obj, t.size, t.align).SetWrapWidth(t.wrap);
        LocalText::Attach(obj, t.text);
    }
    // These labels have no LocalText, so a change of language leaves the numbers alone. They read
    // 0 until Menu writes the totals.
    for (std::string_view name : VALUES) AddText(parts.Get(name), 30.0F, TextAlign::Right).SetText("0");
    // Must come after the loop above, which creates the labels. Index i is the value beside Name
    // i, so 0 is credit put in and 3 is gift paid out.
    for (std::size_t i = 0; i < menu.m_strAccount.size(); ++i)
        menu.m_strAccount[i] = parts.Get("Menu/Account/Value" + std::to_string(i)).GetComponent<Label>();
    // Both amounts start empty, not at 0, and get their text from Menu.
    menu.m_strPayCredit = &AddText(parts.Get("Menu/PayOut/CreditValue"), 40.0F, TextAlign::Right);
    menu.m_strPayGift = &AddText(parts.Get("Menu/PayOut/GiftValue"), 40.0F, TextAlign::Right);
    menu.m_strPayCredit->SetColor(Color{1.0F, 0.86F, 0.35F, 1.0F});
    menu.m_strPayGift->SetColor(Color{0.55F, 0.9F, 1.0F, 1.0F});

    // The handlers keep this bare pointer after the function returns, so the Menu must stay alive
    // and in place as long as a button can be pressed.
    Menu* target = &menu;
    for (const ButtonRow& b : MENU_BUTTONS) {
        GameObject& obj = parts.Get(b.name);
        Button::Handler handler;
        // A new Panel value needs a case here; without one its buttons would be given an empty
        // handler.
        switch (b.panel) {
            case Panel::Menu: handler = [target](int v) { target->OnMenu(v); }; break;
            case Panel::History: handler = [target](int v) { target->OnHistory(v); }; break;
            case Panel::Volume: handler = [target](int v) { target->OnVolume(v); }; break;
            case Panel::PayOut: handler = [target](int v) { target->OnPayOut(v); }; break;
            case Panel::Code: handler = [target](int v) { target->OnCode(v); }; break;
            case Panel::Language: handler = [target](int v) { target->OnLanguage(v); }; break;
        }
        obj.AddComponent<Button>(std::move(handler), b.value).SetSize(MENU_BUTTON_SIZE);
        GameObject& text = parts.Get(std::string(b.name) + "/Text");
        AddText(text, 32.0F, TextAlign::Center);
        if (b.bet != 0) {
            // A bet caption needs its amount put into the text, so it is attached as a function
            // that formats it anew: Bet50 gives MENU_BET the string "50". The id and the amount
            // are copied into the function, which outlives this loop.
            LocalText::Attach(text, [id = b.text, bet = b.bet] { return Texts::Format(id, {std::to_string(bet)}); });
        } else {
            LocalText::Attach(text, b.text);
        }
    }
    // Must follow the button loop, which put the labels on the "/Text" children. Index i is the
    // rotation itself, while the button beside it sends i + 1.
    for (std::size_t i = 0; i < menu.m_strRotate.size(); ++i)
        menu.m_strRotate[i] = parts.Get("Menu/Sound/Rotate" + std::to_string(i) + "/Text").GetComponent<Label>();
    // The indexes match the values the buttons send to OnLanguage: 0 Korean, 1 English.
    menu.m_strLanguage[0] = parts.Get("Menu/Sound/LanguageKo/Text").GetComponent<Label>();
    menu.m_strLanguage[1] = parts.Get("Menu/Sound/LanguageEn/Text").GetComponent<Label>();

    // One field serves both the sound panel and the code panel, which is why it hangs under Menu
    // and not under either; Confirm and Open share the same place to its right.
    auto& field = parts.Get("Menu/Field").AddComponent<InputField>();
    field.SetSortingOrder(TEXT_ORDER);
    field.SetFontSize(34.0F);
    field.SetBoxSize(Vec2{300.0F, 70.0F});
    // The limit comes from the menu code, and it holds as well for a volume or a table command
    // typed into the same field.
    field.SetMaxLength(AccessCodes::MENU_CODE_MAX);
    // Agrees with MenuData's default volume of 100. Set without notice, so that it does not count
    // as typing.
    field.SetValueWithoutNotify("100");
    // The new text is dropped here and OnChangeVolume is called without it. The handler is set
    // before m_strVolume, so nothing may change the text between these two lines.
    field.SetOnChanged([target](const std::string&) { target->OnChangeVolume(); });
    menu.m_strVolume = &field;

    // Sends the same 0 as the main panel's Close, so OnMenu cannot tell the two buttons apart by
    // the value. This button lies outside the Menu object and stays on the cabinet when the panels
    // are hidden.
    parts.Get("MenuButton").AddComponent<Button>([target](int v) { target->OnMenu(v); }, 0).SetSize(Vec2{150.0F, 104.0F});

    GameObject& soundButton = parts.Get("SoundButton");
    auto& sound = soundButton.AddComponent<SoundSwitch>();
    // Right after the sound manager has started, so the saved choice reaches it before
    // anything plays.
    sound.SetExecutionOrder(-89);
    sound.m_sprButton = soundButton.GetComponent<SpriteRenderer>();
    // The same art as the button's row in SHELL_ROWS, so the "on" picture is the one shown from
    // the start; a change to one needs the other.
    sound.m_spOn = scene.GetEngine().GetResources().LoadSprite("UI/btn_sound");
    sound.m_spOff = scene.GetEngine().GetResources().LoadSprite("UI/btn_mute");
    // The name sound is itself a reference, so the handler refers to the component and not to a
    // local that ends with this function. The handler's number is ignored, as Toggle needs none.
    soundButton.AddComponent<Button>([&sound](int) { sound.Toggle(); }, 0).SetSize(Vec2{88.0F, 88.0F});

    // Both pages are built last and receive the same parts, with the Menu already in place. Menu's
    // m_pHistoryPage is still null at this point.
    BuildHistoryPage(scene, parts);
    BuildHelpPage(scene, parts);
}

}  // namespace coral
