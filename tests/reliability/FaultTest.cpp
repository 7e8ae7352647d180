// Saves that fail: a full disk, a read-only folder, a rename that is refused, for each file the
// game writes and for all of them at once. The game says so in its log, plays on, and what was
// saved before stays on the disk as it was; what it could not save is not paid twice later.
#include <cctype>
#include <cerrno>

#include "CabinetFixture.h"

namespace coral::test {
namespace {

constexpr int START_GIFT = 1000;

struct Fault {
    const char* name;
    FailOps::Step step;
    int error;
    const char* file;  // "" for every file
    // After the faulty spins a start with a sound disk pays everything shown: the payment
    // waiting in the recall carries what info.dat missed.
    bool allPaidAfter;
};

const Fault FAULTS[] = {
    {"full disk, info.dat", FailOps::Step::Write, ENOSPC, "info.dat", true},
    {"full disk, menu.json", FailOps::Step::Write, ENOSPC, "menu.json", true},
    {"full disk, recall", FailOps::Step::Write, ENOSPC, "recall.dat", true},
    {"full disk, every file", FailOps::Step::Write, ENOSPC, "", false},
    {"flush fails, info.dat", FailOps::Step::Sync, EIO, "info.dat", true},
    {"read-only folder, info.dat", FailOps::Step::Open, EROFS, "info.dat", true},
    {"read-only folder, every file", FailOps::Step::Open, EROFS, "", false},
    {"rename refused, info.dat", FailOps::Step::Rename, EACCES, "info.dat", true},
    {"rename refused, menu.json", FailOps::Step::Rename, EACCES, "menu.json", true},
    {"rename refused, recall", FailOps::Step::Rename, EACCES, "recall.dat", true},
    {"rename refused, every file", FailOps::Step::Rename, EACCES, "", false},
};

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, TheGameLogsPlaysOnAndKeepsWhatWasSaved) {
    const Fault& f = GetParam();
    TempDir dir;
    { Cabinet c(dir.Path()); }
    dir.Put("info.dat", InfoText(START_GIFT));
    dir.Put("menu.json", MenuText(START_GIFT));
    const Layout win = Cabinet::PlainWin(300, 300);
    const auto before = dir.Snapshot();

    FailOps ops(f.step, f.file, f.error);
    int shown = 0;
    {
        Cabinet c(dir.Path(), ops);
        ASSERT_TRUE(c.Up());
        for (int spin = 0; spin < 2; ++spin) {
            std::vector<int> wins;
            c.HandSpin(win, win);
            c.RunToIdle(&wins);
            for (int w : wins) shown += w;
            EXPECT_EQ(c.game->m_State, STATE::IDLE) << f.name;
        }
        EXPECT_EQ(c.Gift(), START_GIFT + 600) << f.name;
        EXPECT_GT(ops.Failures(), 0) << f.name;
        const std::string name = *f.file != '\0' ? f.file : "info.dat";
        EXPECT_NE(Main::LogText().find("cannot save " + name), std::string::npos) << f.name << "\n" << Main::LogText();
        // A pay-out that cannot be made safe is refused rather than paid on a disk that forgets.
        if (std::string(f.file) != "menu.json") {
            c.menu->OnMenu(0);
            c.menu->OnMenu(2);
            c.menu->OnPayOut(0);
            EXPECT_EQ(c.Gift(), START_GIFT + 600) << f.name << ": paid out on a disk that cannot keep it";
        }
    }
    EXPECT_EQ(shown, 600);
    // The failed file is as it was before; nothing else was lost.
    for (const auto& [name, text] : dir.Snapshot()) {
        if (*f.file != '\0' && name != f.file) continue;
        for (const auto& [oldName, oldText] : before)
            if (oldName == name) {
                EXPECT_EQ(text, oldText) << f.name << ": " << name << " changed";
            }
    }
    Cabinet after(dir.Path());
    ASSERT_TRUE(after.Up());
    EXPECT_GE(after.Gift(), START_GIFT) << f.name;
    EXPECT_LE(after.Gift(), START_GIFT + shown) << f.name;
    if (f.allPaidAfter) {
        EXPECT_EQ(after.Gift(), START_GIFT + shown) << f.name << "\n" << Main::LogText();
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, FaultTest, ::testing::ValuesIn(FAULTS), [](const auto& param) {
    std::string n;
    for (char c : std::string(param.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

}  // namespace
}  // namespace coral::test
