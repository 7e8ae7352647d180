// coral-prob strips: what the reel strips can pay, over every one of the 18^4 layouts.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "rules/LineEval.h"
#include "tool/ProbTool.h"
#include "tool/TableJson.h"

namespace coral {

namespace {

// Both maps get one count per layout, so the counts in either add up to LAYOUT_COUNT. The ordered
// maps also set the print order: totals ascend, and the (-1, 0) entry comes before the symbols.
struct StripsReport {
    std::map<int, int> points;                 // total -> layouts
    std::map<std::pair<int, int>, int> best;   // (symbol, count) -> layouts; (-1, 0) for none
};

// One evaluator serves all layouts. CalcPoint returns the total and leaves the best hand in eval's
// members, so they must be read before the next call.
StripsReport Measure() {
    StripsReport r;
    LineEval eval;
    for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
        int total = eval.CalcPoint(LineEval::LayoutAt(i), false);
        ++r.points[total];
        // The fixed key gathers all layouts without a hand in one entry, whatever m_nBingoCount
        // holds then.
        auto key = eval.m_nBigBingoReel == -1 ? std::pair{-1, 0} : std::pair{eval.m_nBigBingoReel, eval.m_nBingoCount};
        ++r.best[key];
    }
    return r;
}

// The 100.0 forces floating-point division. One layout out of 104976 (18^4) is 0.00095 percent and
// prints as 0.001%.
std::string Percent(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7.3f%%", 100.0 * n / LineEval::LAYOUT_COUNT);
    return buf;
}

void PrintText(const StripsReport& r, std::ostream& out) {
    char line[160];
    out << "Pay table (points on one line; the middle line pays in full, top and bottom pay half)\n";
    out << "  symbol          four   three\n";
    for (int s = 0; s < Define::REEL_SYMBOL_COUNT; ++s) {
        // A symbol that pays nothing for three gets a dash instead of a 0.
        int three = Define::REEL_POINT3[static_cast<std::size_t>(s)];
        std::snprintf(line, sizeof line, "  %-13s %6d  %6s\n", SymbolName(s), Define::REEL_POINT4[static_cast<std::size_t>(s)],
                      three > 0 ? std::to_string(three).c_str() : "-");
        out << line;
    }
    out << "  sea squirt on an outer reel 200, a pair on reels 1-2 or 3-4 500; the joker is wild\n\n";

    out << "All " << LineEval::LAYOUT_COUNT << " layouts by total points (half pay off)\n";
    out << "   points   layouts     share\n";
    for (auto [points, n] : r.points) {
        std::snprintf(line, sizeof line, "  %7d  %8d  %s\n", points, n, Percent(n).c_str());
        out << line;
    }
    out << "\nLayouts by best hand\n";
    out << "  hand                     layouts     share\n";
    for (auto [key, n] : r.best) {
        std::string hand = key.first == -1 ? std::string("no three or four")
                                           : std::string(SymbolName(key.first)) + (key.second == 4 ? " four" : " three");
        std::snprintf(line, sizeof line, "  %-22s  %8d  %s\n", hand.c_str(), n, Percent(n).c_str());
        out << line;
    }
}

nlohmann::ordered_json ToJson(const StripsReport& r) {
    nlohmann::ordered_json j;
    j["layouts"] = LineEval::LAYOUT_COUNT;
    nlohmann::ordered_json points = nlohmann::ordered_json::object();
    for (auto [p, n] : r.points) points[std::to_string(p)] = n;
    j["points"] = points;
    nlohmann::ordered_json best = nlohmann::ordered_json::object();
    // JSON keys must be strings, so the pair becomes "symbol:count", and "-1:0" stands for no
    // hand.
    for (auto [key, n] : r.best) best[std::to_string(key.first) + ":" + std::to_string(key.second)] = n;
    j["best"] = best;
    return j;
}

}  // namespace

void AddStripsCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("strips", "What the reel strips pay: every layout's total and best hand");
    // The flag must outlive this function, because parsing and the callback run after it returns.
    // CLI11 keeps a reference to the bool, and the callback's copy of the shared pointer keeps it
    // alive.
    auto json = std::make_shared<bool>(false);
    cmd->add_flag("--json", *json, "Print JSON instead of text");
    cmd->callback([io, json] {
        StripsReport r = Measure();
        if (*json)
            io.out << ToJson(r).dump() << "\n";
        else
            PrintText(r, io.out);
    });
}

}  // namespace coral
