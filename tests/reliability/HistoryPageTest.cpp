// The history panel's second page shows the recall's last ten spins, newest first, with their
// layouts drawn small, and the panel opens on its totals again.
#include "CabinetFixture.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/SpriteRenderer.h"
#include "shell/HistoryPage.h"

namespace coral::test {
namespace {

// Starts a cabinet on a prepared data folder and checks the history page through the interface a
// player would use. SetUp writes the recall, the progress and the totals before the cabinet
// exists, because the start reads them. The tests then call Open and PressPage, in that order, and
// compare the labels and sprites of the rows with the records written. Both helpers end with a
// tick, so the page has run a frame before it is read.
class HistoryPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpinRecall::Data d;
        // Odd spins win 300 and even ones nothing, so the gift climbs to 1000 + 300 * 6 = 2800 at
        // spin 11. The start payment of 500 below brings it to 3300, the figure the other two
        // files hold.
        for (int i = 0; i < 12; ++i)
            d.spins.push_back({36000 + i, 100, i % 2 == 0 ? 0 : 101, {i, 0, 17, 5}, i % 2 == 0 ? 0 : 300, 1000 + 300 * ((i + 1) / 2)});
        d.spins.push_back({43261, 0, SpinRecall::PAID_AT_START, {}, 500, 3300});
        dir.Put(SpinRecall::RECALL_FILE, SpinRecall::Write(d));
        dir.Put("info.dat", InfoText(3300));
        dir.Put("menu.json", MenuText(3300));
        cabinet = std::make_unique<Cabinet>(dir.Path());
        ASSERT_TRUE(cabinet->Up());
        GameObject* obj = cabinet->menu->Object().FindChild("HistoryPage");
        ASSERT_NE(obj, nullptr);
        page = obj->GetComponent<HistoryPage>();
        ASSERT_NE(page, nullptr);
    }
    void Open() {
        cabinet->menu->OnMenu(0);
        cabinet->menu->OnMenu(1);
        cabinet->Tick();
    }
    void PressPage() {
        cabinet->menu->m_objAccount->FindChild("Page")->GetComponent<Button>()->Click();
        cabinet->Tick();
    }
    const HistoryPage::Row& Row(int i) const { return page->m_Rows[static_cast<std::size_t>(i)]; }

    // Declared before the cabinet, so the folder is destroyed after the cabinet that uses it.
    TempDir dir;
    std::unique_ptr<Cabinet> cabinet;
    // Owned by the cabinet's object tree; valid only while the cabinet lives.
    HistoryPage* page = nullptr;
};

TEST_F(HistoryPageTest, ThePageButtonShowsTheLastTenSpinsNewestFirst) {
    Open();
    EXPECT_EQ(page->Page(), 0);
    EXPECT_FALSE(page->m_objRecent->ActiveInHierarchy());
    PressPage();
    ASSERT_TRUE(page->m_objRecent->ActiveInHierarchy());
    EXPECT_FALSE(page->m_objTotals[0]->ActiveInHierarchy());
    EXPECT_EQ(page->m_strTitle->Text(), "최근 게임");

    // Newest first: the start payment, then spin 11 (a win), spin 10 ...; ten rows, all shown.
    EXPECT_EQ(Row(0).time->Text(), "12:01:01");
    EXPECT_EQ(Row(0).hand->Text(), "시작 때 지급");
    EXPECT_EQ(Row(0).point->Text(), "+500");
    EXPECT_EQ(Row(0).gift->Text(), "3300");
    EXPECT_FALSE(Row(0).reels->ActiveInHierarchy());
    EXPECT_EQ(Row(1).time->Text(), "10:00:11");
    EXPECT_EQ(Row(1).bet->Text(), "100");
    EXPECT_EQ(Row(1).hand->Text(), std::string(Define::LOW_JOKBO[1]));
    EXPECT_EQ(Row(1).point->Text(), "+300");
    EXPECT_EQ(Row(2).point->Text(), "0");
    for (int i = 0; i < HistoryPage::ROWS; ++i) EXPECT_TRUE(Row(i).obj->ActiveInHierarchy()) << i;
    EXPECT_EQ(Row(9).time->Text(), "10:00:03");

    // Spin 11 stopped at {11, 0, 17, 5}: each reel's three rows from its strip, drawn small.
    Resources& res = cabinet->engine.GetResources();
    const Layout layout{11, 0, 17, 5};
    for (int k = 0; k < Define::REEL_COUNT; ++k)
        for (int r = 0; r < Define::LINE_COUNT; ++r) {
            const int symbol = Define::Line(k)[static_cast<std::size_t>((layout[static_cast<std::size_t>(k)] + r) % 18)];
            const SpriteRenderer* spr = Row(1).sym[static_cast<std::size_t>(k * 3 + r)];
            EXPECT_EQ(spr->GetSprite(), res.LoadSprite("Reel/sym_" + std::to_string(symbol))) << k << "," << r;
            // Readable at arm's length: a symbol (about 92 of its art's 104) at least 24 high.
            EXPECT_GE(spr->Object().LocalScale().y * 92.0F, 24.0F);
        }

    // Closed on this page, the panel opens on the totals again.
    cabinet->menu->OnHistory(1);
    cabinet->Tick();
    Open();
    EXPECT_EQ(page->Page(), 0);
    EXPECT_TRUE(page->m_objTotals[0]->ActiveInHierarchy());
    EXPECT_FALSE(page->m_objRecent->ActiveInHierarchy());
}

TEST_F(HistoryPageTest, EveryRecalledSpinIsReachedTenAtATimeAndTheFirstRowClearsTheHeader) {
    // A full recall: a hundred spins, the oldest at 10:00:00.
    SpinRecall::Data d;
    for (int i = 0; i < static_cast<int>(SpinRecall::MAX_SPINS); ++i) d.spins.push_back({36000 + i, 100, 0, {i % 18, 0, 0, 0}, 0, 3300});
    cabinet.reset();
    TempDir full;
    full.Put(SpinRecall::RECALL_FILE, SpinRecall::Write(d));
    full.Put("info.dat", InfoText(3300));
    full.Put("menu.json", MenuText(3300));
    cabinet = std::make_unique<Cabinet>(full.Path());
    page = cabinet->menu->Object().FindChild("HistoryPage")->GetComponent<HistoryPage>();
    Open();
    PressPage();
    EXPECT_EQ(page->SheetCount(), 10);
    EXPECT_EQ(page->m_strSheet->Text(), "1 / 10");
    EXPECT_EQ(Row(0).time->Text(), "10:01:39");
    // Older, to the last sheet and past it: the oldest ten, the oldest at the foot.
    for (int i = 0; i < 12; ++i) page->OnSheet(1);
    EXPECT_EQ(page->Sheet(), 9);
    EXPECT_EQ(page->m_strSheet->Text(), "10 / 10");
    EXPECT_EQ(Row(9).time->Text(), "10:00:00");
    EXPECT_EQ(Row(0).time->Text(), "10:00:09");
    page->OnSheet(-1);
    EXPECT_EQ(Row(0).time->Text(), "10:00:19");
    // The small reels of the first row stay below the column names.
    GameObject* header = page->m_objRecent->FindChild("Header");
    ASSERT_NE(header, nullptr);
    const float headerFoot = header->Position().y - 12.0F;
    const float rowTop = Row(0).sym[0]->Object().Position().y + 104.0F * Row(0).sym[0]->Object().LocalScale().y * 0.5F;
    EXPECT_LT(rowTop, headerFoot);
    // Escape turns back to the totals, then to the menu.
    cabinet->engine.GetInput().PressKey(Key::Escape);
    cabinet->Tick();
    cabinet->engine.GetInput().ReleaseKey(Key::Escape);
    EXPECT_EQ(page->Page(), 0);
    EXPECT_EQ(cabinet->menu->m_State, Menu::STATE::HISTORY);
}

// The clear button sits under the totals: on the page of recent games it is not there to be
// pressed, and the totals it would clear stay.
TEST_F(HistoryPageTest, TheClearActsOnlyWhereTheTotalsAreShown) {
    auto tapClear = [&] {
        const Vec2 at{384.0F - 125.0F, 640.0F + 232.0F};  // the button's place, in layout pixels
        cabinet->engine.GetInput().PointerDown(at);
        cabinet->Tick();
        cabinet->engine.GetInput().PointerUp(at);
        cabinet->Tick();
    };
    const Menu::MenuData before = cabinet->menu->m_Data;
    ASSERT_GT(before.m_nInfo2, 0);
    Open();
    PressPage();
    ASSERT_EQ(page->Page(), 1);
    for (int i = 0; i < 3; ++i) tapClear();
    EXPECT_EQ(cabinet->menu->m_Data.m_nInfo2, before.m_nInfo2) << "cleared from the page of recent games";
    EXPECT_EQ(cabinet->menu->m_nDeleteCount, 0);
    PressPage();
    ASSERT_EQ(page->Page(), 0);
    for (int i = 0; i < 3; ++i) tapClear();
    EXPECT_EQ(cabinet->menu->m_Data.m_nInfo2, 0) << "the same taps on the totals clear them";
}

TEST_F(HistoryPageTest, ASpinEndedWhileThePageIsOpenJoinsItAtTheTop) {
    Open();
    PressPage();
    const Layout win = Cabinet::PlainWin(300, 300);
    cabinet->HandSpin(win, win);
    cabinet->RunToIdle();
    cabinet->Tick();
    // The page is not pressed again: the open page has to pick up the new spin itself, 3300 + 300
    // = 3600, and move the start payment down one row.
    EXPECT_EQ(Row(0).point->Text(), "+300");
    EXPECT_EQ(Row(0).gift->Text(), "3600");
    EXPECT_EQ(Row(1).hand->Text(), "시작 때 지급");
}

}  // namespace
}  // namespace coral::test
