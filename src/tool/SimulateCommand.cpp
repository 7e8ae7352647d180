// coral-prob simulate: what a player gets back per bet in game time, and how, measured on
// the real engine; the figures a table designer and a certification lab ask for.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <cstdio>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <thread>

#include "tool/ProbTool.h"
#include "tool/Simulator.h"
#include "tool/SpinClock.h"
#include "tool/SvgPlot.h"
#include "tool/TableCheck.h"
#include "tool/TableJson.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

using Json = nlohmann::ordered_json;

// The parsed options, with defaults for what the user leaves out. Simulate works on a copy in
// which it fills in the seed, the threads and the pace really played, so the report and the repeat
// command show the values used.
struct SimulateOptions {
    std::string file;
    int table = 0;
    int bet = 100;
    std::int64_t spins = 0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    int threads = 0;
    double secondsPerSpin = Simulator::AVERAGE_SPIN_SECONDS;
    bool game = false;
    double fps = SpinClock::FPS;
    std::string plot;
    bool json = false;
    std::int64_t everyBetSpins = -1;  // -1: as many as the run, at most EVERY_BET_SPINS; 0: none
    double sessionSeconds = 0;         // with --game: sessions of this length instead of long streams
    int meanOf = 20;                   // sessions whose mean the session figures give a range for
};

// Limits the default length of the comparison runs only; an explicit --every-bet-spins may go
// beyond it.
constexpr std::int64_t EVERY_BET_SPINS = 10'000'000;

// Upper edges of the win buckets in bet multiples; each bucket is [previous edge, edge).
constexpr double kEdges[] = {1, 2, 5, 10, 20, 50, 100, 200, 500};
// PrintText prints these by position under fixed p50, p90, p99 and p99.9 labels, so a change here
// needs one there; ToJson builds its keys from the values.
constexpr double kPercentiles[] = {50, 90, 99, 99.9};

// The index is the number of edges a win has reached, so nine edges make ten buckets: 0 gives "(0,
// 1)", 3 gives "[5, 10)" and 9 gives "[500, inf)".
std::string BucketLabel(std::size_t i) {
    char buf[48];
    const std::size_t n = std::size(kEdges);
    if (i == 0)
        std::snprintf(buf, sizeof buf, "(0, %g)", kEdges[0]);
    else if (i < n)
        std::snprintf(buf, sizeof buf, "[%g, %g)", kEdges[i - 1], kEdges[i]);
    else
        std::snprintf(buf, sizeof buf, "[%g, inf)", kEdges[n - 1]);
    return buf;
}

// Quotes an argument for a POSIX shell, leaving plain words as they are. Inside single quotes
// nothing can be escaped, so a quote closes the string, adds an escaped quote and opens it again:
// it's becomes 'it'\''s'. An empty argument becomes a pair of quotes, as it would otherwise vanish
// from the command.
std::string Quote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:,+") == std::string::npos)
        return arg;
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Student's t at 97.5% for few batches; past 30 the normal value is close enough.
double TQuantile(std::int64_t degrees) {
    // The index is the degrees of freedom, one less than the number of batches: 10 batches look up
    // 9 and get 2.262. Entry 0 only fills the place and is never returned.
    static constexpr double kT[] = {0,     12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                    2.201, 2.179,  2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086, 2.080,
                                    2.074, 2.069,  2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    if (degrees >= 1 && degrees <= 30) return kT[degrees];
    return 1.96;
}

// The figures derived from one run's SimulateStats. Returns and deviations are shares of the bet,
// percentiles are bet multiples, and the largest wins stay in points. The defaults are what a run
// without spins reports.
struct Report {
    double rtp = 0, sd = 0, volatility = 0;
    double ciLow = 0, ciHigh = 0;
    std::string ciMethod;
    double hitRate = 0;
    std::vector<std::uint64_t> buckets;
    std::vector<double> percentiles;  // winning spins, in bet multiples
    std::int64_t largestSpin = 0;
    std::uint64_t largestSpinCount = 0;
    std::int64_t largestWin = 0;
    std::uint64_t largestWinCount = 0;
    std::uint64_t sequences = 0;
    std::vector<double> sequencePercentiles;  // win sequences, in bet multiples
    double lagMean = 0;
    std::int64_t lagMedian = 0, lag99 = 0, lagMax = 0;
    double unpaidMean = 0;
    double entriesPerSpin = 0;
    double scheduledRtp = 0;  // the scheduled points alone, per bet
    double secondsPerSpin = 0;  // of play, on average
    double spinsPerHour = 0;
    std::vector<std::string> warnings;
    // Played as sessions: the spread of one session, and where the mean of `meanOf` sessions
    // falls at 95 % (the return as a share of the stake, spins an hour).
    struct Sessions {
        std::int64_t count = 0;
        int meanOf = 0;
        double returnSd = 0, returnLow = 0, returnHigh = 0;
        double spinsPerHourSd = 0, spinsPerHourLow = 0, spinsPerHourHigh = 0;
    } sessions;
};

// Nearest-rank percentile over a map from value to count; it needs a map sorted by key, and total
// must be the sum of the counts. With 100 counted 4 times and 500 once, p50 has rank ceil(2.5) = 3
// and gives 100, while p90 has rank 5 and gives 500. The rank is at least 1, and if the counts
// fall short of it the largest value is returned.
template <typename Map>
std::int64_t MapPercentile(const Map& m, std::uint64_t total, double p) {
    if (total == 0) return 0;
    const auto rank = static_cast<std::uint64_t>(std::ceil(p / 100.0 * static_cast<double>(total)));
    std::uint64_t seen = 0;
    for (auto [v, n] : m) {
        seen += n;
        if (seen >= std::max<std::uint64_t>(rank, 1)) return v;
    }
    return m.empty() ? 0 : m.rbegin()->first;
}

// Turns raw counts into the report: first the return with its interval, then the win, sequence and
// lag distributions, then the averages per spin. Up to three methods can supply the interval, and
// the one by sessions replaces the others when there are two or more sessions. Without spins it
// returns early, since nearly every figure divides by them, and the buckets and percentiles stay
// empty.
Report Analyse(const SimulateStats& st, int bet, int meanOf = 0) {
    Report r;
    const double n = static_cast<double>(st.spins);
    const double b = bet;
    if (st.spins == 0) return r;
    r.rtp = static_cast<double>(st.paid) / (n * b);
    // The variance is the mean of the squares less the square of the mean. The squares are divided
    // in long double because they grow large, and a result that rounding pushes below zero is
    // raised to 0 before the root.
    const long double meanSq = st.PaidSquares() / static_cast<long double>(n) / (static_cast<long double>(b) * b);
    r.sd = std::sqrt(std::max(0.0, static_cast<double>(meanSq) - r.rtp * r.rtp));
    // 1.645 is the two-sided 90% point of the normal distribution, which is the
    // volatility_confidence that ToJson reports beside this figure.
    r.volatility = 1.645 * r.sd;
    // Spins of one schedule are not independent (its wins are balanced, a sequence pays
    // over many spins), so the interval comes from the spread of batch means when there are
    // enough batches.
    const auto m = static_cast<std::int64_t>(st.batchPaid.size());
    // With fewer than 10 batches the spread between them is itself too uncertain, so the interval
    // falls back to treating the spins as independent.
    if (m >= 10) {
        double sum = 0, sq = 0;
        for (std::int64_t v : st.batchPaid) {
            const double x = static_cast<double>(v) / (static_cast<double>(Simulator::BATCH_SPINS) * b);
            sum += x;
            sq += x * x;
        }
        const double mean = sum / static_cast<double>(m);
        // The sample variance divides by m - 1 because the mean comes from the same batches.
        const double var = std::max(0.0, (sq - static_cast<double>(m) * mean * mean) / static_cast<double>(m - 1));
        // The half width is the t value times the standard error of the batch means. Ten batches
        // whose returns have a deviation of 0.02 give 2.262 * 0.02 / sqrt(10), about 0.0143 on
        // either side of the return.
        const double half = TQuantile(m - 1) * std::sqrt(var / static_cast<double>(m));
        r.ciLow = r.rtp - half;
        r.ciHigh = r.rtp + half;
        r.ciMethod = "batch means over " + std::to_string(m) + " batches of " + std::to_string(Simulator::BATCH_SPINS) + " spins";
    } else {
        // The normal approximation for independent spins: a deviation of 5 bets over 1000000 spins
        // gives 1.96 * 5 / 1000, or 0.0098.
        const double half = 1.96 * r.sd / std::sqrt(n);
        r.ciLow = r.rtp - half;
        r.ciHigh = r.rtp + half;
        r.ciMethod = "independent spins (too few spins for batch means; likely too narrow)";
    }
    r.hitRate = static_cast<double>(st.winningSpins) / n;
    // Two sessions are the least that have a spread, as the divisor below is their count less one.
    // This replaces the interval set above.
    if (st.sessions.size() >= 2) {
        // Each session is a batch: sessions are independent machines, the spins inside one are
        // not. Sessions differ in spins, so the return is their ratio of paid to staked and its
        // spread that of paid less the return's share of each session's stake.
        const auto count = static_cast<std::int64_t>(st.sessions.size());
        const double md = static_cast<double>(count);
        const double staked = n * b / md;  // per session, on average
        double e2 = 0, hours = 0, x1 = 0, x2 = 0;
        for (const auto& s : st.sessions) {
            // What the session paid beyond its expected share. At a return of 0.95, a session of
            // 1000 spins at bet 100 that paid 97000 has e = 97000 - 95000 = 2000. Weighing by
            // stake this way keeps a short session from counting as much as a long one.
            const double e = static_cast<double>(s.paid) - r.rtp * static_cast<double>(s.spins) * b;
            e2 += e * e;
            const double h = static_cast<double>(s.playTicks) / static_cast<double>(Simulator::TICKS_PER_SECOND) / 3600.0;
            hours += h;
            // A session without play time counts as a pace of 0 instead of dividing by zero.
            const double x = h > 0 ? static_cast<double>(s.spins) / h : 0.0;
            x1 += x;
            x2 += x * x;
        }
        // The deviation is found in points and then divided by the average stake of a session,
        // which makes it a share like the return.
        const double sd = std::sqrt(e2 / (md - 1)) / staked;
        const double half = TQuantile(count - 1) * sd / std::sqrt(md);
        r.ciLow = r.rtp - half;
        r.ciHigh = r.rtp + half;
        r.ciMethod = "batch means over " + std::to_string(count) + " sessions, one batch a session";
        Report::Sessions& s = r.sessions;
        s.count = count;
        s.meanOf = std::max(1, meanOf);
        // The mean of k sessions varies less than one session by the square root of k. With a
        // deviation of 0.10 and 20 sessions the range is 1.96 * 0.10 / 4.47, about 0.044 either
        // way.
        const double k = std::sqrt(static_cast<double>(s.meanOf));
        s.returnSd = sd;
        s.returnLow = r.rtp - 1.96 * sd / k;
        s.returnHigh = r.rtp + 1.96 * sd / k;
        // The centre is all spins over all hours, so longer sessions weigh more; only the spread
        // is taken from the paces of the single sessions.
        const double pace = hours > 0 ? n / hours : 0.0;
        s.spinsPerHourSd = std::sqrt(std::max(0.0, (x2 - x1 * x1 / md) / (md - 1)));
        s.spinsPerHourLow = pace - 1.96 * s.spinsPerHourSd / k;
        s.spinsPerHourHigh = pace + 1.96 * s.spinsPerHourSd / k;
    }

    r.buckets.assign(std::size(kEdges) + 1, 0);
    // Merges the dense histogram of smaller wins with the sparse map of those above it into one
    // ordered map. Index 0 is skipped because it counts the spins that paid nothing.
    std::map<std::int64_t, std::uint64_t> wins;
    for (std::size_t v = 1; v < st.histogram.size(); ++v)
        if (st.histogram[v] > 0) wins[static_cast<std::int64_t>(v)] = st.histogram[v];
    for (auto [v, c] : st.above) wins[v] += c;
    for (auto [v, c] : wins) {
        // A win equal to an edge belongs to the bucket above it: 500 points at bet 100 is 5 bets,
        // which reaches the edges 1, 2 and 5 and lands in bucket 3, "[5, 10)".
        const double x = static_cast<double>(v) / b;
        std::size_t i = 0;
        while (i < std::size(kEdges) && x >= kEdges[i]) ++i;
        r.buckets[i] += c;
    }
    for (double p : kPercentiles)
        r.percentiles.push_back(static_cast<double>(MapPercentile(wins, static_cast<std::uint64_t>(st.winningSpins), p)) / b);
    // The map is sorted, so its last key is the largest win and the count there tells how often it
    // came.
    if (!wins.empty()) {
        r.largestSpin = wins.rbegin()->first;
        r.largestSpinCount = wins.rbegin()->second;
    }
    // The sequences are totalled before the percentiles, because MapPercentile derives its rank
    // from that total.
    for (auto [v, c] : st.sequences) r.sequences += c;
    for (double p : kPercentiles) r.sequencePercentiles.push_back(static_cast<double>(MapPercentile(st.sequences, r.sequences, p)) / b);
    if (!st.sequences.empty()) {
        r.largestWin = st.sequences.rbegin()->first;
        r.largestWinCount = st.sequences.rbegin()->second;
    }
    // The mean weighs each lag by how often it occurred. Without any lags all four figures stay 0,
    // which also keeps the last-key look-up off an empty map.
    std::uint64_t lagCount = 0;
    double lagSum = 0;
    for (auto [v, c] : st.lags) {
        lagCount += c;
        lagSum += static_cast<double>(v) * static_cast<double>(c);
    }
    if (lagCount > 0) {
        r.lagMean = lagSum / static_cast<double>(lagCount);
        r.lagMedian = MapPercentile(st.lags, lagCount, 50);
        r.lag99 = MapPercentile(st.lags, lagCount, 99);
        r.lagMax = st.lags.rbegin()->first;
    }
    r.unpaidMean = static_cast<double>(st.unpaidSpinSum) / n;
    r.entriesPerSpin = static_cast<double>(st.entriesTaken) / n;
    r.scheduledRtp = static_cast<double>(st.scheduled) / (n * b);
    r.secondsPerSpin = static_cast<double>(st.playTicks) / static_cast<double>(Simulator::TICKS_PER_SECOND) / n;
    r.spinsPerHour = r.secondsPerSpin > 0 ? 3600.0 / r.secondsPerSpin : 0.0;
    // Only a return above the whole stake is flagged, and for every bet; the 50 bet gets the
    // reason added.
    if (r.rtp > 1.0) {
        char line[200];
        std::snprintf(line, sizeof line, "the %d bet returns %.1f%% of what the player stakes, more than the stake itself", bet,
                      100.0 * r.rtp);
        std::string w = line;
        // The 50 bet halves only wins of 5000 points or more: the smaller wins are paid whole
        // for half the stake. That is the game's design, and the designer should see it.
        if (bet == 50) w += " (by design: at the 50 bet only wins of 5000 points or more are halved)";
        r.warnings.push_back(w);
    }
    return r;
}

}  // namespace

// Runs one simulation per bet, each on its own asynchronous task, and returns the results in the
// order of BETS whichever finishes first. The tasks hold the table by reference, which works
// because every future is waited for before this function returns.
std::vector<BetReturn> EveryBetInGameTime(const ProbManage::ProbInfo& table, std::int64_t spins, std::uint64_t seed,
                                          int threads) {
    // The four bets side by side, the threads shared out among them: a short run has too few
    // streams to keep every thread busy on one bet. Threads do not change a result.
    const int each = std::max(1, threads / static_cast<int>(std::size(BETS)));
    std::vector<std::future<BetReturn>> runs;
    for (const int bet : BETS) {
        runs.push_back(std::async(std::launch::async, [&table, spins, seed, each, bet] {
            SimulateConfig config;
            config.table = table;
            config.bet = bet;
            config.spins = spins;
            config.seed = seed;
            config.threads = each;
            config.gameTime = true;
            // No progress counter is passed, so these runs do not move the figure the caller
            // displays.
            const SimulateStats st = Simulator(config).Run(nullptr);
            const Report r = Analyse(st, bet);
            return BetReturn{bet, st.spins, r.rtp, r.ciLow, r.ciHigh, r.spinsPerHour, r.hitRate};
        }));
    }
    std::vector<BetReturn> out;
    // Calling get waits for the task and rethrows an exception raised in it, so a failed bet ends
    // the whole comparison.
    for (auto& run : runs) out.push_back(run.get());
    return out;
}

namespace {

// The shown argument marks the row of the bet the main run used; 0 matches no bet and marks none.
// The remark about paying more than it takes looks at the upper end of the interval, so it can
// appear beside a return below 100%.
void PrintEveryBet(std::ostream& out, const std::vector<BetReturn>& bets, int target, int shown) {
    char line[200];
    std::snprintf(line, sizeof line, "\nevery bet in game time (%lld spins each; the schedule's target is %d per entry)\n",
                  static_cast<long long>(bets.empty() ? 0 : bets.front().spins), target);
    out << line;
    for (const BetReturn& b : bets) {
        std::snprintf(line, sizeof line, "  bet %3d  %8.4f%%   95%% interval %.4f%% .. %.4f%%   %5.0f spins an hour%s%s\n", b.bet,
                      100 * b.rtp, 100 * b.ciLow, 100 * b.ciHigh, b.spinsPerHour, b.ciHigh >= 1.0 ? "   may pay more than it takes" : "",
                      b.bet == shown ? "   (this run)" : "");
        out << line;
    }
}

// Builds the command line that repeats the run. Doubles are written with 17 significant digits,
// enough to read back the identical value; fewer could change the pace and with it the result. It
// relies on Simulate having filled in the seed and threads.
std::string Command(const SimulateOptions& o) {
    std::string c = "coral-prob simulate " + Quote(o.file) + " --table " + std::to_string(o.table) + " --bet " + std::to_string(o.bet) +
                    " --spins " + std::to_string(o.spins) + " --seed " + std::to_string(o.seed) + " --threads " +
                    std::to_string(o.threads);
    char buf[48];
    // Only one of the two forms is written, because the parser refuses --seconds-per-spin together
    // with --game.
    if (o.game)
        std::snprintf(buf, sizeof buf, " --game --fps %.17g", o.fps);
    else
        std::snprintf(buf, sizeof buf, " --seconds-per-spin %.17g", o.secondsPerSpin);
    c += buf;
    if (o.game && o.sessionSeconds > 0) {
        char session[96];
        std::snprintf(session, sizeof session, " --session-seconds %.17g --mean-of-sessions %d", o.sessionSeconds, o.meanOf);
        c += session;
    }
    return c;
}

// Lays out the report as one ordered object. Counts are taken straight from the statistics and
// derived figures from Analyse, so nothing is measured here.
Json ToJson(const SimulateOptions& o, const SimulateStats& st, const Report& r, const std::string& checksum, double seconds) {
    Json j;
    j["table"] = o.table;
    j["bet"] = o.bet;
    j["spins"] = st.spins;
    j["time"] = o.game ? "game" : "fixed";
    j["seconds_per_spin"] = o.game ? r.secondsPerSpin : o.secondsPerSpin;
    j["spins_per_hour"] = r.spinsPerHour;
    j["return"] = {{"per_bet", r.rtp},
                   {"ci95_low", r.ciLow},
                   {"ci95_high", r.ciHigh},
                   {"ci_method", r.ciMethod},
                   {"paid", st.paid},
                   {"staked", st.spins * o.bet},
                   {"scheduled_per_bet", r.scheduledRtp},
                   {"scheduled", st.scheduled},
                   {"extra", st.paid - st.scheduled},
                   {"extras", {{"big_extra_lines", st.extraBigLines},
                               {"teaser", st.extraTeaser},
                               {"first_stop", st.extraFirstStop},
                               {"other", st.extraOther}}},
                   {"paid_later", st.paidLater}};
    j["warnings"] = r.warnings;
    if (o.game) {
        const auto& c = st.celebrations;
        j["shows"] = {{"celebrations", {{"joker", c[0]}, {"bar", c[1]}, {"seven", c[2]}, {"star", c[3]}, {"target", c[4]}}},
                      {"thunder_respins", st.thunderRespins},
                      {"submarine_respins", st.submarineRespins}};
    }
    j["hit_frequency"] = r.hitRate;
    j["sd_per_spin"] = r.sd;
    j["volatility_index"] = r.volatility;
    j["volatility_confidence"] = 0.90;
    Json buckets = Json::array();
    // Spins without a win get an entry of their own, since the first bucket starts above 0.
    buckets.push_back({{"bet_multiple", "0"}, {"spins", st.histogram[0]}});
    for (std::size_t i = 0; i < r.buckets.size(); ++i) buckets.push_back({{"bet_multiple", BucketLabel(i)}, {"spins", r.buckets[i]}});
    j["win_distribution"] = buckets;
    Json pct = Json::object();
    for (std::size_t i = 0; i < std::size(kPercentiles); ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "p%g", kPercentiles[i]);
        pct[key] = r.percentiles[i];
    }
    j["winning_spin_percentiles"] = pct;
    j["largest_spin"] = {{"points", r.largestSpin}, {"bet_multiple", static_cast<double>(r.largestSpin) / o.bet}, {"times", r.largestSpinCount}};
    // The percentiles of whole win sequences, keyed like those of single spins; an empty list is
    // written as zeros so that the keys are present either way.
    Json seqPct = Json::object();
    for (std::size_t i = 0; i < std::size(kPercentiles); ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "p%g", kPercentiles[i]);
        seqPct[key] = r.sequencePercentiles.empty() ? 0.0 : r.sequencePercentiles[i];
    }
    j["win_sequences"] = {{"count", r.sequences},
                          {"surprise", st.surpriseWins},
                          {"largest_points", r.largestWin},
                          {"largest_bet_multiple", static_cast<double>(r.largestWin) / o.bet},
                          {"largest_times", r.largestWinCount},
                          {"percentiles_bet_multiple", seqPct}};
    j["longest_losing_streak"] = st.longestLosing;
    j["exposure"] = {{"peak_unpaid", st.peakUnpaid}, {"mean_unpaid", r.unpaidMean}};
    j["payout_lag_spins"] = {{"mean", r.lagMean}, {"median", r.lagMedian}, {"p99", r.lag99}, {"max", r.lagMax}};
    j["schedule"] = {{"builds", st.scheduleBuilds}, {"entries_taken", st.entriesTaken}, {"entries_per_spin", r.entriesPerSpin}};
    // Analyse fills the sessions in only when there are at least two, so the key is absent for
    // ordinary runs and for a single session.
    if (r.sessions.count > 0) {
        const auto& s = r.sessions;
        j["sessions"] = {{"count", s.count},
                         {"seconds", o.sessionSeconds},
                         {"return_sd", s.returnSd},
                         {"spins_per_hour_sd", s.spinsPerHourSd},
                         {"mean_of", s.meanOf},
                         {"mean_return_95_low", s.returnLow},
                         {"mean_return_95_high", s.returnHigh},
                         {"mean_spins_per_hour_95_low", s.spinsPerHourLow},
                         {"mean_spins_per_hour_95_high", s.spinsPerHourHigh}};
    }
    // What is needed to repeat the run. In a run without session figures the stream count is the
    // spins divided by the stream length, rounded up: were a stream 1000 spins long, 2500 spins
    // would make 3 streams.
    j["reproduce"] = {{"seed", o.seed},
                      {"table_checksum", checksum},
                      {"version", CORAL_VERSION},
                      {"streams", r.sessions.count > 0 ? r.sessions.count
                                                       : (st.spins + Simulator::STREAM_SPINS - 1) / Simulator::STREAM_SPINS},
                      {"stream_spins", Simulator::STREAM_SPINS},
                      {"command", Command(o)}};
    j["elapsed_seconds"] = seconds;
    return j;
}

void PrintText(std::ostream& out, const SimulateOptions& o, const SimulateStats& st, const Report& r, const std::string& checksum,
               double seconds) {
    char line[256];
    // Formats into the shared buffer; snprintf cuts anything past 255 characters. The arguments
    // are passed through unchecked, so each must match its conversion, which is why 64-bit counts
    // are cast to long long or unsigned long long.
    auto say = [&](const char* fmt, auto... args) {
        std::snprintf(line, sizeof line, fmt, args...);
        out << line;
    };
    if (o.game)
        say("table %d, bet %d, %lld spins in game time (%.2f s of play per spin on average, %.0f spins an hour)\n\n", o.table,
            o.bet, static_cast<long long>(st.spins), r.secondsPerSpin, r.spinsPerHour);
    else
        say("table %d, bet %d, %lld spins at %.2f s of play per spin\n\n", o.table, o.bet, static_cast<long long>(st.spins),
            o.secondsPerSpin);
    say("return per bet      %8.4f%%   95%% interval %.4f%% .. %.4f%%\n", 100 * r.rtp, 100 * r.ciLow, 100 * r.ciHigh);
    say("                    (%s)\n", r.ciMethod.c_str());
    if (r.sessions.count > 0) {
        const auto& s = r.sessions;
        say("sessions            %lld of %.0f s, each a machine switched on: a session returns %.2f%% +- %.2f%%, plays %.1f +- %.1f spins an hour\n",
            static_cast<long long>(s.count), o.sessionSeconds, 100 * r.rtp, 100 * s.returnSd, r.spinsPerHour, s.spinsPerHourSd);
        say("  the mean of %d    95%% within %.2f%% .. %.2f%%, %.1f .. %.1f spins an hour\n", s.meanOf, 100 * s.returnLow,
            100 * s.returnHigh, s.spinsPerHourLow, s.spinsPerHourHigh);
    }
    // The stake is the divisor of the share beyond the schedule, so the spins are taken as at
    // least 1.
    const double staked = static_cast<double>(std::max<std::int64_t>(1, st.spins)) * o.bet;
    say("  scheduled         %8.4f%%   %lld points\n", 100 * r.scheduledRtp, static_cast<long long>(st.scheduled));
    say("  beyond it         %8.4f%%   big hands' other lines %lld, teasers %lld, thunder first stops %lld, other %lld\n",
        100.0 * static_cast<double>(st.paid - st.scheduled) / staked, static_cast<long long>(st.extraBigLines),
        static_cast<long long>(st.extraTeaser), static_cast<long long>(st.extraFirstStop), static_cast<long long>(st.extraOther));
    if (st.paidLater > 0)
        say("  paid later        %lld points of payout pieces the reels could not show at first\n", static_cast<long long>(st.paidLater));
    for (const auto& w : r.warnings) out << "warning: " << w << "\n";
    say("hit frequency       %8.4f%%   (1 spin in %.2f pays)\n", 100 * r.hitRate, r.hitRate > 0 ? 1 / r.hitRate : 0.0);
    say("sd per spin         %8.3f bets; volatility index %.3f (90%%)\n", r.sd, r.volatility);
    say("longest losing run  %8lld spins\n", static_cast<long long>(st.longestLosing));
    say("largest spin        %8lld points (%.1f bets), %llu times\n", static_cast<long long>(r.largestSpin),
        static_cast<double>(r.largestSpin) / o.bet, static_cast<unsigned long long>(r.largestSpinCount));
    say("\nwins per spin, in bets        spins        share\n");
    say("  %-24s %12llu  %10.6f%%\n", "0 (no win)", static_cast<unsigned long long>(st.histogram[0]),
        100.0 * static_cast<double>(st.histogram[0]) / static_cast<double>(std::max<std::int64_t>(1, st.spins)));
    for (std::size_t i = 0; i < r.buckets.size(); ++i)
        say("  %-24s %12llu  %10.6f%%\n", BucketLabel(i).c_str(), static_cast<unsigned long long>(r.buckets[i]),
            100.0 * static_cast<double>(r.buckets[i]) / static_cast<double>(std::max<std::int64_t>(1, st.spins)));
    say("winning spins, percentiles:  p50 %.2f  p90 %.2f  p99 %.2f  p99.9 %.2f bets\n", r.percentiles[0], r.percentiles[1],
        r.percentiles[2], r.percentiles[3]);
    say("\nbig wins (paid over many spins): %llu, %lld of them surprise wins\n", static_cast<unsigned long long>(r.sequences),
        static_cast<long long>(st.surpriseWins));
    // Without sequences the largest win, the percentiles and the lags would all be zeros, so the
    // block is left out.
    if (r.sequences > 0) {
        say("  largest            %lld points (%.0f bets), %llu times\n", static_cast<long long>(r.largestWin),
            static_cast<double>(r.largestWin) / o.bet, static_cast<unsigned long long>(r.largestWinCount));
        say("  percentiles        p50 %.0f  p90 %.0f  p99 %.0f  p99.9 %.0f bets\n", r.sequencePercentiles[0], r.sequencePercentiles[1],
            r.sequencePercentiles[2], r.sequencePercentiles[3]);
        // The longest lag is also given in seconds: spins times the average length of a spin,
        // which is measured in game time and set by the option otherwise.
        say("  drawn to paid      mean %.1f spins, median %lld, p99 %lld, longest %lld (%.0f s of play)\n", r.lagMean,
            static_cast<long long>(r.lagMedian), static_cast<long long>(r.lag99), static_cast<long long>(r.lagMax),
            static_cast<double>(r.lagMax) * (o.game ? r.secondsPerSpin : o.secondsPerSpin));
    }
    say("exposure            peak unpaid %lld points, %.1f on average per spin\n", static_cast<long long>(st.peakUnpaid), r.unpaidMean);
    say("schedule            %.4f entries per spin, %lld builds\n", r.entriesPerSpin, static_cast<long long>(st.scheduleBuilds));
    say("\nseed %llu, table %s, coral-prob %s, %.2f s\n", static_cast<unsigned long long>(o.seed), checksum.c_str(), CORAL_VERSION, seconds);
    out << Command(o) << "\n";
}

// Carries out the command from reading the table to printing the report. The options come by value
// because the seed, threads and pace are settled here and then reported. Warnings and progress go
// to err, so that out holds only the report and its JSON can be piped.
void Simulate(SimulateOptions o, ToolStreams io) {
    TableSet set = TableSource::ReadAny(o.file);
    if (o.table < 0 || o.table >= static_cast<int>(set.tables.size()))
        throw ToolError(o.file + " has " + std::to_string(set.tables.size()) + " tables; --table " + std::to_string(o.table) +
                            " is not one of them",
                        2);
    const auto& table = set.tables[static_cast<std::size_t>(o.table)].info;
    // Problems found in the table are only warned about; the run goes on, so a designer can still
    // measure a faulty table.
    for (const auto& p : TableCheck::Check(table))
        io.err << "warning: " << o.file << ": " << TableSource::TableLabel(set, static_cast<std::size_t>(o.table)) << ": " << p.message
               << "\n";
    // random_device yields 32 bits at a time, so one draw fills the upper half of the seed and a
    // second the lower half.
    if (!o.seedGiven) o.seed = (std::uint64_t{std::random_device{}()} << 32U) ^ std::random_device{}();
    // hardware_concurrency may return 0 when the number is unknown, hence at least 1.
    if (o.threads <= 0) o.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

    SimulateConfig config;
    config.table = table;
    config.bet = o.bet;
    config.spins = o.spins;
    config.seed = o.seed;
    config.threads = o.threads;
    config.secondsPerSpin = o.secondsPerSpin;
    config.gameTime = o.game;
    config.fps = o.fps;
    config.sessionSeconds = o.game ? o.sessionSeconds : 0;
    Simulator sim(config);
    o.secondsPerSpin = sim.Config().secondsPerSpin;  // what was played, to the tick

    // Shared by the simulation, which counts its spins here, and the progress thread, which only
    // reads the number; being atomic, it needs no lock.
    std::atomic<std::int64_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    bool over = false;
    const auto start = std::chrono::steady_clock::now();
    // Shows progress while the main thread runs the simulation. The first line appears after a
    // full second, so a short run prints none, and later ones follow every half second. The
    // carriage return makes each overwrite the one before, and the newline at the end frees the
    // line for what comes next.
    std::thread progress([&] {
        std::unique_lock lock(mutex);
        bool shown = false;
        // The wait gives up the mutex while it sleeps and returns true as soon as over is set, so
        // the thread ends at once and not at the next tick.
        while (!finished.wait_for(lock, std::chrono::milliseconds(shown ? 500 : 1000), [&] { return over; })) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto d = done.load();
            char buf[160];
            // The count is capped at the spins asked for, so the display cannot pass 100%; the
            // speed uses the uncapped count.
            std::snprintf(buf, sizeof buf, "\rsimulate: %5.1f%%  %lld of %lld spins, %.0fM spins/s   ",
                          100.0 * static_cast<double>(std::min(d, o.spins)) / static_cast<double>(o.spins), static_cast<long long>(std::min(d, o.spins)),
                          static_cast<long long>(o.spins), static_cast<double>(d) / elapsed / 1e6);
            io.err << buf << std::flush;
            shown = true;
        }
        if (shown) io.err << "\n";
    });
    SimulateStats st;
    // The progress thread must be joined on the failing path too: destroying a std::thread that is
    // still joinable calls std::terminate, and the error would never reach RunProbTool.
    try {
        st = sim.Run(&done);
    } catch (...) {
        {
            std::lock_guard lock(mutex);
            over = true;
        }
        finished.notify_all();
        progress.join();
        throw;
    }
    {
        // The flag is set under the mutex so that the change cannot fall between the thread's test
        // of it and its going to sleep, where the notification would be missed.
        std::lock_guard lock(mutex);
        over = true;
    }
    finished.notify_all();
    progress.join();
    // Taken before the comparison runs and the plot, so the reported time is that of the main
    // simulation alone.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const Report r = Analyse(st, o.bet, o.meanOf);
    const std::string checksum = TableSource::TableChecksum(table);
    // What the other bets return in game time: the schedule is spent by play time, so each
    // bet returns what its spins' lengths make of the same schedule.
    const std::int64_t everySpins = o.everyBetSpins < 0 ? std::min(o.spins, EVERY_BET_SPINS) : o.everyBetSpins;
    std::vector<BetReturn> every;
    // The comparison reuses the seed of the main run, so repeating the command repeats these
    // figures as well.
    if (everySpins > 0) every = EveryBetInGameTime(table, everySpins, o.seed, o.threads);
    // The plot has two panels: the first schedule of the run, and a bar for the spins without a
    // win followed by one for each bucket.
    if (!o.plot.empty()) {
        std::vector<PlotBar> bars;
        bars.push_back({"0", static_cast<double>(st.histogram[0])});
        for (std::size_t i = 0; i < r.buckets.size(); ++i) bars.push_back({BucketLabel(i), static_cast<double>(r.buckets[i])});
        const std::string label = TableSource::TableLabel(set, static_cast<std::size_t>(o.table));
        SvgPlot::Write(o.plot, SvgPlot::Page({SvgPlot::SchedulePanel(sim.FirstSchedule(), table, label + ": the first schedule"),
                                              SvgPlot::BarsPanel(bars, label + ": spins by win, bet " + std::to_string(o.bet) + ", " +
                                                                           std::to_string(st.spins) + " spins",
                                                                 "win of the spin in bets (spins, logarithmic)")}));
    }
    if (o.json) {
        Json j = ToJson(o, st, r, checksum, seconds);
        // The key is left out altogether when the comparison was turned off with 0 spins.
        if (!every.empty()) j["every_bet_game_time"] = BetReturnsToJson(every);
        io.out << j.dump() << "\n";
    } else {
        PrintText(io.out, o, st, r, checksum, seconds);
        // Only a game-time run has its own bet marked in the table; at a fixed pace the run is not
        // the same measurement as the row for its bet, so 0 is passed.
        if (!every.empty()) PrintEveryBet(io.out, every, table.m_nForceProb, o.game ? o.bet : 0);
    }
}

}  // namespace

// Binds the options to a shared object that the callback keeps alive, because parsing happens
// after this function has returned. Ranges and combinations are checked by the parser, so Simulate
// can rely on a positive number of spins and one of the four bets.
void AddSimulateCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("simulate", "Play a table on the real engine and measure what it pays, and how");
    auto o = std::make_shared<SimulateOptions>();
    cmd->add_option("FILE", o->file, "A prob.sci, or a .json source")->required();
    cmd->add_option("--table", o->table, "Table index, from 0")->required();
    cmd->add_option("--bet", o->bet, "Bet per spin")->required()->check(CLI::IsMember({50, 100, 200, 300}));
    cmd->add_option("--spins", o->spins, "Spins to play")->required()->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
    // The option handle is kept so that the callback can tell a seed of 0 typed by the user from
    // no seed at all.
    auto* seed = cmd->add_option("--seed", o->seed, "Seed of the random streams (default: drawn, and reported)");
    cmd->add_option("--threads", o->threads, "Threads (default: every core); the result does not depend on it")
        ->check(CLI::Range(1, 1024));
    auto* pace = cmd->add_option("--seconds-per-spin", o->secondsPerSpin, "Seconds of play time one spin takes")
                     ->check(CLI::Range(0.01, 3600.0));
    // Excluding the fixed pace here means that a spin's length has a single source.
    auto* game = cmd->add_flag("--game", o->game,
                               "Each spin lasts what the game takes over its outcome (reels, count-up, celebrations, re-spins)")
                     ->excludes(pace);
    cmd->add_option("--fps", o->fps, "Frame rate of the game time (with --game)")->check(CLI::Range(1.0, 1000.0));
    cmd->add_option("--plot", o->plot, "Also draw the first schedule and the win distribution into this SVG file");
    cmd->add_flag("--json", o->json, "Print JSON instead of text");
    cmd->add_option("--session-seconds", o->sessionSeconds,
                    "With --game: play whole sessions of this many seconds, each on a machine just switched on (a new "
                    "schedule, as the game builds at every start), until --spins; the interval is then by sessions")
        ->check(CLI::Range(1.0, 1e9))
        ->needs(game);
    cmd->add_option("--mean-of-sessions", o->meanOf,
                    "With --session-seconds: also state where the mean of this many sessions falls at 95% (default 20)")
        ->check(CLI::Range(1, 1000000));
    // The checks apply only to values the user types, so the default of -1 passes although it is
    // outside the range, and it can stand for an option not given.
    cmd->add_option("--every-bet-spins", o->everyBetSpins,
                    "Spins of each bet's game-time run shown beside the result (default: as many as --spins, at most "
                    "10000000; 0: none)")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 40));
    // Works on a copy, so what Simulate fills in does not alter the options bound to the parser.
    cmd->callback([o, io, seed] {
        SimulateOptions run = *o;
        run.seedGiven = seed->count() > 0;
        Simulate(run, io);
    });
}

}  // namespace coral
