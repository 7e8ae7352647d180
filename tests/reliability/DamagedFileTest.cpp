// Every truncation and every single-bit flip of the files the game reads: info.dat, menu.json,
// the recall, and of the shipped prob.sci's header and one table record. None crashes or
// hangs a reader; each refusal says what is wrong. The figures printed are the damaged files
// that still load without a word, and each test says why those are harmless.
#include <cstdio>
#include <set>

#include "CabinetFixture.h"
#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "prob/ProbManage.h"
#include "shell/AccessCodes.h"

namespace coral::test {
namespace {

// Saves without the flushes: thousands of small files, none of which needs to survive a crash.
class QuickOps : public FileOps {
public:
    bool Sync(int) override { return true; }
    bool SyncDir(const std::string&) override { return true; }
};

std::vector<std::string> Damaged(const std::string& good, std::size_t from = 0, std::size_t to = std::string::npos) {
    to = std::min(to, good.size());
    std::vector<std::string> out;
    for (std::size_t n = from; n < to; ++n) out.push_back(good.substr(0, n));
    for (std::size_t i = from; i < to; ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string s = good;
            s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) ^ (1U << bit));
            out.push_back(s);
        }
    return out;
}

struct Tally {
    int refused = 0;
    int silent = 0;         // loaded without a word
    int silentChanged = 0;  // ... and read as other values than the good file
    void Print(const char* what) const {
        std::printf("[ figures  ] %s: %d damaged, %d refused with a message, %d loaded silently (%d of them as other values)\n",
                    what, refused + silent, refused, silent, silentChanged);
    }
};

bool LogHas(std::string_view text) { return Main::LogText().find(text) != std::string::npos; }

TEST(DamagedFileTest, InfoDatReadsWhatItCanAndSaysWhatItCannot) {
    const std::string good = "20\n200\n0\n3\n15000\n-1\n";
    TempDir dir;
    QuickOps ops;
    DataFolder folder(dir.Path(), ops);
    RandomSource random(1);
    Main::SetLogging(true);
    Tally t;
    auto load = [&](const std::string& text) {
        dir.Put("info.dat", text);
        ProbManage prob(ProbManage::Services{&random, &AssetFolder::Global(), &folder, &ProbHost::None()});
        Main::ClearLog();
        prob.LoadInfo();
        return prob.m_Info;
    };
    const ProbManage::InfoData base = load(good);
    for (const std::string& bad : Damaged(good)) {
        const ProbManage::InfoData got = load(bad);
        if (LogHas("loadinfo : info.dat line")) {
            ++t.refused;
        } else if (LogHas("first start")) {
            ++t.refused;  // another format: a fresh start, said in the log (and the copy kept, below)
        } else {
            ++t.silent;
            const bool same = got.m_nVersion == base.m_nVersion && got.m_nBet == base.m_nBet &&
                              got.m_nBingoMoney == base.m_nBingoMoney && got.m_nFileIndex == base.m_nFileIndex &&
                              got.m_nGift == base.m_nGift && got.m_nNextIndex == base.m_nNextIndex;
            t.silentChanged += same ? 0 : 1;
        }
    }
    t.Print("info.dat");
    // Six decimal lines carry no check of their own: a flip from one digit to another is still a
    // number. What reads silently is a digit changed (8, 1 .. 9 by one bit), a sign, a blank or a
    // dropped last line feed; a gift or a remainder read wrong shows at the start's check against
    // the accounting, and a bet outside the four is refused for play.
    EXPECT_GT(t.refused, t.silent);
}

TEST(DamagedFileTest, ADamagedInfoDatIsCopiedAsideBeforeTheGameWritesOverIt) {
    struct Case {
        const char* text;
        bool kept;
    };
    const Case cases[] = {
        {"20\n200\n0\n3\n15000\n-1\n", false},
        {"20\n200\n0\n3\n150x0\n-1\n", true},  // a line that is no number
        {"20\n200\n0\n3\n", true},              // cut short
        {"21\n200\n0\n3\n15000\n-1\n", true},   // another format: the fresh start writes over it
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Put("info.dat", c.text);
        DataFolder folder(dir.Path());
        Main::ClearLog();
        const auto kept = SpinRecall::KeepDamagedProgress(folder);
        EXPECT_EQ(kept.has_value(), c.kept) << c.text;
        if (kept) {
            EXPECT_EQ(dir.Get(fs::path(*kept).filename().string()), std::string(c.text));
            EXPECT_TRUE(LogHas("info.dat")) << Main::LogText();
        }
    }
}

TEST(DamagedFileTest, MenuJsonRefusesWhatIsNoRecordOfIntegers) {
    Menu::MenuData d;
    d.m_nInfo1 = 120000;
    d.m_nInfo2 = 98700;
    d.m_nInfo3 = 4000;
    d.m_nInfo4 = 81200;
    const std::string good = d.ToJson();
    Tally t;
    for (const std::string& bad : Damaged(good)) {
        try {
            const Menu::MenuData got = Menu::MenuData::Parse(bad);
            ++t.silent;
            t.silentChanged += got == d ? 0 : 1;
            // One flip changes one member: winnings or gift paid out read wrong always moves the
            // balance the start's check compares with the gift.
            if (got.m_nInfo2 != d.m_nInfo2 || got.m_nInfo4 != d.m_nInfo4) {
                EXPECT_NE(std::int64_t{got.m_nInfo2} - got.m_nInfo4, std::int64_t{d.m_nInfo2} - d.m_nInfo4) << bad;
            }
        } catch (const MenuDataError& e) {
            ++t.refused;
            EXPECT_GT(std::string_view(e.what()).size(), 10U);
        }
    }
    t.Print("menu.json");
    // Found by the fuzzer: a number past every type is no total either, and says so.
    EXPECT_THROW(Menu::MenuData::Parse(R"({"m_nInfo2":1E400})"), MenuDataError);
    EXPECT_THROW(Menu::MenuData::Parse("99E9999999999999{"), MenuDataError);
    // The operator's access codes are read the same way.
    EXPECT_THROW(AccessCodes::Parse(R"({"log_keys": 1E400})"), AccessCodesError);
    // JSON has no check either: a digit flipped is another total, a member name flipped is a
    // member missing (read as 0, as a file of an older build would be). A winnings or gift-out
    // total read wrong shows at the start's check; a rotation or volume read wrong is a setting.
    EXPECT_GT(t.refused, 0);
}

TEST(DamagedFileTest, TheRecallRefusesEveryDamagedFile) {
    SpinRecall::Data d;
    d.nOffset = 300;
    d.owed = SpinRecall::Owed{1900, 0, 1700, 200, 0, true, {36000, 100, 4, {1, 2, 3, 4}, 400, 1900}};
    d.spins.push_back({35990, 100, 0, {0, 0, 6, 4}, 0, 1500});
    d.spins.push_back({35995, 100, 101, {3, 9, 17, 0}, 100, 1600});
    const std::string good = SpinRecall::Write(d);
    ASSERT_EQ(SpinRecall::Parse(good), d);
    Tally t;
    for (const std::string& bad : Damaged(good)) {
        try {
            SpinRecall::Parse(bad);
            ++t.silent;
        } catch (const RecallError& e) {
            ++t.refused;
            EXPECT_GT(std::string_view(e.what()).size(), 10U);
        }
    }
    t.Print("recall.dat");
    // A check sum over every byte: a payment is never made from a damaged record.
    EXPECT_EQ(t.silent, 0);
}

TEST(DamagedFileTest, TheLedgerRefusesEveryDamagedFile) {
    Ledger::State s;
    s.nStep = 42;
    s.nBet = 50;
    s.nGift = 1900;
    s.nCredit = 3;
    s.nUseBet = 50;
    s.stMeters = {300, 590, 10, 2200, 300};
    s.stCleared = {100, 0, 0, 200, 0};
    s.nGiftBase = -5;
    s.stReels = Ledger::Reels{50, 101, 0, 1, {1, 2, 3, 4}, {1, 2, 9, 4}, {2, -1}, 100, 250};
    s.PushRecall({35990, 100, 0, {0, 0, 6, 4}, 0, 1500});
    s.PushRecall({35995, 50, Ledger::PAID_AT_START, {}, 400, 1900});
    const std::string good = Ledger::Write(s);
    ASSERT_EQ(Ledger::Parse(good), s);
    Tally t;
    for (const std::string& bad : Damaged(good)) {
        try {
            Ledger::Parse(bad);
            ++t.silent;
        } catch (const LedgerError& e) {
            ++t.refused;
            EXPECT_GT(std::string_view(e.what()).size(), 10U);
        }
    }
    t.Print("ledger.dat");
    // A check sum over every byte: no step is taken from a damaged record.
    EXPECT_EQ(t.silent, 0);
}

// The shipped table file: its header (100 integers the game does not read, then the count)
// and the first table record.
TEST(DamagedFileTest, TheTableFileRefusesShortFilesAndReadsNothingPastItsBytes) {
    std::string error;
    const auto shipped = AssetFolder(TEST_ASSET_DIR).ReadAll(ProbManage::PROB_FILE, &error);
    ASSERT_TRUE(shipped) << error;
    const std::string good(shipped->begin(), shipped->end());
    const std::size_t header = ProbManage::HEADER_INTS * 4 + 4;
    const std::size_t record = ProbManage::RECORD_BYTES;
    ASSERT_GE(good.size(), header + record);
    Main::SetLogging(true);
    RandomSource random(3);

    auto read = [&](const std::string& bytes, ProbManage& prob) {
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        LittleEndianReader reader(data);
        try {
            prob.ReadFile(reader);
            return true;
        } catch (const ShortFileError& e) {
            EXPECT_FALSE(DescribeShortFile(ProbManage::PROB_FILE, e.Offset(), data).empty());
            return false;
        }
    };
    ProbManage base(ProbManage::Services{&random, &AssetFolder::Global(), &DataFolder::Global(), &ProbHost::None()});
    ASSERT_TRUE(read(good, base));

    Tally head, table;
    for (const std::string& bad : Damaged(good, 0, header + record)) {
        const bool inHeader = [&] {
            for (std::size_t i = 0; i < header && i < bad.size(); ++i)
                if (bad[i] != good[i]) return true;
            return bad.size() < header;
        }();
        Tally& tally = inHeader ? head : table;
        ProbManage prob(ProbManage::Services{&random, &AssetFolder::Global(), &DataFolder::Global(), &ProbHost::None()});
        if (!read(bad, prob) || prob.TableCount() == 0) {
            ++tally.refused;
            continue;
        }
        bool same = prob.TableCount() == base.TableCount();
        for (int i = 0; same && i < prob.TableCount(); ++i) same = *prob.m_Prob[static_cast<std::size_t>(i)] == *base.m_Prob[static_cast<std::size_t>(i)];
        ++tally.silent;  // a header integer the game never reads, or a table of other values
        tally.silentChanged += same ? 0 : 1;
    }
    head.Print("prob.sci header");
    table.Print("prob.sci table record");
    // The header's first hundred integers are not read, so their flips load silently; a count
    // flipped down drops tables (the game plays what is left), flipped up runs the file short.
    // A table value flipped is a different table, which only the table tool's checks could
    // call wrong: the file has no check sum of its own, and the game builds what it reads.
    EXPECT_GT(head.refused, 0);
    EXPECT_GT(table.refused, 0);
}

}  // namespace
}  // namespace coral::test
