/*
 * Runs the probability tool's strips and inspect commands and its command line handling, looking
 * at the exit code, the standard output and the error output. The table files are built in memory
 * and written to a scratch folder, some of them cut short or given an odd count. JSON output is
 * parsed and compared by value, while the text form is only searched for a few phrases.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../prob/TableBytes.h"
#include "TableFixture.h"
#include "tool/ProbTool.h"

namespace coral {
namespace {

using testing::ScratchDir;
using testing::Tool;
using testing::ToolRun;

// Each breakdown must add up to the number of layouts, so one that is left out or counted twice
// shows in the sum.
TEST(StripsCommand, CountsEveryLayoutOnceInBothBreakdowns) {
    ToolRun r = Tool({"strips", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["layouts"], 104976);
    long points = 0;
    for (auto& [key, n] : j["points"].items()) points += n.get<long>();
    long best = 0;
    for (auto& [key, n] : j["best"].items()) best += n.get<long>();
    EXPECT_EQ(points, 104976);
    EXPECT_EQ(best, 104976);
    EXPECT_TRUE(j["best"].contains("-1:0"));
    EXPECT_TRUE(j["best"].contains("0:4"));  // four jokers on a line can be shown
    EXPECT_GT(j["points"]["0"].get<int>(), 0);

    ToolRun text = Tool({"strips"});
    EXPECT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("pufferfish"), std::string::npos);
}

// The values differ and sit at places such as [2][5] and [1][3], so swapped indexes or a shifted
// field would show. The second table's other total proves that the tables keep their order.
TEST(InspectCommand, ShowsEveryFieldOfEveryTable) {
    ProbManage::ProbInfo a;
    a.m_nTotal = 1000;
    a.m_nForceProb = 93;
    a.m_nSetting[2][5] = 7;
    a.m_nLowMung[1][3] = 42;
    ProbManage::ProbInfo b;
    b.m_nTotal = 200;
    ScratchDir dir;
    std::string path = dir.WriteBytes("good.sci", testing::TableFile({a, b}));
    ToolRun r = Tool({"inspect", path, "--json", "--game-spins", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["count"], 2);
    EXPECT_TRUE(j["error"].is_null());
    ASSERT_EQ(j["tables"].size(), 2U);
    EXPECT_EQ(j["tables"][0]["m_nTotal"], 1000);
    EXPECT_EQ(j["tables"][0]["m_nForceProb"], 93);
    EXPECT_EQ(j["tables"][0]["m_nSetting"][2][5], 7);
    EXPECT_EQ(j["tables"][0]["m_nLowMung"][1][3], 42);
    EXPECT_EQ(j["tables"][1]["m_nTotal"], 200);
    EXPECT_EQ(j["tables"][0]["m_nLowSetting"].size(), 9U);

    ToolRun text = Tool({"inspect", path, "--game-spins", "0"});
    EXPECT_NE(text.out.find("m_nForceProb = 93"), std::string::npos) << text.out;
}

TEST(InspectCommand, ADamagedFileNamesTheTableAndTheOffset) {
    ProbManage::ProbInfo a;
    auto bytes = testing::TableFile({a, a, a});
    // Keeps the 404-byte header, one whole record of 464 bytes and 300 bytes of the next. So table
    // 0 is still listed, and the error names table 1, counted from 0, at record offset 300.
    bytes.resize(404 + 464 + 300);
    ScratchDir dir;
    std::string path = dir.WriteBytes("short.sci", bytes);
    ToolRun r = Tool({"inspect", path, "--json", "--game-spins", "0"});
    EXPECT_EQ(r.code, 1);
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["count"], 3);
    EXPECT_EQ(j["tables"].size(), 1U);
    std::string error = j["error"];
    EXPECT_NE(error.find("table 1 of 3"), std::string::npos) << error;
    EXPECT_NE(error.find("record offset 300"), std::string::npos) << error;
    EXPECT_NE(r.err.find("table 1 of 3"), std::string::npos);

    // A file that ends inside its header has no count at all, which is not a count of -1.
    bytes.resize(300);
    ToolRun header = Tool({"inspect", dir.WriteBytes("header.sci", bytes), "--json", "--game-spins", "0"});
    EXPECT_EQ(header.code, 1);
    auto h = nlohmann::json::parse(header.out);
    EXPECT_TRUE(h["count"].is_null());
    EXPECT_NE(h["error"].get<std::string>().find("header"), std::string::npos);
    // A count of -1 that really stands in the file is reported as it is and is no error, which is
    // why a cut header has to give null instead.
    auto negative = testing::TableFile({}, -1);
    ToolRun none = Tool({"inspect", dir.WriteBytes("negative.sci", negative), "--json", "--game-spins", "0"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(nlohmann::json::parse(none.out)["count"], -1);
}

// Wrong usage gives 2, a file that cannot be opened gives 1 and help gives 0. Help also wins over
// a missing argument: "inspect" alone fails, but "inspect --help" succeeds.
TEST(ProbTool, WrongCommandLinesFailWithAMessageAndHelpSucceeds) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    for (const Case& c : {Case{{}, 2}, Case{{"nonsense"}, 2}, Case{{"inspect"}, 2}, Case{{"strips", "--bogus"}, 2},
                          Case{{"inspect", "/no/such/file.sci"}, 1}, Case{{"--help"}, 0}, Case{{"inspect", "--help"}, 0}}) {
        ToolRun r = Tool(c.args);
        // The first case has no arguments at all, so args[0] may be read only after the check for
        // empty.
        EXPECT_EQ(r.code, c.code) << (c.args.empty() ? "" : c.args[0]) << ": " << r.err;
        if (c.code != 0) {
            EXPECT_FALSE(r.err.empty());
        } else {
            EXPECT_NE(r.out.find("Usage"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace coral
