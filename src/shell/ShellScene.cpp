#include "shell/ShellScene.h"

#include <string>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "shell/AccessCodes.h"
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
constexpr int PANEL_ORDER = 100;
constexpr int BUTTON_ORDER = 101;
constexpr int TEXT_ORDER = 102;

constexpr float COL_L = -125.0F;
constexpr float COL_R = 125.0F;
constexpr float TITLE_Y = 262.0F;
constexpr float BOTTOM_Y = -232.0F;

// Everything the shell puts in the scene. Positions are world units (UI space is the world at
// the camera's rest); panels are children of "Menu" and start hidden.
constexpr ObjectRow SHELL_ROWS[] = {
    Node("CameraRig", "", {0.0F, -40.0F}),
    Node("Camera", "CameraRig"),
    Node("Main", ""),
    Hidden(Ui("Log", "", {0.0F, 70.0F}, "UI/log_bg", LOG_ORDER)),
    Node("Log/Text", "Log", {-350.0F, 430.0F}),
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
    // Sound and rotation; the field doubles as the hidden command line.
    Hidden(Ui("Menu/Sound", "Menu", {}, "Menu/panel", PANEL_ORDER)),
    Node("Menu/Sound/Title", "Menu/Sound", {0.0F, TITLE_Y}),
    Ui("Menu/Sound/Field", "Menu/Sound", {-110.0F, 170.0F}, "Menu/field", BUTTON_ORDER),
    Ui("Menu/Sound/Confirm", "Menu/Sound", {160.0F, 170.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Confirm/Text", "Menu/Sound/Confirm"),
    Node("Menu/Sound/RotateTitle", "Menu/Sound", {0.0F, 80.0F}),
    Ui("Menu/Sound/Rotate0", "Menu/Sound", {COL_L, 0.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate0/Text", "Menu/Sound/Rotate0"),
    Ui("Menu/Sound/Rotate1", "Menu/Sound", {COL_R, 0.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate1/Text", "Menu/Sound/Rotate1"),
    Ui("Menu/Sound/Rotate2", "Menu/Sound", {COL_L, -95.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate2/Text", "Menu/Sound/Rotate2"),
    Ui("Menu/Sound/Rotate3", "Menu/Sound", {COL_R, -95.0F}, "Menu/button", BUTTON_ORDER),
    Node("Menu/Sound/Rotate3/Text", "Menu/Sound/Rotate3"),
};

enum class Panel { Menu, History, Volume };

struct ButtonRow {
    std::string_view name;
    Panel panel;
    int value;
    std::string_view text;
};

constexpr ButtonRow MENU_BUTTONS[] = {
    {"Menu/Main/History", Panel::Menu, 1, "기록"},      {"Menu/Main/PayOut", Panel::Menu, 2, "지급"},
    {"Menu/Main/Bet50", Panel::Menu, 3, "베팅 50"},     {"Menu/Main/Bet100", Panel::Menu, 4, "베팅 100"},
    {"Menu/Main/Bet200", Panel::Menu, 5, "베팅 200"},   {"Menu/Main/Bet300", Panel::Menu, 6, "베팅 300"},
    {"Menu/Main/Background", Panel::Menu, 7, "배경으로"}, {"Menu/Main/Sound", Panel::Menu, 8, "소리"},
    {"Menu/Main/Close", Panel::Menu, 0, "닫기"},
    {"Menu/Account/Clear", Panel::History, 0, "지우기"}, {"Menu/Account/Close", Panel::History, 1, "닫기"},
    {"Menu/Sound/Confirm", Panel::Volume, 0, "확인"},
    {"Menu/Sound/Rotate0", Panel::Volume, 1, "회전 0"},   {"Menu/Sound/Rotate1", Panel::Volume, 2, "회전 1"},
    {"Menu/Sound/Rotate2", Panel::Volume, 3, "회전 2"},   {"Menu/Sound/Rotate3", Panel::Volume, 4, "회전 3"},
};

struct TextRow {
    std::string_view name;
    std::string_view text;
    float size;
    TextAlign align;
};

constexpr TextRow TEXTS[] = {
    {"Menu/Main/Title", "메뉴", 44.0F, TextAlign::Center},
    {"Menu/Account/Title", "기록", 44.0F, TextAlign::Center},
    {"Menu/Account/Name0", "넣은 크레딧", 30.0F, TextAlign::Left},
    {"Menu/Account/Name1", "당첨 점수", 30.0F, TextAlign::Left},
    {"Menu/Account/Name2", "지급한 크레딧", 30.0F, TextAlign::Left},
    {"Menu/Account/Name3", "지급한 선물", 30.0F, TextAlign::Left},
    {"Menu/Account/Value0", "0", 30.0F, TextAlign::Right},
    {"Menu/Account/Value1", "0", 30.0F, TextAlign::Right},
    {"Menu/Account/Value2", "0", 30.0F, TextAlign::Right},
    {"Menu/Account/Value3", "0", 30.0F, TextAlign::Right},
    {"Menu/Sound/Title", "소리", 44.0F, TextAlign::Center},
    {"Menu/Sound/RotateTitle", "화면 회전", 30.0F, TextAlign::Center},
};

constexpr Vec2 MENU_BUTTON_SIZE{220.0F, 80.0F};

Label& AddText(GameObject& obj, std::string_view text, float size, TextAlign align) {
    auto& label = obj.AddComponent<Label>(std::string(text), size);
    label.SetSortingOrder(TEXT_ORDER);
    label.SetAlign(align);
    return label;
}

}  // namespace

void BuildShellPart(Scene& scene, SceneParts& parts) {
    BuildObjects(scene, parts, SHELL_ROWS);

    // The camera stands back from the scene; the shake moves it about that spot.
    GameObject& camera = parts.Get("Camera");
    camera.SetLocalPosition(Vec3{0.0F, 0.0F, -10.0F});
    scene.SetCamera(&camera);

    // The access codes sit on the application object and are read as it comes alive, so the
    // menu has its letters before anything can be typed.
    GameObject& mainObj = parts.Get("Main");
    auto& codes = mainObj.AddComponent<AccessCodes>();
    auto& main = mainObj.AddComponent<Main>();
    main.SetExecutionOrder(-100);
    main.m_objCamera = &camera;
    main.m_objLog = &parts.Get("Log");
    auto& logText = parts.Get("Log/Text").AddComponent<Label>("", 20.0F);
    logText.SetAlign(TextAlign::Left);
    logText.SetTopAnchored(true);
    logText.SetWrapWidth(700.0F);
    logText.SetSortingOrder(LOG_ORDER + 1);
    main.m_strLog = &logText;

    GameObject& menuObj = parts.Get("Menu");
    menuObj.SetTag("Menu");
    auto& menu = menuObj.AddComponent<Menu>();
    menu.SetExecutionOrder(-70);
    menu.m_pCodes = &codes;
    menu.m_objMenu = &parts.Get("Menu/Main");
    menu.m_objAccount = &parts.Get("Menu/Account");
    menu.m_objSound = &parts.Get("Menu/Sound");

    for (const TextRow& t : TEXTS) AddText(parts.Get(t.name), t.text, t.size, t.align);
    for (std::size_t i = 0; i < menu.m_strAccount.size(); ++i)
        menu.m_strAccount[i] = parts.Get("Menu/Account/Value" + std::to_string(i)).GetComponent<Label>();

    Menu* target = &menu;
    for (const ButtonRow& b : MENU_BUTTONS) {
        GameObject& obj = parts.Get(b.name);
        Button::Handler handler;
        switch (b.panel) {
            case Panel::Menu: handler = [target](int v) { target->OnMenu(v); }; break;
            case Panel::History: handler = [target](int v) { target->OnHistory(v); }; break;
            case Panel::Volume: handler = [target](int v) { target->OnVolume(v); }; break;
        }
        obj.AddComponent<Button>(std::move(handler), b.value).SetSize(MENU_BUTTON_SIZE);
        AddText(parts.Get(std::string(b.name) + "/Text"), b.text, 32.0F, TextAlign::Center);
    }
    for (std::size_t i = 0; i < menu.m_strRotate.size(); ++i)
        menu.m_strRotate[i] = parts.Get("Menu/Sound/Rotate" + std::to_string(i) + "/Text").GetComponent<Label>();

    auto& field = parts.Get("Menu/Sound/Field").AddComponent<InputField>();
    field.SetSortingOrder(TEXT_ORDER);
    field.SetFontSize(34.0F);
    field.SetBoxSize(Vec2{300.0F, 70.0F});
    field.SetMaxLength(12);
    field.SetValueWithoutNotify("100");
    field.SetOnChanged([target](const std::string&) { target->OnChangeVolume(); });
    menu.m_strVolume = &field;

    parts.Get("MenuButton").AddComponent<Button>([target](int v) { target->OnMenu(v); }, 0).SetSize(Vec2{150.0F, 104.0F});

    GameObject& soundButton = parts.Get("SoundButton");
    auto& sound = soundButton.AddComponent<SoundSwitch>();
    // Right after the sound manager has started, so the saved choice reaches it before
    // anything plays.
    sound.SetExecutionOrder(-89);
    sound.m_sprButton = soundButton.GetComponent<SpriteRenderer>();
    sound.m_spOn = scene.GetEngine().GetResources().LoadSprite("UI/btn_sound");
    sound.m_spOff = scene.GetEngine().GetResources().LoadSprite("UI/btn_mute");
    soundButton.AddComponent<Button>([&sound](int) { sound.Toggle(); }, 0).SetSize(Vec2{88.0F, 88.0F});

    BuildHistoryPage(scene, parts);
}

}  // namespace coral
