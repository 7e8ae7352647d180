/*
 * Checks how ProbManage reads its tables, first with ReadFile on images in memory, then with
 * LoadFile on a file in a temporary folder. Shortened copies of a full image pin down where a read
 * stops and what it leaves behind. The LoadFile cases judge the order of the steps from the log,
 * which is static state of Main and is cleared before use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TableBytes.h"
#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace coral {
namespace {

using coral::testing::TableFile;
using Info = ProbManage::ProbInfo;

// Gives the scalars 1 to 12 and the arrays a run from 100: m_nSetting 100 to 159, m_nLowSetting
// 160 to 195, m_nLowMung 196 to 203. No value repeats, so a swapped pair of fields shows up.
Info Numbered() {
    Info t;
    // This list must keep the order of RecordInts, since the tests expect the fourth integer of
    // the file in m_nForceProb.
    std::int32_t* scalars[] = {&t.m_nTotal,        &t.m_nForceMoney,   &t.m_nForcePer,   &t.m_nForceProb,
                               &t.m_nThunderMoney, &t.m_nThunderCount, &t.m_nNightMoney, &t.m_nNightPer,
                               &t.m_nTurtleMoney,  &t.m_nTurtleCount,  &t.m_nJellyfishMoney, &t.m_nJeelyfishCount};
    for (int i = 0; i < 12; ++i) *scalars[i] = i + 1;
    int v = 100;
    for (auto& row : t.m_nSetting)
        for (auto& x : row) x = v++;
    for (auto& row : t.m_nLowSetting)
        for (auto& x : row) x = v++;
    for (auto& row : t.m_nLowMung)
        for (auto& x : row) x = v++;
    return t;
}

TEST(ReadFile, ReadsEveryFieldAtItsOffset) {
    auto bytes = TableFile({Numbered()});
    // 100 header integers and the count take 404 bytes, and the record's 116 integers take 464.
    ASSERT_EQ(bytes.size(), 868U);
    // Record offsets: m_nSetting[r][c] at 48 + 4(6r + c), m_nLowSetting at 288 + 4(4r + c), m_nLowMung at 432 + 4(4r + c).
    auto at = [&](std::size_t recordOffset) {
        // Reads the image directly, without ReadFile, as a second opinion. For m_nSetting[3][4]
        // the record offset is 48 + 4 * 22 = 136, so bytes 540 to 543, which hold 122.
        LittleEndianReader r(std::span<const std::uint8_t>(bytes).subspan(404 + recordOffset, 4));
        return r.ReadInt32();
    };
    ProbManage engine;
    LittleEndianReader reader(bytes);
    engine.ReadFile(reader);
    ASSERT_EQ(engine.TableCount(), 1);
    const Info& t = *engine.m_Prob[0];
    EXPECT_EQ(t.m_nTotal, 1);
    EXPECT_EQ(t.m_nForceMoney, 2);
    EXPECT_EQ(t.m_nForcePer, 3);
    EXPECT_EQ(t.m_nForceProb, 4);  // fourth in the file, though declared last
    EXPECT_EQ(t.m_nThunderMoney, 5);
    EXPECT_EQ(t.m_nJeelyfishCount, 12);
    EXPECT_EQ(t.m_nSetting[3][4], at(48 + 4 * (6 * 3 + 4)));
    EXPECT_EQ(t.m_nLowSetting[8][3], at(288 + 4 * (4 * 8 + 3)));
    EXPECT_EQ(t.m_nLowMung[1][2], at(432 + 4 * (4 * 1 + 2)));
    EXPECT_EQ(t, Numbered());
    EXPECT_TRUE(engine.m_bTableComplete);
}

TEST(ReadFile, ZeroTablesAndTrailingBytesAreFine) {
    ProbManage engine;
    auto empty = TableFile({}, 0);
    ASSERT_EQ(empty.size(), 404U);
    LittleEndianReader r1(empty);
    engine.ReadFile(r1);
    EXPECT_EQ(engine.TableCount(), 0);

    auto bytes = TableFile({Numbered()});
    // The 37 extra bytes are neither a whole record nor a whole number of integers; the count
    // alone ends the read.
    bytes.resize(bytes.size() + 37, 0xEE);
    LittleEndianReader r2(bytes);
    engine.ReadFile(r2);
    ASSERT_EQ(engine.TableCount(), 1);
    EXPECT_EQ(*engine.m_Prob[0], Numbered());
}

TEST(ReadFile, BetBelowFiftyBecomesOneHundred) {
    auto bytes = TableFile({}, 0);
    // 49 and 50 sit on the two sides of the limit. The image has no tables, so the bet is
    // corrected even then.
    for (auto [before, after] : {std::pair{0, 100}, {49, 100}, {50, 50}, {300, 300}}) {
        ProbManage engine;
        engine.m_Info.m_nBet = before;
        LittleEndianReader r(bytes);
        engine.ReadFile(r);
        EXPECT_EQ(engine.m_Info.m_nBet, after) << before;
    }
}

TEST(ReadFile, AShortFileKeepsWhatWasReadAndStopsAtTheMissingInteger) {
    Info a = Numbered();
    Info b = Numbered();
    b.m_nTotal = 77;
    auto whole = TableFile({a, b});
    struct Case {
        std::size_t size;
        int slots;          // table slots made
        bool firstComplete;
        std::size_t offset;  // where the read stopped
    };
    // 399 bytes hold 99 whole integers, so the read stops at 396. With 402 the header is complete
    // but the count at 400 is not. The fourth case ends 10 bytes into the second record, after two
    // integers. The last holds 25 whole integers of the first record and stops exactly at its end,
    // with one slot made although the count says two.
    for (Case c : {Case{0, 0, false, 0}, Case{399, 0, false, 396}, Case{402, 0, false, 400},
                   Case{404 + 464 + 10, 2, true, 404 + 464 + 8}, Case{404 + 100, 1, false, 404 + 100}}) {
        SCOPED_TRACE(c.size);
        std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.size));
        ProbManage engine;
        LittleEndianReader reader(bytes);
        try {
            engine.ReadFile(reader);
            FAIL() << "a short file must fail";
        } catch (const ShortFileError& e) {
            EXPECT_EQ(e.Offset(), c.offset);
        }
        EXPECT_FALSE(engine.m_bTableComplete);
        ASSERT_EQ(engine.TableCount(), c.slots);
        if (c.firstComplete) {
            EXPECT_EQ(*engine.m_Prob[0], a);
            // The failing record has what was read and its defaults for the rest.
            const Info& partial = *engine.m_Prob[1];
            EXPECT_EQ(partial.m_nTotal, 77);
            // This is the last integer that fits. The 60 and 95 below are defaults; a full read
            // would have given 3 and 4.
            EXPECT_EQ(partial.m_nForceMoney, 2);
            EXPECT_EQ(partial.m_nForcePer, 60);
            EXPECT_EQ(partial.m_nForceProb, 95);
            EXPECT_EQ(engine.ChosenTable(), engine.m_Prob[0].get());
            // Slot 1 exists but is incomplete, so choosing it yields null instead of a half-filled
            // table.
            engine.m_Info.m_nFileIndex = 1;
            EXPECT_EQ(engine.ChosenTable(), nullptr);
        }
    }
}

TEST(ReadFile, AnAbsurdCountInASmallFileMakesOnlyTheSlotsItsBytesCanHold) {
    auto bytes = TableFile({Numbered()}, 2000000000);
    // After the count 96 bytes remain, or 24 integers: 12 scalars and two rows of six from
    // m_nSetting. The first missing integer is therefore m_nSetting[2][0].
    bytes.resize(500);
    ProbManage engine;
    LittleEndianReader reader(bytes);
    EXPECT_THROW(engine.ReadFile(reader), ShortFileError);
    EXPECT_EQ(engine.TableCount(), 1);
    std::string why = DescribeShortFile("prob.sci", 500, bytes);
    EXPECT_NE(why.find("table 0 of 2000000000"), std::string::npos) << why;
    EXPECT_NE(why.find("m_nSetting[2][0]"), std::string::npos) << why;
}

class LoadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart; the removal below clears what an
        // aborted run with the same name left.
        m_Dir = std::filesystem::temp_directory_path() /
                ("coral-load-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "assets");
        std::filesystem::create_directories(m_Dir / "data");
        Main::SetLogging(true);
        Main::ClearLog();
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    void WriteAsset(const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(m_Dir / "assets" / "prob.sci", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Matching from the closing bracket of the prefix to the line end compares the whole message,
    // so "done" is not found inside a longer one.
    bool Logged(const std::string& line) const { return Main::LogText().find("] " + line + "\n") != std::string::npos; }

    std::filesystem::path m_Dir;
    AssetFolder m_Assets{""};
    DataFolder m_Data{""};
    // The folders are set here because m_Dir gets its value in SetUp. The engine receives pointers
    // to the two members, so it must not be used after the fixture is gone.
    ProbManage MakeEngine() {
        m_Assets = AssetFolder(m_Dir / "assets");
        m_Data = DataFolder(m_Dir / "data");
        return ProbManage(ProbManage::Services{.assets = &m_Assets, .data = &m_Data});
    }
};

TEST_F(LoadFileTest, AGoodFileIsReadThenProgressLoadedThenTheScheduleBuilt) {
    Info t;
    t.m_nTotal = 1;
    WriteAsset(TableFile({t}));
    ProbManage engine = MakeEngine();
    engine.LoadFile();
    EXPECT_EQ(engine.TableCount(), 1);
    for (const char* line : {"done", "load file", "load 111", "first start", "make prob : 0"}) EXPECT_TRUE(Logged(line)) << line;
    EXPECT_FALSE(Logged("loadfile error"));
    EXPECT_TRUE(std::filesystem::exists(m_Dir / "data" / "info.dat"));
    // Newest first: the schedule is built after the progress was loaded.
    EXPECT_LT(Main::LogText().find("make prob"), Main::LogText().find("load 111"));
}

TEST_F(LoadFileTest, AMissingOrShortFileLogsAnErrorSkipsTheProgressAndStillBuilds) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing);
        Main::ClearLog();
        // With the folder gone, an info.dat found later can come from this pass alone.
        std::filesystem::remove_all(m_Dir / "data");
        if (missing) {
            std::filesystem::remove(m_Dir / "assets" / "prob.sci");
        } else {
            auto bytes = TableFile({Numbered()});
            // 700 bytes end inside the single record, 296 bytes after the count.
            bytes.resize(700);
            WriteAsset(bytes);
        }
        ProbManage engine = MakeEngine();
        engine.LoadFile();
        EXPECT_TRUE(Logged("loadfile error"));
        EXPECT_FALSE(Logged("load 111"));
        EXPECT_FALSE(std::filesystem::exists(m_Dir / "data" / "info.dat"));
        EXPECT_NE(Main::LogText().find("make prob : "), std::string::npos);
        EXPECT_NE(Main::LogText().find(missing ? "cannot open" : "ends at byte 700"), std::string::npos) << Main::LogText();
    }
}

}  // namespace
}  // namespace coral
