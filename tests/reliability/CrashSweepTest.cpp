// A stop of the process at every step of every save the game makes, in the order it makes
// them: a start that pays a running win's remainder, a plain win counted, a thunder spin that
// pays twice, the operator clearing the totals, one more win. The story is played once; before
// each system call the disk holds exactly what a stop right there would leave, so that is kept
// and the next start is run on it. That start must find files that parse, a gift of the last
// save plus every win the cabinet showed, an accounting that agrees with it and a recall that
// tells the same story; and a start after it must have nothing left to write.
#include <numeric>
#include <set>

#include "CabinetFixture.h"

namespace coral::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

constexpr int START_GIFT = 1000;
constexpr int START_BINGO = 500;  // a running win's remainder the first start pays

// What a stop before one system call leaves.
struct StopPoint {
    std::string what;  // the call it comes before
    Files files;       // the disk
    int shown = 0;     // points of the wins shown in frames that ended before it
    int atStop = 0;    // points put up in the frame it falls in (never drawn)
};

class CrashSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        winA = Cabinet::PlainWin(100, 100);
        first = Cabinet::PlainWin(100, 100, winA);
        winB = Cabinet::PlainWin(200, 200);
        // A first start makes the operator's settings; then the progress and books we begin from.
        { Cabinet c(base.Path()); }
        base.Put("info.dat", InfoText(START_GIFT, START_BINGO));
        base.Put("menu.json", MenuText(START_GIFT));
        fs::remove(base.Path() / SpinRecall::RECALL_FILE);
        start = base.Snapshot();
    }

    static void Restore(const TempDir& dir, const Files& files) {
        for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
        for (const auto& [name, text] : files) dir.Put(name, text);
    }

    // Runs `story` from `from` once, without a stop, and keeps every stop point.
    std::vector<StopPoint> Record(const Files& from, int shownBefore, const std::function<void(Cabinet&, const std::function<void()>&)>& story) {
        TempDir dir;
        Restore(dir, from);
        std::vector<StopPoint> points;
        std::vector<int> frameOf;  // per point: the frame in progress, or -1 between frames
        std::vector<std::size_t> drawnOf;  // per point: the frames drawn before it
        std::vector<int> wins{0};  // per frame
        int frame = -1;            // the start runs in the first frame
        CutOps ops;
        ops.onStep = [&](const std::string& what) {
            points.push_back({what, dir.Snapshot(), 0, 0});
            frameOf.push_back(frame);
            drawnOf.push_back(frame >= 0 ? static_cast<std::size_t>(frame) : wins.size());
        };
        {
            frame = 0;
            Cabinet c(dir.Path(), ops);
            frame = -1;
            if (!c.Up()) return {};
            c.dt = 1.0F / 30.0F;
            story(c, [&] {
                std::vector<int> shown;
                frame = static_cast<int>(wins.size());
                wins.push_back(0);
                c.Tick(&shown);
                frame = -1;
                wins.back() = std::accumulate(shown.begin(), shown.end(), 0);
            });
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i].shown = shownBefore + std::accumulate(wins.begin(), wins.begin() + static_cast<std::ptrdiff_t>(drawnOf[i]), 0);
            points[i].atStop = frameOf[i] >= 0 ? wins[static_cast<std::size_t>(frameOf[i])] : 0;
        }
        return points;
    }

    void Story(Cabinet& c, const std::function<void()>& frame) const {
        auto spin = [&](const Layout& final, const Layout& firstStop, int thunder) {
            c.HandSpin(final, firstStop, thunder);
            for (int i = 0; i < 30 * 60 && c.game->IsPlay(); ++i) frame();
        };
        spin(winA, winA, -1);
        spin(winB, first, 2);
        for (int i = 0; i < 3; ++i) c.menu->OnHistory(0);
        spin(winA, winA, -1);
    }

    // The start after a stop, checked. Returns the number of system calls it made.
    long CheckStart(const StopPoint& stop, const std::string& where) {
        TempDir dir;
        Restore(dir, stop.files);
        CutOps count;
        int gift = 0;
        {
            Cabinet c(dir.Path(), count);
            EXPECT_TRUE(c.Up()) << where;
            if (!c.Up()) return 0;
            gift = c.Gift();
            const auto info = dir.Get("info.dat");
            const auto books = dir.Get("menu.json");
            EXPECT_TRUE(info && books) << where;
            if (!info || !books) return 0;
            EXPECT_EQ(*info, InfoText(gift)) << where;
            EXPECT_NO_THROW(EXPECT_EQ(Menu::MenuData::Parse(*books), c.Books())) << where;

            const int lost = START_GIFT + START_BINGO + stop.shown - gift;
            // A win whose record reached the disk in the frame of the stop is paid though no frame
            // drew it; any other difference is money lost or paid twice.
            EXPECT_TRUE(lost == 0 || (stop.atStop > 0 && lost == -stop.atStop))
                << where << ": gift " << gift << ", shown " << stop.shown << ", in the stopped frame " << stop.atStop
                << [&] {
                       std::string all;
                       for (const auto& [name, text] : stop.files) all += "\n--- " + name + "\n" + text;
                       return all + "\n--- log\n" + Main::LogText();
                   }();

            SpinRecall::Data recall;
            if (const auto text = dir.Get(SpinRecall::RECALL_FILE)) {
                EXPECT_NO_THROW(recall = SpinRecall::Parse(*text)) << where;
            }
            EXPECT_FALSE(recall.owed.has_value()) << where;
            EXPECT_FALSE(recall.clear.has_value()) << where;
            EXPECT_EQ(std::int64_t{c.Books().m_nInfo2} - c.Books().m_nInfo4 + recall.nOffset, gift) << where;
            EXPECT_EQ(Main::LogText().find("check :"), std::string::npos) << where << "\n" << Main::LogText();
            // Line by line the recall adds up to the gift.
            int running = START_GIFT;
            for (const SpinRecall::Spin& s : recall.spins) {
                EXPECT_EQ(s.nGift, running + s.nPoint) << where;
                running = s.nGift;
            }
            EXPECT_EQ(running, gift) << where;
        }
        const long calls = count.Calls();
        if (calls > 0) {
            // It finished what was left: the next start has nothing to pay or write.
            CutOps again;
            Cabinet c(dir.Path(), again);
            EXPECT_EQ(c.Gift(), gift) << where;
            EXPECT_EQ(again.Calls(), 0) << where << ", a second start wrote " << (again.Log().empty() ? "" : again.Log()[0]);
        }
        return calls;
    }

    // Distinct stops only. A temporary file is never read, only truncated by the next save of
    // its file, so stops that differ only in one (before the write, the flush, the close, the
    // rename) leave the next start the same input; the first of them, with its temporary file,
    // stands for all.
    static std::vector<const StopPoint*> Distinct(const std::vector<StopPoint>& points) {
        std::set<std::tuple<Files, int, int>> seen;
        std::vector<const StopPoint*> out;
        for (const StopPoint& p : points) {
            Files saved;
            for (const auto& f : p.files)
                if (!f.first.ends_with(".tmp")) saved.push_back(f);
            if (seen.insert({saved, p.shown, p.atStop}).second) out.push_back(&p);
        }
        return out;
    }

    TempDir base;
    Files start;
    Layout winA{}, first{}, winB{};
};

TEST_F(CrashSweepTest, AStopAtAnyStepOfAnySaveLosesNoWinAndPaysNoneTwice) {
    const auto points = Record(start, 0, [this](Cabinet& c, const std::function<void()>& frame) { Story(c, frame); });
    // Every save: the start's payment (recall, books, progress, recall), then per win the
    // recall, a book per count step, the progress and the recall; the clear; the last win.
    ASSERT_GE(points.size(), 6U * 20U);
    std::set<std::string> steps;
    for (const StopPoint& p : points) steps.insert(p.what.substr(0, p.what.find(' ')));
    EXPECT_EQ(steps, (std::set<std::string>{"open", "write", "flush", "close", "rename"}));
    for (const StopPoint* p : Distinct(points)) {
        CheckStart(*p, "stopped before " + p->what);
        if (HasFailure()) return;
    }
}

// The start that finishes an interrupted payment is itself stopped at each of its steps, and
// the one after that must still finish it exactly once.
TEST_F(CrashSweepTest, AStopDuringTheStartThatFinishesAPaymentIsFinishedByTheNext) {
    const auto points = Record(start, 0, [this](Cabinet& c, const std::function<void()>& frame) { Story(c, frame); });
    std::vector<const StopPoint*> busy;  // stops after which the next start has something to finish
    for (const StopPoint* p : Distinct(points)) {
        if (p->atStop != 0) continue;
        const auto owed = [&] {
            for (const auto& [name, text] : p->files)
                if (name == SpinRecall::RECALL_FILE) return SpinRecall::Parse(text).owed.has_value();
            return false;
        }();
        if (owed) busy.push_back(p);
    }
    ASSERT_GE(busy.size(), 8U);
    for (std::size_t i = 0; i < busy.size(); i += busy.size() / 3) {
        const StopPoint& firstStop = *busy[i];
        const auto again = Record(firstStop.files, firstStop.shown, [](Cabinet&, const std::function<void()>&) {});
        ASSERT_FALSE(again.empty()) << "the start after " << firstStop.what << " had nothing to write";
        for (const StopPoint* p : Distinct(again)) {
            CheckStart(*p, "stopped before " + firstStop.what + ", then its start before " + p->what);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace coral::test
