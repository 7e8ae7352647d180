// Table sources in JSON, the compiled prob.sci, and the build, validate and diff commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TableFixture.h"
#include "prob/LittleEndianReader.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {
namespace {

using Json = nlohmann::ordered_json;
using testing::ScratchDir;
using testing::SourceOf;
using testing::TinyTable;
using testing::Tool;
using testing::WindowTable;

// Opened in binary so no newline translation changes the bytes, and read through streambuf
// iterators, which skip no whitespace. A file that cannot be opened gives an empty vector rather
// than an error, so callers find out through the size or content they check.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only a ToolError is turned into text; an exception of another type escapes and fails the calling
// test. The name passed to the parser is fixed, which is why the expected messages begin with
// src.json.
std::string MessageOf(const std::string& text) {
    try {
        TableSource::ParseJson(text, "src.json");
    } catch (const ToolError& e) {
        return e.what();
    }
    // A marker instead of an empty string: if a bad source is wrongly accepted, the failed
    // expectation prints this word and shows what happened.
    return "(accepted)";
}

// ---- the source format -------------------------------------------------------------------

TEST(TableSource, ReadsEveryFieldByNameWithCommentsAndNotes) {
    // SourceOf gives a document the tests can still edit, so the note is added to the second table
    // only. Comments are not part of standard JSON, so they are put in front of the dumped text by
    // hand.
    Json doc = SourceOf({TinyTable(), WindowTable()});
    doc["tables"][1]["note"] = "windows of 10000";
    const std::string text = "// the designer's notes\n/* and a block */\n" + doc.dump(2);
    TableSet set = TableSource::ParseJson(text, "src.json");
    ASSERT_EQ(set.tables.size(), 2U);
    EXPECT_EQ(set.tables[0].info, TinyTable());
    EXPECT_EQ(set.tables[1].info, WindowTable());
    EXPECT_EQ(set.tables[1].name, "t1");
    EXPECT_EQ(set.tables[1].note, "windows of 10000");
    EXPECT_EQ(set.headerPolicy, "stamp");
}

// One refused input. The text is a function, so building and mutating the JSON happens inside the
// running test and not while the static array is set up. The message is a fragment that must
// appear somewhere in the error, so a case can check the telling part without the whole wording.
struct BadSource {
    const char* name;
    std::function<std::string()> text;
    const char* message;
};

// Starts from a valid two-table source and applies one change, so the error can come only from
// that change. Two tables let a case damage table 1 and check that the index is reported
// correctly.
std::string Mutated(const std::function<void(Json&)>& change) {
    Json doc = SourceOf({TinyTable(), TinyTable()});
    change(doc);
    return doc.dump();
}

// The source with the first table's m_nForcePer written as `raw`, exactly as given.
std::string WithRaw(const std::string& raw) {
    // A JSON value cannot hold a number its types cannot represent, so a placeholder is dumped
    // first and then replaced in the text. The placeholder must occur nowhere earlier in the dump,
    // because the first match is the one replaced.
    std::string text = Mutated([](Json& d) { d["tables"][0]["m_nForcePer"] = 123456; });
    const std::string mark = "123456";
    return text.replace(text.find(mark), mark.size(), raw);
}

// Positions count from 1. In BrokenSyntax the third line has four spaces and a brace, so the stray
// comma is at column 6; in StrayBytes twelve characters come before the first bad byte, so it is
// at column 13. The two unreadable numbers differ in length yet share column 58, so the column
// marks where the number starts. The range cases use 4294967296, which is 2^32, and -2147483649,
// one below the smallest 32-bit integer. MisspeltField keeps the correct field as well, so the
// extra name is what gets refused.
const BadSource kBadSources[] = {
    {"NotJson", [] { return std::string("{\"tables\": [ {"); }, "src.json: not valid JSON: the text ends before"},
    {"BrokenSyntax", [] { return std::string("{\n  \"tables\": [\n    {, \"m_nTotal\": 1}\n  ]\n}"); },
     "src.json: not valid JSON at line 3, column 6, near \", \"m_nTotal\": 1}\""},
    {"StrayBytes", [] { return std::string("{\"tables\": [\xff\xfe]}"); }, "not valid JSON at line 1, column 13, near \"\\xff\\xfe]}\""},
    // Numbers no number type holds: the parser gives up on them before any field is read.
    {"ExponentBeyondEveryType", [] { return WithRaw("0.4e00669999999"); },
     "src.json: line 1, column 58: the number 0.4e00669999999 is too large to be read"},
    {"OverflowingNumber", [] { return WithRaw("1e400"); }, "src.json: line 1, column 58: the number 1e400 is too large"},
    {"NotAnObject", [] { return std::string("[1, 2]"); }, "the source must be an object"},
    {"NoTables", [] { return std::string("{}"); }, "\"tables\" must be an array"},
    {"UnknownTopField", [] { return Mutated([](Json& d) { d["tabels"] = 1; }); }, "unknown field \"tabels\""},
    {"MissingField", [] { return Mutated([](Json& d) { d["tables"][1].erase("m_nForcePer"); }); },
     "src.json: table 1: m_nForcePer is missing"},
    {"MisspeltField", [] { return Mutated([](Json& d) { d["tables"][0]["m_nForcMoney"] = 1; }); },
     "src.json: table 0: unknown field \"m_nForcMoney\""},
    {"FractionalValue", [] { return Mutated([](Json& d) { d["tables"][0]["m_nForceProb"] = 95.5; }); },
     "table 0: m_nForceProb must be a whole number, not 95.5"},
    {"TextValue", [] { return Mutated([](Json& d) { d["tables"][0]["m_nTotal"] = "10"; }); },
     "table 0: m_nTotal must be a whole number"},
    {"ValueBeyond32Bits", [] { return Mutated([](Json& d) { d["tables"][0]["m_nTotal"] = 4294967296LL; }); },
     "table 0: m_nTotal 4294967296 does not fit in a 32-bit integer"},
    {"NegativeBeyond32Bits", [] { return Mutated([](Json& d) { d["tables"][0]["m_nSetting"][2][1] = -2147483649LL; }); },
     "table 0: m_nSetting[2][1] -2147483649 does not fit"},
    {"GridTooFewRows", [] { return Mutated([](Json& d) { d["tables"][1]["m_nSetting"].erase(9); }); },
     "table 1: m_nSetting must be 10 rows of 6 numbers"},
    {"GridShortRow", [] { return Mutated([](Json& d) { d["tables"][0]["m_nLowSetting"][4].erase(3); }); },
     "table 0: m_nLowSetting[4] must be a row of 4 numbers (9 rows of 4 in all)"},
    {"GridOfText", [] { return Mutated([](Json& d) { d["tables"][0]["m_nLowMung"] = "none"; }); },
     "table 0: m_nLowMung must be 2 rows of 4 numbers"},
    {"NoteNotText", [] { return Mutated([](Json& d) { d["tables"][0]["note"] = 3; }); }, "table 0: note must be a text"},
    {"HeaderTooLong", [] { return Mutated([](Json& d) { d["header"] = Json(std::vector<int>(101, 1)); }); },
     "header holds 101 numbers; it has room for 100"},
    {"HeaderUnknownPolicy", [] { return Mutated([](Json& d) { d["header"] = "random"; }); },
     "header must be \"stamp\", \"zero\" or an array"},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in
// failures. Without it the parameter would be shown as raw bytes.
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }

class BadSourceTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSourceTest, IsRefusedWithWhereAndWhy) {
    // A source that was accepted yields "(accepted)", which fails the fragment check and the
    // prefix check below, so no separate assertion for acceptance is needed.
    const std::string message = MessageOf(GetParam().text());
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    // In the tool's words, naming the file: never the JSON library's.
    EXPECT_EQ(message.rfind("src.json: ", 0), 0U) << message;
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
}

// validate and build say the same, naming the file they were given.
TEST(TableSource, ValidateAndBuildNameTheFileOfAnUnreadableNumber) {
    ScratchDir dir;
    const std::string src = dir.Write("huge.json", WithRaw("0.4e006699999999999999999999"));
    // Both commands must pass on the path they were given. The number here is longer than those in
    // the table above, and the message shows only its beginning followed by dots.
    for (const auto& args : {std::vector<std::string>{"validate", src}, std::vector<std::string>{"build", src, "-o", dir.File("x.sci")}}) {
        const auto r = Tool(args);
        EXPECT_EQ(r.code, 1) << args[0];
        // The two streams are joined because the commands report differently: validate puts its
        // findings on standard output, build on standard error.
        EXPECT_NE((r.out + r.err).find(src + ": line 1, column 58: the number 0.4e00669999999999999999... is too large to be read"),
                  std::string::npos)
            << args[0] << ": " << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("json.exception"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.sci")));
}

// GoogleTest builds test names from this, so each BadSource name must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, BadSourceTest, ::testing::ValuesIn(kBadSources),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- the compiled file ---------------------------------------------------------------------

TEST(TableSource, CompiledRecordReadsBackFieldByFieldAtItsOffset) {
    // Every field a different value, so that a field written to the wrong offset shows.
    ProbManage::ProbInfo t;
    // The 116 values run from 1000: the twelve single fields take 1000 to 1011, m_nSetting 1012 to
    // 1071, m_nLowSetting 1072 to 1107, and m_nLowMung -1108 to -1115. The result is not a valid
    // design, as 1000 is no multiple of 1001, so this also relies on Compile writing tables
    // without judging them.
    std::int32_t next = 1000;
    for (std::int32_t* f : {&t.m_nTotal, &t.m_nForceMoney, &t.m_nForcePer, &t.m_nForceProb, &t.m_nThunderMoney, &t.m_nThunderCount,
                            &t.m_nNightMoney, &t.m_nNightPer, &t.m_nTurtleMoney, &t.m_nTurtleCount, &t.m_nJellyfishMoney,
                            &t.m_nJeelyfishCount})
        *f = next++;
    for (auto& row : t.m_nSetting)
        for (auto& v : row) v = next++;
    for (auto& row : t.m_nLowSetting)
        for (auto& v : row) v = next++;
    for (auto& row : t.m_nLowMung)
        for (auto& v : row) v = -(next++);  // negative values survive too
    TableSet set;
    // An ordinary table goes first so that the numbered one is record 1, and a wrong record size
    // would shift it.
    set.tables.push_back({TinyTable(), "", "", ""});
    set.tables.push_back({t, "", "", ""});
    const auto bytes = TableSource::Compile(set);
    // 404 is the 400-byte header plus the 4-byte table count. 464 is one record: 12 + 60 + 36 + 8
    // = 116 integers of 4 bytes.
    ASSERT_EQ(bytes.size(), 404U + 2U * 464U);

    // Reads the raw integers at byte 868, without the engine. If writer and engine shared the same
    // wrong field order, a round trip alone would still pass.
    LittleEndianReader at(std::span<const std::uint8_t>(bytes).subspan(404 + 464));
    EXPECT_EQ(at.ReadInt32(), 1000);  // m_nTotal
    EXPECT_EQ(at.ReadInt32(), 1001);  // m_nForceMoney
    EXPECT_EQ(at.ReadInt32(), 1002);  // m_nForcePer
    EXPECT_EQ(at.ReadInt32(), 1003);  // m_nForceProb, fourth in the file

    // The second half of the check: the game's own reader must rebuild both tables from the whole
    // file, grids included.
    ProbManage engine;
    LittleEndianReader reader(bytes);
    engine.ReadFile(reader);
    ASSERT_EQ(engine.TableCount(), 2);
    EXPECT_EQ(*engine.m_Prob[0], TinyTable());
    EXPECT_EQ(*engine.m_Prob[1], t);
}

TEST(TableSource, HeaderPolicies) {
    TableSet stamped = TableSource::ParseJson(SourceOf({TinyTable(), WindowTable()}).dump(), "a.json");
    auto bytes = TableSource::Compile(stamped);
    LittleEndianReader head(bytes);
    // With the stamp policy the header opens with a mark, a version and the number of tables, here
    // 2.
    EXPECT_EQ(head.ReadInt32(), TableSource::STAMP_MARK);
    EXPECT_EQ(head.ReadInt32(), TableSource::STAMP_VERSION);
    EXPECT_EQ(head.ReadInt32(), 2);

    Json zero = SourceOf({TinyTable()});
    zero["header"] = "zero";
    bytes = TableSource::Compile(TableSource::ParseJson(zero.dump(), "z.json"));
    // Only the first 400 bytes are compared, since the table count that follows them is 1.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 400, [](std::uint8_t b) { return b == 0; }));

    Json given = SourceOf({TinyTable()});
    // The braces become a JSON array of two numbers. The header has room for 100, and the third
    // read below shows that what is not given is filled with zero.
    given["header"] = {7, -1};
    bytes = TableSource::Compile(TableSource::ParseJson(given.dump(), "g.json"));
    LittleEndianReader g(bytes);
    EXPECT_EQ(g.ReadInt32(), 7);
    EXPECT_EQ(g.ReadInt32(), -1);
    EXPECT_EQ(g.ReadInt32(), 0);
}

// ---- build -------------------------------------------------------------------------------------

TEST(BuildCommand, WritesTheTablesOfEverySourceInOrder) {
    ScratchDir dir;
    const auto a = dir.Write("a.json", SourceOf({TinyTable()}).dump());
    const auto b = dir.Write("b.json", SourceOf({WindowTable(), TinyTable()}).dump());
    const auto out = dir.File("prob.sci");
    auto r = Tool({"build", a, b, "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("3 tables"), std::string::npos) << r.out;

    const auto bytes = ReadAll(out);
    ProbManage engine;
    LittleEndianReader reader(bytes);
    engine.ReadFile(reader);
    ASSERT_EQ(engine.TableCount(), 3);
    EXPECT_EQ(*engine.m_Prob[0], TinyTable());
    EXPECT_EQ(*engine.m_Prob[1], WindowTable());
    EXPECT_EQ(*engine.m_Prob[2], TinyTable());
}

TEST(BuildCommand, RefusesAnInvalidTableAndWritesNothing) {
    ScratchDir dir;
    auto bad = WindowTable();
    // m_nForceMoney is 100 in this table, so a total of 1001 leaves a remainder of 1. The two good
    // tables before it show that one bad table stops the whole build.
    bad.m_nTotal = 1001;
    const auto src = dir.Write("tables.json", SourceOf({TinyTable(), TinyTable(), bad}).dump());
    const auto out = dir.File("prob.sci");
    auto r = Tool({"build", src, "-o", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(src + ": table 2 (t2): m_nTotal 1001 is not a multiple of m_nForceMoney 100"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));

    // A file already there is left as it was.
    dir.Write("prob.sci", "old");
    // With --json the problems go to standard output as an object, so r.out must parse as a whole.
    r = Tool({"build", src, "-o", out, "--json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Json::parse(r.out)["problems"][0]["field"], "m_nTotal");
    // Three bytes is the length of "old"; a build that truncated or replaced the file before
    // validating would change it.
    EXPECT_EQ(ReadAll(out).size(), 3U);
}

TEST(BuildCommand, MessagesNameTheSourceOfEachTable) {
    ScratchDir dir;
    auto bad = TinyTable();
    bad.m_nTurtleCount = 0;
    const auto a = dir.Write("a.json", SourceOf({TinyTable()}).dump());
    const auto b = dir.Write("b.json", SourceOf({bad}).dump());
    auto r = Tool({"build", a, b, "-o", dir.File("p.sci")});
    EXPECT_EQ(r.code, 1);
    // The index runs on over all sources, so the first table of b.json is number 1, while the name
    // t0 comes from its own file. The path in front tells the reader where to look.
    EXPECT_NE(r.err.find(b + ": table 1 (t0): m_nTurtleCount 0"), std::string::npos) << r.err;
}

TEST(BuildCommand, RefusesSourcesWithDifferentHeaders) {
    ScratchDir dir;
    Json zero = SourceOf({TinyTable()});
    // The other source keeps the stamp policy. One output file has a single header, so the build
    // refuses to choose between them.
    zero["header"] = "zero";
    const auto a = dir.Write("a.json", SourceOf({TinyTable()}).dump());
    const auto b = dir.Write("b.json", zero.dump());
    auto r = Tool({"build", a, b, "-o", dir.File("p.sci")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("differs from that of"), std::string::npos) << r.err;
}

// ---- validate --------------------------------------------------------------------------------

class ValidateTest : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so tests may damage the bytes freely without
    // affecting one another.
    void SetUp() override {
        TableSet set = TableSource::ParseJson(SourceOf({TinyTable(), WindowTable()}).dump(), "s.json");
        bytes = TableSource::Compile(set);
    }
    // Writes the given bytes to the same file name each time, so a test that calls it in a loop
    // replaces the previous file.
    testing::ToolRun Validate(const std::vector<std::uint8_t>& file) {
        return Tool({"validate", dir.WriteBytes("prob.sci", file)});
    }
    ScratchDir dir;
    // A compiled file of 1332 bytes: header at 0, table count at 400, table 0 at 404 and table 1
    // at 868. The tests below compute their offsets from this layout.
    std::vector<std::uint8_t> bytes;
};

TEST_F(ValidateTest, AcceptsAGoodFile) {
    auto r = Validate(bytes);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("2 tables, all valid"), std::string::npos);
}

TEST_F(ValidateTest, ShortFileNamesTableAndField) {
    struct Cut {
        std::size_t size;
        const char* message;
    };
    // Size 402 leaves half of the table count. Record offset 60 is 12 bytes past the twelve single
    // fields, which end at 48, so it falls on the fourth number of the first m_nSetting row. A
    // record cut at 463 lacks just the last byte of its last number.
    for (Cut c : {Cut{100, "ends at byte 100, inside the 400-byte header"}, Cut{402, "before the table count"},
                  Cut{404 + 464 + 60, "inside table 1 of 2 at its field m_nSetting[0][3] (record offset 60)"},
                  Cut{404 + 464 + 463, "inside table 1 of 2 at its field m_nLowMung[1][3]"}}) {
        std::vector<std::uint8_t> shortFile(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.size));
        auto r = Validate(shortFile);
        EXPECT_EQ(r.code, 1) << c.size;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.size << ": " << r.out;
    }
}

TEST_F(ValidateTest, DamagedRecordIsToldFromABadDesign) {
    // Record offset 300 is 12 bytes into m_nLowSetting, which starts at 288, so the low byte of
    // m_nLowSetting[0][3] changes. The header checksum is left as compiled and no longer matches.
    bytes[404 + 464 + 300] ^= 0x01;  // a low-win count of table 1
    auto r = Validate(bytes);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("table 1 (bytes 868 to 1331) does not match the checksum in the header: the record is damaged"),
              std::string::npos)
        << r.out;
}

TEST_F(ValidateTest, InvalidTableNamesItsByteOffset) {
    // m_nTotal of table 1 (200) becomes 201: no longer whole windows of 100.
    bytes[404 + 464] = 201;
    auto r = Tool({"validate", dir.WriteBytes("prob.sci", bytes), "--json"});
    EXPECT_EQ(r.code, 1);
    const Json j = Json::parse(r.out);
    EXPECT_FALSE(j["valid"]);
    bool found = false;
    // The edited byte also breaks the record's checksum, so the list may hold other problems; the
    // test searches for its field instead of relying on a position.
    for (const auto& p : j["problems"])
        if (p["field"] == "m_nTotal") {
            found = true;
            // The offset counts from the start of the file: 404 + 464, plus 0 because m_nTotal is
            // the first field of the record.
            EXPECT_EQ(p["offset"], 868);
            EXPECT_NE(p["message"].get<std::string>().find("table 1, byte 868: m_nTotal 201 is not a multiple of m_nForceMoney 100"),
                      std::string::npos);
        }
    EXPECT_TRUE(found) << r.out;
}

TEST_F(ValidateTest, CountsThatHoldNoTable) {
    for (std::int32_t count : {0, -3}) {
        std::vector<std::uint8_t> file(bytes.begin(), bytes.begin() + 400);
        // Appends the count as four bytes, lowest first. Going through an unsigned type keeps the
        // shift well defined for negatives: -3 becomes 0xFFFFFFFD and is written as FD FF FF FF.
        for (unsigned s = 0; s < 32; s += 8) file.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> s));
        auto r = Validate(file);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(count == 0 ? "holds no tables" : "declares -3 tables"), std::string::npos) << r.out;
    }
}

TEST_F(ValidateTest, BytesAfterTheLastTableAreANoteOnly) {
    // Ten zero bytes after a complete file leave both records and the header intact, so the exit
    // code stays 0 and only the output mentions them.
    bytes.resize(bytes.size() + 10, 0);
    auto r = Validate(bytes);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("10 bytes after the last table are not read"), std::string::npos);
}

TEST_F(ValidateTest, MissingFileAndSourceFiles) {
    auto r = Tool({"validate", dir.File("none.sci")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("cannot open"), std::string::npos);

    auto bad = TinyTable();
    bad.m_nNightPer = 101;
    // Validate takes a JSON source as well as a compiled file. Its message then gives the table's
    // index and name, not a byte offset.
    r = Tool({"validate", dir.Write("t.json", SourceOf({bad}).dump())});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("table 0 (t0): m_nNightPer 101 must be 0 to 100"), std::string::npos) << r.out;
}

// ---- diff --------------------------------------------------------------------------------------

TEST(DiffCommand, ListsChangedFieldsAndTheReturnTheyCause) {
    ScratchDir dir;
    auto changed = TinyTable();
    changed.m_nLowMung[0][3] = 20;  // ten more sea squirts: 2000 more points per 100 entries
    changed.m_nForceProb = 90;
    const auto a = dir.Write("a.json", SourceOf({TinyTable(), TinyTable()}).dump());
    // Tables are paired by index: b.json has one table more than a.json, so its third has no
    // partner and counts as added.
    const auto b = dir.Write("b.json", SourceOf({TinyTable(), changed, TinyTable()}).dump());
    auto r = Tool({"diff", a, b, "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_FALSE(j["identical"]);
    EXPECT_EQ(j["tables"][0]["status"], "same");
    EXPECT_EQ(j["tables"][1]["status"], "changed");
    EXPECT_EQ(j["tables"][2]["status"], "added");
    const auto& fields = j["tables"][1]["fields"];
    // Unchanged fields are left out, and the rest follow the record's order, so m_nForceProb comes
    // before the m_nLowMung cell.
    ASSERT_EQ(fields.size(), 2U);
    EXPECT_EQ(fields[0]["field"], "m_nForceProb");
    EXPECT_EQ(fields[1]["field"], "m_nLowMung[0][3]");
    EXPECT_EQ(fields[1]["a"], 10);
    EXPECT_EQ(fields[1]["b"], 20);
    // The tiny table pays exactly what it holds: 70 per entry, then 90.
    EXPECT_NEAR(j["tables"][1]["schedule_return"]["a"].get<double>(), 70.0, 1.0);
    // 2000 more points over 100 entries is 20 per entry. The tolerances leave room for small
    // deviations, and the m_nForceProb change must not push the result outside them.
    EXPECT_NEAR(j["tables"][1]["schedule_return"]["change"].get<double>(), 20.0, 2.0);

    r = Tool({"diff", a, a});
    // Finding differences is not a failure: the run above, with changed and added tables, also
    // exits with 0, so scripts must read the output to tell the two apart.
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("identical"), std::string::npos);
}

}  // namespace
}  // namespace coral
