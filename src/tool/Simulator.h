#pragma once
// Plays a table the way the machine does: the real engine walked spin by spin, with play
// time accruing per spin, win sequences paid out over many spins, surprise wins and schedule
// rebuilds. The work is cut into streams of a fixed length, each a machine of its own with
// its own seeded random source, so that a seed gives the same figures on any number of
// threads: streams are merged in their order, and every figure is an exact integer sum.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "prob/ProbManage.h"

namespace coral {

struct SimulateConfig {
    ProbManage::ProbInfo table;
    int bet = 100;
    std::int64_t spins = 0;
    std::uint64_t seed = 0;
    int threads = 1;
    double secondsPerSpin = 0;     // 0: AVERAGE_SPIN_SECONDS; rounded to 1/256 s, as play time is counted
    std::int64_t streamSpins = 0;  // 0: STREAM_SPINS; tests use short streams
    // Step over blank entries and plain low wins without calling into the engine (the same
    // arithmetic, worked out per run of spins). Off only to prove it changes nothing.
    bool fastBlanks = true;
    // Each spin lasts what the game takes over its outcome (SpinClock) instead of
    // secondsPerSpin; every spin with content is then composed into its layout.
    bool gameTime = false;
    double fps = 0;  // of the game time; 0: SpinClock::FPS
    // With game time: every stream is one session, a machine switched on (a new schedule from
    // its first entry, as the game builds at every start) and played for this many seconds,
    // as a headless day is; the run plays whole sessions until it has `spins`. 0: long streams.
    double sessionSeconds = 0;
};

// Everything one stream counts; Merge adds another stream's counts after its own.
struct SimulateStats {
    static constexpr int HISTOGRAM_POINTS = 20000;  // a single spin never pays more

    std::int64_t spins = 0;
    std::int64_t paid = 0;       // what the game pays: the scheduled points and the extras below
    std::int64_t scheduled = 0;  // what the engine handed out, as the line evaluation halves it
    // Paid beyond the schedule by the layouts that show it: a big hand's other lines, the
    // teaser layout's 100 points, the first stop of a thunder spin; and what the composer
    // showed otherwise (a low hand it could only show as a sea squirt).
    std::int64_t extraBigLines = 0;
    std::int64_t extraTeaser = 0;
    std::int64_t extraFirstStop = 0;
    std::int64_t extraOther = 0;
    std::int64_t paidLater = 0;  // payout pieces the reels could not show, handed out again
    std::int64_t playTicks = 0;  // play time of all spins, in 1/256 s
    // What the composed spins showed (every spin with content in game time): the celebrations
    // by symbol, joker to target, and the re-spins of one reel.
    std::array<std::int64_t, 5> celebrations{};
    std::int64_t thunderRespins = 0;
    std::int64_t submarineRespins = 0;
    unsigned long long paidSquaresHigh = 0;  // sum of squared payouts, as two 64-bit halves
    unsigned long long paidSquaresLow = 0;
    std::int64_t winningSpins = 0;
    std::int64_t longestLosing = 0;
    std::vector<std::uint64_t> histogram = std::vector<std::uint64_t>(HISTOGRAM_POINTS + 1, 0);
    std::map<std::int64_t, std::uint64_t> above;  // payouts above the histogram, should any appear
    std::vector<std::int64_t> batchPaid;          // per whole batch of BATCH_SPINS spins

    // Win sequences: drawn value -> how often; lag in spins from drawing to last payment.
    std::map<std::int64_t, std::uint64_t> sequences;
    std::map<std::int64_t, std::uint64_t> lags;
    std::int64_t surpriseWins = 0;
    std::int64_t peakUnpaid = 0;
    std::int64_t unpaidSpinSum = 0;  // unpaid balance summed over spins, for its mean
    std::int64_t scheduleBuilds = 0;
    std::int64_t entriesTaken = 0;
    // One per session, in session order, when the run plays sessions.
    struct Session {
        std::int64_t spins = 0;
        std::int64_t paid = 0;
        std::int64_t playTicks = 0;
        friend bool operator==(const Session&, const Session&) = default;
    };
    std::vector<Session> sessions;

    long double PaidSquares() const;
    void Merge(const SimulateStats& other);
    friend bool operator==(const SimulateStats&, const SimulateStats&) = default;
};

class Simulator {
public:
    static constexpr std::int64_t STREAM_SPINS = std::int64_t{1} << 22;
    static constexpr std::int64_t BATCH_SPINS = std::int64_t{1} << 16;
    // Seconds of play one spin takes in the game, from its reel timings: the last reel starts
    // 0.5 s in, spins up for about 1.1 s, holds full speed 1.1 s, turns once more and slows
    // over about 1.25 s; the spin then rests 0.5 s before the next. Wins add their highlight
    // and count-up, which most spins do not have.
    static constexpr double AVERAGE_SPIN_SECONDS = 4.5;
    static constexpr std::int64_t TICKS_PER_SECOND = 256;

    explicit Simulator(SimulateConfig config);

    // Runs every stream; `done` (if given) counts spins as they finish, for progress reports.
    SimulateStats Run(std::atomic<std::int64_t>* done = nullptr);
    // One stream alone, as Run plays it.
    SimulateStats RunStream(std::int64_t stream, std::int64_t spins, std::atomic<std::int64_t>* done = nullptr) const;

    // The first schedule stream 0 builds, for plotting.
    std::vector<ProbManage::Allot> FirstSchedule() const;

    // Points per entry of freshly built schedules of `table`, averaged over `builds` builds:
    // what balancing really gives, not what the table asks for.
    static double ScheduleReturn(const ProbManage::ProbInfo& table, std::uint64_t seed, int builds);

    static std::uint64_t StreamSeed(std::uint64_t seed, std::int64_t stream);

    const SimulateConfig& Config() const { return m_Config; }

private:
    SimulateConfig m_Config;
};

// What one bet returns when every spin lasts what the game takes over it: the figure an
// operator earns by, beside the schedule's target per entry.
struct BetReturn {
    int bet = 0;
    std::int64_t spins = 0;
    double rtp = 0, ciLow = 0, ciHigh = 0;  // per unit staked, and its 95% interval
    double spinsPerHour = 0;
    double hitRate = 0;
};
inline constexpr int BETS[] = {50, 100, 200, 300};
// Every bet in game time, `spins` spins each from `seed`.
std::vector<BetReturn> EveryBetInGameTime(const ProbManage::ProbInfo& table, std::int64_t spins, std::uint64_t seed,
                                          int threads);

}  // namespace coral
