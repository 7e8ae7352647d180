// coral-prob schedule: builds the schedule of one table the way the game does at start-up
// and shows what a designer checks in it: the return, the top-up windows, the wins by hand,
// thunder, fake previews and day/night.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "prob/ProbManage.h"
#include "rules/Define.h"
#include "shell/Main.h"
#include "tool/ProbTool.h"
#include "tool/SvgPlot.h"
#include "tool/TableJson.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

// One parse of the command line. The seeded flag is kept apart from the seed because 0 is a seed a
// user may ask for.
struct ScheduleOptions {
    std::string file;
    int table = 0;
    std::uint64_t seed = 0;
    bool seeded = false;
    int bet = 100;
    bool json = false;
    std::string listing;
    std::string plot;
};

// One row of the top-up table: the sum is added up here from the entries, while the topped flag is
// copied from the engine's own record of the build.
struct Window {
    long long sum = 0;
    int cut = 0;
    bool topped = false;
};

// Everything Build measures, in plain values, so that ToJson and PrintText need neither the engine
// nor the file. The big and low maps are ordered by hand type, which gives both outputs their row
// order.
struct ScheduleReport {
    std::uint64_t seed = 0;
    int table = 0;
    int bet = 0;
    long long entries = 0;
    long long total = 0;
    long long target = 0;
    long long tolerance = 0;
    int windowLength = 0;
    std::vector<Window> windows;
    std::map<int, long long> big;  // by nType, counted per slot
    std::map<int, long long> low;
    long long surprise = 0;
    int thunderLength = 0;
    std::vector<long long> thunder;  // marks per whole thunder window
    long long fakeTurtle = 0;
    long long fakeJellyfish = 0;
    long long daySegments = 0, nightSegments = 0;
    long long dayTurns = 0, nightTurns = 0;
    double makeMs = 0;
    std::vector<std::string> notes;  // what the builder logged about the table
};

// Multiplies modulo 2^32, in unsigned arithmetic because signed overflow is undefined in C++. For
// example 50000 * 100000 is 5000000000, which wraps to 705032704.
std::int32_t Wrap32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Reads the file, lets the engine make the schedule for one table, then walks the finished entries
// to count what they hold. The file is read before the bet is checked, so an unreadable file is
// reported first. The optional plot and listing are written last, from the same built engine.
ScheduleReport Build(const ScheduleOptions& o) {
    auto bytes = TableSource::ReadBytes(o.file);
    if (o.bet != 50 && o.bet != 100 && o.bet != 200 && o.bet != 300)
        throw ToolError("--bet must be 50, 100, 200 or 300, not " + std::to_string(o.bet), 2);

    ScheduleReport r;
    // Without --seed a fresh seed is drawn and shown, so any run can be repeated.
    r.seed = o.seeded ? o.seed : Clock::Current().Ticks() * 0x9e3779b97f4a7c15ULL;
    RandomSource random(r.seed);
    ProbManage::Services services;
    services.random = &random;
    ProbManage engine(services);

    LittleEndianReader reader(bytes);
    std::string shortFile;
    // A file that ends early is not an error yet: the tables before the break can still be used.
    // The message is kept and shown only if the table asked for is not among them.
    try {
        engine.ReadFile(reader);
    } catch (const ShortFileError& e) {
        shortFile = DescribeShortFile(o.file, e.Offset(), bytes);
    }
    // The last table read does not count when it was cut off. With 5 tables and the last one
    // incomplete, 4 are usable and --table may be 0 to 3; with none read the figure can drop to
    // -1, hence the max in the message.
    const int complete = engine.TableCount() - (engine.m_bTableComplete ? 0 : 1);
    if (o.table < 0 || o.table >= complete) {
        std::string what = "table " + std::to_string(o.table) + " is not in " + o.file + " (it holds " +
                           std::to_string(std::max(complete, 0)) + " complete tables)";
        if (!shortFile.empty()) what += "; " + shortFile;
        throw ToolError(what);
    }
    engine.m_Info.m_nFileIndex = o.table;
    engine.m_Info.m_nBet = o.bet;
    r.table = o.table;
    r.bet = o.bet;

    // The builder speaks through the log; catch its lines for the designer.
    const bool wasLogging = Main::IsLogging();
    // The sink and the logging switch are shared by the whole program, so both are remembered here
    // and put back after Make. Logging has to be turned on for the build because RunProbTool turns
    // it off.
    std::vector<std::string> lines;
    auto previous = Console::SetSink([&lines](std::string_view line) { lines.emplace_back(line); });
    Main::SetLogging(true);
    const auto begin = std::chrono::steady_clock::now();
    engine.Make();
    const auto end = std::chrono::steady_clock::now();
    Main::SetLogging(wasLogging);
    Console::SetSink(previous);
    r.makeMs = std::chrono::duration<double, std::milli>(end - begin).count();
    // Only lines with this prefix become notes; 12 is the length of the prefix. A line that
    // carries nothing but the table's index is dropped, since the report already names the table.
    for (const auto& line : lines) {
        auto at = line.find("make prob : ");
        if (at == std::string::npos) continue;
        std::string text = line.substr(at + 12);
        if (text != std::to_string(o.table)) r.notes.push_back(text);
    }

    const ProbManage& built = engine;  // read only: Entry on a mutable engine gives a slot a record of its own
    const ProbManage::ProbInfo& t = *engine.m_Prob[static_cast<std::size_t>(o.table)];
    const int n = engine.ScheduleLength();
    r.entries = n;
    // The target is the table's points per entry times the entries, and the tolerance is one point
    // per entry. With m_nForceProb 95 and 1000 entries that is 95000, give or take 1000.
    r.target = static_cast<long long>(t.m_nForceProb) * n;
    r.tolerance = n;
    // Types 1 to 99 are big wins and count their points once for each of their nAllot payouts;
    // types from 100 up are low wins and count their points once. Type 0 adds nothing to the
    // total, but its surprise and fake preview marks are still counted.
    for (int i = 0; i < n; ++i) {
        const auto& e = built.Entry(i);
        if (e.nType >= 1 && e.nType <= 99) {
            r.total += static_cast<long long>(e.nPoint) * e.nAllot;
            ++r.big[e.nType];
        } else if (e.nType >= 100) {
            r.total += e.nPoint;
            ++r.low[e.nType];
        }
        if (e.nSurp == 1) ++r.surprise;
        if (e.nFakePrev == 2) ++r.fakeTurtle;
        if (e.nFakePrev == 1) ++r.fakeJellyfish;
    }

    // Windows summed the way the top-up counts them: a window ends with the first entry of
    // the next one, and low wins do not count.
    r.windowLength = Wrap32(t.m_nForceMoney, 100);
    const float cutF = static_cast<float>(Wrap32(t.m_nForceMoney, 10000)) * static_cast<float>(t.m_nForcePer) / 100.0F;
    // Converting a float outside the int range is undefined, so both ends are pinned first. As an
    // ordinary case, m_nForceMoney 10 and m_nForcePer 80 give 100000 * 80 / 100, a cut of 80000
    // for windows of 1000 entries.
    const int cut = cutF >= 2147483648.0F ? 2147483647 : cutF <= -2147483648.0F ? -2147483647 - 1 : static_cast<int>(cutF);
    // A wrapped or zero product can give a length below 1, which would make the modulo below
    // divide by zero; such a table gets no windows.
    if (r.windowLength >= 1) {
        long long sum = 0;
        // The entry is added before the boundary is tested, so with a length of 1000 the first
        // window covers entries 0 to 1000 and the second 1001 to 2000.
        for (int i = 0; i < n; ++i) {
            const auto& e = built.Entry(i);
            if (e.nType < 100) sum += static_cast<long long>(e.nPoint) * e.nAllot;
            if (i > 0 && i % r.windowLength == 0) {
                r.windows.push_back({sum, cut, false});
                sum = 0;
            }
        }
        // The last window has no following entry to close it, so it is closed here when the
        // schedule ends on a boundary: 3000 entries close at 1000, at 2000 and here. With 3500
        // entries the last 500 belong to no window.
        if (n % r.windowLength == 0 && n > 0) r.windows.push_back({sum, cut, false});
        // The engine's pattern decides how many windows are shown. Rows added by the resize start
        // with a sum and cut of 0, which is why the cut is set again for every row.
        r.windows.resize(engine.m_bForcePattern.size());
        for (std::size_t w = 0; w < r.windows.size(); ++w) {
            r.windows[w].cut = cut;
            r.windows[w].topped = engine.m_bForcePattern[w];
        }
    }

    r.thunderLength = Wrap32(t.m_nThunderMoney, 100);
    if (r.thunderLength >= 1) {
        // A partial window at the end is left out. The index is a long long so that adding the
        // length to it cannot overflow an int.
        for (long long s = 0; s + r.thunderLength <= n; s += r.thunderLength) {
            long long marks = 0;
            for (long long i = s; i < s + r.thunderLength; ++i) marks += built.Entry(static_cast<int>(i)).nThunder == 1;
            r.thunder.push_back(marks);
        }
    }
    for (int v : engine.m_listBGTurn[0]) r.dayTurns += v;
    for (int v : engine.m_listBGTurn[1]) r.nightTurns += v;
    r.daySegments = static_cast<long long>(engine.m_listBGTurn[0].size());
    r.nightSegments = static_cast<long long>(engine.m_listBGTurn[1].size());

    if (!o.plot.empty()) SvgPlot::WriteSchedule(o.plot, engine, "table " + std::to_string(o.table));
    // A failed write is turned into a ToolError, so that RunProbTool reports it with that error's
    // exit code.
    if (!o.listing.empty()) {
        try {
            engine.WriteProb(o.listing);
        } catch (const FileError& e) {
            throw ToolError(e.what());
        }
    }
    return r;
}

// The ordered JSON type keeps keys in the order they are assigned, so moving a line here moves the
// key in the output.
nlohmann::ordered_json ToJson(const ScheduleReport& r) {
    nlohmann::ordered_json j;
    j["table"] = r.table;
    j["seed"] = r.seed;
    j["bet"] = r.bet;
    j["entries"] = r.entries;
    j["total"] = r.total;
    j["target"] = r.target;
    j["tolerance"] = r.tolerance;
    j["per_entry"] = r.entries > 0 ? static_cast<double>(r.total) / static_cast<double>(r.entries) : 0.0;
    j["window_length"] = r.windowLength;
    j["windows"] = nlohmann::ordered_json::array();
    for (const auto& w : r.windows) j["windows"].push_back({{"sum", w.sum}, {"cut", w.cut}, {"topped", w.topped}});
    // JSON object keys must be strings, so the hand types are converted; the map still delivers
    // them in numeric order.
    auto counts = [](const std::map<int, long long>& m) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (auto [type, n] : m) o[std::to_string(type)] = n;
        return o;
    };
    j["big"] = counts(r.big);
    j["low"] = counts(r.low);
    j["surprise"] = r.surprise;
    j["thunder_length"] = r.thunderLength;
    j["thunder"] = r.thunder;
    j["fake_turtle"] = r.fakeTurtle;
    j["fake_jellyfish"] = r.fakeJellyfish;
    j["day_segments"] = r.daySegments;
    j["night_segments"] = r.nightSegments;
    j["day_turns"] = r.dayTurns;
    j["night_turns"] = r.nightTurns;
    j["make_ms"] = r.makeMs;
    j["notes"] = r.notes;
    return j;
}

// Hand types come in pairs per symbol, the middle line first. Big types start at 1 with symbol 0,
// so type 3 is symbol 1 in the middle and type 4 the same symbol at top or bottom. Low types start
// at 100 with symbol 1, so 103 is symbol 2 at top or bottom.
std::string HandLabel(int type) {
    std::string label = std::string(Define::HandName(type));
    const bool big = type < 100;
    const int symbol = big ? (type - 1) / 2 : (type - 100) / 2 + 1;
    const bool middle = big ? type % 2 == 1 : (type - 100) % 2 == 0;
    return label + " (" + SymbolName(symbol) + ", " + (middle ? "middle" : "top/bottom") + ")";
}

void PrintText(const ScheduleReport& r, std::ostream& out) {
    char line[200];
    out << "table " << r.table << ", seed " << r.seed << ", bet " << r.bet << "\n";
    out << "entries: " << r.entries << "\n";
    const double per = r.entries > 0 ? static_cast<double>(r.total) / static_cast<double>(r.entries) : 0.0;
    // A difference of exactly the tolerance still counts as within.
    const long long off = r.total - r.target;
    std::snprintf(line, sizeof line, "total: %lld points, %.3f per entry; target %lld (+- %lld): %s by %lld\n", r.total,
                  per, r.target, r.tolerance, (off > r.tolerance || off < -r.tolerance) ? "OUTSIDE" : "within",
                  off < 0 ? -off : off);
    out << line;

    out << "\ntop-up windows of " << r.windowLength << " entries (" << r.windows.size() << ")\n";
    out << "  window        sum        cut  topped\n";
    for (std::size_t w = 0; w < r.windows.size(); ++w) {
        const auto& win = r.windows[w];
        std::snprintf(line, sizeof line, "  %6zu %10lld %10d  %s%s\n", w, win.sum, win.cut, win.topped ? "yes" : "no",
                      win.sum < win.cut ? "  (below the cut)" : "");
        out << line;
    }

    // The counts are summed in a pass of their own because the heading with the total is printed
    // before the rows. The lambda writes into the same line buffer as the rest of the function.
    auto printCounts = [&](const char* title, const std::map<int, long long>& m) {
        long long all = 0;
        for (auto [type, n] : m) all += n;
        out << "\n" << title << " (" << all << ")\n";
        for (auto [type, n] : m) {
            std::snprintf(line, sizeof line, "  %3d %s %8lld\n", type, PadRight(HandLabel(type), 44).c_str(), n);
            out << line;
        }
    };
    printCounts("big wins by hand", r.big);
    printCounts("low wins by hand", r.low);
    out << "\nsurprise (top-up) wins: " << r.surprise << "\n";

    out << "\nthunder marks per window of " << r.thunderLength << " entries:";
    for (long long m : r.thunder) out << " " << m;
    out << "\n";
    out << "fake turtle marks: " << r.fakeTurtle << ", fake jellyfish marks: " << r.fakeJellyfish << "\n";
    out << "day segments: " << r.daySegments << " (" << r.dayTurns << " turns), night segments: " << r.nightSegments
        << " (" << r.nightTurns << " turns)\n";
    std::snprintf(line, sizeof line, "make: %.3f ms\n", r.makeMs);
    out << line;
    if (!r.notes.empty()) {
        out << "\nnotes from the builder:\n";
        for (const auto& note : r.notes) out << "  " << note << "\n";
    }
}

}  // namespace

// Parsing happens after this function has returned, so the options live in a shared pointer that
// the callback holds. CLI11 writes into them through the references bound here and runs the
// callback once the subcommand has been parsed.
void AddScheduleCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("schedule", "Build the outcome schedule of one table and show what it holds");
    auto o = std::make_shared<ScheduleOptions>();
    cmd->add_option("FILE", o->file, "The table file (prob.sci)")->required();
    cmd->add_option("--table", o->table, "Index of the table in the file, from 0")->required();
    auto* seed = cmd->add_option("--seed", o->seed, "Seed of the random draws; the same seed builds the same schedule");
    cmd->add_option("--bet", o->bet, "Bet per spin: 50, 100, 200 or 300")->capture_default_str();
    cmd->add_flag("--json", o->json, "Print JSON instead of text");
    cmd->add_option("--listing", o->listing, "Also write the schedule listing (as prob.txt) to this path");
    cmd->add_option("--plot", o->plot, "Also draw the schedule's payout against its target and window cuts into this SVG file");
    cmd->callback([io, o, seed] {
        o->seeded = seed->count() > 0;
        ScheduleReport r = Build(*o);
        if (o->json) {
            io.out << ToJson(r).dump() << "\n";
        } else {
            PrintText(r, io.out);
        }
    });
}

}  // namespace coral
