// coral-prob tune: moves a table's own levers until what it returns in game time at one bet
// is the designer's target, and no bet returns its stake or more.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <thread>

#include "prob/ProbManage.h"
#include "tool/ProbTool.h"
#include "tool/Simulator.h"
#include "tool/TableCheck.h"
#include "tool/TableJson.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

using Json = nlohmann::ordered_json;
using Table = ProbManage::ProbInfo;

struct TuneOptions {
    std::string file;
    int table = 0;
    int bet = 100;
    double target = 0;
    std::string out;
    double ceiling = 1.0;
    double hitRate = -1;  // none
    std::uint64_t seed = 1;
    double tolerance = 0.005;
    std::int64_t spins = 20'000'000;     // per bet, for each candidate at first
    std::int64_t maxSpins = 320'000'000;  // per bet, for the final figures at most
    int rounds = 60;
    int threads = 0;
};

std::size_t BetIndex(int bet) {
    for (std::size_t i = 0; i < std::size(BETS); ++i)
        if (BETS[i] == bet) return i;
    return 0;
}

// One candidate's figures and how far it is from what was asked.
struct Figures {
    std::vector<BetReturn> bets;
    double miss = 0;  // 0 when every constraint holds
    // The estimates themselves meet the constraints; only the intervals are too wide to say so.
    bool estimatesInside = false;
    std::string failing;  // the first constraint that does not hold, in words
    int overBet = 0;      // the bet whose interval reaches furthest over the ceiling, 0 for none
};

class Tuner {
public:
    Tuner(const TuneOptions& o, std::ostream& err) : m_O(o), m_Err(err), m_Random(o.seed) {}

    Figures Measure(const Table& t, std::int64_t spins) const {
        Figures f;
        f.bets = EveryBetInGameTime(t, spins, m_O.seed, m_O.threads);
        const BetReturn& at = f.bets[BetIndex(m_O.bet)];
        char why[200];
        // The target: the interval inside target +- tolerance.
        const double low = m_O.target - m_O.tolerance, high = m_O.target + m_O.tolerance;
        if (at.ciLow < low || at.ciHigh > high) {
            f.miss += std::max({0.0, low - at.ciLow, at.ciHigh - high}) / m_O.tolerance;
            std::snprintf(why, sizeof why, "the %d bet's interval %.2f%% .. %.2f%% is not inside %.2f%% +- %.2f%%", m_O.bet,
                          100 * at.ciLow, 100 * at.ciHigh, 100 * m_O.target, 100 * m_O.tolerance);
            if (f.failing.empty()) f.failing = why;
        }
        double over = 0;
        for (const BetReturn& b : f.bets) {
            if (b.ciHigh < m_O.ceiling) continue;
            if (b.ciHigh - m_O.ceiling >= over) {
                over = b.ciHigh - m_O.ceiling;
                f.overBet = b.bet;
            }
            f.miss += 4.0 * (b.ciHigh - m_O.ceiling + 0.001) / m_O.tolerance;
            std::snprintf(why, sizeof why, "the %d bet's interval reaches %.2f%%, not below the ceiling %.2f%%%s", b.bet,
                          100 * b.ciHigh, 100 * m_O.ceiling,
                          b.bet == 50 ? " (at the 50 bet only wins of 5000 points or more are halved: the smaller wins are "
                                        "paid whole for half the stake)"
                                      : "");
            if (f.failing.empty()) f.failing = why;
        }
        f.estimatesInside = std::fabs(at.rtp - m_O.target) <= m_O.tolerance / 2 &&
                            std::all_of(f.bets.begin(), f.bets.end(), [this](const BetReturn& b) { return b.rtp < m_O.ceiling; });
        if (m_O.hitRate > 0) {
            const double off = std::fabs(at.hitRate - m_O.hitRate) / m_O.hitRate;
            if (off > 0.1) {
                f.miss += (off - 0.1) / 0.1;
                f.estimatesInside = false;
                std::snprintf(why, sizeof why, "the %d bet wins on %.2f%% of spins, not within 10%% of %.2f%%", m_O.bet,
                              100 * at.hitRate, 100 * m_O.hitRate);
                if (f.failing.empty()) f.failing = why;
            }
        }
        return f;
    }

    // The return at the bet brought to the target by the schedule's target per entry (coarse)
    // and the thunder count (fine), each moved in proportion to how far off it is.
    void Fit(Table& t, std::int64_t spins) {
        for (int step = 0; step < 6; ++step) {
            const Figures f = Measure(t, spins);
            const double got = f.bets[BetIndex(m_O.bet)].rtp;
            if (got <= 0) return;
            const double off = m_O.target - got;
            if (std::fabs(off) < m_O.tolerance / 3) return;
            const int prob = std::clamp(static_cast<int>(std::lround(t.m_nForceProb * m_O.target / got)), 1, 200);
            if (prob != t.m_nForceProb && std::fabs(off) > 0.007) {
                t.m_nForceProb = prob;
                continue;
            }
            // About a thirtieth of a percent of return a strike at the shipped tables' sizes.
            const int strikes = std::clamp(t.m_nThunderCount + static_cast<int>(std::lround(off / 0.00033)), 0, 2000);
            if (strikes == t.m_nThunderCount) return;
            t.m_nThunderCount = strikes;
        }
    }

    // A move of the table's shape: a grid weight, a count of wins, the force window's share,
    // a count of night previews or of thunder strikes, each by a factor; or every low win under 5000
    // points at once, or every one of 5000 or more. The small ones are what the 50 bet pays
    // whole for half the stake, and every win's seconds on the reels raise the 300 bet's
    // return, so the share of the return in small wins is the lever that moves the bets apart.
    Table Move(const Table& t, const Figures& best) {
        if (best.overBet != 0 && std::uniform_int_distribution<int>(0, 2)(m_Random) != 0) return TowardTheCeiling(t, best.overBet);
        Table n = t;
        std::uniform_int_distribution<int> kind(0, 8);
        std::uniform_real_distribution<double> factor(0.6, 1.5);
        auto scale = [&](std::int32_t& v, int lowest) {
            v = std::max(lowest, static_cast<std::int32_t>(std::lround(v * factor(m_Random))));
        };
        switch (kind(m_Random)) {
            case 0: {
                std::uniform_int_distribution<int> r(0, 8), c(0, 3);
                scale(n.m_nLowSetting[r(m_Random)][c(m_Random)], 0);
                break;
            }
            case 1: {
                std::uniform_int_distribution<int> r(0, 9);
                scale(n.m_nSetting[r(m_Random)][5], 0);
                break;
            }
            case 2: {
                std::uniform_int_distribution<int> r(0, 9), c(0, 4);
                scale(n.m_nSetting[r(m_Random)][c(m_Random)], 0);
                break;
            }
            case 3: {
                std::uniform_int_distribution<int> r(0, 1), c(0, 3);
                scale(n.m_nLowMung[r(m_Random)][c(m_Random)], 0);
                break;
            }
            case 4: scale(n.m_nForcePer, 1); n.m_nForcePer = std::min(n.m_nForcePer, 100); break;
            case 5: scale(n.m_nNightPer, 0); n.m_nNightPer = std::min(n.m_nNightPer, 100); break;
            case 6: scale(n.m_nThunderCount, 0); break;
            default: ScaleLows(n, kind(m_Random) % 2 == 0, factor(m_Random)); break;
        }
        return n;
    }

    // Every low win under 5000 points (small) or every one of 5000 or more, by one factor.
    static void ScaleLows(Table& n, bool small, double f) {
        auto scaleBy = [f](std::int32_t& v) { v = static_cast<std::int32_t>(std::lround(v * f)); };
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 4; ++c) {
                const int low = 2 * r + (c >= 2 ? 1 : 0) + (r >= 5 ? 2 : 0);
                if ((ProbManage::GetLowPoint(low, c % 2 == 0 ? 4 : 3) < 5000) == small) scaleBy(n.m_nLowSetting[r][c]);
            }
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                if ((ProbManage::GetLowPoint(10 + r, 4 - c) < 5000) == small) scaleBy(n.m_nLowMung[r][c]);
    }

    // A move aimed at the bet that pays over the ceiling. The 50 bet pays the small wins whole:
    // fewer of them. A higher bet gives out the schedule faster while each win holds its reels,
    // so its return grows with the seconds the wins take: fewer small wins, fewer thunder
    // strikes, or big wins moved from the long celebrations (joker, bar, seven) to the quick
    // star and target ones.
    Table TowardTheCeiling(const Table& t, int bet) {
        Table n = t;
        std::uniform_real_distribution<double> down(0.6, 0.95), up(1.05, 1.5);
        const int kind = bet == 50 ? 0 : std::uniform_int_distribution<int>(0, 2)(m_Random);
        switch (kind) {
            case 0: ScaleLows(n, true, down(m_Random)); break;
            case 1: n.m_nThunderCount = static_cast<std::int32_t>(std::lround(n.m_nThunderCount * down(m_Random))); break;
            default: {
                const double less = down(m_Random), more = up(m_Random);
                for (int r = 0; r < 10; ++r) {
                    std::int32_t& count = n.m_nSetting[r][5];
                    count = static_cast<std::int32_t>(std::lround(count * (r < 6 ? less : more)));
                }
                break;
            }
        }
        return n;
    }

    void Show(const char* what, int round, const Figures& f, const Figures& best) const {
        char line[300];
        std::snprintf(line, sizeof line, "tune: %-9s %3d  50 %6.2f%%  100 %6.2f%%  200 %6.2f%%  300 %6.2f%%   miss %.2f (best %.2f)\n",
                      what, round, 100 * f.bets[0].rtp, 100 * f.bets[1].rtp, 100 * f.bets[2].rtp, 100 * f.bets[3].rtp, f.miss,
                      best.miss);
        m_Err << line << std::flush;
    }

    static bool Valid(const Table& t) { return TableCheck::Check(t).empty(); }

    Table Run(Table t, Figures& best) {
        std::int64_t spins = m_O.spins;
        Fit(t, spins);
        best = Measure(t, spins);
        Show("start", 0, best, best);
        for (int round = 1; round <= m_O.rounds && best.miss > 0; ++round) {
            Table candidate = Move(t, best);
            if (!Valid(candidate)) continue;
            Fit(candidate, spins);
            if (!Valid(candidate)) continue;
            const Figures f = Measure(candidate, spins);
            Show("candidate", round, f, best);
            if (f.miss < best.miss) {
                t = candidate;
                best = f;
            }
            // Close enough for what these spins can tell: look again with more of them.
            if ((best.miss < 1.0 || best.estimatesInside) && spins < m_O.maxSpins) {
                spins = std::min(spins * 4, m_O.maxSpins);
                Fit(t, spins);
                best = Measure(t, spins);
                Show("closer", round, best, best);
            }
        }
        if (spins < m_O.maxSpins) {
            spins = m_O.maxSpins;
            Fit(t, spins);
            best = Measure(t, spins);
            Show("final", m_O.rounds, best, best);
        }
        return t;
    }

private:
    const TuneOptions& m_O;
    std::ostream& m_Err;
    std::mt19937_64 m_Random;
};

std::string Percent(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f%%", 100 * v);
    return b;
}

std::string TunedNote(const std::string& note, const TuneOptions& o, const Figures& f, bool met) {
    std::string figures = std::string(met ? "Tuned" : "CLOSEST FOUND, the constraints are not met (" + f.failing + ")") +
                          " by coral-prob tune for " + Percent(o.target) + " at the " + std::to_string(o.bet) +
                          " bet (seed " + std::to_string(o.seed) + ", " + std::to_string(f.bets.front().spins) +
                          " spins a bet in game time): ";
    for (std::size_t i = 0; i < f.bets.size(); ++i)
        figures += std::string(i == 0 ? "" : ", ") + std::to_string(f.bets[i].bet) + " bet " + Percent(f.bets[i].rtp) + " (" +
                   Percent(f.bets[i].ciLow) + " .. " + Percent(f.bets[i].ciHigh) + ")";
    figures += ".";
    // A note tuned before keeps its own words and takes the new figures.
    std::string own = note;
    for (const char* mark : {" Tuned by coral-prob tune", " CLOSEST FOUND, the constraints"}) {
        const auto at = own.find(mark);
        if (at != std::string::npos) own.resize(at);
    }
    while (!own.empty() && own.back() == ' ') own.pop_back();
    if (own.empty()) return figures;
    return own + (own.back() == '.' ? " " : ". ") + figures;
}

void Tune(const TuneOptions& given, ToolStreams io) {
    TuneOptions o = given;
    if (o.threads <= 0) o.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    if (o.spins > o.maxSpins) o.maxSpins = o.spins;
    TableSet set = TableSource::ReadJson(o.file);
    if (o.table < 0 || o.table >= static_cast<int>(set.tables.size()))
        throw ToolError(o.file + " has " + std::to_string(set.tables.size()) + " tables; --table " + std::to_string(o.table) +
                            " is not one of them",
                        2);
    SourceTable& source = set.tables[static_cast<std::size_t>(o.table)];
    if (!Tuner::Valid(source.info)) throw ToolError(o.file + ": " + TableSource::TableLabel(set, static_cast<std::size_t>(o.table)) +
                                                    " does not pass validate; mend it before tuning");
    Tuner tuner(o, io.err);
    Figures best;
    source.info = tuner.Run(source.info, best);
    const bool met = best.miss <= 0;
    source.note = TunedNote(source.note, o, best, met);

    Json doc;
    if (set.headerPolicy == "zero") doc["header"] = "zero";
    if (set.headerPolicy == "given") doc["header"] = std::vector<std::int32_t>(set.header.begin(), set.header.end());
    doc["tables"] = Json::array();
    for (const SourceTable& t : set.tables) {
        Json j;
        if (!t.name.empty()) j["name"] = t.name;
        if (!t.note.empty()) j["note"] = t.note;
        const Json fields = TableToJson(t.info);
        for (const auto& [key, value] : fields.items()) j[key] = value;
        doc["tables"].push_back(j);
    }
    std::ofstream out(o.out, std::ios::binary);
    if (!out) throw ToolError("cannot write " + o.out);
    out << doc.dump(2) << "\n";
    if (!out.flush()) throw ToolError("cannot write " + o.out);

    io.out << (met ? "tuned: " : "closest found: ") << o.out << "\n";
    for (const BetReturn& b : best.bets)
        io.out << "  bet " << b.bet << "  " << Percent(b.rtp) << "  (" << Percent(b.ciLow) << " .. " << Percent(b.ciHigh) << "), "
               << Percent(b.hitRate) << " of spins win\n";
    if (!met) throw ToolError("no table found that meets the constraints: " + best.failing + "; the closest found is written to " +
                                  o.out + ", marked as such in its note",
                              3);
}

}  // namespace

void AddTuneCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("tune", "Move a table's own levers until its return in game time at a bet is the target");
    auto o = std::make_shared<TuneOptions>();
    cmd->add_option("SOURCE", o->file, "A .json source")->required();
    cmd->add_option("--table", o->table, "Table index, from 0")->required();
    cmd->add_option("--bet", o->bet, "The bet the target is for")->required()->check(CLI::IsMember({50, 100, 200, 300}));
    cmd->add_option("--target", o->target, "Return per unit staked at that bet, e.g. 0.92")->required()->check(CLI::Range(0.05, 2.0));
    cmd->add_option("--out", o->out, "Where to write the tuned source")->required();
    cmd->add_option("--ceiling", o->ceiling, "Every bet's interval must end below this (default 1.00)")->check(CLI::Range(0.05, 5.0));
    cmd->add_option("--hit-rate", o->hitRate, "Share of winning spins at the bet, within 10%")->check(CLI::Range(0.0001, 1.0));
    cmd->add_option("--seed", o->seed, "Seed of the simulations and of the search (default 1)");
    cmd->add_option("--tolerance", o->tolerance, "How far the target's interval may reach from it (default 0.005)")
        ->check(CLI::Range(0.0001, 0.5));
    cmd->add_option("--spins", o->spins, "Spins a bet for each candidate at first (default 20000000)")
        ->check(CLI::Range(std::int64_t{1000}, std::int64_t{1} << 36));
    cmd->add_option("--max-spins", o->maxSpins, "Spins a bet for the closest candidates and the final figures (default 320000000)")
        ->check(CLI::Range(std::int64_t{1000}, std::int64_t{1} << 38));
    cmd->add_option("--rounds", o->rounds, "Candidates to try at most (default 60)")->check(CLI::Range(0, 100000));
    cmd->add_option("--threads", o->threads, "Threads (default: every core); the result does not depend on it")
        ->check(CLI::Range(1, 1024));
    cmd->callback([o, io] { Tune(*o, io); });
}

}  // namespace coral
