/*
 * Builds schedules with the schedule command from two test tables and checks the figures in its
 * report, the listing file it writes and its refusals. The expected numbers follow from the chosen
 * table, so the table index and the figures belong together. Listings are read back as raw bytes
 * to show that the seed alone decides them. A table that breaks a limit is a separate case: it
 * still succeeds, with a note in the report.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../prob/ScheduleFixture.h"
#include "../prob/TableBytes.h"
#include "TableFixture.h"
#include "tool/ProbTool.h"

namespace coral {
namespace {

using testing::Tool;
using testing::ToolRun;

// The two tables these tests build schedules of, in a scratch folder of the test's own.
std::string TableFilePath(const testing::ScratchDir& dir) {
    // The order matters: --table 0 picks the realistic table and --table 1 the lean one, and 2 is
    // the first index past the end.
    return dir.WriteBytes("schedule-test.sci", testing::TableFile({testing::RealisticTable(), testing::LeanTable()}));
}

// Gives an empty string when the file cannot be opened, so callers must check the size before
// trusting that two results are equal.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ScheduleCommand, ReportsWhatADesignerChecks) {
    testing::ScratchDir dir;
    const std::string file = TableFilePath(dir);
    ToolRun r = Tool({"schedule", file, "--table", "1", "--seed", "5", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["entries"], 40000);
    // The target is 80 points per entry, 3200000 in all, and the tolerance is one point per entry,
    // so the total may lie between 3160000 and 3240000.
    EXPECT_EQ(j["target"], 80 * 40000);
    EXPECT_EQ(j["tolerance"], 40000);
    ASSERT_EQ(j["windows"].size(), 4U);
    for (const auto& w : j["windows"]) {
        EXPECT_EQ(w["cut"], 600000);
        EXPECT_TRUE(w["topped"].get<bool>());
        EXPECT_GE(w["sum"].get<long>(), 600000);
    }
    EXPECT_EQ(j["surprise"].get<int>(), 4);
    // One figure per 5000 entries: 40000 / 5000 gives 8, with 50 marks in each.
    ASSERT_EQ(j["thunder"].size(), 8U);
    for (const auto& n : j["thunder"]) EXPECT_EQ(n, 50);
    EXPECT_GE(j["fake_turtle"].get<int>(), 160);
    EXPECT_GE(j["fake_jellyfish"].get<int>(), 80);
    EXPECT_EQ(j["day_turns"], 3000);
    EXPECT_EQ(j["night_turns"], 2000);
    // Every window was topped up, and the balancing after the last top-up took out what the
    // schedule paid beyond its target: some of the table's wins, never a top-up.
    EXPECT_LE(std::abs(j["total"].get<long>() - 80L * 40000), 40000L);
    // value() gives 0 for a key that is absent, so 7, 3 and 5 may be missing from the report. The
    // 10 must be there, as converting the null that indexing would otherwise yield throws.
    const int bigs = j["big"]["10"].get<int>() + j["big"].value("7", 0) + j["big"].value("3", 0) + j["big"].value("5", 0);
    EXPECT_LE(bigs, 160 + 12 + 4);
    EXPECT_GE(bigs, 4);
    EXPECT_LE(j["low"]["119"].get<int>(), 8000);
    EXPECT_GE(j["make_ms"].get<double>(), 0.0);
    long total = 0;
    for (const auto& w : j["windows"]) total += w["sum"].get<long>();
    // Four windows of at least 600000 make this sum 2400000 or more, and the schedule's total may
    // not be below it.
    EXPECT_GE(j["total"].get<long>(), total);

    // The other table has 100000 entries, so its target of 9500000 is 95 per entry, again with one
    // point of tolerance for each.
    ToolRun text = Tool({"schedule", file, "--table", "0", "--seed", "5"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("entries: 100000"), std::string::npos);
    EXPECT_NE(text.out.find("target 9500000 (+- 100000): "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("타겟-상하 (target, top/bottom)"), std::string::npos);
    EXPECT_NE(text.out.find("thunder marks per window of 5000 entries: 50 50"), std::string::npos);
}

TEST(ScheduleCommand, TheSameSeedWritesTheSameListing) {
    testing::ScratchDir dir;
    const std::string file = TableFilePath(dir);
    const std::filesystem::path a = dir.File("a.txt"), b = dir.File("b.txt"), c = dir.File("c.txt");
    ASSERT_EQ(Tool({"schedule", file, "--table", "0", "--seed", "77", "--listing", a.string()}).code, 0);
    // Adding --json changes the report's form but must leave the listing untouched.
    ASSERT_EQ(Tool({"schedule", file, "--table", "0", "--seed", "77", "--listing", b.string(), "--json"}).code, 0);
    ASSERT_EQ(Tool({"schedule", file, "--table", "0", "--seed", "78", "--listing", c.string()}).code, 0);
    const std::string listing = ReadAll(a);
    // Rules out two unreadable files comparing equal as empty strings.
    EXPECT_GT(listing.size(), 100000U);
    EXPECT_EQ(listing, ReadAll(b));
    EXPECT_NE(listing, ReadAll(c));
    EXPECT_NE(listing.find("총당첨("), std::string::npos);
}

TEST(ScheduleCommand, BadInputIsRefusedWithAReason) {
    testing::ScratchDir dir;
    const std::string file = TableFilePath(dir);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // A table index outside the file, -1 included, is a failure with code 1, while a bad bet or a
    // missing --table is a usage error with code 2.
    const Case cases[] = {
        {{"schedule", file, "--table", "2"}, 1, "table 2 is not in"},
        {{"schedule", file, "--table", "-1"}, 1, "table -1 is not in"},
        {{"schedule", file, "--table", "0", "--bet", "70"}, 2, "--bet must be 50, 100, 200 or 300"},
        {{"schedule", "/nonexistent/prob.sci", "--table", "0"}, 1, "cannot open"},
        {{"schedule", file}, 2, "--table"},
        {{"schedule", file, "--table", "0", "--listing", "/nonexistent-dir/x.txt"}, 1, "cannot create"},
    };
    for (const Case& c : cases) {
        ToolRun r = Tool(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // A table that breaks a limit is still built, and what the builder said is shown.
    auto t = testing::RealisticTable();
    // One below the lowest allowed value: the run must succeed with no fake turtles and exactly
    // one note, which names the field and its limit.
    t.m_nTurtleCount = 0;
    const std::string broken = dir.WriteBytes("broken.sci", testing::TableFile({t}));
    ToolRun r = Tool({"schedule", broken, "--table", "0", "--seed", "1", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["fake_turtle"], 0);
    ASSERT_EQ(j["notes"].size(), 1U);
    EXPECT_NE(j["notes"][0].get<std::string>().find("m_nTurtleCount 0 is below 1"), std::string::npos);
}

}  // namespace
}  // namespace coral
