/*
 * Exercises DataFolder and AssetFolder against real files, in a directory made afresh for each
 * test. The save test gives DataFolder a FileOps that can be made to fail or throw at a chosen
 * step, tries each step both ways, and reads the file back through a second folder with ordinary
 * operations. Whatever step breaks, that reader must find the old text or the new one, whole.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"

namespace coral {
namespace {

namespace fs = std::filesystem;

// The process id and the test's name are in the path, so test processes running side by side keep
// apart, and anything left under the same name is removed first. Make one only inside a running
// test: current_test_info() is null elsewhere.
class TempDir {
public:
    TempDir() {
        m_Path = fs::temp_directory_path() / ("coral-files-" + std::to_string(::getpid()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~TempDir() { fs::remove_all(m_Path); }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

TEST(DataFolder, ReadsWhatItWroteWholeAndByLine) {
    TempDir dir;
    DataFolder data(dir.Path());
    EXPECT_FALSE(data.Exists("info.dat"));
    EXPECT_FALSE(data.ReadText("info.dat").has_value());
    data.WriteText("info.dat", "20\r\n100\n\n-1\n");
    EXPECT_TRUE(data.Exists("info.dat"));
    EXPECT_EQ(*data.ReadText("info.dat"), "20\r\n100\n\n-1\n");
    // Reading by line drops the carriage return and keeps the blank line, and the final newline
    // adds no fifth entry.
    EXPECT_EQ(*data.ReadLines("info.dat"), (std::vector<std::string>{"20", "100", "", "-1"}));
    EXPECT_FALSE(fs::exists(dir.Path() / "info.dat.tmp"));
}

// Fails, or "crashes" (throws without cleaning up, as a killed process would), at one step.
class BrokenOps : public FileOps {
public:
    // The values are compared as numbers below: a break before SYNCDIR must leave the old file.
    // NONE matches no operation, so that save runs through.
    enum Step { OPEN, WRITE, SYNC, CLOSE, RENAME, SYNCDIR, NONE };
    BrokenOps(Step step, bool crash) : m_Step(step), m_bCrash(crash) {}

    struct Crash {};

    int Open(const std::string& p) override { return Hit(OPEN) ? -1 : FileOps::Open(p); }
    bool Write(int fd, const char* d, std::size_t n) override {
        // Half the bytes do reach the file, so a save that wrote straight over info.dat would be
        // caught with a damaged one.
        if (m_Step == WRITE) {
            FileOps::Write(fd, d, n / 2);  // a torn write
            if (m_bCrash) throw Crash{};
            return false;
        }
        return FileOps::Write(fd, d, n);
    }
    bool Sync(int fd) override { return Hit(SYNC) ? false : FileOps::Sync(fd); }
    bool Close(int fd) override {
        // The real close is done even when a failure is to be reported, so the descriptor does not
        // leak.
        bool ok = FileOps::Close(fd);
        return Hit(CLOSE) ? false : ok;
    }
    bool Rename(const std::string& a, const std::string& b) override { return Hit(RENAME) ? false : FileOps::Rename(a, b); }
    bool SyncDir(const std::string& d) override { return Hit(SYNCDIR) ? false : FileOps::SyncDir(d); }

private:
    bool Hit(Step s) {
        if (s != m_Step) return false;
        if (m_bCrash) throw Crash{};
        return true;
    }
    Step m_Step;
    bool m_bCrash;
};

TEST(DataFolder, ASaveInterruptedAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    const std::string oldText = "20\n100\n0\n0\n500\n-1\n";
    const std::string newText = "20\n300\n0\n2\n123450\n-1\n";
    for (bool crash : {false, true}) {
        // OPEN is 0 and NONE is 6, so the two loops make fourteen saves.
        for (int s = BrokenOps::OPEN; s <= BrokenOps::NONE; ++s) {
            SCOPED_TRACE("step " + std::to_string(s) + (crash ? " crash" : " failure"));
            TempDir dir;
            DataFolder(dir.Path()).WriteText("info.dat", oldText);
            BrokenOps ops(static_cast<BrokenOps::Step>(s), crash);
            DataFolder data(dir.Path(), ops);
            bool threw = false;
            try {
                data.WriteText("info.dat", newText);
            } catch (const FileError& e) {
                threw = true;
                EXPECT_NE(std::string(e.what()).find("info.dat"), std::string::npos);
            } catch (const BrokenOps::Crash&) {
                threw = true;
            }
            std::string now = *DataFolder(dir.Path()).ReadText("info.dat");
            EXPECT_TRUE(now == oldText || now == newText) << now;
            // A failed save says so; only a step after the rename may leave the new file.
            if (s < BrokenOps::SYNCDIR) {
                EXPECT_TRUE(threw);
                EXPECT_EQ(now, oldText);
            } else {
                EXPECT_EQ(now, newText);
            }
            // After a crash nothing has had the chance to tidy up, so only a reported failure must
            // have removed the temporary file.
            if (!crash && s < BrokenOps::SYNCDIR) {
                EXPECT_FALSE(fs::exists(dir.Path() / "info.dat.tmp"));
            }
        }
    }
}

TEST(AssetFolder, ReadsBytesWholeAndExplainsAMissingFile) {
    TempDir dir;
    {
        std::ofstream out(dir.Path() / "prob.sci", std::ios::binary);
        // The explicit length carries the zero byte in the middle, where a C string would end. The
        // inner block then closes the stream, which flushes the bytes before they are read.
        out.write("\x01\x00\x02", 3);
    }
    AssetFolder assets(dir.Path());
    auto bytes = assets.ReadAll("prob.sci");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{1, 0, 2}));
    std::string error;
    EXPECT_FALSE(assets.ReadAll("missing.sci", &error).has_value());
    EXPECT_NE(error.find("missing.sci"), std::string::npos);
}

}  // namespace
}  // namespace coral
