// The game program itself, run as a player or an operator would run it: one game per data
// folder, a quit taken from a script, and data files that are no files at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/FolderLock.h"
#include "reels/Ledger.h"

namespace coral::test {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int code = -1;
    std::string out;  // standard output and error together
};

// The program with `args`, given a minute at most.
Ran Coral(const std::string& args) {
    Ran r;
    const std::string command = "timeout 60 " + std::string(CORAL_BINARY) + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() / ("coral_prog_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ProgramTest() override { fs::remove_all(dir); }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Headless(const std::string& more) const {
        return "--headless --assets " + std::string(TEST_ASSET_DIR) + " --data-dir " + dir.string() + " " + more;
    }
    fs::path dir;
};

TEST_F(ProgramTest, ASecondGameOnTheSameDataFolderIsRefusedAndChangesNothing) {
    ASSERT_EQ(Coral(Headless("--seconds 30 --insert 1 --auto")).code, 0);
    const std::string ledger = Read(Ledger::LEDGER_FILE);
    std::string error;
    const auto lock = FolderLock::Take(dir, &error);  // the first game, still running
    ASSERT_NE(lock, nullptr) << error;
    const Ran second = Coral(Headless("--seconds 30 --insert 1 --auto --summary -"));
    EXPECT_EQ(second.code, 3);
    EXPECT_NE(second.out.find("is in use by another game"), std::string::npos) << second.out;
    EXPECT_EQ(Read(Ledger::LEDGER_FILE), ledger);
}

// {"quit": true} closes the game as the window's close would: the summary is still written,
// and the spin it cut short is the next start's to finish.
TEST_F(ProgramTest, AScriptedQuitEndsTheRunAndTheNextStartFinishesTheSpin) {
    std::ofstream(dir / "input.json") << R"([{"t": 2.0, "tap": [99, 1200]}, {"t": 3.0, "tap": [289, 1200]}, {"t": 61.3, "quit": true}])";
    const Ran first = Coral(Headless("--seconds 300 --seed 7 --summary - --input " + (dir / "input.json").string()));
    ASSERT_EQ(first.code, 0) << first.out;
    const auto summary = nlohmann::json::parse(first.out);
    EXPECT_EQ(summary["quit"], true);
    EXPECT_LT(summary["spins"].get<int>(), 14);  // a minute of play, not five
    const Ledger::State left = Ledger::Parse(Read(Ledger::LEDGER_FILE));
    EXPECT_TRUE(left.Balanced());
    const Ran second = Coral(Headless("--seconds 20 --summary -"));
    ASSERT_EQ(second.code, 0) << second.out;
    const Ledger::State after = Ledger::Parse(Read(Ledger::LEDGER_FILE));
    EXPECT_FALSE(after.stReels.has_value());
    EXPECT_EQ(after.nGift, left.nGift + (left.stReels ? left.stReels->Pays() : 0));
    EXPECT_EQ(after.CreditHalves(), left.CreditHalves());
}

// A pipe, or a link to a device, where a data file belongs: the start neither hangs on it nor
// reads without end; it is moved aside and the machine starts from its record.
TEST_F(ProgramTest, APipeOrADeviceInPlaceOfADataFileNeitherHangsNorFillsMemory) {
    ASSERT_EQ(Coral(Headless("--seconds 30 --insert 1 --auto")).code, 0);
    const Ledger::State before = Ledger::Parse(Read(Ledger::LEDGER_FILE));
    for (const char* name : {"info.dat", "menu.json", "credit.dat"}) {
        SCOPED_TRACE(name);
        fs::remove(dir / name);
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0644), 0);
        fs::remove(dir / "settings.json");
        fs::create_symlink("/dev/zero", dir / "settings.json");
        const Ran r = Coral(Headless("--seconds 5 --summary -"));
        ASSERT_EQ(r.code, 0) << r.out;
        const auto summary = nlohmann::json::parse(r.out);
        EXPECT_EQ(summary["gift"], before.nGift);
        EXPECT_EQ(summary["credit"], before.nCredit);
        EXPECT_TRUE(fs::is_regular_file(dir / name));
    }
}

}  // namespace
}  // namespace coral::test
