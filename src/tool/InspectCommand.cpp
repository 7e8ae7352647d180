// coral-prob inspect: the tables of a prob.sci, field by field, and what is wrong with it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "prob/ProbManage.h"
#include "tool/ProbTool.h"
#include "tool/Simulator.h"
#include "tool/TableJson.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

struct Inspection {
    std::optional<std::int32_t> count;  // as declared in the file; none when the file ends before it
    std::vector<ProbManage::ProbInfo> tables;  // the complete ones
    // Runs parallel to tables: returns[i] belongs to tables[i]. Stays empty when no game-time
    // spins are asked for, so check the size before indexing.
    std::vector<std::vector<BetReturn>> returns;  // per table, every bet in game time
    std::string error;
};

// Spins per bet of the game-time returns, and their seed: enough for an interval of a few
// tenths of a percent on the shipped tables in a few seconds.
constexpr std::int64_t GAME_SPINS = 2'000'000;
constexpr std::uint64_t GAME_SEED = 1;

// A file that ends early does not throw here: its description goes into error, and the tables the
// engine read before the end are still collected. The caller prints them first and raises the
// error afterwards. Only a file that cannot be opened throws at once.
Inspection Inspect(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Inspection result;
    ProbManage engine;
    LittleEndianReader reader(bytes);
    try {
        engine.ReadFile(reader);
    } catch (const ShortFileError& e) {
        result.error = DescribeShortFile(path, e.Offset(), bytes);
    }
    // The declared count is the four bytes at offsets 400 to 403, hence the 404. It is read apart
    // from the engine, so it can be shown beside the tables that were really found, even if they
    // are fewer.
    if (bytes.size() >= 404) {
        LittleEndianReader count(std::span<const std::uint8_t>(bytes).subspan(400, 4));
        result.count = count.ReadInt32();
    }
    // A table cut off by the end of the file is still counted by the engine, as the last one. With
    // three tables begun and the third cut, this gives 3 - 1 = 2. The value must stay signed: with
    // no table and the flag unset it is -1, and the loop does not run.
    int complete = engine.TableCount() - (engine.m_bTableComplete ? 0 : 1);
    for (int i = 0; i < complete; ++i) result.tables.push_back(*engine.m_Prob[static_cast<std::size_t>(i)]);
    return result;
}

// The buffer holds one cell at a time, never a row, so rows may be of any length. The widest int
// takes 11 characters, which fits with the space and the terminator. Values over seven characters
// are not cut, they only push their row out of line.
void PrintGrid(std::ostream& out, const char* name, const auto& grid) {
    out << "  " << name << "\n";
    int r = 0;
    for (const auto& row : grid) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "    [%d]", r++);
        out << buf;
        for (int v : row) {
            std::snprintf(buf, sizeof buf, " %7d", v);
            out << buf;
        }
        out << "\n";
    }
}

void PrintText(const Inspection& r, std::ostream& out) {
    out << "tables: " << (r.count ? std::to_string(*r.count) : std::string("(file ends before the count)")) << "\n";
    for (std::size_t i = 0; i < r.tables.size(); ++i) {
        auto j = TableToJson(r.tables[i]);
        out << "\ntable " << i << "\n";
        for (auto& [key, value] : j.items()) {
            // Single values come straight from the JSON form, so a field added there shows up here
            // by itself. Arrays are skipped, and a new one needs its own PrintGrid call below.
            if (!value.is_array()) out << "  " << key << " = " << value.dump() << "\n";
        }
        if (i < r.returns.size() && !r.returns[i].empty()) {
            char line[200];
            std::snprintf(line, sizeof line, "  return: the schedule's target %d per entry; in game time, %lld spins a bet (seed %llu):\n",
                          r.tables[i].m_nForceProb, static_cast<long long>(r.returns[i].front().spins),
                          static_cast<unsigned long long>(GAME_SEED));
            out << line;
            for (const BetReturn& b : r.returns[i]) {
                // The return and its interval are fractions, printed as percentages: 0.915 becomes
                // 91.500%.
                std::snprintf(line, sizeof line, "    bet %3d  %7.3f%%  (95%% interval %.3f%% .. %.3f%%)  %5.0f spins an hour\n", b.bet,
                              100 * b.rtp, 100 * b.ciLow, 100 * b.ciHigh, b.spinsPerHour);
                out << line;
            }
        }
        PrintGrid(out, "m_nSetting (weights of 1..5 hits, wins)", r.tables[i].m_nSetting);
        PrintGrid(out, "m_nLowSetting (middle four, middle three, top/bottom four, top/bottom three)",
                  r.tables[i].m_nLowSetting);
        PrintGrid(out, "m_nLowMung (4, 3, 2, 1 sea squirts; row 0 middle, row 1 top/bottom)", r.tables[i].m_nLowMung);
    }
    if (!r.error.empty()) out << "\nerror: " << r.error << "\n";
}

}  // namespace

void AddInspectCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("inspect", "Show the tables of a prob.sci file, field by field");
    // The callback runs while the command line is parsed, after this function has returned. The
    // options are bound to these values by reference, so the callback's copies of the pointers
    // keep them alive until then.
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    auto spins = std::make_shared<std::int64_t>(GAME_SPINS);
    cmd->add_option("FILE", *file, "The table file")->required();
    cmd->add_flag("--json", *json, "Print JSON instead of text");
    cmd->add_option("--game-spins", *spins, "Spins per bet of each table's return in game time (0: none)")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 36));
    cmd->callback([io, file, json, spins] {
        Inspection r = Inspect(*file);
        if (*spins > 0) {
            // hardware_concurrency() may return 0 when the number is unknown; at least one thread
            // is asked for.
            const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
            for (const auto& t : r.tables) r.returns.push_back(EveryBetInGameTime(t, *spins, GAME_SEED, threads));
        }
        if (*json) {
            nlohmann::ordered_json j;
            j["count"] = r.count ? nlohmann::ordered_json(*r.count) : nlohmann::ordered_json(nullptr);
            j["tables"] = nlohmann::ordered_json::array();
            for (std::size_t i = 0; i < r.tables.size(); ++i) {
                auto t = TableToJson(r.tables[i]);
                if (i < r.returns.size()) {
                    t["game_time_return"] = {{"target_per_entry", r.tables[i].m_nForceProb}, {"seed", GAME_SEED}, {"bets", BetReturnsToJson(r.returns[i])}};
                }
                j["tables"].push_back(t);
            }
            j["error"] = r.error.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.error);
            io.out << j.dump() << "\n";
        } else {
            PrintText(r, io.out);
        }
        // Thrown only after the output is written, so the complete tables are shown and the
        // command still fails on a short file.
        if (!r.error.empty()) throw ToolError(r.error);
    });
}

}  // namespace coral
