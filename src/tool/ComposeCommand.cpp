// coral-prob compose: walks a table's schedule the way the machine plays it and composes the
// reel layout of every spin, to show that each outcome is shown with exactly its points (and
// which ones are not, and why), and how long the composition takes inside the spin's frame.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "prob/ProbManage.h"
#include "reels/ReelCompose.h"
#include "rules/Define.h"
#include "tool/ProbTool.h"
#include "tool/Simulator.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

// The file, table and spins are required on the command line; the others keep these defaults when
// not given.
struct ComposeOptions {
    std::string file;
    int table = 0;
    std::int64_t spins = 0;
    int bet = 100;
    std::uint64_t seed = 0;
    // Kept apart from the seed because 0 is a valid seed and can't mean "not given".
    bool seeded = false;
    double secondsPerSpin = Simulator::AVERAGE_SPIN_SECONDS;
    bool plain = false;
    bool json = false;
};

// The reasons a spin can pay other than its scheduled points, all of them the composer's own.
constexpr const char* BIG_EXTRA_LINE = "big_extra_line";    // a big hand's layout also pays another line
// These strings are both the keys of the mismatch map and the names in the JSON report, so
// renaming one changes the output format.
constexpr const char* TEASER = "teaser";                    // the teaser layout's 100 points on a blank
constexpr const char* TEASER_GAVE_UP = "teaser_gave_up";    // "try over2": an unpaid layout
constexpr const char* LOW_FALLBACK = "low_fallback";        // "try over": shown as a 100-point sea squirt
constexpr const char* POINT_FALLBACK = "point_fallback";    // "try over3": shown as a blank
// No known cause fits: either the layout, evaluated again, is worth something other than what was
// paid, or the payment differs from the expected points outside the cases above.
constexpr const char* UNEXPLAINED = "unexplained";

// Run fills this and the two printers only read it. Each spin lands once in paths and once in
// either exact or mismatches, so both groups add up to spins.
struct ComposeReport {
    std::uint64_t seed = 0;
    int table = 0;
    int bet = 0;
    std::int64_t spins = 0;
    double secondsPerSpin = 0;
    bool plain = false;
    double prepareMs = 0;

    std::map<std::string, std::int64_t> paths;  // big, low, point, teaser
    std::int64_t exact = 0;
    std::int64_t halved = 0;  // of the exact ones: the 50-bet half pay, as the engine asked
    std::map<std::string, std::int64_t> mismatches;
    // The scheduled sum is taken after the 50-bet halving and without pieces handed back to the
    // engine, so that it can be compared with the paid sum.
    std::int64_t scheduledPoints = 0, paidPoints = 0;

    // "Spins" counts the spins where the composer gave up at least once, "lines" adds up how often
    // it did.
    std::int64_t tryOverSpins = 0, tryOverLines = 0;
    std::int64_t tryOver2Spins = 0;
    std::int64_t tryOver3Spins = 0, tryOver3Lines = 0;
    std::int64_t paidLaterSpins = 0, paidLaterPoints = 0;  // pieces not shown, handed out again

    // "Asked" comes from the composer's trace, "set" from the reel index it really prepared; the
    // gap is the requests it could not meet.
    std::int64_t thunderAsked = 0, thunderSet = 0;
    std::int64_t submarineAsked = 0, submarineSet = 0;
    std::int64_t firstStopPays = 0, firstStopPoints = 0;  // thunder spins whose first stop already pays
    std::int64_t respinFaults = 0;  // first stops that give a re-spun reel's final symbol away

    double medianNs = 0, p99Ns = 0, maxNs = 0, meanNs = 0;
    // The same spin's time on its own thread's clock: the wall clock's worst cases on a busy
    // machine are the other programs' time slices, which the thread clock leaves out.
    double maxCpuNs = 0;
    // The largest attempt count in any one spin's trace.
    std::int64_t maxAttempts = 0;
    ProbManage::Allot slowest;  // the outcome of the slowest composition, as scheduled
    std::string slowestPath;
};

// The spin controller as far as the composer and the engine see it: the spin start's calls
// into the engine around each draw (day/night requests, previews), with every preview over by
// the next spin, and the background it would show. The previews' own timing is the scene's;
// the engine counts its lead-ins and pauses in spins, so the outcomes come as in the game.
class ToolHost : public ReelComposeHost {
public:
    ToolHost(ProbManage& engine, RandomSource& random) : m_Engine(engine), m_Random(random) {}
    // Changes only in AfterCompose, so a composition sees the background the previous spin ended
    // with.
    bool IsNight() const override { return m_bNightShown; }
    void OnButton(int type) override { (void)type; }
    int ProcRepeatPrev() override { return m_Engine.ProcRepeatPrev(); }
    float GetPlayTime() const override { return m_fPlayTime; }

    // Before the composition: the day/night request and the previews of this spin.
    void BeforeCompose(const ProbManage::Allot& allot) {
        // A snapshot, so the tests below compare the request with the background at the start of
        // this spin.
        m_bNight = m_bNightShown;
        // During an event or a forced night the engine isn't asked for a background change. A
        // pending fake preview is dropped here and turned into a random number of forced nights.
        if (m_Engine.m_bEvent || m_nForceNight != 0) {
            if (m_nFakePrev != -1) {
                m_nFakePrev = -1;
                m_nForceNight = m_Random.Range(2, 6);
            }
        } else {
            // 0 asks for day, 100 for night held by a counter of 10, -1 for no change, and any
            // other value for night.
            int c = m_Engine.ProcBGChange();
            if (c == 0) {
                m_bChangeBG = false;
            } else if (c == 100) {
                m_nForceNight = 10;
                m_bChangeBG = true;
            } else if (c != -1) {
                m_bChangeBG = true;
            }
        }
        // These checks come after the request and can overrule it. Closing a night also clears the
        // forced count, so that the next spin can ask the engine again unless an event is on.
        if (m_bNight) {
            if (m_Engine.IsSurpClose()) {
                m_bChangeBG = false;
                m_nForceNight = 0;
            }
        } else if (m_Engine.IsBingoClose()) {
            m_bChangeBG = true;
        }
        // Counts this spin too: a fresh 10 is already 9 when the composition starts. The count
        // stands still while a fake preview is pending.
        if (m_nFakePrev == -1 && m_nForceNight > 0) --m_nForceNight;

        // Every preview started at an earlier spin is over by now.
        int b = m_Engine.ProcPrev();
        // Keeps ProcPrev's own answer, because b may be replaced below and the last test must
        // still know whether ProcPrev chose a preview.
        m_nCurPrev = b;
        if (b == -1) {
            int c = m_Engine.GetBingoNight(0);
            // 1 asks for the opposite of the current background, while 100 and 101 ask for night
            // whatever it is now.
            if (c == 1) m_bChangeBG = !m_bNight;
            if (c == 100 || c == 101) m_bChangeBG = true;
            b = m_Engine.GetPrevInBingo();
        }
        if (b == Define::PREV_NIGHT) m_bChangeBG = true;
        // The outcome numbers fake previews from 1 with 0 for none, the host from 0 with -1 for
        // none: 3 is stored as 2.
        if (m_nCurPrev == -1 && allot.nFakePrev > 0) m_nFakePrev = allot.nFakePrev - 1;
    }

    // After it: the background the spin start switches to (seen from the next spin on).
    void AfterCompose(const ProbManage::Allot& allot) {
        if (allot.nType >= 1 && allot.nSurp == 1) m_bChangeBG = false;
        // The engine's forced night overrides what is shown but leaves m_bChangeBG alone, so the
        // earlier request applies again once the force ends.
        if (m_Engine.m_bForceNight) {
            m_bNightShown = true;
        } else {
            m_bNightShown = m_bChangeBG;
        }
    }

    float m_fPlayTime = 0;

private:
    ProbManage& m_Engine;
    RandomSource& m_Random;
    bool m_bNight = false, m_bNightShown = false, m_bChangeBG = false;
    // m_nForceNight counts the forced night spins left; -1 in the other two means no preview.
    int m_nForceNight = 0, m_nFakePrev = -1, m_nCurPrev = -1;
};

// Processor time of the calling thread in nanoseconds; only the difference of two readings is
// used. The seconds are widened before the multiplication so that it runs in 64 bits: 2 s and 5 ns
// give 2000000005.
std::int64_t ThreadNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// What the re-spin presentations rely on: the first stop differs from the final layout in
// exactly the re-spun reels, which differ from each other and show neither a big symbol nor
// their final symbol in the middle row until the re-spin.
bool RespinsHold(const ReelCompose& c) {
    // Slot 0 holds the thunder reel and slot 1 the submarine reel, with -1 for none. Both may be
    // -1, but they may not name the same reel.
    const int thunder = c.m_nChangeEventIndex[0], submarine = c.m_nChangeEventIndex[1];
    if (thunder != -1 && thunder == submarine) return false;
    for (int k = 0; k < Define::REEL_COUNT; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const bool event = k == thunder || k == submarine;
        // Checks both directions: a reel without an event has to match its final stop, and a reel
        // with one has to differ from it.
        if ((c.m_nPlayReel[uk] != c.m_nReelResult[uk]) != event) return false;
        if (!event) continue;
        // A stop position plus 1 is the middle row. Symbols up to REEL_SEVEN count as the big ones
        // here.
        const int temp = Define::GetReel(k, c.m_nPlayReel[uk] + 1);
        if (temp <= Define::REEL_SEVEN || temp == Define::GetReel(k, c.m_nReelResult[uk] + 1)) return false;
    }
    return true;
}

ComposeReport Run(const ComposeOptions& o) {
    if (o.bet != 50 && o.bet != 100 && o.bet != 200 && o.bet != 300)
        throw ToolError("--bet must be 50, 100, 200 or 300, not " + std::to_string(o.bet), 2);
    if (o.spins < 1) throw ToolError("--spins must be at least 1", 2);
    if (!(o.secondsPerSpin > 0.0) || !std::isfinite(o.secondsPerSpin))
        throw ToolError("--seconds-per-spin must be a positive number", 2);
    auto bytes = TableSource::ReadBytes(o.file);

    ComposeReport r;
    r.seed = o.seeded ? o.seed : Clock::Current().Ticks() * 0x9e3779b97f4a7c15ULL;
    r.table = o.table;
    r.bet = o.bet;
    r.spins = o.spins;
    r.secondsPerSpin = o.secondsPerSpin;
    r.plain = o.plain;

    RandomSource random(r.seed);
    ProbManage::Services services;
    services.random = &random;
    ProbManage engine(services);
    LittleEndianReader reader(bytes);
    std::string shortFile;
    try {
        engine.ReadFile(reader);
    } catch (const ShortFileError& e) {
        shortFile = DescribeShortFile(o.file, e.Offset(), bytes);
    }
    const int complete = engine.TableCount() - (engine.m_bTableComplete ? 0 : 1);
    if (o.table < 0 || o.table >= complete) {
        std::string what = "table " + std::to_string(o.table) + " is not in " + o.file + " (it holds " +
                           std::to_string(std::max(complete, 0)) + " complete tables)";
        if (!shortFile.empty()) what += "; " + shortFile;
        throw ToolError(what);
    }
    engine.m_Info.m_nFileIndex = o.table;
    engine.m_Info.m_nBet = o.bet;
    engine.Make();
    if (engine.ScheduleLength() == 0) throw ToolError("table " + std::to_string(o.table) + " builds an empty schedule");

    auto prepareBegin = std::chrono::steady_clock::now();
    ReelCompose::Prepare();
    r.prepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareBegin).count();

    ToolHost host(engine, random);
    ReelCompose compose(engine, host, random);
    compose.m_Search = o.plain ? ReelCompose::Search::PLAIN : ReelCompose::Search::FAST;
    LineEval check;
    std::vector<std::int64_t> times(static_cast<std::size_t>(o.spins));
    double totalNs = 0;

    for (std::int64_t spin = 0; spin < o.spins; ++spin) {
        host.m_fPlayTime = std::min(host.m_fPlayTime + static_cast<float>(o.secondsPerSpin), 50000.0F);
        int count = 0;
        ProbManage::Allot allot = engine.GetAllot(0, host.m_fPlayTime, count);
        host.m_fPlayTime -= 6.0F * static_cast<float>(count);
        const ProbManage::Allot scheduled = allot;
        const bool half = engine.m_bHalf;
        host.BeforeCompose(allot);

        const std::int64_t cpuBegin = ThreadNs();
        auto begin = std::chrono::steady_clock::now();
        compose.Compose(allot);
        auto end = std::chrono::steady_clock::now();
        r.maxCpuNs = std::max(r.maxCpuNs, static_cast<double>(ThreadNs() - cpuBegin));
        host.AfterCompose(allot);
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count();
        times[static_cast<std::size_t>(spin)] = ns;
        totalNs += static_cast<double>(ns);

        const auto& t = compose.m_stTrace;
        using Kind = ReelCompose::Trace::Kind;
        const char* path = t.kind == Kind::BIG ? "big" : t.kind == Kind::LOW ? "low" : t.kind == Kind::POINT ? "point" : "teaser";
        ++r.paths[path];
        if (static_cast<double>(ns) > r.maxNs) {
            r.maxNs = static_cast<double>(ns);
            r.slowest = scheduled;
            r.slowestPath = path;
        }
        r.maxAttempts = std::max(r.maxAttempts, t.nAttempts);

        const int paid = compose.m_nResultPoint;
        const int expected = (half && scheduled.nPoint >= 5000) ? scheduled.nPoint / 2 : scheduled.nPoint;
        // A payout piece the reels could not show goes back to the win, as the spin controller
        // gives it back, and is handed out again later: counted once, when it is.
        int returned = 0;
        if (scheduled.nType == 0 && paid < scheduled.nPoint) {
            const std::int32_t owedBefore = engine.m_Info.m_nBingoMoney;
            engine.ReturnBingoMoney(scheduled.nPoint - paid);
            returned = engine.m_Info.m_nBingoMoney - owedBefore;
            if (returned > 0) {
                ++r.paidLaterSpins;
                r.paidLaterPoints += returned;
            }
        }
        r.scheduledPoints += expected - returned;
        r.paidPoints += paid;
        const bool shownAsPaid = check.CalcPoint(compose.m_nReelResult, half) == paid;

        const char* reason = nullptr;
        if (t.nTryOver > 0) {
            reason = LOW_FALLBACK;
        } else if (t.nTryOver3 > 0) {
            reason = POINT_FALLBACK;
        } else if (t.nTryOver2 > 0) {
            reason = TEASER_GAVE_UP;
        } else if (!shownAsPaid) {
            reason = UNEXPLAINED;
        } else if (t.kind == Kind::REPEAT_PREV && paid != expected) {
            reason = TEASER;
        } else if (paid != expected) {
            reason = t.kind == Kind::BIG && paid > expected ? BIG_EXTRA_LINE : UNEXPLAINED;
        }
        if (reason == nullptr) {
            ++r.exact;
            if (expected != scheduled.nPoint) ++r.halved;
        } else {
            ++r.mismatches[reason];
        }

        if (t.nTryOver > 0) ++r.tryOverSpins;
        r.tryOverLines += t.nTryOver;
        if (t.nTryOver2 > 0) ++r.tryOver2Spins;
        if (t.nTryOver3 > 0) ++r.tryOver3Spins;
        r.tryOver3Lines += t.nTryOver3;

        r.thunderAsked += t.bThunderAsked;
        r.submarineAsked += t.bSubmarineAsked;
        r.thunderSet += compose.m_nChangeEventIndex[0] != -1;
        r.submarineSet += compose.m_nChangeEventIndex[1] != -1;
        if (!RespinsHold(compose)) ++r.respinFaults;
        if (compose.m_nChangeEventIndex[0] != -1) {
            int first = check.CalcPoint(compose.m_nPlayReel, half);
            if (first > 0) {
                ++r.firstStopPays;
                r.firstStopPoints += first;
            }
        }
        // The count-up empties the spin's points before the next spin starts.
        compose.m_nResultPoint = 0;
    }

    r.meanNs = totalNs / static_cast<double>(o.spins);
    auto at = [&](double q) {
        auto k = static_cast<std::size_t>(std::min<double>(q * static_cast<double>(times.size()), static_cast<double>(times.size() - 1)));
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(k), times.end());
        return static_cast<double>(times[k]);
    };
    r.medianNs = at(0.5);
    r.p99Ns = at(0.99);
    return r;
}

// Field names and their order are the output format; the ordered type keeps them as inserted.
nlohmann::ordered_json ToJson(const ComposeReport& r) {
    nlohmann::ordered_json j;
    j["table"] = r.table;
    j["seed"] = r.seed;
    j["bet"] = r.bet;
    j["spins"] = r.spins;
    j["seconds_per_spin"] = r.secondsPerSpin;
    j["search"] = r.plain ? "plain" : "fast";
    j["paths"] = r.paths;
    j["exact"] = r.exact;
    j["exact_halved"] = r.halved;
    std::int64_t all = 0;
    for (const auto& [k, v] : r.mismatches) all += v;
    j["mismatched"] = all;
    nlohmann::ordered_json m = nlohmann::ordered_json::object();
    // Goes through the fixed list instead of the map, so a reason that never occurred still
    // appears, as 0.
    for (const char* k : {BIG_EXTRA_LINE, TEASER, TEASER_GAVE_UP, LOW_FALLBACK, POINT_FALLBACK, UNEXPLAINED}) {
        auto it = r.mismatches.find(k);
        m[k] = it == r.mismatches.end() ? 0 : it->second;
    }
    j["mismatches"] = m;
    j["scheduled_points"] = r.scheduledPoints;
    j["paid_points"] = r.paidPoints;
    // The report has no separate line count for the teaser, so its spins stand for both numbers.
    j["try_over"] = {{"low", {{"spins", r.tryOverSpins}, {"lines", r.tryOverLines}}},
                     {"teaser", {{"spins", r.tryOver2Spins}, {"lines", r.tryOver2Spins}}},
                     {"point", {{"spins", r.tryOver3Spins}, {"lines", r.tryOver3Lines}}}};
    j["paid_later"] = {{"spins", r.paidLaterSpins}, {"points", r.paidLaterPoints}};
    j["thunder"] = {{"asked", r.thunderAsked}, {"prepared", r.thunderSet}};
    j["submarine"] = {{"asked", r.submarineAsked}, {"prepared", r.submarineSet}};
    j["first_stop_pays"] = {{"spins", r.firstStopPays}, {"points", r.firstStopPoints}};
    j["respin_faults"] = r.respinFaults;
    j["time_ns"] = {{"median", r.medianNs}, {"p99", r.p99Ns}, {"max", r.maxNs}, {"mean", r.meanNs}, {"max_thread_cpu", r.maxCpuNs}};
    j["slowest"] = {{"path", r.slowestPath}, {"type", r.slowest.nType}, {"point", r.slowest.nPoint},
                    {"allot", r.slowest.nAllot}, {"thunder", r.slowest.nThunder}};
    j["max_attempts"] = r.maxAttempts;
    j["prepare_ms"] = r.prepareMs;
    return j;
}

// Prints the same report for reading. Formatted lines share one 200-byte buffer, and snprintf cuts
// off whatever wouldn't fit.
void PrintText(const ComposeReport& r, std::ostream& out) {
    char line[200];
    out << "table " << r.table << ", seed " << r.seed << ", bet " << r.bet << ", " << r.spins << " spins at "
        << r.secondsPerSpin << " s, " << (r.plain ? "plain" : "fast") << " search\n";
    out << "compositions:";
    for (const auto& [k, v] : r.paths) out << " " << k << " " << v;
    out << "\n";
    out << "paid exactly the scheduled points: " << r.exact;
    if (r.halved > 0) out << " (" << r.halved << " of them halved at the 50 bet, as the engine asks)";
    out << "\n";
    std::int64_t all = 0;
    for (const auto& [k, v] : r.mismatches) all += v;
    out << "paid otherwise: " << all << "\n";
    const std::pair<const char*, const char*> reasons[] = {
        {BIG_EXTRA_LINE, "big hand whose layout also pays another line"},
        {TEASER, "teaser layout (100 points on a blank)"},
        {TEASER_GAVE_UP, "teaser search gave up (try over2)"},
        {LOW_FALLBACK, "low hand shown as a sea squirt (try over)"},
        {POINT_FALLBACK, "payout piece not shown (try over3), paid later"},
        {UNEXPLAINED, "UNEXPLAINED"}};
    // As in the JSON, reasons that never occurred are listed with 0.
    for (auto [key, text] : reasons) {
        auto it = r.mismatches.find(key);
        std::snprintf(line, sizeof line, "  %-48s %10lld\n", text,
                      static_cast<long long>(it == r.mismatches.end() ? 0 : it->second));
        out << line;
    }
    std::snprintf(line, sizeof line, "points: scheduled %lld, paid %lld\n", static_cast<long long>(r.scheduledPoints),
                  static_cast<long long>(r.paidPoints));
    out << line;
    std::snprintf(line, sizeof line, "try over: %lld spins (%lld lines); try over2: %lld; try over3: %lld spins (%lld lines)\n",
                  static_cast<long long>(r.tryOverSpins), static_cast<long long>(r.tryOverLines),
                  static_cast<long long>(r.tryOver2Spins), static_cast<long long>(r.tryOver3Spins),
                  static_cast<long long>(r.tryOver3Lines));
    out << line;
    std::snprintf(line, sizeof line, "pieces the reels could not show, paid later in their win: %lld (%lld points)\n",
                  static_cast<long long>(r.paidLaterSpins), static_cast<long long>(r.paidLaterPoints));
    out << line;
    std::snprintf(line, sizeof line, "thunder: %lld asked, %lld prepared; submarine: %lld asked, %lld prepared\n",
                  static_cast<long long>(r.thunderAsked), static_cast<long long>(r.thunderSet),
                  static_cast<long long>(r.submarineAsked), static_cast<long long>(r.submarineSet));
    out << line;
    std::snprintf(line, sizeof line, "thunder spins whose first stop already pays: %lld (%lld points)\n",
                  static_cast<long long>(r.firstStopPays), static_cast<long long>(r.firstStopPoints));
    out << line;
    std::snprintf(line, sizeof line, "first stops that give a re-spin away: %lld\n", static_cast<long long>(r.respinFaults));
    out << line;
    std::snprintf(line, sizeof line,
                  "time per composition: median %.0f ns, p99 %.0f ns, max %.0f ns (mean %.0f ns; max on the thread's own clock %.0f ns)\n",
                  r.medianNs, r.p99Ns, r.maxNs, r.meanNs, r.maxCpuNs);
    out << line;
    // Describes the slowest spin by wall clock, using the outcome as the engine scheduled it.
    std::snprintf(line, sizeof line, "slowest: %s, type %d, point %d, count %d, thunder %d\n", r.slowestPath.c_str(),
                  r.slowest.nType, r.slowest.nPoint, r.slowest.nAllot, r.slowest.nThunder);
    out << line;
    std::snprintf(line, sizeof line, "most candidates one search stood for: %lld; tables built in %.1f ms\n",
                  static_cast<long long>(r.maxAttempts), r.prepareMs);
    out << line;
}

}  // namespace

// Registers the subcommand; Run starts from the callback, once the options have been parsed.
void AddComposeCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("compose", "Play a table's schedule and compose the reel layout of every spin");
    // The callback holds a share of the options, since they are filled and read after this
    // function has returned.
    auto o = std::make_shared<ComposeOptions>();
    cmd->add_option("FILE", o->file, "The table file (prob.sci)")->required();
    cmd->add_option("--table", o->table, "Index of the table in the file, from 0")->required();
    cmd->add_option("--spins", o->spins, "Number of spins to play")->required();
    cmd->add_option("--bet", o->bet, "Bet per spin: 50, 100, 200 or 300")->capture_default_str();
    // The option itself is kept because its count tells whether a seed was given; the value can't,
    // as 0 is allowed.
    auto* seed = cmd->add_option("--seed", o->seed, "Seed of the random draws; the same seed plays the same spins");
    cmd->add_option("--seconds-per-spin", o->secondsPerSpin, "Play time one spin adds")->capture_default_str();
    cmd->add_flag("--plain", o->plain, "Run every search candidate by candidate (the slow reference)");
    cmd->add_flag("--json", o->json, "Print JSON instead of text");
    cmd->callback([io, o, seed] {
        o->seeded = seed->count() > 0;
        // Throws before anything is printed, so a failed run leaves no partial report on the
        // output.
        ComposeReport r = Run(*o);
        if (o->json) {
            io.out << ToJson(r).dump() << "\n";
        } else {
            PrintText(r, io.out);
        }
    });
}

}  // namespace coral
