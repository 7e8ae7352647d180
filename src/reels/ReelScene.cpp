/*
 * Builds the cabinet's share of the scene and hands the finished objects to the controller that
 * runs the game. A constant table describes most objects; one function turns it into scene
 * objects, registers them by name, then looks them up by those names to add components and fill
 * the controller's public references. Names are therefore the link between table and code: a row
 * renamed on one side must be renamed on the other. Array slots in the controller follow the
 * number at the end of each name. Directors built elsewhere are picked up last, from the same
 * registry.
 */
#include "reels/ReelScene.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "preview/BGManage.h"
#include "preview/PrevManage.h"
#include "preview/Submarine.h"
#include "reels/LocalText.h"
#include "reels/ReelLine.h"
#include "reels/ReelManage.h"
#include "reward/NumberRender.h"
#include "reward/RewardManage.h"
#include "rules/Texts.h"

namespace coral {

namespace {

// Values for a row's active flag, which sets the object's own starting state. A child may be SHOWN
// under a HIDDEN parent, as the art of panels 1 to 3 is, so switching the parent on is enough to
// bring up both.
constexpr bool SHOWN = true;
constexpr bool HIDDEN = false;

// Shortens a table line by fixing the last field, the scale, at 1 x 1. The row keeps string_views,
// not copies, so its texts must outlive it; the literals in the table do.
constexpr ObjectRow Row(std::string_view name, std::string_view parent, Vec2 pos, std::string_view art,
                        std::string_view layer, int order, bool active, std::string_view anim) {
    return ObjectRow{name, parent, pos, art, layer, order, active, anim, Vec2{1.0F, 1.0F}};
}

// Every object of the cabinet. The reels' window sits on the middle row; the reels under it
// are moved back by as much, so a reel's own coordinates are world coordinates. Symbol
// objects start on joker art; the reels give each its symbol's controller at set-up.
// Draw order inside "Default": reel backing, symbols (0..6), bubble, frame, hold overlays,
// line and side markers; the thunder strikes on "Reward". The money strip and its numbers
// and the win are on "Front": creatures and celebrations pass behind them, never over them.
constexpr std::array REEL_ROWS = {
    //  name                 parent           position     art                     layer      order shown   clip
    Row("Cabinet",           "",              {0, 0},      "",                     "Default", 0,   SHOWN,  ""),
    Row("Cabinet/ReelBg",    "Cabinet",       {0, -315},   "Cabinet/reel_bg",      "Default", -10, SHOWN,  ""),
    Row("Reels",             "",              {0, -315},   "",                     "Default", 0,   SHOWN,  ""),
    Row("Reels/Reel0",       "Reels",         {0, 315},    "",                     "Default", 0,   SHOWN,  ""),
    Row("Reels/Reel0/Sym0",  "Reels/Reel0",   {-225, 15},  "Reel/sym_0",           "Default", 0,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel0/Sym1",  "Reels/Reel0",   {-225, -95}, "Reel/sym_0",           "Default", 1,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel0/Sym2",  "Reels/Reel0",   {-225, -205},"Reel/sym_0",           "Default", 2,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel0/Sym3",  "Reels/Reel0",   {-225, -315},"Reel/sym_0",           "Default", 3,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel0/Sym4",  "Reels/Reel0",   {-225, -425},"Reel/sym_0",           "Default", 4,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel0/Sym5",  "Reels/Reel0",   {-225, -535},"Reel/sym_0",           "Default", 5,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel1",       "Reels",         {0, 315},    "",                     "Default", 0,   SHOWN,  ""),
    Row("Reels/Reel1/Sym0",  "Reels/Reel1",   {-75, 15},   "Reel/sym_0",           "Default", 0,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel1/Sym1",  "Reels/Reel1",   {-75, -95},  "Reel/sym_0",           "Default", 1,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel1/Sym2",  "Reels/Reel1",   {-75, -205}, "Reel/sym_0",           "Default", 2,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel1/Sym3",  "Reels/Reel1",   {-75, -315}, "Reel/sym_0",           "Default", 3,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel1/Sym4",  "Reels/Reel1",   {-75, -425}, "Reel/sym_0",           "Default", 4,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel1/Sym5",  "Reels/Reel1",   {-75, -535}, "Reel/sym_0",           "Default", 5,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel2",       "Reels",         {0, 315},    "",                     "Default", 0,   SHOWN,  ""),
    Row("Reels/Reel2/Sym0",  "Reels/Reel2",   {75, 15},    "Reel/sym_0",           "Default", 0,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel2/Sym1",  "Reels/Reel2",   {75, -95},   "Reel/sym_0",           "Default", 1,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel2/Sym2",  "Reels/Reel2",   {75, -205},  "Reel/sym_0",           "Default", 2,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel2/Sym3",  "Reels/Reel2",   {75, -315},  "Reel/sym_0",           "Default", 3,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel2/Sym4",  "Reels/Reel2",   {75, -425},  "Reel/sym_0",           "Default", 4,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel2/Sym5",  "Reels/Reel2",   {75, -535},  "Reel/sym_0",           "Default", 5,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel3",       "Reels",         {0, 315},    "",                     "Default", 0,   SHOWN,  ""),
    Row("Reels/Reel3/Sym0",  "Reels/Reel3",   {225, 15},   "Reel/sym_0",           "Default", 0,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel3/Sym1",  "Reels/Reel3",   {225, -95},  "Reel/sym_0",           "Default", 1,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel3/Sym2",  "Reels/Reel3",   {225, -205}, "Reel/sym_0",           "Default", 2,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel3/Sym3",  "Reels/Reel3",   {225, -315}, "Reel/sym_0",           "Default", 3,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel3/Sym4",  "Reels/Reel3",   {225, -425}, "Reel/sym_0",           "Default", 4,   SHOWN,  "Reel/normal_0"),
    Row("Reels/Reel3/Sym5",  "Reels/Reel3",   {225, -535}, "Reel/sym_0",           "Default", 5,   SHOWN,  "Reel/normal_0"),
    Row("Cabinet/Frame",     "Cabinet",       {0, -315},   "Cabinet/reel_frame",   "Default", 20,  SHOWN,  ""),
    Row("Cabinet/Hold0",     "Cabinet",       {-225, -310},"Reel/hold",            "Default", 25,  HIDDEN, ""),
    Row("Cabinet/Hold1",     "Cabinet",       {-75, -310}, "Reel/hold",            "Default", 25,  HIDDEN, ""),
    Row("Cabinet/Hold2",     "Cabinet",       {75, -310},  "Reel/hold",            "Default", 25,  HIDDEN, ""),
    Row("Cabinet/Hold3",     "Cabinet",       {225, -310}, "Reel/hold",            "Default", 25,  HIDDEN, ""),
    Row("Cabinet/Line0",     "Cabinet",       {0, -205},   "Reel/line_0",          "Default", 30,  HIDDEN, ""),
    Row("Cabinet/Line1",     "Cabinet",       {0, -315},   "Reel/line_1",          "Default", 30,  HIDDEN, ""),
    Row("Cabinet/Line2",     "Cabinet",       {0, -425},   "Reel/line_2",          "Default", 30,  HIDDEN, ""),
    Row("Cabinet/Side0",     "Cabinet",       {-335, -205},"Reel/side_0",          "Default", 31,  HIDDEN, ""),
    Row("Cabinet/Side1",     "Cabinet",       {-335, -315},"Reel/side_1",          "Default", 31,  HIDDEN, ""),
    Row("Cabinet/Side2",     "Cabinet",       {-335, -425},"Reel/side_2",          "Default", 31,  HIDDEN, ""),
    Row("Cabinet/Thunder",   "Cabinet",       {-220, 140}, "Reel/thunder",         "Reward",  60,  HIDDEN, "Reel/thunder"),
    Row("Cabinet/Panel0",    "Cabinet",       {0, 455},    "",                     "Default", 0,   SHOWN,  ""),
    Row("Cabinet/Panel0/Art","Cabinet/Panel0",{0, 0},      "Cabinet/panel_0",      "Default", 0,   SHOWN,  ""),
    Row("Cabinet/Panel1",    "Cabinet",       {0, 455},    "",                     "Default", 0,   HIDDEN, ""),
    Row("Cabinet/Panel1/Art","Cabinet/Panel1",{0, 0},      "Cabinet/panel_1",      "Default", 0,   SHOWN,  ""),
    Row("Cabinet/Panel2",    "Cabinet",       {0, 455},    "",                     "Default", 0,   HIDDEN, ""),
    Row("Cabinet/Panel2/Art","Cabinet/Panel2",{0, 0},      "Cabinet/panel_2",      "Default", 0,   SHOWN,  ""),
    Row("Cabinet/Panel3",    "Cabinet",       {0, 455},    "",                     "Default", 0,   HIDDEN, ""),
    Row("Cabinet/Panel3/Art","Cabinet/Panel3",{0, 0},      "Cabinet/panel_3",      "Default", 0,   SHOWN,  ""),
    Row("Cabinet/MoneyStrip","Cabinet",       {0, -105},   "Cabinet/money_strip",  "Front",   0,   SHOWN,  ""),
    Row("Cabinet/Bubble",    "Cabinet",       {155, 260},  "Cabinet/bubble",       "Default", 10,  HIDDEN, "Cabinet/bubble"),
    Row("Num",               "",              {0, 0},      "",                     "Default", 0,   SHOWN,  ""),
    Row("Num/Credit",        "Num",           {-240, -112},"",                     "Default", 0,   SHOWN,  ""),
    Row("Num/Gift",          "Num",           {0, -112},   "",                     "Default", 0,   SHOWN,  ""),
    Row("Num/Bet",           "Num",           {250, -112}, "",                     "Default", 0,   SHOWN,  ""),
    Row("Num/Win",           "Num",           {0, -315},   "",                     "Default", 0,   SHOWN,  ""),
    Row("Cabinet/Insert",    "Cabinet",       {-285, -600},"UI/btn_insert",        "UI",      0,   SHOWN,  ""),
    Row("Cabinet/Start",     "Cabinet",       {-95, -600}, "UI/btn_start",         "UI",      0,   SHOWN,  ""),
    Row("Cabinet/Stop",      "Cabinet",       {95, -600},  "UI/btn_stop",          "UI",      0,   SHOWN,  ""),
    Row("Cabinet/Notice",    "Cabinet",       {0, -315},   "Cabinet/notice",       "UI",      40,  HIDDEN, ""),
    Row("Cabinet/Notice/Text","Cabinet/Notice",{20, 0},    "",                     "UI",      41,  SHOWN,  ""),
    Row("GameManage",        "",              {0, 0},      "",                     "Default", 0,   SHOWN,  ""),
};

// Four columns 150 apart, centred on -225, -75, 75 and 225, need 4 x 150 = 600, so the window's
// edges fall at -300 and 300.
constexpr float WINDOW_WIDTH = 600.0F;
// Three rows of 110. Centred on -315, the window runs from -480 to -150, which holds the symbols
// resting at -205, -315 and -425. Sym1 at -95 ends exactly at the top edge and Sym5 at -535 begins
// at the bottom one, so at rest neither shows. Change the row spacing in the table and this must
// follow.
constexpr float WINDOW_HEIGHT = 330.0F;
// The buttons stand 190 apart, so a width of 170 leaves a gap of 20 and no touch can fall on two
// of them. Widening past 190 would make neighbours overlap.
constexpr Vec2 BUTTON_SIZE{170.0F, 104.0F};
// The money strip's top edge, where the tabs naming its numbers stand.
constexpr float STRIP_TAB_Y = -55.0F;

// Settings for one money number. The position of an entry in the table below matters as well: the
// builder stores the numbers in that order and assigns them to the controller by index.
struct Display {
    // Must be the full name of a row in the object table, since the number is attached to that
    // object.
    std::string_view name;
    int maxCount;
    // Selects the look of the digits: 0 yellow, 1 light blue, 2 the big gold ones.
    int type;
    // The value carried until the controller sets another. The win begins at -1 to stay hidden,
    // where 0 is an amount like the others' start.
    int value;
};

// Credit and bet in yellow, the gift in light blue, the win in big gold digits, hidden at start.
constexpr std::array<Display, 4> DISPLAYS = {{{"Num/Credit", 7, 0, 0},
                                              {"Num/Gift", 8, 1, 0},
                                              {"Num/Bet", 3, 0, 0},
                                              {"Num/Win", 6, 2, -1}}};

// Finds a component on an object that may not be in this scene. Find can answer null, so the
// object is tested before it is asked for its component, and the caller gets null instead of a
// crash. The answer describes the registry at the moment of the call and is not updated later.
template <class T>
T* ComponentOf(const SceneParts& parts, std::string_view name) {
    GameObject* obj = parts.Find(name);
    return obj != nullptr ? obj->GetComponent<T>() : nullptr;
}

}  // namespace

// Call this after the parts holding the reward, preview, submarine and background directors have
// been built and registered. They are looked up once, at the end; one added later would leave its
// pointer in the controller null.
void BuildReelPart(Scene& scene, SceneParts& parts) {
    // Has to come first, because everything below fetches its objects from the registry this
    // fills. The table keeps each parent ahead of its children; keep that order when adding rows.
    BuildObjects(scene, parts, REEL_ROWS);
    Resources& res = scene.GetEngine().GetResources();

    // The clip sits on the common parent of the four reels, so one rectangle serves them all. It
    // hides the spare symbols above and below the three visible rows while the strips move.
    parts.Get("Reels").AddComponent<ClipRect>(Vec2{WINDOW_WIDTH, WINDOW_HEIGHT});

    // Remembers each number under its index in the display table, for the assignments to the
    // controller further down.
    std::array<NumberRender*, DISPLAYS.size()> numbers{};
    for (std::size_t i = 0; i < DISPLAYS.size(); ++i) {
        auto& number = parts.Get(DISPLAYS[i].name).AddComponent<NumberRender>();
        number.SetExecutionOrder(-75);
        number.m_nMaxCount = DISPLAYS[i].maxCount;
        number.m_nType = DISPLAYS[i].type;
        number.m_nCopy = 1;
        number.m_fScale = 1.0F;
        number.m_nValue = DISPLAYS[i].value;
        numbers[i] = &number;
    }

    // Each number of the money strip is named on a tab above its well.
    struct Tab {
        // Full registry name, which must start with the four characters "Num/"; they are cut off
        // below to get the object's own name.
        std::string_view name;
        float x;
        TXT text;
    };
    // The x values repeat those of the matching number rows in the object table, so moving a
    // number means moving its tab here too. The win has no tab, as it is shown over the reels and
    // not on the strip.
    for (const Tab& t : {Tab{"Num/CreditTab", -240.0F, TXT::STRIP_CREDIT}, Tab{"Num/GiftTab", 0.0F, TXT::STRIP_GIFT},
                         Tab{"Num/BetTab", 250.0F, TXT::STRIP_BET}}) {
        // Skipping four characters turns "Num/CreditTab" into "CreditTab", the name of the object
        // under its parent. A name shorter than four characters would make substr throw.
        GameObject& tab = scene.CreateObject(std::string(t.name.substr(4)), &parts.Get("Num"));
        // The parent "Num" stands at the origin, so this local position is also the position in
        // the world.
        tab.SetLocalPosition(Vec2{t.x, STRIP_TAB_Y});
        auto& art = tab.AddComponent<SpriteRenderer>(res.LoadSprite("Cabinet/strip_tab"));
        art.SetSortingLayer("UI");
        art.SetSortingOrder(1);
        GameObject& text = scene.CreateObject("Text", &tab);
        text.SetLocalPosition(Vec2{0.0F, -2.0F});
        // Created empty because the wording comes from the text id attached below, not from a
        // string fixed here.
        auto& label = text.AddComponent<Label>("", 19.0F);
        // One above the tab's own art, which has order 1, so the plate does not cover its caption.
        label.SetSortingOrder(2);
        label.SetColor(Color{1.0F, 0.93F, 0.7F, 1.0F});
        LocalText::Attach(text, t.text);
        // Tabs are made by hand and not from the table, so they have to be registered here to be
        // found by name like the other objects.
        parts.Add(std::string(t.name), tab);
    }

    GameObject& manageObject = parts.Get("GameManage");
    manageObject.SetTag("GameManage");
    // The controller is constructed with its scene references null, and the rest of this function
    // fills them. Its constructor therefore cannot use them; code that reads them has to run after
    // the build.
    auto& game = manageObject.AddComponent<ReelManage>();
    game.SetExecutionOrder(-60);

    // Symbol number, array slot and file suffix are the same: symbol 3 takes normal_3 and bingo_3
    // and keeps both in slot 3.
    for (int s = 0; s < Define::REEL_SYMBOL_COUNT; ++s) {
        const auto u = static_cast<std::size_t>(s);
        game.m_aniNormal[u] = res.LoadController("Reel/normal_" + std::to_string(s));
        // The check below tests for null before it asks for a state, so a controller that did not
        // load passes through as null without a message from here.
        game.m_aniBingo[u] = res.LoadController("Reel/bingo_" + std::to_string(s));
        // A win animation without the state the highlight plays is said once, by its file,
        // and the cell keeps its resting animation instead.
        if (game.m_aniBingo[u] && game.m_aniBingo[u]->FindState("PLAY") < 0) {
            std::fprintf(stderr, "Reel/bingo_%d.json has no \"PLAY\" state: symbol %d wins without its animation\n", s, s);
            // Leaves a single sign for "no win animation": null, whether the controller was absent
            // or lacked the state.
            game.m_aniBingo[u] = nullptr;
        }
    }
    // Reel k is the k-th column from the left, and its hold overlay has the same number and the
    // same x, for example -75 for k = 1.
    for (int k = 0; k < Define::REEL_COUNT; ++k) {
        const auto u = static_cast<std::size_t>(k);
        const std::string reelName = "Reels/Reel" + std::to_string(k);
        auto& reel = parts.Get(reelName).AddComponent<ReelLine>();
        // Two constants share a name: Define::REEL_COUNT counts the reels, ReelLine::REEL_COUNT
        // the symbol objects within one reel. The table spells out Sym0 to Sym5 for each of Reel0
        // to Reel3, so raising either constant needs new rows too.
        for (int i = 0; i < ReelLine::REEL_COUNT; ++i)
            reel.m_objReel[static_cast<std::size_t>(i)] = &parts.Get(reelName + "/Sym" + std::to_string(i));
        game.m_Reel[u] = &reel;
        game.m_objReelHold[u] = &parts.Get("Cabinet/Hold" + std::to_string(k));
    }
    // Index 0 is the top row, 1 the middle, 2 the bottom. A line marker and the side marker of the
    // same index stand at the same height, such as -315 for index 1.
    for (int i = 0; i < Define::LINE_COUNT; ++i) {
        const auto u = static_cast<std::size_t>(i);
        game.m_objBingoLine[u] = &parts.Get("Cabinet/Line" + std::to_string(i));
        game.m_objSideBingo[u] = &parts.Get("Cabinet/Side" + std::to_string(i));
    }
    // The panel count comes from the controller's array. Panel 0 is the one the table starts as
    // shown, in agreement with the controller's m_nCurUI starting at 0; change both together.
    for (std::size_t v = 0; v < game.m_objUI.size(); ++v) game.m_objUI[v] = &parts.Get("Cabinet/Panel" + std::to_string(v));
    game.m_objThunder = &parts.Get("Cabinet/Thunder");
    game.m_objBubble = &parts.Get("Cabinet/Bubble");
    // What the cabinet says while the machine cannot play; the plate shows with its text.
    auto& notice = parts.Get("Cabinet/Notice/Text").AddComponent<Label>("", 24.0F);
    notice.SetWrapWidth(520.0F);
    // Order 41 against the plate's 40 keeps the text in front of it.
    notice.SetSortingOrder(41);
    game.m_strNotice = &notice;
    game.m_objNotice = &parts.Get("Cabinet/Notice");
    // These indices rely on the order of the display table. Reordering its entries without
    // changing them here would still compile, but credit, gift, bet and win would trade places on
    // screen.
    game.m_NumberCredit = numbers[0];
    game.m_NumberGift = numbers[1];
    game.m_NumberBet = numbers[2];
    game.m_NumberWin = numbers[3];

    struct ButtonRow {
        std::string_view name;
        // Passed back to OnButton as its type when the button fires, so these numbers must agree
        // with the cases handled there.
        int value;
    };
    for (const ButtonRow b : {ButtonRow{"Cabinet/Start", 0}, ButtonRow{"Cabinet/Stop", 1}, ButtonRow{"Cabinet/Insert", 2}}) {
        // The lambda's reference binds to the controller component itself, not to the local name,
        // so it remains valid after this function returns for as long as that component exists.
        auto& button = parts.Get(b.name).AddComponent<Button>([&game](int type) { game.OnButton(type); }, b.value);
        // The touch area is set explicitly and is the same for all three, whatever the size of
        // their pictures.
        button.SetSize(BUTTON_SIZE);
    }
    // Slots 0 and 1 match the values of the start and stop buttons. The array has just these two,
    // so the insert button's picture is not handed to the controller.
    game.m_txButton[0] = parts.Get("Cabinet/Start").GetComponent<SpriteRenderer>();
    game.m_txButton[1] = parts.Get("Cabinet/Stop").GetComponent<SpriteRenderer>();

    // The other parts' directors; a scene built without one simply goes without it.
    game.m_Reward = ComponentOf<RewardManage>(parts, "Reward");
    // Null when the scene has no such part; code using these four pointers has to test them first.
    game.m_Prev = ComponentOf<PrevManage>(parts, "Prev");
    game.m_Submarine = ComponentOf<Submarine>(parts, "Submarine");
    game.m_BG = ComponentOf<BGManage>(parts, "BG");
}

}  // namespace coral
