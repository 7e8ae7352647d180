/*
 * Runs the tool's compose command on table files and checks the books of its JSON report. Small
 * tables built in memory cover the report, the plain search and the refusals, while the last test
 * goes through the compiled game tables at four bets. Successful JSON runs pass through one shared
 * check, which requires each spin to be either exact or a mismatch of an allowed kind. Fixed seeds
 * make a failing run repeatable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "../prob/TableBytes.h"
#include "TableFixture.h"

namespace coral {
namespace {

using coral::testing::ScratchDir;
using coral::testing::Tool;

// The mismatches the composer itself is allowed to produce; anything else is a fault.
const char* const kAllowed[] = {"big_extra_line", "teaser", "teaser_gave_up", "low_fallback", "point_fallback"};

// Balances the report: the allowed kinds must add up to all the mismatches, and those plus the
// exact spins to all the spins. With 30000 spins and 12 allowed mismatches, exact must be 29988.
void ExpectOnlyAllowedMismatches(const nlohmann::json& j, const std::string& what) {
    std::int64_t sum = 0;
    // The report is const here, and nlohmann's const operator[] needs the key to exist, so a name
    // may join kAllowed only if the tool reports it.
    for (const char* k : kAllowed) sum += j["mismatches"][k].get<std::int64_t>();
    EXPECT_EQ(j["mismatches"]["unexplained"], 0) << what;
    EXPECT_EQ(j["respin_faults"], 0) << what;
    EXPECT_EQ(j["mismatched"].get<std::int64_t>(), sum) << what;
    EXPECT_EQ(j["exact"].get<std::int64_t>() + sum, j["spins"].get<std::int64_t>()) << what;
    // A fallback is possible only on a spin that went over its number of tries, so it can never be
    // counted more often than those spins.
    EXPECT_LE(j["mismatches"]["low_fallback"].get<std::int64_t>(), j["try_over"]["low"]["spins"].get<std::int64_t>());
    EXPECT_LE(j["mismatches"]["point_fallback"].get<std::int64_t>(), j["try_over"]["point"]["spins"].get<std::int64_t>());
    // A payout piece the reels could not show is given back to its win, never lost.
    EXPECT_EQ(j["paid_later"]["spins"], j["mismatches"]["point_fallback"]) << what;
}

TEST(ComposeCommand, ComposesEveryOutcomeOfAScheduleWithItsPoints) {
    ScratchDir dir;
    auto file = dir.WriteBytes("prob.sci", coral::testing::TableFile({coral::testing::WindowTable()}));
    auto run = Tool({"compose", file, "--table", "0", "--spins", "30000", "--seed", "3", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["spins"], 30000);
    ExpectOnlyAllowedMismatches(j, "window table");
    // Each path must really have been taken; otherwise the balance above could hold without
    // testing it. This is why the run is long.
    for (const char* path : {"big", "low", "point"}) EXPECT_GT(j["paths"][path].get<int>(), 0) << path;
    EXPECT_GT(j["thunder"]["prepared"].get<int>(), 0);
    EXPECT_LE(j["thunder"]["prepared"].get<int>(), j["thunder"]["asked"].get<int>());
    EXPECT_LE(j["submarine"]["prepared"].get<int>(), j["submarine"]["asked"].get<int>());
    EXPECT_LE(j["time_ns"]["median"].get<double>(), j["time_ns"]["p99"].get<double>());
    EXPECT_LE(j["time_ns"]["p99"].get<double>(), j["time_ns"]["max"].get<double>());

    // The same seed plays the same spins; only the clock differs.
    auto again = nlohmann::json::parse(Tool({"compose", file, "--table", "0", "--spins", "30000", "--seed", "3", "--json"}).out);
    // Names the parts that must repeat. The timing section is left out because it changes from run
    // to run.
    for (auto* k : {"exact", "mismatches", "paths", "try_over", "thunder", "submarine", "first_stop_pays", "paid_points"})
        EXPECT_EQ(j[k], again[k]) << k;

    // The form for people is checked with fewer spins, and only for two of its phrases.
    auto text = Tool({"compose", file, "--table", "0", "--spins", "2000", "--seed", "3"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("paid exactly the scheduled points: "), std::string::npos);
    EXPECT_NE(text.out.find("time per composition: median "), std::string::npos);
}

// The report has to say which search was used, and the plain one must balance by the same rules.
TEST(ComposeCommand, ThePlainSearchGivesTheSameKindOfReport) {
    ScratchDir dir;
    auto file = dir.WriteBytes("prob.sci", coral::testing::TableFile({coral::testing::WindowTable()}));
    auto run = Tool({"compose", file, "--table", "0", "--spins", "3000", "--seed", "4", "--plain", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["search"], "plain");
    ExpectOnlyAllowedMismatches(j, "plain");
}

// Exit code 2 stands for arguments that are wrong in themselves, 1 for well-formed ones that the
// file cannot satisfy, such as table 1 in a file whose only table is number 0.
TEST(ComposeCommand, RefusesWrongArguments) {
    ScratchDir dir;
    auto file = dir.WriteBytes("prob.sci", coral::testing::TableFile({coral::testing::TinyTable()}));
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"compose", file, "--table", "0", "--spins", "10", "--bet", "70"}, 2, "--bet must be 50, 100, 200 or 300"},
        {{"compose", file, "--table", "0", "--spins", "0"}, 2, "--spins must be at least 1"},
        {{"compose", file, "--table", "0", "--spins", "5", "--seconds-per-spin", "0"}, 2, "--seconds-per-spin"},
        {{"compose", file, "--table", "1", "--spins", "10"}, 1, "table 1 is not in"},
        {{"compose", dir.File("missing.sci"), "--table", "0", "--spins", "10"}, 1, "cannot open"},
        {{"compose", file, "--spins", "10"}, 2, "--table"},
    };
    for (const auto& c : cases) {
        auto run = Tool(c.args);
        EXPECT_EQ(run.code, c.code) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A failure with code 1 must leave the standard output empty, so no half report reaches a
        // reader. With code 2 some text is allowed there.
        EXPECT_TRUE(run.out.empty() || c.code == 2) << run.out;
    }
}

// Skipped where the compiled tables have not been built, since they are a product of the asset
// build and not of this test.
TEST(ComposeCommand, ShippedTablesAtEveryBetOnlyMissWhereTheComposerMeansTo) {
    const std::string file = std::string(CORAL_ASSET_OUTPUT_DIR) + "/prob.sci";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no compiled tables at " << file;
    // Asks the tool itself how many tables there are, so a table added later is covered without a
    // change here.
    auto inspect = nlohmann::json::parse(Tool({"inspect", file, "--json", "--game-spins", "0"}).out);
    const auto tables = static_cast<int>(inspect["tables"].size());
    // With no tables the loop below would pass without running anything.
    ASSERT_GT(tables, 0);
    for (int t = 0; t < tables; ++t) {
        // Each table is composed 4 times with 20000 spins, so three tables would already mean
        // 240000 spins. Keep this in mind when raising the number.
        for (const char* bet : {"50", "100", "200", "300"}) {
            auto run = Tool({"compose", file, "--table", std::to_string(t), "--spins", "20000", "--bet", bet, "--seed",
                             "11", "--json"});
            ASSERT_EQ(run.code, 0) << run.err;
            ExpectOnlyAllowedMismatches(nlohmann::json::parse(run.out), "table " + std::to_string(t) + " bet " + bet);
        }
    }
}

}  // namespace
}  // namespace coral
