#include "tool/Simulator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "platform/Random.h"
#include "prob/ProbWinSpin.h"
#include "reels/ReelCompose.h"
#include "shell/Main.h"
#include "tool/PreviewClock.h"
#include "tool/SpinClock.h"

namespace coral {

namespace {

// Spreads consecutive stream numbers over unrelated seeds (the splitmix64 finaliser).
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27U)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31U);
}

// Play time is counted in 1/256 s: every sum of such ticks below the controller's cap of
// 50000 s is exact in a float, so the engine, which takes its time as a float, and the walk
// below agree to the tick, and the spins to the next worth follow by integer division.
constexpr std::int64_t kTicksPerSecond = 256;
constexpr std::int64_t kPlayTimeCapTicks = 50000 * kTicksPerSecond;
constexpr std::int64_t kWorthTicks = 6 * kTicksPerSecond;

std::int64_t PlayTicks(double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
    return std::clamp(static_cast<std::int64_t>(std::min(ticks, 1e15)), std::int64_t{1}, kPlayTimeCapTicks - kWorthTicks);
}

// The spin controller as far as the layouts of a simulated spin need it: the background is
// night from a win's night preview on and while the win keeps it so, day otherwise (a
// surprise win is shown by day, and the regular alternation outside wins changes nothing that
// is paid); the teaser request is the one the walk has already taken for this spin.
class SimulatedHost : public ReelComposeHost {
public:
    bool IsNight() const override { return m_bNight; }
    void OnButton(int type) override { (void)type; }
    int ProcRepeatPrev() override { return m_nTeaser; }
    float GetPlayTime() const override { return 0.0F; }

    // What the spin start asked of the engine: its preview, and the night inside a win.
    void Asked(int prev, int bingoNight) {
        if (prev == Define::PREV_NIGHT || bingoNight == 100 || bingoNight == 101) m_bChange = true;
        if (bingoNight == 1) m_bChange = !m_bNight;
    }
    // The background the spin start leaves, seen from the next spin on.
    void Shown(const ProbManage& engine, const ProbManage::Allot& allot) {
        if (!engine.m_bEvent && engine.m_listPrev.empty()) m_bChange = false;
        if (allot.nType >= 1 && allot.nSurp == 1) m_bChange = false;
        m_bNight = engine.m_bForceNight || m_bChange;
    }

    int m_nTeaser = 0;

private:
    bool m_bNight = false;
    bool m_bChange = false;
};

std::unique_ptr<ProbManage> NewMachine(const SimulateConfig& c, RandomSource& random) {
    ProbManage::Services services;
    services.random = &random;
    auto engine = std::make_unique<ProbManage>(services);
    engine->m_Prob.push_back(std::make_unique<ProbManage::ProbInfo>(c.table));
    engine->m_bTableComplete = true;
    engine->m_Info.m_nFileIndex = 0;
    engine->m_Info.m_nBet = c.bet;
    engine->m_Info.m_nVersion = 20;
    engine->Make();
    return engine;
}

}  // namespace

long double SimulateStats::PaidSquares() const {
    return static_cast<long double>(paidSquaresHigh) * 18446744073709551616.0L + static_cast<long double>(paidSquaresLow);
}

void SimulateStats::Merge(const SimulateStats& o) {
    spins += o.spins;
    paid += o.paid;
    scheduled += o.scheduled;
    extraBigLines += o.extraBigLines;
    extraTeaser += o.extraTeaser;
    extraFirstStop += o.extraFirstStop;
    extraOther += o.extraOther;
    paidLater += o.paidLater;
    playTicks += o.playTicks;
    for (std::size_t i = 0; i < celebrations.size(); ++i) celebrations[i] += o.celebrations[i];
    thunderRespins += o.thunderRespins;
    submarineRespins += o.submarineRespins;
    const unsigned long long low = paidSquaresLow + o.paidSquaresLow;
    paidSquaresHigh += o.paidSquaresHigh + (low < paidSquaresLow ? 1 : 0);
    paidSquaresLow = low;
    winningSpins += o.winningSpins;
    longestLosing = std::max(longestLosing, o.longestLosing);
    for (std::size_t i = 0; i < histogram.size(); ++i) histogram[i] += o.histogram[i];
    for (auto [v, n] : o.above) above[v] += n;
    batchPaid.insert(batchPaid.end(), o.batchPaid.begin(), o.batchPaid.end());
    for (auto [v, n] : o.sequences) sequences[v] += n;
    for (auto [v, n] : o.lags) lags[v] += n;
    surpriseWins += o.surpriseWins;
    peakUnpaid = std::max(peakUnpaid, o.peakUnpaid);
    unpaidSpinSum += o.unpaidSpinSum;
    scheduleBuilds += o.scheduleBuilds;
    entriesTaken += o.entriesTaken;
    sessions.insert(sessions.end(), o.sessions.begin(), o.sessions.end());
}

Simulator::Simulator(SimulateConfig config) : m_Config(std::move(config)) {
    if (!(m_Config.secondsPerSpin > 0)) m_Config.secondsPerSpin = AVERAGE_SPIN_SECONDS;
    m_Config.secondsPerSpin = static_cast<double>(PlayTicks(m_Config.secondsPerSpin)) / static_cast<double>(kTicksPerSecond);
    m_Config.threads = std::max(1, m_Config.threads);
    if (m_Config.streamSpins <= 0) m_Config.streamSpins = STREAM_SPINS;
}

std::uint64_t Simulator::StreamSeed(std::uint64_t seed, std::int64_t stream) {
    return Mix(Mix(seed) ^ static_cast<std::uint64_t>(stream));
}

SimulateStats Simulator::RunStream(std::int64_t stream, std::int64_t spins, std::atomic<std::int64_t>* done) const {
    SimulateStats st;
    RandomSource random(StreamSeed(m_Config.seed, stream));
    auto machine = NewMachine(m_Config, random);
    ProbManage& engine = *machine;
    st.scheduleBuilds = 1;

    // The layouts draw from a source of their own, so that composing them changes nothing the
    // engine draws: the schedule's figures are those of a run that composes nothing.
    RandomSource layoutRandom(StreamSeed(m_Config.seed, stream) ^ 0x6c61796f75747321ULL);
    ReelCompose::Prepare();
    SimulatedHost host;
    ReelCompose compose(engine, host, layoutRandom);
    compose.m_Search = ReelCompose::Search::OUTCOMES;  // what the game's spins pay and show, in fewer steps
    SpinClock clock(m_Config.fps > 0 ? m_Config.fps : SpinClock::FPS);
    const bool gameTime = m_Config.gameTime;
    // In game time the teasers are timed too: a win's lead-in waits for its creatures.
    PreviewClock shows(StreamSeed(m_Config.seed, stream) ^ 0x7465617365727321ULL, clock.Fps());
    std::int64_t gameFrames = 0;  // frames of the spins played so far, in game time
    std::int64_t gameTicks = 0;   // the same in ticks, as handed to the play time
    // The spin before the first is taken as a blank one; frames per 1000 s, for whole ticks.
    const std::int64_t blankFrames = clock.Frames(SpinShape{});
    std::int64_t lastFrames = blankFrames;
    const auto framesPerKilosecond = static_cast<std::int64_t>(std::llround(clock.Fps() * 1000.0));
    // The ticks of the frames played are kept whole, with what is left of them in 1/1000 of a
    // frame: each spin's frames add their own whole ticks and rest, worked out once for each
    // of the few lengths spins have, and the rests carry. No division per spin.
    std::int64_t tickRest = 0;
    const auto split = [framesPerKilosecond](std::int64_t frames) {
        const std::int64_t whole = frames * kTicksPerSecond * 1000 / framesPerKilosecond;
        return std::array<std::int64_t, 2>{whole, frames * kTicksPerSecond * 1000 - whole * framesPerKilosecond};
    };
    const std::array<std::int64_t, 2> blankSplit = split(blankFrames);
    std::vector<std::array<std::int64_t, 2>> ticksOfFrames(4096, {-1, 0});
    const auto ticksOf = [&](std::int64_t frames) {
        if (frames == blankFrames) return blankSplit;
        if (frames < 0 || frames >= static_cast<std::int64_t>(ticksOfFrames.size())) return split(frames);
        auto& known = ticksOfFrames[static_cast<std::size_t>(frames)];
        if (known[0] < 0) known = split(frames);
        return known;
    };
    // The ticks through the frames played once `frames` more are, and their rest.
    const auto ticksAfter = [&](std::int64_t frames, std::int64_t& rest) {
        const auto [whole, part] = ticksOf(frames);
        rest = tickRest + part;
        const bool carry = rest >= framesPerKilosecond;
        if (carry) rest -= framesPerKilosecond;
        return gameTicks + whole + (carry ? 1 : 0);
    };
    std::int64_t playedFrames = 0;        // the frames of the spins played, each its own
    // A session ends with the last spin that starts inside its time, as the game's run does.
    const std::int64_t sessionFrames =
        gameTime && m_Config.sessionSeconds > 0 ? std::llround(m_Config.sessionSeconds * clock.Fps()) : 0;
    std::int64_t scheduledSumAdjust = 0;  // pieces given back, taken out of what was scheduled

    const std::int64_t perSpin = PlayTicks(m_Config.secondsPerSpin);
    const std::int32_t length = engine.ScheduleLength();
    const std::int32_t last = length - 1;
    std::int64_t ticks = 0;  // the controller's play time
    std::int64_t losing = 0;
    std::int64_t sequenceStart = -1;
    std::int64_t batch = 0;
    std::int64_t batchSpins = 0;
    std::uint64_t* const histogram = st.histogram.data();

    const std::int32_t step = m_Config.bet == 200 ? 200 : m_Config.bet == 300 ? 300 : 100;
    const std::int64_t perWorth = step / 100;  // entries one worth of play time takes
    const bool halvesBigLows = m_Config.bet == 50;

    // The running figures live in locals until the stream ends, where the compiler can keep
    // them in registers: the histogram's stores could otherwise alias every one of them.
    std::int64_t paidSum = 0;
    std::int64_t scheduledSum = 0;
    unsigned long long squaresHigh = 0;
    unsigned long long squaresLow = 0;
    std::int64_t wins = 0;
    std::int64_t longest = 0;
    // A batch ends every 65 536 spins, so the loop that closes batches is kept out of line,
    // where it costs the loops that count spins nothing.
    auto closeBatches = [&](std::int64_t k) __attribute__((cold, noinline)) {
        while (batchSpins + k >= BATCH_SPINS) {
            k -= BATCH_SPINS - batchSpins;
            st.batchPaid.push_back(batch);
            batch = 0;
            batchSpins = 0;
            if (done != nullptr) done->fetch_add(BATCH_SPINS, std::memory_order_relaxed);
        }
        batchSpins += k;
    };
    auto endBatches = [&](std::int64_t k) {
        if (batchSpins + k < BATCH_SPINS) {
            batchSpins += k;
        } else {
            closeBatches(k);
        }
    };
    // Spins that found nothing, counted in bulk.
    auto blankSpins = [&](std::int64_t k) {
        if (k <= 0) return;
        histogram[0] += static_cast<std::uint64_t>(k);
        losing += k;
        longest = std::max(longest, losing);
        endBatches(k);
    };
    // k blank spins and then one that pays `paid` (0 or less: nothing), as the walk counts
    // them from stop to stop and the engine's spins one by one; the branches the data decides
    // are kept out of the common case.
    auto stopSpin = [&](std::int64_t k, std::int64_t paid, std::int64_t scheduled) __attribute__((always_inline)) {
        scheduledSum += scheduled;
        const bool pays = paid > 0;
        const std::int64_t run = losing + k + (pays ? 0 : 1);
        longest = std::max(longest, run);
        losing = pays ? 0 : run;
        histogram[0] += static_cast<std::uint64_t>(k + (pays ? 0 : 1));
        if (pays) {
            paidSum += paid;
            const auto square = static_cast<unsigned long long>(paid) * static_cast<unsigned long long>(paid);
            squaresLow += square;
            squaresHigh += squaresLow < square ? 1 : 0;
            ++wins;
            if (paid <= SimulateStats::HISTOGRAM_POINTS)
                ++histogram[paid];
            else
                ++st.above[paid];
        }
        if (batchSpins + k + 1 < BATCH_SPINS) {
            batchSpins += k + 1;
            batch += pays ? paid : 0;
        } else {
            endBatches(k);
            batch += pays ? paid : 0;
            endBatches(1);
        }
    };

    // k spins inside a win that find nothing: the play time piles up (the engine takes none of
    // it while a win runs), and what the win still owes is owed over each of them.
    auto spunInWin = [&](std::int64_t k) {
        ticks = std::min(ticks + k * perSpin, kPlayTimeCapTicks);
        blankSpins(k);
        const std::int64_t unpaid = engine.m_Info.m_nBingoMoney;
        st.unpaidSpinSum += k * unpaid;
        if (unpaid > st.peakUnpaid) st.peakUnpaid = unpaid;
    };
    // After a win the spin controller asks the engine's teaser list at every spin without a
    // hand, and each answer is taken off its head: 0 for nothing, a teaser kind for the one
    // teaser layout there is, which pays 100. The walk takes them as the spins would.
    auto& teasers = engine.m_listRepeatTurn;
    auto teaserSpin = [&](std::int64_t scheduled) {
        const int kind = teasers.front();
        teasers.pop_front();
        if (kind != 0) {
            st.extraTeaser += 100;
            stopSpin(0, scheduled + 100, scheduled);
        } else {
            stopSpin(0, scheduled, scheduled);
        }
    };
    // k spins that find nothing, the teaser list taken by each while it lasts.
    auto handless = [&](std::int64_t k) {
        while (k > 0 && !teasers.empty()) {
            std::int64_t zeros = 0;
            while (zeros < k && !teasers.empty() && teasers.front() == 0) {
                teasers.pop_front();
                ++zeros;
            }
            blankSpins(zeros);
            k -= zeros;
            if (k > 0 && !teasers.empty()) {
                teaserSpin(0);
                --k;
            }
        }
        blankSpins(k);
    };

    // The entries the walk below cannot pass over, in slot order, read off the engine's marks
    // as the walk reaches them; the schedule's last entry always ends them.
    struct Stop {
        std::int32_t slot;
        // What the spin that takes it pays: a low win's line, or 0 for a show on a blank (no
        // hand: the teaser list moves on, as in a blank spin); -1: the engine plays this entry.
        std::int32_t point;
    };
    std::int64_t stopsOf = -1;  // the engine's build the marks are read from
    // In game time every spin's length depends on its outcome: this walk is for fixed time,
    // and game time steps only its blank spins (below).
    bool walkable = m_Config.fastBlanks && length > 0 && !gameTime;
    const bool gameWalk = m_Config.fastBlanks && length > 0 && gameTime;
    const std::vector<std::uint64_t>* marks = nullptr;
    std::size_t word = 0;     // the marks' word being read,
    std::uint64_t bits = 0;   // and its marks not read yet
    Stop current{-1, -1};
    auto readStops = [&] {
        stopsOf = engine.Builds();
        marks = &engine.ContentMarks();
        if (marks->size() * 64 < static_cast<std::size_t>(length) || engine.ScheduleLength() != length) {
            walkable = false;
            return;
        }
        word = 0;
        bits = (*marks)[0];
        current = {-1, -1};
    };
    auto nextStop = [&]() -> Stop {
        for (;;) {
            while (bits == 0) {
                if (++word * 64 >= static_cast<std::size_t>(last)) return {last, -1};
                bits = (*marks)[word];
            }
            const auto slot = static_cast<std::int32_t>(word * 64) + std::countr_zero(bits);
            bits &= bits - 1;
            if (slot >= last) return {last, -1};
            const ProbManage::Allot& e = std::as_const(engine).Entry(slot);
            if (e.nPoint > 0 || e.nThunder == 1 || e.nFakePrev > 0) {
                // A preview mark asks the controller for a show, not the engine for anything: a
                // low win and a blank's show are counted here, and the engine plays the rest (a
                // big win, the 50-bet halving of a low one, and a thunder spin, whose first stop
                // may pay before the strike).
                const bool low = e.nType >= 100 && e.nPoint > 0 && !(halvesBigLows && e.nPoint >= 5000);
                const bool show = e.nType == 0 && e.nPoint == 0;
                if (e.nThunder == 1) return {slot, -1};
                return {slot, low ? e.nPoint : show ? 0 : -1};
            }
        }
    };
    // Spins of play that make up t >= 1 ticks, rounded up: 1 + floor((t - 1) / perSpin). Below
    // 2^32 the quotient is the high half of a product with the rounded-up reciprocal 2^64 /
    // perSpin (exact for every 32-bit numerator), at a fraction of what a division costs in
    // the loop below; only a stretch of billions of ticks divides.
    const auto divisor = static_cast<std::uint64_t>(perSpin);
    const std::uint64_t reciprocal = ~std::uint64_t{0} / divisor + 1;
    auto spinsFor = [divisor, reciprocal](std::int64_t t) {
        const auto n = static_cast<std::uint64_t>(t - 1);
        if (n >> 32U != 0 || reciprocal == 0) return static_cast<std::int64_t>(n / divisor) + 1;  // 0: a pace of one tick
        const std::uint64_t high = n * (reciprocal >> 32U);
        const std::uint64_t low = n * (reciprocal & 0xffffffffU);
        return static_cast<std::int64_t>((high + (low >> 32U)) >> 32U) + 1;
    };

    // Worths that take `entries` >= 1 entries, rounded up, at two or three entries a worth.
    auto worthsFor = [perWorth](std::int64_t entries) { return perWorth == 2 ? (entries + 1) / 2 : (entries + 2) / 3; };

    // What the spin shows of `r` and so what it pays and how long it takes: the layout the
    // composer finds for it, and the figures it adds beside the schedule's.
    auto composed = [&](const ProbManage::Allot& r, int teaser, bool half, std::int64_t scheduled) {
        const std::int32_t type = r.nType;
        host.m_nTeaser = teaser;
        SpinShape shape;
        // A plain low hand is all in its outcome: no layout is made for it.
        if (std::uint32_t outcome = 0; compose.DrawLowOutcome(r, outcome)) {
            shape = SpinShape::OfOutcome(outcome, half);
        } else {
            ProbManage::Allot shown = r;
            compose.m_bMissile = false;
            compose.Compose(shown);
            shape = SpinShape::Of(compose.m_nReelResult, compose.m_nPlayReel, compose.m_nChangeEventIndex[0],
                                  compose.m_nChangeEventIndex[1], half);
        }
        const int final = shape.points;
        const std::int64_t first = shape.firstStop >= 0 ? shape.firstStop : 0;
        if (shape.firstStop >= 0) ++st.thunderRespins;
        if (shape.submarine) ++st.submarineRespins;
        for (int c : {shape.firstStopCelebration, shape.celebration})
            if (c >= 0) ++st.celebrations[static_cast<std::size_t>(c)];
        std::int64_t owed = scheduled;
        // A payout piece the reels could not show goes back to its win, as the spin
        // controller gives it back; it is scheduled again when it is handed out again.
        if (type == 0 && final < r.nPoint) {
            const std::int32_t owedBefore = engine.m_Info.m_nBingoMoney;
            engine.ReturnBingoMoney(r.nPoint - final);
            const std::int64_t back = engine.m_Info.m_nBingoMoney - owedBefore;
            st.paidLater += back;
            owed -= back;
        }
        st.extraFirstStop += first;
        const std::int64_t beyond = final - owed;
        if (teaser != 0) {
            st.extraTeaser += beyond;
        } else if (type >= 1 && type <= 99) {
            st.extraBigLines += beyond;
        } else {
            st.extraOther += beyond;
        }
        compose.m_nResultPoint = 0;
        scheduledSumAdjust += owed - scheduled;
        return shape;
    };

    for (std::int64_t s = 0; s < spins; ++s) {
        // Outside win sequences and their lead-in, a spin changes nothing but the cursor, the
        // pacing store, the play time and the teaser list after a win until it takes an entry with content;
        // and an entry with content other than a big win only adds its line to that (a thunder
        // or preview mark is the controller's show). So the walk goes from such entry to such
        // entry: how many spins it takes to reach the next one follows from the play time alone
        // (whole worths of exact ticks), the spins before it are blank, and only a big win, the
        // 50-bet halving or the schedule's last entry needs the engine.
        if (walkable && !engine.m_bEvent && engine.m_nPrevTurn <= 0 && engine.m_listPrev.empty()) {
            if (engine.Builds() != stopsOf) readStops();
            const std::int32_t from = engine.m_nIndex;
            const std::int32_t carried = engine.m_nMoveProb;
            if (walkable && from >= 0 && from <= last && carried >= 0 && carried % 100 == 0 &&
                ticks + perSpin <= kPlayTimeCapTicks) {
                // Counted from here, spin x (1, 2, ...) has brought ticks + x * perSpin of play,
                // and worth c (1, 2, ...) reaches the entry from + carried / 100 + c * perWorth - 1.
                // A worth is taken in the first spin that has the play time for it, or, when the
                // spin before stopped at a low win, in the spin after that one at the earliest:
                // time and pacing left over carry, so a stop delays nothing that comes after it.
                const std::int64_t carriedEntries = carried / 100;
                const std::int64_t budget = spins - s;
                std::int64_t end = budget;  // the spins this stretch plays
                std::int64_t lowSpin = 0;   // the spin of the last low win taken here, 0: none
                std::int64_t lowWorth = 0;
                std::int32_t lowSlot = -1;
                while (current.slot < from) current = nextStop();
                // What may be left after a spin before the next one would pass the cap.
                const std::int64_t capRoom = kPlayTimeCapTicks - perSpin - ticks;
                for (;; current = nextStop()) {
                    const Stop stop = current;
                    const std::int64_t entries = std::max<std::int64_t>(std::int64_t{stop.slot} - from + 1 - carriedEntries, 1);
                    const std::int64_t worth = perWorth == 1 ? entries : worthsFor(entries);
                    const std::int64_t wanted = worth * kWorthTicks - ticks;
                    const std::int64_t spin = std::max(spinsFor(std::max<std::int64_t>(wanted, 1)), lowSpin + 1);
                    if (spin > budget) break;
                    if (stop.point < 0) {  // the engine plays this spin
                        end = spin - 1;
                        break;
                    }
                    if (teasers.empty()) {
                        stopSpin(spin - lowSpin - 1, stop.point, stop.point);
                    } else {
                        handless(spin - lowSpin - 1);
                        // A show on a blank has no hand either: it takes the next teaser.
                        if (stop.point == 0 && !teasers.empty()) {
                            teaserSpin(0);
                        } else {
                            stopSpin(0, stop.point, stop.point);
                        }
                    }
                    lowSpin = spin;
                    lowWorth = worth;
                    lowSlot = stop.slot;
                    // What is left of this spin's play time, if the next spin would pass the
                    // controller's cap with it, is for the engine to count.
                    if (spin * perSpin - worth * kWorthTicks > capRoom) {
                        end = spin;
                        current = nextStop();
                        break;
                    }
                }
                handless(end - lowSpin);
                if (end > 0) {
                    const std::int64_t played = ticks + end * perSpin;
                    const std::int64_t worths = end == lowSpin ? lowWorth : std::max(played / kWorthTicks, lowWorth);
                    std::int64_t index = from;
                    std::int64_t pacing = carried;
                    if (lowSpin > 0 && worths == lowWorth) {
                        index = lowSlot + 1;
                        pacing = carried + lowWorth * step - 100 * (index - from);
                    } else if (worths > 0) {
                        index = from + carriedEntries + worths * perWorth;
                        pacing = 0;
                    }
                    ticks = played - worths * kWorthTicks;
                    st.entriesTaken += index - from;
                    engine.m_nIndex = static_cast<std::int32_t>(index);
                    engine.m_nMoveProb = static_cast<std::int32_t>(pacing);
                    engine.m_bForceNight = engine.m_bHalf = engine.m_bEnableMissile = false;
                    s += end;
                }
            }
        }
        if (s >= spins) break;
        // In a win's lead-in only the countdown to the next queued preview moves: no payment is
        // due, no creature inside a win, no teaser; the play time piles up. The spins until the
        // countdown runs out are counted here, the one in which it does is the engine's.
        if (walkable && engine.m_bEvent && engine.m_nPrevTurn >= 2 && !engine.m_bBeginBingo && !engine.m_bRepeat &&
            engine.m_listRepeatTurn.empty()) {
            const std::int64_t k = std::min<std::int64_t>(engine.m_nPrevTurn - 1, spins - s);
            engine.m_nPrevTurn -= static_cast<std::int32_t>(k);
            engine.m_bForceNight = engine.m_bHalf = engine.m_bEnableMissile = false;
            spunInWin(k);
            s += k;
            if (s >= spins) break;
        }
        // Between the payments of a win the engine counts down the spins to the next one: they
        // find nothing, and only the previews inside the win and the night draw on. The
        // countdown is the engine's own, played in runs; the spin that pays is the engine's
        // whole spin. (In game time every spin is the engine's: what holds the machine is its
        // business.) The spin controller hears only the night: a spin that says nothing of it
        // leaves the background as the spin before left it, so it is told of the others, and
        // shown the last.
        if (walkable && engine.m_bEvent && engine.m_nBingoTurn > 0 && engine.m_nPrevTurn <= 0 && engine.m_listPrev.empty() &&
            engine.m_listTurn.empty() && !engine.m_listBingoMoney.empty() && engine.m_listRepeatTurn.empty()) {
            const std::int64_t k = std::min<std::int64_t>(engine.m_nBingoTurn, spins - s);
            engine.StepCountdown(static_cast<int>(k), [&](int bingoNight) {
                host.Asked(-1, bingoNight);
                host.Shown(engine, ProbManage::Allot{});
            });
            host.Shown(engine, ProbManage::Allot{});
            engine.m_bForceNight = engine.m_bHalf = engine.m_bEnableMissile = false;
            engine.m_nLastPiece = 0;
            spunInWin(k);
            s += k;
            if (s >= spins) break;
        }
        // In game time a spin that finds nothing lasts a blank spin's frames: outside a win
        // one over entries that hold nothing (a teaser list's "nothing" taken on the way), and
        // inside one a spin of its lead-in or of the countdown between two payments. Their spin starts are played
        // here with the engine's own calls and draws (the creatures' clock and the day and
        // night), the cursor moved as GetAllot moves it; only the rest of the engine's spin is
        // skipped. Anything else (an entry with content, the schedule's end, a payment, a
        // lead-in, a teaser shown, the session's end) is the engine's spin below.
        if (gameWalk) {
            std::int64_t k = 0;
            // GetAllot's walk over the entries with play time t, false where it would reach
            // an entry it reports (one with content, or the schedule's last).
            auto blankWalk = [&](std::int32_t& index, std::int32_t& pacing, std::int64_t& t) {
                if (t < kWorthTicks) return true;
                if (pacing < 0 || index < 0 || index > last) {  // no cursor GetAllot leaves: its spin plays it
                    index = last;
                    return false;
                }
                // The worths the play time pays for (one in nearly every spin; many after a win,
                // which piles the time up) reach a number of entries by their pacing; they are
                // taken up to the first that may hold content, or the schedule's last, as the
                // marks say, and the worths it takes to get there.
                const std::int64_t worths = t < 2 * kWorthTicks ? 1 : t / kWorthTicks;
                const std::int64_t reach = (pacing + worths * step) / 100;
                const std::int64_t stop = engine.FirstContent(index, std::min<std::int64_t>(reach, last - index));
                if (stop >= reach) {
                    index += static_cast<std::int32_t>(reach);
                    pacing += static_cast<std::int32_t>(worths * step - 100 * reach);
                    t -= worths * kWorthTicks;
                    return true;
                }
                const std::int64_t needed = std::max<std::int64_t>(1, (100 * (stop + 1) - pacing + step - 1) / step);
                index += static_cast<std::int32_t>(stop);
                pacing += static_cast<std::int32_t>(needed * step - 100 * (stop + 1));
                t -= needed * kWorthTicks;
                return false;
            };
            // The next spin's start on the game's clock: its frame, the play time's ticks
            // through it and their remainder, and the play time it brings (capped).
            struct SpinStartClock {
                std::int64_t frames, through, rest, ticks;
            };
            const auto nextSpin = [&] {
                SpinStartClock c{gameFrames + lastFrames, 0, 0, 0};
                c.through = ticksAfter(lastFrames, c.rest);
                c.ticks = std::min(ticks + (c.through - gameTicks), kPlayTimeCapTicks);
                return c;
            };
            // The start after that, once the spin at `c` was a blank one: what the runs of
            // blank spins below step by, with no look-up.
            const auto afterBlank = [&blankSplit, framesPerKilosecond, blankFrames](SpinStartClock& c) {
                c.frames += blankFrames;
                c.rest += blankSplit[1];
                const bool carry = c.rest >= framesPerKilosecond;
                if (carry) c.rest -= framesPerKilosecond;
                const std::int64_t more = blankSplit[0] + (carry ? 1 : 0);
                c.through += more;
                c.ticks = std::min(c.ticks + more, kPlayTimeCapTicks);
            };
            const auto take = [&](const SpinStartClock& c) {
                gameFrames = c.frames;
                gameTicks = c.through;
                tickRest = c.rest;
                ticks = c.ticks;
            };
            // Inside a win ProcEvent does nothing until the lead-in is over, then counts down
            // to each payment.
            const auto winWaits = [&engine] {
                return !(engine.m_listPrev.empty() && engine.m_listTurn.empty() && engine.m_nPrevTurn <= 0) ||
                       engine.m_listBingoMoney.empty();
            };
            const bool cursorKnown = engine.ScheduleLength() == length && engine.ContentMarks().size() * 64 >= static_cast<std::size_t>(length);
            while (s + k < spins && !(sessionFrames > 0 && playedFrames >= sessionFrames)) {
                const bool inWin = engine.m_bEvent;
                const bool waiting = winWaits();
                if (inWin ? !((waiting || engine.m_nBingoTurn > 0) && teasers.empty()) : !(teasers.empty() || teasers.front() == 0))
                    break;
                if (!inWin && (!cursorKnown || engine.m_nIndex < 0)) break;
                engine.m_bForceNight = engine.m_bHalf = engine.m_bEnableMissile = false;
                engine.m_nLastPiece = 0;
                if (inWin) {
                    // Until the lead-in is over and the next payment is due every spin of a win
                    // is alike: a countdown moves, the creatures and the night are asked, and
                    // what the win still owes stays as it is.
                    const std::int64_t from = k;
                    bool leadIn = waiting;
                    // The clock is kept in locals for the run: every spin after the first
                    // follows a blank one, and nothing else reads it until the run is over.
                    SpinStartClock spinStart = nextSpin();
                    std::int64_t played = playedFrames;
                    const std::int64_t most = spins - s;
                    std::int64_t at = k;
                    for (;;) {
                        if (!leadIn) {  // ProcEvent's countdown
                            --engine.m_nBingoTurn;
                            ++engine.m_nBingoGiveTurnCount;
                        }
                        const PreviewClock::Asked asked = shows.SpinStart(engine, ProbManage::Allot{}, host.IsNight(), played);
                        host.Asked(asked.prev, asked.bingoNight);
                        host.Shown(engine, ProbManage::Allot{});
                        played += blankFrames;
                        ++at;
                        leadIn = winWaits();
                        if (!((leadIn || engine.m_nBingoTurn > 0) && teasers.empty() && at < most &&
                              !(sessionFrames > 0 && played >= sessionFrames)))
                            break;
                        afterBlank(spinStart);
                    }
                    take(spinStart);
                    playedFrames = played;
                    lastFrames = blankFrames;
                    k = at;
                    const std::int64_t unpaid = engine.m_Info.m_nBingoMoney;
                    st.unpaidSpinSum += (k - from) * unpaid;
                    if (unpaid > st.peakUnpaid) st.peakUnpaid = unpaid;
                    continue;
                }
                if (!engine.m_bRepeat && engine.m_nPrevTurn <= 0 && engine.m_listPrev.empty() && teasers.empty() &&
                    !host.IsNight() && shows.Quiet()) {
                    // By day with nothing on screen or queued, only the cursor, the play time
                    // and the day and night's draws move, until those force a night (the
                    // background stays as it is: nothing is asked that could change it).
                    const std::int64_t from = k;
                    const std::int32_t fromIndex = engine.m_nIndex;
                    // As in a win's run, the clock is kept in locals: the next spin's start
                    // (`next`, after a blank spin from the second on) and the last one taken.
                    SpinStartClock next = nextSpin();
                    SpinStartClock taken{};
                    std::int64_t played = playedFrames;
                    const std::int64_t most = spins - s;
                    std::int64_t at = k;
                    for (;;) {
                        std::int32_t index = engine.m_nIndex;
                        std::int32_t pacing = engine.m_nMoveProb;
                        if (!blankWalk(index, pacing, next.ticks)) break;
                        taken = next;
                        engine.m_nIndex = index;
                        engine.m_nMoveProb = pacing;
                        shows.QuietSpinStart(engine);
                        played += blankFrames;
                        ++at;
                        if (!(at < most && shows.Quiet() && !(sessionFrames > 0 && played >= sessionFrames))) break;
                        afterBlank(next);
                    }
                    if (at == from) break;
                    take(taken);
                    playedFrames = played;
                    lastFrames = blankFrames;
                    k = at;
                    st.entriesTaken += engine.m_nIndex - fromIndex;
                    continue;
                }
                SpinStartClock next = nextSpin();
                std::int32_t index = engine.m_nIndex;
                std::int32_t pacing = engine.m_nMoveProb;
                if (!blankWalk(index, pacing, next.ticks)) {
                    // A low win, or a fake preview over a blank, is all the engine would hand
                    // out here: taken as GetAllot takes it and shown as the engine's spin below
                    // shows it. The rest (a big win, a thunder spin, the 50-bet halving, the
                    // schedule's last entry) is the engine's.
                    if (index >= last) break;
                    const ProbManage::Allot r = std::as_const(engine).Entry(index);
                    const bool low = r.nType >= 100 && r.nPoint > 0 && !(halvesBigLows && r.nPoint >= 5000);
                    const bool show = r.nType == 0 && r.nPoint == 0 && r.nFakePrev > 0;  // a mark may stand on a blank
                    if (r.nThunder == 1 || !(low || show)) break;
                    take(next);
                    st.entriesTaken += index + 1 - engine.m_nIndex;
                    engine.m_nIndex = index + 1;
                    engine.m_nMoveProb = pacing;
                    const PreviewClock::Asked asked = shows.SpinStart(engine, r, host.IsNight(), playedFrames);
                    host.Asked(asked.prev, asked.bingoNight);
                    SpinShape shape;
                    if (low) {
                        shape = composed(r, 0, false, r.nPoint);
                    } else if (!teasers.empty()) {
                        teasers.pop_front();  // a teaser list's "nothing"
                    }
                    host.Shown(engine, r);
                    lastFrames = clock.Frames(shape);
                    playedFrames += lastFrames;
                    stopSpin(k, shape.points, low ? r.nPoint : 0);
                    s += k + 1;
                    k = 0;
                    continue;
                }
                take(next);
                st.entriesTaken += index - engine.m_nIndex;
                engine.m_nIndex = index;
                engine.m_nMoveProb = pacing;
                const PreviewClock::Asked asked = shows.SpinStart(engine, ProbManage::Allot{}, host.IsNight(), playedFrames);
                host.Asked(asked.prev, asked.bingoNight);
                if (!teasers.empty()) teasers.pop_front();  // a teaser list's "nothing"
                host.Shown(engine, ProbManage::Allot{});
                lastFrames = blankFrames;
                playedFrames += blankFrames;
                ++k;
            }
            blankSpins(k);
            s += k;
            if (s >= spins) break;
        }
        if (gameTime) {
            if (sessionFrames > 0 && playedFrames >= sessionFrames) {
                spins = s;
                break;
            }
            // The play time the last spin brought (a blank one before the first), in whole
            // ticks of the frames played so far.
            const std::int64_t through = ticksAfter(lastFrames, tickRest);
            gameFrames += lastFrames;
            ticks = std::min(ticks + (through - gameTicks), kPlayTimeCapTicks);
            gameTicks = through;
        } else {
            ticks = std::min(ticks + perSpin, kPlayTimeCapTicks);
        }
        const bool wasEvent = engine.m_bEvent;
        const std::int32_t before = engine.m_nIndex;
        int count = 0;
        const ProbManage::Allot r = engine.GetAllot(0, static_cast<float>(ticks) / kTicksPerSecond, count);
        ticks -= kWorthTicks * count;
        const bool half = engine.m_bHalf;
        // The line evaluation halves this spin's payout when the engine says so.
        const std::int64_t scheduled = half ? r.nPoint / 2 : r.nPoint;
        const std::int32_t type = r.nType;
        // What the spin controller asks next at every spin start: the lead-in previews (a win
        // sequence waits for them), the previews inside a win, and the teaser layouts after
        // one for a spin without a hand. In game time the controller's creatures are timed, and
        // the next lead-in preview is asked for only when the one on screen is over; in fixed
        // time previews are taken to be over by the next spin and the regular day/night
        // questions, which change nothing that is paid, are left out.
        int prev = -1;
        int bingoNight = 0;
        if (gameTime) {
            const PreviewClock::Asked asked = shows.SpinStart(engine, r, host.IsNight(), playedFrames);
            prev = asked.prev;
            bingoNight = asked.bingoNight;
        } else {
            prev = engine.ProcPrev();
            if (prev == -1 && engine.m_bEvent) {
                bingoNight = engine.GetBingoNight(0);
                engine.GetPrevInBingo();
            }
        }
        host.Asked(prev, bingoNight);
        const int teaser = type <= 0 ? engine.ProcRepeatPrev() : 0;

        // What the game pays for it. The layout decides where the schedule alone cannot say:
        // a big hand's other lines and a thunder spin's first stop; in game time, every spin
        // with content, for what it shows and how long that takes. A teaser pays its 100.
        std::int64_t paid = scheduled;
        SpinShape shape;
        const bool content = type != 0 || r.nPoint != 0 || r.nThunder == 1 || teaser != 0;
        if ((type >= 1 && type <= 99) || r.nThunder == 1 || (gameTime && content)) {
            shape = composed(r, teaser, half, scheduled);
            paid = shape.points + (shape.firstStop >= 0 ? shape.firstStop : 0);
        } else if (teaser != 0) {
            paid += 100;  // the one teaser layout there is: a lone sea squirt on the top line
            st.extraTeaser += 100;
            shape.points = static_cast<int>(paid);
        } else {
            shape.points = static_cast<int>(paid);
        }
        host.Shown(engine, r);
        if (gameTime) {
            lastFrames = clock.Frames(shape);
            playedFrames += lastFrames;
        }

        if (engine.m_nIndex != before) {
            if (engine.m_nIndex > before) {
                st.entriesTaken += engine.m_nIndex - before;
            } else {
                st.entriesTaken += (length - before) + engine.m_nIndex;
                ++st.scheduleBuilds;
            }
        }
        stopSpin(0, paid, scheduled);

        if (!wasEvent && (engine.m_bEvent || (type >= 1 && type <= 10))) {
            // A big win drawn in this spin: the whole of it is owed from now on.
            const auto& cur = engine.m_stCurAllot;
            ++st.sequences[std::int64_t{cur.nPoint} * cur.nAllot];
            if (cur.nSurp == 1) ++st.surpriseWins;
            sequenceStart = s;
        }
        if (sequenceStart >= 0 && !engine.m_bEvent) {
            ++st.lags[s - sequenceStart];
            sequenceStart = -1;
        }
        const std::int64_t unpaid = engine.m_bEvent ? engine.m_Info.m_nBingoMoney : 0;
        st.unpaidSpinSum += unpaid;
        if (unpaid > st.peakUnpaid) st.peakUnpaid = unpaid;
    }
    if (done != nullptr) done->fetch_add(batchSpins, std::memory_order_relaxed);
    st.paid = paidSum;
    st.scheduled = scheduledSum + scheduledSumAdjust;
    st.playTicks = gameTime ? playedFrames * kTicksPerSecond * 1000 / framesPerKilosecond : spins * perSpin;
    st.paidSquaresHigh = squaresHigh;
    st.paidSquaresLow = squaresLow;
    st.winningSpins = wins;
    st.longestLosing = longest;
    st.spins = spins;
    if (sessionFrames > 0) st.sessions.push_back({spins, paidSum, st.playTicks});
    return st;
}

SimulateStats Simulator::Run(std::atomic<std::int64_t>* done) {
    // The log panel is one for the whole process and not made for several machines at once;
    // nobody reads millions of its lines either.
    struct Quiet {
        bool was = Main::IsLogging();
        Quiet() { Main::SetLogging(false); }
        ~Quiet() { Main::SetLogging(was); }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    } quiet;
    const std::int64_t total = std::max<std::int64_t>(0, m_Config.spins);
    const std::int64_t length = m_Config.streamSpins;
    const auto threads = static_cast<std::int64_t>(m_Config.threads);
    std::vector<SimulateStats> results;
    // Streams [from, to) side by side, each as long as spinsOf(stream) says.
    auto play = [&](std::int64_t from, std::int64_t to, auto spinsOf) {
        results.resize(static_cast<std::size_t>(to));
        std::atomic<std::int64_t> next{from};
        auto work = [&] {
            for (;;) {
                const std::int64_t i = next.fetch_add(1);
                if (i >= to) return;
                results[static_cast<std::size_t>(i)] = RunStream(i, spinsOf(i), done);
            }
        };
        std::vector<std::thread> pool;
        for (std::int64_t t = 1; t < std::min(threads, to - from); ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
    };
    if (m_Config.gameTime && m_Config.sessionSeconds > 0) {
        // A session's spins are known only once it is played: sessions are played a round at a
        // time and taken in their order until they hold the spins asked for, so the sessions
        // kept do not depend on the threads.
        const auto endless = [](std::int64_t) { return std::numeric_limits<std::int64_t>::max(); };
        std::int64_t kept = 0;
        std::int64_t have = 0;
        while (have < total) {
            if (kept == static_cast<std::int64_t>(results.size())) play(kept, kept + std::max<std::int64_t>(2 * threads, 8), endless);
            have += results[static_cast<std::size_t>(kept++)].spins;
        }
        results.resize(static_cast<std::size_t>(kept));
    } else {
        play(0, (total + length - 1) / length, [&](std::int64_t i) { return std::min(length, total - i * length); });
    }

    SimulateStats all;
    for (const auto& r : results) all.Merge(r);
    return all;
}

double Simulator::ScheduleReturn(const ProbManage::ProbInfo& table, std::uint64_t seed, int builds) {
    double sum = 0;
    int made = 0;
    for (int b = 0; b < builds; ++b) {
        SimulateConfig c;
        c.table = table;
        RandomSource random(StreamSeed(seed, b));
        auto machine = NewMachine(c, random);
        const int n = machine->ScheduleLength();
        if (n == 0) continue;
        std::int64_t total = 0;
        for (int i = 0; i < n; ++i) {
            const auto& e = std::as_const(*machine).Entry(i);
            total += e.nType >= 100 ? e.nPoint : std::int64_t{e.nPoint} * e.nAllot;
        }
        sum += static_cast<double>(total) / n;
        ++made;
    }
    return made == 0 ? 0.0 : sum / made;
}

std::vector<ProbManage::Allot> Simulator::FirstSchedule() const {
    RandomSource random(StreamSeed(m_Config.seed, 0));
    auto machine = NewMachine(m_Config, random);
    std::vector<ProbManage::Allot> schedule;
    schedule.reserve(static_cast<std::size_t>(machine->ScheduleLength()));
    for (int i = 0; i < machine->ScheduleLength(); ++i) schedule.push_back(std::as_const(*machine).Entry(i));
    return schedule;
}

}  // namespace coral
