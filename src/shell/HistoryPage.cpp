/*
 * Adds a list of recent spins to the menu's account panel, where it takes turns with the totals.
 * Update watches the panel, the game's recalled spins and the text version, and calls Refresh when
 * the list on show is out of date. Refresh copies the spins and writes one sheet of them, newest
 * first, into a fixed set of rows that BuildHistoryPage made once. ShowPage switches between the
 * totals, page 0, and the list, page 1, while OnSheet moves through the list. The menu's own parts
 * must be built before this page, which finds them by name.
 */
#include "shell/HistoryPage.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "reels/LocalText.h"
#include "reels/ReelManage.h"
#include "rules/Texts.h"
#include "shell/Menu.h"

namespace coral {

namespace {

// Over the panel (100) like the panel's own texts and buttons; the page's own backdrop at 100
// too, drawn after the totals' panel it covers.
constexpr int PANEL_ORDER = 100;
constexpr int ROW_ORDER = 101;
constexpr int BUTTON_ORDER = 101;
constexpr int TEXT_ORDER = 102;
constexpr float TEXT_SIZE = 22.0F;
constexpr float TITLE_Y = 545.0F;
constexpr float HEADER_Y = 482.0F;
constexpr float FIRST_ROW_Y = 412.0F;
constexpr float ROW_STEP = 90.0F;
constexpr float NAV_Y = -470.0F;
constexpr float BOTTOM_Y = -545.0F;
// A symbol's art is 140 x 104, the symbol itself about 92 high; at this scale it stands some
// 26 pixels high on a phone held at arm's length, three rows of four reels in one row.
constexpr float SYMBOL_SCALE = 0.28F;
// At the scale above a symbol's art is 140 * 0.28 = 39.2 wide, so neighbouring reels just clear
// each other. A larger scale needs a larger step.
constexpr float REEL_STEP = 40.0F;
// A symbol about 92 high becomes some 26, which leaves about 3 between the lines.
constexpr float SYMBOL_STEP = 29.0F;
constexpr float REELS_X = 60.0F;

// The header and the rows both take x and alignment from here, so a column moves as a whole.
struct Column {
    const char* name;
    TXT header;
    float x;
    TextAlign align;
};
constexpr Column TIME{"Time", TXT::COL_TIME, -335.0F, TextAlign::Left};
constexpr Column BET{"Bet", TXT::COL_BET, -226.0F, TextAlign::Left};
constexpr Column HAND{"Hand", TXT::COL_HAND, -172.0F, TextAlign::Left};
constexpr Column POINT{"Point", TXT::COL_POINT, 252.0F, TextAlign::Right};
constexpr Column GIFT{"Gift", TXT::COL_GIFT, 342.0F, TextAlign::Right};
// From -172 the hand's name may reach -32, short of the reels, whose art begins near -20.
constexpr float HAND_WRAP = 140.0F;

Label& Text(GameObject& obj, float size, TextAlign align) {
    auto& label = obj.AddComponent<Label>("", size);
    label.SetSortingOrder(TEXT_ORDER);
    label.SetAlign(align);
    return label;
}

// A minus comes from the number itself and zero gets no sign: 300 gives "+300", -50 gives "-50", 0
// gives "0".
std::string WithSign(std::int32_t point) {
    std::string text = point > 0 ? "+" : "";
    text += std::to_string(point);
    return text;
}

}  // namespace

std::string HistoryPage::TimeText(std::int32_t secondsOfDay) {
    // Brings any value into one day. The remainder of a negative number is negative in C++, hence
    // the added day: -1 becomes 86399, shown as 23:59:59, and 86400 becomes 00:00:00.
    const int s = ((secondsOfDay % 86400) + 86400) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string HistoryPage::HandText(std::int32_t type) {
    // This marker stands for an entry that is no spin, so it is caught before the lookup of hand
    // names.
    if (type == SpinRecall::PAID_AT_START) return std::string(Texts::Get(TXT::PAID_AT_START));
    return Texts::HandName(type);
}

void HistoryPage::OnPage() { ShowPage(m_nPage == 0 ? 1 : 0); }

int HistoryPage::SheetCount() const {
    const auto n = static_cast<int>(m_stShown.spins.size());
    // Rounds up, so ROWS + 1 spins need two sheets. An empty list still counts as one, which keeps
    // the clamp in Refresh valid and the counter at "1 / 1".
    return n == 0 ? 1 : (n + ROWS - 1) / ROWS;
}

void HistoryPage::OnSheet(int step) {
    // May step past either end; Refresh clamps it, so a press on the first or last sheet stays
    // there.
    m_nSheet += step;
    Refresh();
}

void HistoryPage::ShowPage(int page) {
    m_nPage = page;
    for (GameObject* obj : m_objTotals)
        if (obj != nullptr) obj->SetActive(page == 0);
    for (GameObject* obj : m_listTotalsPanel)
        if (obj != nullptr) obj->SetActive(page == 0);
    // Only the panel's sprite is switched off, not its object: the recent list is a child of that
    // object and would vanish with it.
    if (m_sprPanel != nullptr) m_sprPanel->SetEnabled(page == 0);
    if (m_objRecent != nullptr) m_objRecent->SetActive(page == 1);
    if (m_objClear != nullptr) m_objClear->SetActive(page == 0);
    // Each switch of page starts again at the newest spins, and must do so before Refresh reads
    // the sheet number.
    m_nSheet = 0;
    if (page == 1) Refresh();
}

void HistoryPage::Update(float /*dt*/) {
    // Takes the parents into account, so the panel also counts as closed when something above it
    // is hidden. This component is not under the panel, so hiding the panel alone does not stop
    // this check.
    const bool shown = m_objAccount != nullptr && m_objAccount->ActiveInHierarchy();
    // The panel opens on its totals, whatever page it was closed on.
    if (shown && !m_bShown) ShowPage(0);
    // Remembered after the test above, so the return to the totals happens once per opening and
    // not in every frame.
    m_bShown = shown;
    // Spins go on while the panel is open between them, and the language may change: the
    // page follows.
    if (shown && m_nPage == 1) {
        const ReelManage* game = Define::GetGame();
        // The whole list is compared each frame, but only while it is on show. Refresh stores both
        // the spins and the version, which makes this false again until something changes. Without
        // a game only the version counts.
        if ((game != nullptr && !(game->RecallSpins() == m_stShown.spins)) || m_nLang != Texts::Version()) Refresh();
    }
}

void HistoryPage::Refresh() {
    const ReelManage* game = Define::GetGame();
    // Emptied first, so that without a game the page shows its "none" text instead of old spins.
    m_stShown = SpinRecall::Data{};
    if (game != nullptr) m_stShown.spins = game->RecallSpins();
    m_nLang = Texts::Version();
    // Clamped only after the new list is in, because the number of sheets depends on it and may
    // have shrunk.
    m_nSheet = std::clamp(m_nSheet, 0, SheetCount() - 1);
    const auto& spins = m_stShown.spins;
    if (m_strSheet != nullptr) m_strSheet->SetText(std::to_string(m_nSheet + 1) + " / " + std::to_string(SheetCount()));
    if (m_strEmpty != nullptr) m_strEmpty->Object().SetActive(spins.empty());
    for (int i = 0; i < ROWS; ++i) {
        Row& row = m_Rows[static_cast<std::size_t>(i)];
        if (row.obj == nullptr) continue;
        const auto at = static_cast<std::size_t>(m_nSheet * ROWS + i);
        // Rows past the end are hidden with their old contents, which are written anew before the
        // row is used again.
        const bool has = at < spins.size();
        row.obj->SetActive(has);
        if (!has) continue;
        // The list is read from its end: with 25 spins, the first row of sheet 0 shows index 24
        // and the next row 23.
        const SpinRecall::Spin& s = spins[spins.size() - 1 - at];
        // An entry paid at the start has no bet or reels to show: its bet stays blank, its reels
        // are hidden, and the loop moves on before reading any stops.
        const bool spin = s.nType != SpinRecall::PAID_AT_START;
        row.time->SetText(TimeText(s.nTime));
        row.bet->SetText(spin ? std::to_string(s.nBet) : "");
        row.hand->SetText(HandText(s.nType));
        row.point->SetText(WithSign(s.nPoint));
        row.gift->SetText(std::to_string(s.nGift));
        if (row.reels != nullptr) row.reels->SetActive(spin);
        if (!spin) continue;
        for (int k = 0; k < Define::REEL_COUNT; ++k)
            for (int r = 0; r < Define::LINE_COUNT; ++r) {
                // The stored stop is the symbol on the top line, and the lines below follow it on
                // the strip. The remainder wraps past the end: a stop on the last position shows
                // that symbol, then positions 0 and 1.
                const int pos = (s.nReel[static_cast<std::size_t>(k)] + r) % Define::REEL_LINE_COUNT;
                const int symbol = Define::Line(k)[static_cast<std::size_t>(pos)];
                if (SpriteRenderer* spr = row.sym[static_cast<std::size_t>(k * Define::LINE_COUNT + r)])
                    spr->SetSprite(m_spSymbol[static_cast<std::size_t>(symbol)]);
            }
    }
}

namespace {

SpriteRenderer& Art(GameObject& obj, Resources& res, const char* art, int order) {
    auto& spr = obj.AddComponent<SpriteRenderer>(res.LoadSprite(art));
    spr.SetSortingLayer("UI");
    spr.SetSortingOrder(order);
    return spr;
}

GameObject& PageButton(Scene& scene, Resources& res, GameObject& parent, const char* name, Vec2 at, float scale,
                       std::function<void()> press, TXT text) {
    GameObject& button = scene.CreateObject(name, &parent);
    button.SetLocalPosition(at);
    button.SetLocalScale(Vec2{scale, scale});
    Art(button, res, "Menu/button", BUTTON_ORDER);
    button.AddComponent<Button>([press = std::move(press)](int) { press(); }, 0).SetSize(Vec2{220.0F, 80.0F});
    GameObject& label = scene.CreateObject("Text", &button);
    // The label inherits the button's scale, so its size is divided by it: at 0.55 it is set at
    // about 58 and appears as 32, like the text of a full-size button.
    Text(label, 32.0F / scale, TextAlign::Center);
    LocalText::Attach(label, text);
    return button;
}

}  // namespace

void BuildHistoryPage(Scene& scene, SceneParts& parts) {
    GameObject& account = parts.Get("Menu/Account");
    Resources& res = scene.GetEngine().GetResources();

    // Placed under the menu and beside the panel, so the component's object stays active while the
    // panel is closed.
    GameObject& pager = scene.CreateObject("HistoryPage", &parts.Get("Menu"));
    auto& page = pager.AddComponent<HistoryPage>();
    page.m_objAccount = &account;
    page.m_sprPanel = account.GetComponent<SpriteRenderer>();
    // Loaded once and kept, so filling a row only swaps sprites.
    for (int i = 0; i < Define::REEL_SYMBOL_COUNT; ++i)
        page.m_spSymbol[static_cast<std::size_t>(i)] = res.LoadSprite("Reel/sym_" + std::to_string(i));
    for (int i = 0; i < 4; ++i) {
        // Names and values alternate in the array: pair 2 fills slots 4 and 5.
        page.m_objTotals[static_cast<std::size_t>(2 * i)] = &parts.Get("Menu/Account/Name" + std::to_string(i));
        page.m_objTotals[static_cast<std::size_t>(2 * i + 1)] = &parts.Get("Menu/Account/Value" + std::to_string(i));
    }
    // These are children of the panel as well, so they would stay visible with the list unless
    // ShowPage hid them.
    for (const char* name : {"Menu/Account/Title", "Menu/Account/Clear", "Menu/Account/Close"})
        page.m_listTotalsPanel.push_back(&parts.Get(name));
    HistoryPage* target = &page;

    // The page button, small, at the totals' title's right.
    GameObject& button = PageButton(scene, res, account, "Page", Vec2{195.0F, 262.0F}, 0.55F, [target] { target->OnPage(); },
                                    TXT::TO_RECENT);
    page.m_strButton = button.FindChild("Text")->GetComponent<Label>();
    // The button belongs to the totals and hides with them; the list has its own button for the
    // way back.
    page.m_listTotalsPanel.push_back(&button);
    parts.Add("Menu/Account/Page", button);

    // As a child of the panel, the list disappears whenever the panel is closed.
    GameObject& recent = scene.CreateObject("Recent", &account);
    page.m_objRecent = &recent;
    page.m_objClear = &parts.Get("Menu/Account/Clear");
    parts.Add("Menu/Account/Recent", recent);
    Art(recent, res, "Menu/panel_tall", PANEL_ORDER);

    GameObject& title = scene.CreateObject("Title", &recent);
    title.SetLocalPosition(Vec2{0.0F, TITLE_Y});
    page.m_strTitle = &Text(title, 44.0F, TextAlign::Center);
    LocalText::Attach(title, TXT::RECENT_TITLE);

    GameObject& header = scene.CreateObject("Header", &recent);
    header.SetLocalPosition(Vec2{0.0F, HEADER_Y});
    for (const Column& c : {TIME, BET, HAND, POINT, GIFT}) {
        GameObject& t = scene.CreateObject(c.name, &header);
        t.SetLocalPosition(Vec2{c.x, 0.0F});
        Text(t, 20.0F, c.align).SetColor(Color{1.0F, 0.85F, 0.4F, 1.0F});
        LocalText::Attach(t, c.header);
    }

    GameObject& empty = scene.CreateObject("Empty", &recent);
    // Stands where the first row would be, which is free whenever this text is shown.
    empty.SetLocalPosition(Vec2{0.0F, FIRST_ROW_Y});
    page.m_strEmpty = &Text(empty, 28.0F, TextAlign::Center);
    LocalText::Attach(empty, TXT::RECENT_NONE);

    // The rows are made once and used again for every sheet; Refresh changes only their contents
    // and visibility.
    for (int i = 0; i < HistoryPage::ROWS; ++i) {
        HistoryPage::Row& row = page.m_Rows[static_cast<std::size_t>(i)];
        GameObject& obj = scene.CreateObject("Row" + std::to_string(i), &recent);
        obj.SetLocalPosition(Vec2{0.0F, FIRST_ROW_Y - ROW_STEP * static_cast<float>(i)});
        Art(obj, res, "Menu/row", ROW_ORDER);
        row.obj = &obj;
        // Captures by reference and is used only within this pass of the loop, where the row
        // object still has its name.
        auto text = [&](const Column& c) {
            GameObject& t = scene.CreateObject(c.name, &obj);
            t.SetLocalPosition(Vec2{c.x, 0.0F});
            return &Text(t, TEXT_SIZE, c.align);
        };
        row.time = text(TIME);
        row.bet = text(BET);
        row.hand = text(HAND);
        row.hand->SetWrapWidth(HAND_WRAP);
        row.point = text(POINT);
        row.gift = text(GIFT);
        GameObject& reels = scene.CreateObject("Reels", &obj);
        reels.SetLocalPosition(Vec2{REELS_X, 0.0F});
        row.reels = &reels;
        for (int k = 0; k < Define::REEL_COUNT; ++k)
            for (int r = 0; r < Define::LINE_COUNT; ++r) {
                GameObject& cell = scene.CreateObject("Sym" + std::to_string(k) + std::to_string(r), &reels);
                cell.SetLocalPosition(Vec2{REEL_STEP * (static_cast<float>(k) - 1.5F), SYMBOL_STEP * static_cast<float>(1 - r)});
                cell.SetLocalScale(Vec2{SYMBOL_SCALE, SYMBOL_SCALE});
                // Any symbol will do at first, since Refresh sets the right one for each spin it
                // shows.
                auto& spr = cell.AddComponent<SpriteRenderer>(page.m_spSymbol[0]);
                spr.SetSortingLayer("UI");
                spr.SetSortingOrder(TEXT_ORDER);
                row.sym[static_cast<std::size_t>(k * Define::LINE_COUNT + r)] = &spr;
            }
    }

    // Sheet 0 holds the newest spins, so newer means one sheet back and older one sheet forward.
    PageButton(scene, res, recent, "Newer", Vec2{-235.0F, NAV_Y}, 0.8F, [target] { target->OnSheet(-1); }, TXT::PAGE_PREV);
    PageButton(scene, res, recent, "Older", Vec2{235.0F, NAV_Y}, 0.8F, [target] { target->OnSheet(1); }, TXT::PAGE_NEXT);
    GameObject& sheet = scene.CreateObject("Sheet", &recent);
    sheet.SetLocalPosition(Vec2{0.0F, NAV_Y});
    page.m_strSheet = &Text(sheet, 30.0F, TextAlign::Center);
    PageButton(scene, res, recent, "Totals", Vec2{-130.0F, BOTTOM_Y}, 1.0F, [target] { target->ShowTotals(); }, TXT::TO_TOTALS);
    Menu* menu = parts.Get("Menu").GetComponent<Menu>();
    PageButton(scene, res, recent, "Close", Vec2{130.0F, BOTTOM_Y}, 1.0F, [menu] { menu->OnHistory(1); }, TXT::CLOSE);
    if (menu != nullptr) menu->m_pHistoryPage = &page;
    // Starts hidden, in step with the totals page that the panel opens on.
    recent.SetActive(false);
}

}  // namespace coral
