/*
 * Builds a full-screen page with two sheets, the paytable and how to play, and opens, turns and
 * closes it. BuildHelpPage puts the HelpPage component on a holder object; the page and its
 * cabinet button hang below that holder side by side, so hiding the page leaves the button in
 * place. Button presses reach Open, Close and OnSheet, and both ways of changing sheet go through
 * ShowSheet. The points are worked out and written once, while the page is built; later only the
 * sheet, the page's visibility and the localized words change.
 */
#include "shell/HelpPage.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <string_view>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "reels/LocalText.h"
#include "rules/LineEval.h"
#include "rules/Texts.h"
#include "shell/Menu.h"

namespace coral {

namespace {

// Over the menu's panels (100 .. 102) and the hints (200).
constexpr int PAGE_ORDER = 300;
// Drawn between the backdrop at 300 and the words at 302, so a label set on a button stays
// readable.
constexpr int ART_ORDER = 301;
constexpr int TEXT_ORDER = 302;
constexpr float PAGE_Y = -40.0F;  // the page is centred on the screen
constexpr Color GOLD{1.0F, 0.85F, 0.4F, 1.0F};
constexpr Color PALE{0.75F, 0.92F, 1.0F, 1.0F};
constexpr float FOUR_X = 25.0F;  // the paytable's columns, centred
constexpr float THREE_X = 262.0F;


}  // namespace

// The points come from the evaluation's own lookup, with its line factor: the page can never
// promise what the reels do not pay.
std::array<HelpPage::SymbolRow, Define::REEL_SYMBOL_COUNT> HelpPage::SymbolRows() {
    std::array<SymbolRow, Define::REEL_SYMBOL_COUNT> rows{};
    for (int s = 0; s < Define::REEL_SYMBOL_COUNT; ++s) {
        // Four of a kind is looked up for the joker too, so its row still shows a pay in the first
        // column.
        const int four = LineEval::GetPointReel(s, 4);
        // Three jokers stand in for a symbol but are no three of their own.
        const int three = s == Define::REEL_JOKER ? 0 : LineEval::GetPointReel(s, 3);
        // Top and bottom lines pay half, rounded down by the integer division: 20,000 gives 10,000
        // and 5 would give 2. The row index equals the symbol number, which BuildPays relies on to
        // place rows and fill its label arrays.
        rows[static_cast<std::size_t>(s)] = {s, {four, four / 2}, {three, three / 2}};
    }
    return rows;
}

// Counts of two and one are asked for this symbol alone; SymbolRows covers only fours and threes,
// so these hands get rows of their own.
HelpPage::Pay HelpPage::MongPair() {
    const int p = LineEval::GetPointReel(Define::REEL_MONG, 2);
    return {p, p / 2};
}

HelpPage::Pay HelpPage::MongSingle() {
    const int p = LineEval::GetPointReel(Define::REEL_MONG, 1);
    return {p, p / 2};
}

std::string HelpPage::PayText(const Pay& pay) {
    // The middle line alone decides: a hand paying 1 there would read "1 / 0", not a dash.
    if (pay.nMiddle <= 0) return "—";
    return Texts::Grouped(pay.nMiddle) + " / " + Texts::Grouped(pay.nSide);
}

void HelpPage::Open() {
    if (m_objPage == nullptr) return;
    // The sheet is chosen before the page is shown, so it opens on the paytable whichever sheet it
    // was closed on.
    ShowSheet(0);
    m_objPage->SetActive(true);
}

void HelpPage::Close() {
    if (m_objPage != nullptr) m_objPage->SetActive(false);
}

bool HelpPage::IsOpen() const { return m_objPage != nullptr && m_objPage->ActiveSelf(); }

void HelpPage::OnSheet() { ShowSheet(m_nSheet == 0 ? 1 : 0); }

void HelpPage::ShowSheet(int sheet) {
    // Stored before the refresh below, because the sheet button's text function reads Sheet() to
    // choose its words.
    m_nSheet = sheet;
    for (std::size_t i = 0; i < m_objSheet.size(); ++i)
        if (m_objSheet[i] != nullptr) m_objSheet[i]->SetActive(static_cast<int>(i) == sheet);
    if (m_pSheetText != nullptr) m_pSheetText->Refresh();
}

void HelpPage::Update(float /*dt*/) {
    // Escape is looked at only while the page is open, so it does nothing here when the page is
    // already closed.
    if (IsOpen() && GetEngine().GetInput().GetKeyDown(Key::Escape)) Close();
}

namespace {

// Shared helpers for the build. It holds references only, so it must not outlive the scene; the
// button callbacks capture the HelpPage pointer instead of this.
struct Builder {
    Scene& scene;
    Resources& res;

    // Positions are relative to the parent, so moving a row or sheet object moves all that was
    // built under it.
    GameObject& Obj(const std::string& name, GameObject& parent, Vec2 at) {
        GameObject& obj = scene.CreateObject(name, &parent);
        obj.SetLocalPosition(at);
        return obj;
    }
    Label& Text(GameObject& parent, const std::string& name, Vec2 at, float size, TextAlign align, float wrap = 0.0F) {
        GameObject& obj = Obj(name, parent, at);
        auto& label = obj.AddComponent<Label>("", size);
        label.SetSortingOrder(TEXT_ORDER);
        label.SetAlign(align);
        label.SetWrapWidth(wrap);
        return label;
    }
    Label& Local(GameObject& parent, const std::string& name, Vec2 at, float size, TextAlign align, TXT id, float wrap = 0.0F) {
        Label& label = Text(parent, name, at, size, align, wrap);
        LocalText::Attach(label.Object(), id);
        return label;
    }
    // Art fitted into a box of `fit` units, whatever its own size.
    SpriteRenderer& Icon(GameObject& parent, const std::string& name, Vec2 at, const char* art, float fit) {
        GameObject& obj = Obj(name, parent, at);
        auto sprite = res.LoadSprite(art);
        auto& spr = obj.AddComponent<SpriteRenderer>(sprite);
        spr.SetSortingLayer("UI");
        spr.SetSortingOrder(ART_ORDER);
        // Missing art, or art without a size, keeps its scale and avoids a division by zero.
        // Otherwise the longer side is made to fit: a 140 x 104 symbol in a box of 76 gets 76 /
        // 140, about 0.54, and is drawn 76 x 56.
        if (sprite != nullptr && sprite->Size().x > 0.0F && sprite->Size().y > 0.0F) {
            const float k = fit / std::max(sprite->Size().x, sprite->Size().y);
            obj.SetLocalScale(Vec2{k, k});
        }
        return spr;
    }
    GameObject& Button(GameObject& parent, const std::string& name, Vec2 at, const char* art, Vec2 size, std::function<void()> press) {
        GameObject& obj = Obj(name, parent, at);
        auto& spr = obj.AddComponent<SpriteRenderer>(res.LoadSprite(art));
        spr.SetSortingLayer("UI");
        spr.SetSortingOrder(ART_ORDER);
        // The prefix is needed: inside this struct the plain name Button means the method, not the
        // component. The size goes to the component alone; the art is not scaled to it.
        obj.AddComponent<coral::Button>([press = std::move(press)](int) { press(); }, 0).SetSize(size);
        return obj;
    }
};

void BuildPays(Builder& b, HelpPage& page, GameObject& sheet) {
    b.Local(sheet, "Title", {0.0F, 548.0F}, 46.0F, TextAlign::Center, TXT::HELP_TITLE);
    b.Local(sheet, "Symbol", {-335.0F, 484.0F}, 22.0F, TextAlign::Left, TXT::HELP_COL_SYMBOL).SetColor(GOLD);
    b.Local(sheet, "Four", {FOUR_X, 490.0F}, 22.0F, TextAlign::Center, TXT::HELP_COL_FOUR).SetColor(GOLD);
    b.Local(sheet, "Three", {THREE_X, 490.0F}, 22.0F, TextAlign::Center, TXT::HELP_COL_THREE).SetColor(GOLD);
    // Under each: which number is which line.
    for (const auto& [name, x] : {std::pair{"FourLines", FOUR_X}, std::pair{"ThreeLines", THREE_X}}) {
        Label& lines = b.Text(sheet, name, {x, 464.0F}, 18.0F, TextAlign::Center);
        lines.SetColor(GOLD);
        // Two texts are joined here, which a single text id cannot give, so a function supplies
        // the words.
        LocalText::Attach(lines.Object(), [] {
            return std::string(Texts::Get(TXT::LINE_MIDDLE)) + " / " + std::string(Texts::Get(TXT::LINE_TOP_BOTTOM));
        });
    }
    constexpr float FIRST = 420.0F;
    constexpr float STEP = 60.0F;
    for (const HelpPage::SymbolRow& r : HelpPage::SymbolRows()) {
        const auto u = static_cast<std::size_t>(r.nSymbol);
        // The row's height follows from the symbol number: symbol 3 stands at 420 - 3 * 60 = 240.
        GameObject& row = b.Obj("Row" + std::to_string(r.nSymbol), sheet, {0.0F, FIRST - STEP * static_cast<float>(r.nSymbol)});
        b.Icon(row, "Art", {-300.0F, 0.0F}, ("Reel/sym_" + std::to_string(r.nSymbol)).c_str(), 76.0F);
        Label& name = b.Text(row, "Name", {-250.0F, 0.0F}, 25.0F, TextAlign::Left);
        // The number is copied into the function, which outlives the loop variable it came from.
        LocalText::Attach(name.Object(), [s = r.nSymbol] { return std::string(Texts::SymbolName(s)); });
        page.m_strFour[u] = &b.Text(row, "Four", {FOUR_X, 0.0F}, 26.0F, TextAlign::Center);
        page.m_strFour[u]->SetText(HelpPage::PayText(r.four));
        page.m_strThree[u] = &b.Text(row, "Three", {THREE_X, 0.0F}, 26.0F, TextAlign::Center);
        page.m_strThree[u]->SetText(HelpPage::PayText(r.three));
        page.m_strThree[u]->SetColor(PALE);
    }
    // Measured from the row count, so these hands move down if symbols are added: the pair stands
    // 70 below the last symbol row, one step plus a gap of 10.
    const float mongY = FIRST - STEP * static_cast<float>(Define::REEL_SYMBOL_COUNT) - 10.0F;
    GameObject& pair = b.Obj("MongPair", sheet, {0.0F, mongY});
    b.Icon(pair, "Art", {-300.0F, 0.0F}, "Reel/sym_6", 60.0F);
    // From -250 a wrap of 400 ends at 150, which leaves room for the points centred at 262.
    b.Local(pair, "Name", {-250.0F, 0.0F}, 22.0F, TextAlign::Left, TXT::HELP_MONG_PAIR, 400.0F);
    page.m_strMongPair = &b.Text(pair, "Pay", {THREE_X, 0.0F}, 26.0F, TextAlign::Center);
    page.m_strMongPair->SetText(HelpPage::PayText(HelpPage::MongPair()));
    GameObject& single = b.Obj("MongSingle", sheet, {0.0F, mongY - 56.0F});
    b.Icon(single, "Art", {-300.0F, 0.0F}, "Reel/sym_6", 60.0F);
    b.Local(single, "Name", {-250.0F, 0.0F}, 22.0F, TextAlign::Left, TXT::HELP_MONG_ONE, 400.0F);
    page.m_strMongSingle = &b.Text(single, "Pay", {THREE_X, 0.0F}, 26.0F, TextAlign::Center);
    page.m_strMongSingle->SetText(HelpPage::PayText(HelpPage::MongSingle()));
    b.Local(sheet, "Lines", {0.0F, mongY - 120.0F}, 22.0F, TextAlign::Center, TXT::HELP_LINES, 660.0F).SetColor(PALE);
    b.Local(sheet, "Joker", {0.0F, mongY - 185.0F}, 22.0F, TextAlign::Center, TXT::HELP_JOKER, 660.0F).SetColor(PALE);
}

// Takes no HelpPage, since nothing on this sheet has to be reached again after it is built.
void BuildHow(Builder& b, GameObject& sheet) {
    b.Local(sheet, "Title", {0.0F, 548.0F}, 46.0F, TextAlign::Center, TXT::HELP_HOW_TITLE);
    struct Item {
        const char* art;
        TXT text;
    };
    constexpr Item ITEMS[] = {
        {"UI/btn_insert", TXT::HELP_CREDIT}, {"Reward/coin", TXT::HELP_GIFT},       {"Reward/coin_3", TXT::HELP_BET},
        {"Reward/star_big", TXT::HELP_NIGHT}, {"Prev/turtle", TXT::HELP_CREATURES}, {"Reel/thunder", TXT::HELP_THUNDER},
        {"Sub/submarine", TXT::HELP_SUBMARINE},
    };
    // Seven items at steps of 138 run from 445 down to -383, which stays above the sheet button at
    // -527. An eighth would land at -521, on top of that button.
    float y = 445.0F;
    int i = 0;
    for (const Item& item : ITEMS) {
        GameObject& row = b.Obj("Item" + std::to_string(i++), sheet, {0.0F, y});
        b.Icon(row, "Art", {-300.0F, 0.0F}, item.art, 84.0F);
        b.Local(row, "Text", {-240.0F, 0.0F}, 26.0F, TextAlign::Left, item.text, 575.0F);
        y -= 138.0F;
    }
}

}  // namespace

void BuildHelpPage(Scene& scene, SceneParts& parts) {
    Builder b{scene, scene.GetEngine().GetResources()};
    GameObject& holder = scene.CreateObject("Help", nullptr);
    parts.Add("Help", holder);
    auto& help = holder.AddComponent<HelpPage>();
    // The callbacks keep this bare pointer. The component sits on the holder, above all the
    // buttons that use it.
    HelpPage* target = &help;

    // The whole screen is the page's close button; the sheet button sits over it.
    GameObject& page = b.Obj("Page", holder, {0.0F, PAGE_Y});
    auto& back = page.AddComponent<SpriteRenderer>(b.res.LoadSprite("Help/page"));
    back.SetSortingLayer("UI");
    back.SetSortingOrder(PAGE_ORDER);
    page.AddComponent<Button>([target](int) { target->Close(); }, 0).SetSize(Vec2{768.0F, 1280.0F});
    help.m_objPage = &page;
    parts.Add("Help/Page", page);

    GameObject& pays = b.Obj("Pays", page, {0.0F, 0.0F});
    GameObject& how = b.Obj("How", page, {0.0F, 0.0F});
    // The order matters: ShowSheet compares the index with the sheet number, so 0 must be the
    // paytable and 1 the how-to sheet. Both are still active here, and the first Open hides the
    // second.
    help.m_objSheet = {&pays, &how};
    BuildPays(b, help, pays);
    BuildHow(b, how);

    GameObject& sheet = b.Button(page, "Sheet", {0.0F, -527.0F}, "Menu/button", Vec2{220.0F, 80.0F}, [target] { target->OnSheet(); });
    // The words name the sheet a press leads to, not the one on show: on sheet 0 they offer the
    // how-to.
    help.m_pSheetText = &LocalText::Attach(b.Text(sheet, "Text", {}, 28.0F, TextAlign::Center).Object(),
                      [target] { return std::string(Texts::Get(target->Sheet() == 0 ? TXT::HELP_TO_HOW : TXT::HELP_TO_PAYS)); });
    b.Local(page, "Tip", {0.0F, -588.0F}, 20.0F, TextAlign::Center, TXT::HELP_TAP_TO_CLOSE).SetColor(PALE);
    page.SetActive(false);

    // The cabinet's own button, at the title board's corner; the menu, when open, goes first.
    GameObject& button = b.Button(holder, "HelpButton", {322.0F, 548.0F}, "UI/btn_help", Vec2{96.0F, 96.0F}, [target] {
        // The menu is looked up at each press and may be absent; without one the page simply
        // opens.
        if (const Menu* menu = Define::GetMenu(); menu != nullptr && menu->IsOpen()) return;
        target->Open();
    });
    // The helper gave the art order 301, which would draw this button over the open page at 300; 0
    // puts it beneath.
    button.GetComponent<SpriteRenderer>()->SetSortingOrder(0);
    parts.Add("HelpButton", button);
}

}  // namespace coral
