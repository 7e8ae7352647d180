/*
 * Checks that the settings file of access codes is created, read and, when damaged, replaced, and
 * that a letter maps to its key. Each file test works in a temporary data folder, calls Load and
 * then compares the codes returned, the files left in the folder and the log. The settings file
 * that Load writes is read back through Parse, so these tests fix its meaning and not its layout.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "shell/AccessCodes.h"
#include "shell/Main.h"

namespace coral::test {
namespace {

using Codes = AccessCodes::Codes;

class AccessCodesFile : public ::testing::Test {
protected:
    // The log belongs to the whole process, so text left by another test would break the checks
    // for an empty log.
    AccessCodesFile() { Main::ClearLog(); }
    ~AccessCodesFile() override { Main::ClearLog(); }
    TempDataFolder data;
};

TEST_F(AccessCodesFile, AMissingFileIsWrittenWithTheDefaults) {
    EXPECT_EQ(AccessCodes::Load(data.Folder()), AccessCodes::Defaults());
    ASSERT_TRUE(data.Has(AccessCodes::SETTINGS_FILE));
    EXPECT_EQ(AccessCodes::Parse(data.Read(AccessCodes::SETTINGS_FILE)), AccessCodes::Defaults());
    EXPECT_EQ(Main::LogText(), "");
}

TEST_F(AccessCodesFile, TheOperatorsOwnCodesAreReadInLowerCaseAndAMemberLeftOutKeepsItsDefault) {
    data.Write(AccessCodes::SETTINGS_FILE, R"({"log_keys": "ABBAB", "table_letters": "xYz"})");
    EXPECT_EQ(AccessCodes::Load(data.Folder()), (Codes{"abbab", "xyz", "", Lang::KO}));
    data.Write(AccessCodes::SETTINGS_FILE, R"({"table_letters": "rst"})");
    EXPECT_EQ(AccessCodes::Load(data.Folder()), (Codes{AccessCodes::Defaults().strLogKeys, "rst", "", Lang::KO}));
    EXPECT_EQ(Main::LogText(), "");
}

TEST_F(AccessCodesFile, ADamagedFileIsKeptAsideAndTheDefaultsServe) {
    const char* cases[] = {
        "{\"log_keys\": ",                 // cut short
        "[]",                              // no object
        R"({"log_keys": "abcde"})",        // five different keys
        R"({"log_keys": "aaaaa"})",        // only one key
        R"({"log_keys": "abab"})",         // four presses
        R"({"log_keys": 12345})",          // no text
        R"({"table_letters": "kk1"})",     // a digit would clash with the table numbers
        R"({"table_letters": "kKm"})",     // the same letter twice
    };
    // All eight cases share one folder, so the kept copies are numbered on: the first is
    // settings.damaged-1.json, the eighth settings.damaged-8.json.
    int n = 0;
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Main::ClearLog();
        data.Write(AccessCodes::SETTINGS_FILE, text);
        EXPECT_EQ(AccessCodes::Load(data.Folder()), AccessCodes::Defaults());
        const std::string kept = "settings.damaged-" + std::to_string(++n) + ".json";
        EXPECT_EQ(data.Read(kept), text);
        EXPECT_EQ(AccessCodes::Parse(data.Read(AccessCodes::SETTINGS_FILE)), AccessCodes::Defaults());
        const std::string& log = Main::LogText();
        EXPECT_NE(log.find("settings.json is damaged"), std::string::npos) << log;
        EXPECT_NE(log.find((data.Path() / kept).string()), std::string::npos) << log;
        // The first line break must also be the last character. An empty log would pass this line
        // alone, as both sides become npos, so the searches above are needed too.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    }
}

TEST(AccessCodesKeys, EveryLetterNamesItsKey) {
    EXPECT_EQ(AccessCodes::LetterKey('a'), Key::A);
    EXPECT_EQ(AccessCodes::LetterKey('Q'), Key::Q);
    EXPECT_EQ(AccessCodes::LetterKey('z'), Key::Z);
    EXPECT_EQ(AccessCodes::LetterKey('1'), Key::Unknown);
}

}  // namespace
}  // namespace coral::test
