#include "shell/HistoryPage.h"

#include <cstdio>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "reels/ReelManage.h"

namespace coral {

namespace {

// Over the panel (100) like the panel's own texts and buttons.
constexpr int BUTTON_ORDER = 101;
constexpr int TEXT_ORDER = 102;
constexpr float TEXT_SIZE = 17.0F;
constexpr float FIRST_ROW_Y = 200.0F;
constexpr float ROW_STEP = 40.0F;
// A symbol's art is 140 x 104; drawn small, three rows of four reels fit a 40-unit row.
constexpr float SYMBOL_SCALE = 0.13F;
constexpr float REEL_STEP = 19.0F;
constexpr float SYMBOL_STEP = 13.0F;
constexpr float REELS_X = 15.0F;

constexpr const char* TOTALS_TITLE = "기록";
constexpr const char* RECENT_TITLE = "최근 게임";
constexpr const char* TO_RECENT = "최근 게임";
constexpr const char* TO_TOTALS = "합계";

Label& Text(GameObject& obj, float size, TextAlign align) {
    auto& label = obj.AddComponent<Label>("", size);
    label.SetSortingOrder(TEXT_ORDER);
    label.SetAlign(align);
    return label;
}

std::string WithSign(std::int32_t point) { return point > 0 ? "+" + std::to_string(point) : std::to_string(point); }

}  // namespace

std::string HistoryPage::TimeText(std::int32_t secondsOfDay) {
    const int s = ((secondsOfDay % 86400) + 86400) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string HistoryPage::HandText(std::int32_t type) {
    if (type == SpinRecall::PAID_AT_START) return "시작 때 지급";
    if (type >= 1 && type <= static_cast<int>(Define::JOKBO.size())) return std::string(Define::JOKBO[static_cast<std::size_t>(type - 1)]);
    if (type >= 100 && type < 100 + static_cast<int>(Define::LOW_JOKBO.size()))
        return std::string(Define::LOW_JOKBO[static_cast<std::size_t>(type - 100)]);
    return "";
}

void HistoryPage::OnPage() { ShowPage(m_nPage == 0 ? 1 : 0); }

void HistoryPage::ShowPage(int page) {
    m_nPage = page;
    for (GameObject* obj : m_objTotals)
        if (obj != nullptr) obj->SetActive(page == 0);
    if (m_objRecent != nullptr) m_objRecent->SetActive(page == 1);
    if (m_strTitle != nullptr) m_strTitle->SetText(page == 0 ? TOTALS_TITLE : RECENT_TITLE);
    if (m_strButton != nullptr) m_strButton->SetText(page == 0 ? TO_RECENT : TO_TOTALS);
    if (page == 1) Refresh();
}

void HistoryPage::Update(float /*dt*/) {
    const bool shown = m_objAccount != nullptr && m_objAccount->ActiveInHierarchy();
    // The panel opens on its totals, whatever page it was closed on.
    if (shown && !m_bShown) ShowPage(0);
    m_bShown = shown;
    // Spins go on while the panel is open between them: the page follows.
    if (shown && m_nPage == 1) {
        const ReelManage* game = Define::GetGame();
        if (game != nullptr && !(game->RecallSpins() == m_stShown.spins)) Refresh();
    }
}

void HistoryPage::Refresh() {
    const ReelManage* game = Define::GetGame();
    m_stShown = SpinRecall::Data{};
    if (game != nullptr) m_stShown.spins = game->RecallSpins();
    const auto& spins = m_stShown.spins;
    for (int i = 0; i < ROWS; ++i) {
        Row& row = m_Rows[static_cast<std::size_t>(i)];
        if (row.obj == nullptr) continue;
        const bool has = static_cast<std::size_t>(i) < spins.size();
        row.obj->SetActive(has);
        if (!has) continue;
        const SpinRecall::Spin& s = spins[spins.size() - 1 - static_cast<std::size_t>(i)];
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
                const int pos = (s.nReel[static_cast<std::size_t>(k)] + r) % Define::REEL_LINE_COUNT;
                const int symbol = Define::Line(k)[static_cast<std::size_t>(pos)];
                if (SpriteRenderer* spr = row.sym[static_cast<std::size_t>(k * Define::LINE_COUNT + r)])
                    spr->SetSprite(m_spSymbol[static_cast<std::size_t>(symbol)]);
            }
    }
}

void BuildHistoryPage(Scene& scene, SceneParts& parts) {
    GameObject& account = parts.Get("Menu/Account");
    Resources& res = scene.GetEngine().GetResources();

    GameObject& pager = scene.CreateObject("HistoryPage", &parts.Get("Menu"));
    auto& page = pager.AddComponent<HistoryPage>();
    page.m_objAccount = &account;
    for (int i = 0; i < Define::REEL_SYMBOL_COUNT; ++i)
        page.m_spSymbol[static_cast<std::size_t>(i)] = res.LoadSprite("Reel/sym_" + std::to_string(i));
    for (int i = 0; i < 4; ++i) {
        page.m_objTotals[static_cast<std::size_t>(2 * i)] = &parts.Get("Menu/Account/Name" + std::to_string(i));
        page.m_objTotals[static_cast<std::size_t>(2 * i + 1)] = &parts.Get("Menu/Account/Value" + std::to_string(i));
    }
    page.m_strTitle = parts.Get("Menu/Account/Title").GetComponent<Label>();

    // The page button, small, at the title's right.
    GameObject& button = scene.CreateObject("Page", &account);
    button.SetLocalPosition(Vec2{195.0F, 262.0F});
    button.SetLocalScale(Vec2{0.55F, 0.55F});
    auto& art = button.AddComponent<SpriteRenderer>(res.LoadSprite("Menu/button"));
    art.SetSortingLayer("UI");
    art.SetSortingOrder(BUTTON_ORDER);
    HistoryPage* target = &page;
    button.AddComponent<Button>([target](int) { target->OnPage(); }, 0).SetSize(Vec2{220.0F, 80.0F});
    GameObject& buttonText = scene.CreateObject("Text", &button);
    page.m_strButton = &Text(buttonText, 40.0F, TextAlign::Center);
    page.m_strButton->SetText(TO_RECENT);
    parts.Add("Menu/Account/Page", button);

    GameObject& recent = scene.CreateObject("Recent", &account);
    page.m_objRecent = &recent;
    parts.Add("Menu/Account/Recent", recent);
    for (int i = 0; i < HistoryPage::ROWS; ++i) {
        HistoryPage::Row& row = page.m_Rows[static_cast<std::size_t>(i)];
        GameObject& obj = scene.CreateObject("Row" + std::to_string(i), &recent);
        obj.SetLocalPosition(Vec2{0.0F, FIRST_ROW_Y - ROW_STEP * static_cast<float>(i)});
        row.obj = &obj;
        auto text = [&](const char* name, float x, TextAlign align) {
            GameObject& t = scene.CreateObject(name, &obj);
            t.SetLocalPosition(Vec2{x, 0.0F});
            return &Text(t, TEXT_SIZE, align);
        };
        row.time = text("Time", -258.0F, TextAlign::Left);
        row.bet = text("Bet", -180.0F, TextAlign::Left);
        row.hand = text("Hand", -140.0F, TextAlign::Left);
        row.point = text("Point", 160.0F, TextAlign::Right);
        row.gift = text("Gift", 258.0F, TextAlign::Right);
        GameObject& reels = scene.CreateObject("Reels", &obj);
        reels.SetLocalPosition(Vec2{REELS_X, 0.0F});
        row.reels = &reels;
        for (int k = 0; k < Define::REEL_COUNT; ++k)
            for (int r = 0; r < Define::LINE_COUNT; ++r) {
                GameObject& cell = scene.CreateObject("Sym" + std::to_string(k) + std::to_string(r), &reels);
                cell.SetLocalPosition(Vec2{REEL_STEP * (static_cast<float>(k) - 1.5F), SYMBOL_STEP * static_cast<float>(1 - r)});
                cell.SetLocalScale(Vec2{SYMBOL_SCALE, SYMBOL_SCALE});
                auto& spr = cell.AddComponent<SpriteRenderer>(page.m_spSymbol[0]);
                spr.SetSortingLayer("UI");
                spr.SetSortingOrder(TEXT_ORDER);
                row.sym[static_cast<std::size_t>(k * Define::LINE_COUNT + r)] = &spr;
            }
    }
    recent.SetActive(false);
}

}  // namespace coral
