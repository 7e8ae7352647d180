// The tuner on a table of our own that pays far from the target: it reaches the target at
// the bet within the tolerance asked, writes a source the build takes, and says so when a
// constraint cannot be met. Few spins and a wide tolerance keep it quick; the shipped tables
// are tuned with the defaults.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "tool/TableSource.h"

namespace coral {
namespace {

using Json = nlohmann::ordered_json;
using testing::ScratchDir;
using testing::Tool;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The window table returns about 72% at the 100 bet in game time; asked for 50%.
std::vector<std::string> Args(const std::string& src, const std::string& out, const char* ceiling) {
    return {"tune",     src,      "--table",  "0",       "--bet",  "100",   "--target", "0.5",   "--out",    out,
            "--ceiling", ceiling, "--tolerance", "0.1", "--spins", "40000", "--max-spins", "40000", "--rounds", "3", "--seed", "7"};
}

std::string Source(const ScratchDir& dir) {
    Json doc = testing::SourceOf({testing::WindowTable()});
    doc["tables"][0]["note"] = "a window of our own";
    return dir.Write("window.json", doc.dump());
}

TEST(TuneCommand, BringsATableFarFromItsTargetToItAndWritesASourceTheBuildTakes) {
    ScratchDir dir;
    const std::string src = Source(dir);
    const std::string out = dir.File("tuned.json");
    const auto r = Tool(Args(src, out, "5"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("tuned: " + out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("tune: start"), std::string::npos) << "it shows its progress";

    const TableSet tuned = TableSource::ReadJson(out);
    ASSERT_EQ(tuned.tables.size(), 1U);
    EXPECT_NE(tuned.tables[0].info.m_nForceProb, testing::WindowTable().m_nForceProb);
    EXPECT_EQ(tuned.tables[0].name, "t0");
    const std::string& note = tuned.tables[0].note;
    EXPECT_EQ(note.rfind("a window of our own. Tuned by coral-prob tune for 50.00% at the 100 bet", 0), 0U) << note;
    EXPECT_EQ(Tool({"validate", out}).code, 0);
    EXPECT_EQ(Tool({"build", out, "-o", dir.File("tuned.sci")}).code, 0);

    // What it states, the game-time simulation finds: the 100 bet inside 50% +- 10%.
    const auto sim = Tool({"simulate", out, "--table", "0", "--bet", "100", "--spins", "40000", "--seed", "7", "--game",
                           "--every-bet-spins", "0", "--json"});
    ASSERT_EQ(sim.code, 0) << sim.err;
    const Json j = Json::parse(sim.out);
    EXPECT_GE(j["return"]["ci95_low"].get<double>(), 0.4);
    EXPECT_LE(j["return"]["ci95_high"].get<double>(), 0.6);

    // The same seed, the same table.
    const std::string again = dir.File("again.json");
    ASSERT_EQ(Tool(Args(src, again, "5")).code, 0);
    EXPECT_EQ(Read(again), Read(out));
}

TEST(TuneCommand, SaysWhichConstraintCannotBeMetAndWritesTheClosestMarkedAsSuch) {
    ScratchDir dir;
    const std::string out = dir.File("closest.json");
    const auto r = Tool(Args(Source(dir), out, "0.3"));
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("no table found that meets the constraints"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not below the ceiling 30.00%"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("only wins of 5000 points or more are halved"), std::string::npos) << "the 50 bet's rule is named";
    EXPECT_NE(r.err.find("the closest found is written to " + out), std::string::npos) << r.err;
    const TableSet closest = TableSource::ReadJson(out);
    EXPECT_NE(closest.tables[0].note.find("CLOSEST FOUND, the constraints are not met"), std::string::npos)
        << closest.tables[0].note;
}

TEST(TuneCommand, RefusesWhatItCannotTune) {
    ScratchDir dir;
    const std::string src = Source(dir);
    auto args = Args(src, dir.File("x.json"), "5");
    args[3] = "4";  // --table
    const auto r = Tool(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("has 1 tables; --table 4 is not one of them"), std::string::npos) << r.err;
    EXPECT_EQ(Tool({"tune", src, "--table", "0", "--bet", "70", "--target", "0.9", "--out", dir.File("y.json")}).code, 2);
    EXPECT_NE(Tool({"tune", dir.File("missing.json"), "--table", "0", "--bet", "100", "--target", "0.9", "--out",
                    dir.File("z.json")})
                  .code,
              0);
}

}  // namespace
}  // namespace coral
