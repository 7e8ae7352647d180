// What the first start with a ledger makes of the files a machine without one left: a payment
// in flight is finished once, one that belongs to other progress is dropped, a clear of the
// totals that never reached menu.json is undone, a damaged recall is kept aside, an info.dat
// that cannot be trusted gives way to the books; the start's check speaks, once, when the gift
// and the accounting disagree, changing neither; and all of it is carried into the ledger.
#include <cctype>

#include "CabinetFixture.h"

namespace coral::test {
namespace {

std::string Recall(const SpinRecall::Data& d) { return SpinRecall::Write(d); }

SpinRecall::Data Owing(int target, int booked, int book, int bingo = 0) {
    SpinRecall::Data d;
    d.spins.push_back({36000, 100, 0, {0, 0, 0, 0}, 0, 1000});
    d.owed = SpinRecall::Owed{target, bingo, booked, book, 0, true, {36010, 100, 101, {1, 2, 3, 4}, target - 1000, target}};
    return d;
}

struct Case {
    const char* name;
    std::optional<std::string> info, books, recall;
    int gift;          // after the start
    int winnings;
    bool check;        // the start's check reports a disagreement
    int spins;         // recall lines after the start
};

const Case CASES[] = {
    {"a count-up stopped after two of five steps", InfoText(1000), MenuText(1200), Recall(Owing(1500, 1000, 500)), 1500, 1500,
     false, 2},
    {"a win shown, no step counted", InfoText(1000), MenuText(1000), Recall(Owing(1500, 1000, 500)), 1500, 1500, false, 2},
    {"stopped after the save, before the recall heard of it", InfoText(1500), MenuText(1500), Recall(Owing(1500, 1000, 500)),
     1500, 1500, false, 2},
    {"the spin's save held a running win's remainder", InfoText(1000), MenuText(1300), Recall(Owing(1500, 1000, 500, 700)),
     2200, 2200, false, 3},
    {"a remainder alone is paid once, as a line of its own", InfoText(1000, 400), MenuText(1000), std::nullopt, 1400, 1400,
     false, 1},
    {"progress of another format drops what was owed to it, the books keep the gift", "19\n100\n0\n0\n1000\n-1\n",
     MenuText(1000), Recall(Owing(1500, 1000, 500)), 1000, 1000, false, 1},
    {"an empty info.dat gives way to the books", "", MenuText(1450), std::nullopt, 1450, 1450, false, 0},
    {"an info.dat as a Windows editor saves it reads whole", "\xEF\xBB\xBF" "20\r\n100\r\n0\r\n0\r\n700\r\n-1\r\n",
     MenuText(700), std::nullopt, 700, 700, false, 0},
    {"no progress at all: a first start owes nothing", std::nullopt, MenuText(0), Recall(Owing(1500, 1000, 500)), 0, 0, false,
     1},
    {"a clear of the totals that never reached menu.json is undone", InfoText(1000), MenuText(1000),
     [] {
         SpinRecall::Data d;
         d.nOffset = 1000;
         d.clear = SpinRecall::Clear{1000, 0, 0};
         return Recall(d);
     }(),
     1000, 1000, false, 0},
    {"a damaged recall is kept aside and pays nothing", InfoText(1000), MenuText(1000), "coral recall 1\noffset 0\nowed 9",
     1000, 1000, false, 0},
    {"books that disagree are reported and kept", InfoText(1000), MenuText(800), std::nullopt, 1000, 800, true, 0},
};

class RecallStartTest : public ::testing::TestWithParam<Case> {};

TEST_P(RecallStartTest, TheStartFinishesWhatTheStopLeftOnce) {
    const Case& c = GetParam();
    TempDir dir;
    { Cabinet first(dir.Path()); }  // the operator's settings
    for (const char* name : {"info.dat", "menu.json", "credit.dat", Ledger::LEDGER_FILE, SpinRecall::RECALL_FILE})
        fs::remove(dir.Path() / name);
    if (c.info) dir.Put("info.dat", *c.info);
    if (c.books) dir.Put("menu.json", *c.books);
    if (c.recall) dir.Put(SpinRecall::RECALL_FILE, *c.recall);
    {
        Cabinet cab(dir.Path());
        ASSERT_TRUE(cab.Up());
        EXPECT_EQ(cab.Gift(), c.gift) << c.name << "\n" << Main::LogText();
        EXPECT_EQ(cab.Books().m_nInfo2, c.winnings) << c.name;
        const auto lines = [] {
            std::size_t n = 0;
            for (std::size_t at = Main::LogText().find("check :"); at != std::string::npos;
                 at = Main::LogText().find("check :", at + 1))
                ++n;
            return n;
        }();
        EXPECT_EQ(lines, c.check ? 1U : 0U) << c.name << "\n" << Main::LogText();
        EXPECT_EQ(static_cast<int>(cab.game->RecallSpins().size()), c.spins) << c.name;
        EXPECT_TRUE(cab.game->m_Ledger.Durable(cab.game->m_Ledger.Get().nStep)) << c.name;
        EXPECT_TRUE(cab.game->m_Ledger.Get().Balanced()) << c.name;
        EXPECT_FALSE(dir.Get(SpinRecall::RECALL_FILE).has_value()) << c.name << ": carried into the ledger";
        if (std::string(c.name).starts_with("a damaged")) {
            EXPECT_TRUE(dir.Get("recall.damaged-1.dat").has_value()) << c.name;
        }
    }
    if (std::string(c.name).starts_with("books that disagree")) {
        EXPECT_EQ(dir.Get("info.dat"), c.info) << "the check changed the progress";
        EXPECT_EQ(dir.Get("menu.json"), c.books) << "the check changed the books";
    }
    // A second start has nothing left to do.
    CutOps count;
    Cabinet again(dir.Path(), count);
    EXPECT_EQ(again.Gift(), c.gift) << c.name;
    EXPECT_EQ(count.Calls(), 0) << c.name << ": " << (count.Log().empty() ? "" : count.Log()[0]);
}

INSTANTIATE_TEST_SUITE_P(Stops, RecallStartTest, ::testing::ValuesIn(CASES), [](const auto& param) {
    std::string n;
    for (char ch : std::string(param.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

}  // namespace
}  // namespace coral::test
