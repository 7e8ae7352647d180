// coral-prob diff: what changed between two table files, field by field, and what the
// change does to the return the schedules pay.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "tool/ProbTool.h"
#include "tool/Simulator.h"
#include "tool/TableCheck.h"
#include "tool/TableJson.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

using Json = nlohmann::ordered_json;

// Pairs the tables of two files by position and reports where they differ, along with what their
// schedules pay. The registered callback hands the parsed options to Diff, which loads both files,
// lets Compare list the differing fields of each pair, and measures returns through Simulator with
// one seed and build count for both sides. Text goes out while the loop runs, whereas the JSON
// report is collected along the way and written once at the end. A table that only one file has
// counts as added or removed.
struct DiffOptions {
    std::string a;
    std::string b;
    int builds = 3;
    std::uint64_t seed = 1;
    bool json = false;
};

// Values are widened to 64 bits, so b - a cannot overflow even for two 32-bit values at opposite
// ends of their range.
struct FieldChange {
    std::string field;
    std::int64_t a = 0;
    std::int64_t b = 0;
};

// Every field of two tables, scalars by name and grid cells as name[r][c].
std::vector<FieldChange> Compare(const ProbManage::ProbInfo& a, const ProbManage::ProbInfo& b) {
    std::vector<FieldChange> out;
    const Json ja = TableToJson(a);
    const Json jb = TableToJson(b);
    for (auto it = ja.begin(); it != ja.end(); ++it) {
        const Json& va = it.value();
        // Both objects come from TableToJson, so a key of one is expected in the other; at()
        // throws if it is absent rather than inventing a null.
        const Json& vb = jb.at(it.key());
        if (!va.is_array()) {
            if (va != vb) out.push_back({it.key(), va.get<std::int64_t>(), vb.get<std::int64_t>()});
            continue;
        }
        // A non-scalar is taken as a grid of rows. The index operator on a const Json does not
        // check bounds, so this relies on both grids having the same shape. A cell that goes from
        // 5 to 8 in row 0, column 2 becomes {"name[0][2]", 5, 8}.
        for (std::size_t r = 0; r < va.size(); ++r)
            for (std::size_t c = 0; c < va[r].size(); ++c)
                if (va[r][c] != vb[r][c])
                    out.push_back({it.key() + "[" + std::to_string(r) + "][" + std::to_string(c) + "]", va[r][c].get<std::int64_t>(),
                                   vb[r][c].get<std::int64_t>()});
    }
    return out;
}

void Diff(const DiffOptions& o, ToolStreams io) {
    const TableSet a = TableSource::ReadAny(o.a);
    const TableSet b = TableSource::ReadAny(o.b);
    // The longer file sets the loop, so its surplus tables are reported too: with 3 tables in A
    // and 5 in B, indices 3 and 4 come out as added. Pairing is by index alone, so a table
    // inserted at the front shifts every later pair.
    const std::size_t count = std::max(a.tables.size(), b.tables.size());
    Json report;
    report["a"] = o.a;
    report["b"] = o.b;
    report["tables"] = Json::array();
    bool same = true;
    char line[256];
    for (std::size_t i = 0; i < count; ++i) {
        Json t;
        t["index"] = i;
        const bool inA = i < a.tables.size();
        const bool inB = i < b.tables.size();
        if (!inA || !inB) {
            same = false;
            const auto& only = inA ? a.tables[i].info : b.tables[i].info;
            const double ret = Simulator::ScheduleReturn(only, o.seed, o.builds);
            t["status"] = inA ? "removed" : "added";
            t["schedule_return"] = ret;
            if (!o.json) {
                std::snprintf(line, sizeof line, "%s: %s (its schedules pay %.2f per entry)\n",
                              TableSource::TableLabel(inA ? a : b, i).c_str(), inA ? "only in A, removed" : "only in B, added", ret);
                io.out << line;
            }
            report["tables"].push_back(t);
            continue;
        }
        const auto changes = Compare(a.tables[i].info, b.tables[i].info);
        t["status"] = changes.empty() ? "same" : "changed";
        // Leaving here spares an unchanged pair the schedule builds below.
        if (changes.empty()) {
            report["tables"].push_back(t);
            continue;
        }
        same = false;
        const auto fa = TableCheck::Figures(a.tables[i].info);
        const auto fb = TableCheck::Figures(b.tables[i].info);
        // The same seed and number of builds go into both measurements, so the difference is not
        // owed to a different choice of either.
        const double ra = Simulator::ScheduleReturn(a.tables[i].info, o.seed, o.builds);
        const double rb = Simulator::ScheduleReturn(b.tables[i].info, o.seed, o.builds);
        t["fields"] = Json::array();
        // A change is B minus A throughout, so a positive number means the new file has the higher
        // value.
        for (const auto& c : changes) t["fields"].push_back({{"field", c.field}, {"a", c.a}, {"b", c.b}, {"change", c.b - c.a}});
        t["schedule_return"] = {{"a", ra}, {"b", rb}, {"change", rb - ra}, {"builds", o.builds}};
        t["target"] = {{"a", fa.target}, {"b", fb.target}};
        t["before_balancing"] = {{"a", fa.rawReturn}, {"b", fb.rawReturn}, {"change", fb.rawReturn - fa.rawReturn}};
        t["win_entries"] = {{"a", fa.winEntries}, {"b", fb.winEntries}};
        report["tables"].push_back(t);
        if (o.json) continue;
        // The arrow with B's name appears only when the names differ and B's is not empty;
        // otherwise A's label stands alone.
        io.out << TableSource::TableLabel(a, i) << (a.tables[i].name != b.tables[i].name && !b.tables[i].name.empty()
                                                        ? " -> " + b.tables[i].name
                                                        : std::string())
               << ": " << changes.size() << (changes.size() == 1 ? " field" : " fields") << " changed\n";
        for (const auto& c : changes) {
            std::snprintf(line, sizeof line, "  %-22s %10lld -> %-10lld (%+lld)\n", c.field.c_str(), static_cast<long long>(c.a),
                          static_cast<long long>(c.b), static_cast<long long>(c.b - c.a));
            io.out << line;
        }
        std::snprintf(line, sizeof line, "  schedule return        %10.2f -> %-10.2f (%+.2f per entry, %d builds each)\n", ra, rb, rb - ra,
                      o.builds);
        io.out << line;
        std::snprintf(line, sizeof line, "  before balancing       %10.2f -> %-10.2f (%+.2f); wins on %.2f%% -> %.2f%% of entries\n",
                      fa.rawReturn, fb.rawReturn, fb.rawReturn - fa.rawReturn, 100 * fa.winEntries, 100 * fb.winEntries);
        io.out << line;
    }
    // Still true only if both files hold the same number of tables and no pair differed, which
    // includes two files without tables.
    report["identical"] = same;
    if (o.json)
        io.out << report.dump() << "\n";
    else if (same)
        io.out << "the tables are identical\n";
}

}  // namespace

// The options live in a shared_ptr because CLI11 writes to them during parsing, after this
// function has returned; the callback's copy of the pointer keeps them alive until then.
void AddDiffCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("diff", "Compare two table files field by field, with the change in the return they pay");
    auto o = std::make_shared<DiffOptions>();
    cmd->add_option("A", o->a, "The old prob.sci or .json source")->required();
    cmd->add_option("B", o->b, "The new one")->required();
    cmd->add_option("--builds", o->builds, "Schedules built per table to measure its return")->check(CLI::Range(1, 100));
    cmd->add_option("--seed", o->seed, "Seed of those builds");
    cmd->add_flag("--json", o->json, "Print JSON instead of text");
    cmd->callback([o, io] { Diff(*o, io); });
}

}  // namespace coral
