/*
 * Plays a slot machine's schedule engine for large numbers of spins without the game around it and
 * gathers what was paid. The spins are cut into streams, each with its own machine and a random
 * source seeded from the run's seed and the stream's number, so worker threads share nothing but
 * the stream counter and the progress count. Inside a stream, runs of blank spins are counted in
 * bulk and the others go through the engine. The finished streams are merged in stream order,
 * which keeps the result independent of the thread count. Two further entry points build schedules
 * and read their entries without spinning.
 */
#include "app/Simulator.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "platform/Random.h"
#include "shell/Main.h"

namespace coral {

namespace {

// Spreads consecutive stream numbers over unrelated seeds (the splitmix64 finaliser).
std::uint64_t Mix(std::uint64_t x) {
    // Without this addition 0 would map to 0, since the shifts and multiplications below leave it
    // unchanged. Overflow wraps, as unsigned arithmetic allows.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27U)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31U);
}

constexpr float kPlayTimeCap = 50000.0F;  // the spin controller caps its play time here
// Play time that one worth uses up. RunStream takes this much from the store for each worth a spin
// consumed.
constexpr float kSecondsPerWorth = 6.0F;

// The machine is given a pointer to `random`, so the caller must keep that source alive as long as
// the machine. Callers declare the source first, which destroys it last. Table, bet and file index
// are set before Make runs.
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

// Keeps a 128-bit sum in two 64-bit halves. A low half smaller than before has wrapped, which
// carries one into the high half: 2^64 - 1 plus a square of 4 leaves 3 and a carry. The square
// itself must fit 64 bits, so `v` has to stay below 2^32.
void SimulateStats::AddSquare(std::int64_t v) {
    const auto sq = static_cast<unsigned long long>(v) * static_cast<unsigned long long>(v);
    const unsigned long long low = paidSquaresLow + sq;
    if (low < paidSquaresLow) ++paidSquaresHigh;
    paidSquaresLow = low;
}

// The factor is 2^64, the weight of one unit in the high half. The result is rounded to the
// precision of long double.
long double SimulateStats::PaidSquares() const {
    return static_cast<long double>(paidSquaresHigh) * 18446744073709551616.0L + static_cast<long double>(paidSquaresLow);
}

// Sums add up and records take the larger value. A losing run is not joined across two streams, as
// each one starts on a fresh machine. Batches are appended, so their order follows the order of
// the merges.
void SimulateStats::Merge(const SimulateStats& o) {
    spins += o.spins;
    paid += o.paid;
    const unsigned long long low = paidSquaresLow + o.paidSquaresLow;
    // The carry is found by comparing with the old low half, so this has to come before that half
    // is overwritten.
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
}

// Replaces unusable settings once, so that the other methods need no checks. A stream length of 0
// would otherwise be a division by zero in Run.
Simulator::Simulator(SimulateConfig config) : m_Config(std::move(config)) {
    if (m_Config.secondsPerSpin <= 0) m_Config.secondsPerSpin = AVERAGE_SPIN_SECONDS;
    m_Config.threads = std::max(1, m_Config.threads);
    if (m_Config.streamSpins <= 0) m_Config.streamSpins = STREAM_SPINS;
}

// The seed is mixed before the stream number goes in. With a plain exclusive or, seed 1 with
// stream 2 and seed 2 with stream 1 would both give 3 and play the same spins.
std::uint64_t Simulator::StreamSeed(std::uint64_t seed, std::int64_t stream) {
    return Mix(Mix(seed) ^ static_cast<std::uint64_t>(stream));
}

// The result depends on the configuration, `stream` and `spins`, not on the thread that runs it.
// `done` may be null; otherwise it grows batch by batch and by the remainder at the end, by
// `spins` in total.
SimulateStats Simulator::RunStream(std::int64_t stream, std::int64_t spins, std::atomic<std::int64_t>* done) const {
    SimulateStats st;
    RandomSource random(StreamSeed(m_Config.seed, stream));
    auto machine = NewMachine(m_Config, random);
    ProbManage& engine = *machine;
    st.scheduleBuilds = 1;

    const auto perSpin = static_cast<float>(m_Config.secondsPerSpin);
    const std::int64_t length = engine.ScheduleLength();
    float time = 0;
    std::int64_t losing = 0;
    // Spin at which the open win sequence began, or -1 when none is open.
    std::int64_t sequenceStart = -1;
    std::int64_t batch = 0;
    std::int64_t batchSpins = 0;
    std::uint64_t* const histogram = st.histogram.data();

    // Each entry costs 100 of the pacing store, and one worth adds this much. Starting from 0, a
    // bet of 300 takes three entries per worth, 200 takes two, and both 50 and 100 take one.
    const int step = m_Config.bet == 200 ? 200 : m_Config.bet == 300 ? 300 : 100;
    // Spins that found nothing, counted in bulk.
    auto blankSpins = [&](std::int64_t k) {
        histogram[0] += static_cast<std::uint64_t>(k);
        losing += k;
        if (losing > st.longestLosing) st.longestLosing = losing;
        // One run of blanks can close several batches. If a batch were 1000 spins and held 900,
        // then 250 blanks would close it with the first 100 and leave 150 in the next. The first
        // batch closed still carries what was paid earlier in it.
        while (batchSpins + k >= BATCH_SPINS) {
            k -= BATCH_SPINS - batchSpins;
            st.batchPaid.push_back(batch);
            batch = 0;
            batchSpins = 0;
            if (done != nullptr) done->fetch_add(BATCH_SPINS, std::memory_order_relaxed);
        }
        batchSpins += k;
    };

    for (std::int64_t s = 0; s < spins; ++s) {
        // Outside win sequences and their previews, a spin whose entries are all blank changes
        // nothing but the cursor, the pacing store and the play time. Runs of such spins are
        // worked out here with the engine's own arithmetic, and each spin is committed only
        // when every entry it takes is blank and the schedule's end is not reached; anything
        // else goes through the engine.
        if (m_Config.fastBlanks && !engine.m_bEvent && engine.m_nPrevTurn <= 0 && engine.m_listPrev.empty() &&
            engine.m_listRepeatTurn.empty()) {
            // These pointers hold because nothing in the bulk loop calls the engine. Cursor, store
            // and play time are worked on as local copies until the run is written back.
            const std::uint32_t* const slots = engine.m_listAllot.data();
            const ProbManage::Allot* const records = engine.m_Records.data();
            const auto last = static_cast<std::int32_t>(length - 1);
            std::int32_t moveProb = engine.m_nMoveProb;
            std::int32_t index = engine.m_nIndex;
            float played = time;
            const std::int64_t first = s;
            while (s < spins) {
                const float spinTime = std::min(played + perSpin, kPlayTimeCap);
                // Too little play time for one worth: the spin takes no entry and just saves its
                // time. At 4 seconds a spin, the first takes nothing, the second reaches 8, pays 6
                // for one worth and keeps 2.
                if (spinTime < kSecondsPerWorth) {
                    played = spinTime;
                    ++s;
                    continue;
                }
                std::int32_t mp = moveProb + step;
                std::int32_t at = index;
                float left = spinTime - kSecondsPerWorth;
                int worths = 1;
                bool blank = true;
                for (;;) {
                    mp -= 100;
                    // Checked before the slot is read. The last entry is left to the engine as
                    // well, so the cursor cannot wrap in here.
                    if (at < 0 || at >= last) {
                        blank = false;
                        break;
                    }
                    const ProbManage::Allot& e = records[slots[at]];
                    if (e.nPoint > 0 || e.nThunder == 1 || e.nFakePrev > 0) {
                        blank = false;
                        break;
                    }
                    ++at;
                    // The store still covers another entry of the same worth. Otherwise a further
                    // worth is started while 6 seconds of play time remain, and if not, the spin
                    // is over.
                    if (mp >= 100) continue;
                    if (left < kSecondsPerWorth) break;
                    mp += step;
                    ++worths;
                    left -= kSecondsPerWorth;
                }
                // Drops the trial values of this spin, so the engine plays it from its start with
                // the state the last blank spin left.
                if (!blank) break;
                moveProb = mp;
                index = at;
                played = spinTime - kSecondsPerWorth * static_cast<float>(worths);
                ++s;
            }
            if (s > first) {
                engine.m_bForceNight = engine.m_bHalf = engine.m_bEnableMissile = false;
                // Must come before the cursor is overwritten. A plain difference is enough, as the
                // bulk loop does not wrap.
                st.entriesTaken += index - engine.m_nIndex;
                engine.m_nIndex = index;
                engine.m_nMoveProb = moveProb;
                time = played;
                blankSpins(s - first);
            }
            // Without this, a run that ended in blanks would play one spin too many below.
            if (s >= spins) break;
        }
        time = std::min(time + perSpin, kPlayTimeCap);
        // Both values are needed from before GetAllot, which moves the cursor and can start or end
        // a win sequence.
        const bool wasEvent = engine.m_bEvent;
        const std::int32_t before = engine.m_nIndex;
        int count = 0;
        const ProbManage::Allot& r = engine.GetAllot(0, time, count);
        time -= kSecondsPerWorth * static_cast<float>(count);
        // The line evaluation halves this spin's payout when the engine says so.
        const std::int64_t paid = engine.m_bHalf ? r.nPoint / 2 : r.nPoint;
        // Copied now because `r` is a reference and the calls below go on working with the engine.
        const std::int32_t type = r.nType;
        // What the spin controller asks next at every spin start: the lead-in previews (a win
        // sequence waits for them), the previews inside a win, and the teaser layouts after
        // one for a spin without a hand. Previews are taken to be over by the next spin; the
        // day/night questions change nothing that is paid and are left out.
        if (engine.ProcPrev() == -1 && engine.m_bEvent) {
            engine.GetBingoNight(0);
            engine.GetPrevInBingo();
        }
        if (type <= 0) engine.ProcRepeatPrev();

        if (engine.m_nIndex != before) {
            if (engine.m_nIndex > before) {
                st.entriesTaken += engine.m_nIndex - before;
            } else {
                // A cursor that went backwards has passed the schedule's end into a new one. With
                // 1000 entries, going from 998 to 3 took 2 + 3 = 5.
                st.entriesTaken += (length - before) + engine.m_nIndex;
                ++st.scheduleBuilds;
            }
        }
        if (paid > 0) {
            st.paid += paid;
            st.AddSquare(paid);
            ++st.winningSpins;
            // Amounts up to the limit index the array directly; larger ones are counted by value
            // in a map.
            if (paid <= SimulateStats::HISTOGRAM_POINTS)
                ++histogram[paid];
            else
                ++st.above[paid];
            losing = 0;
        } else {
            ++histogram[0];
            if (++losing > st.longestLosing) st.longestLosing = losing;
        }

        if (!wasEvent && (engine.m_bEvent || (type >= 1 && type <= 10))) {
            // A big win drawn in this spin: the whole of it is owed from now on.
            const auto& cur = engine.m_stCurAllot;
            // Widened before multiplying, so that the product is worked out in 64 bits.
            ++st.sequences[std::int64_t{cur.nPoint} * cur.nAllot];
            if (cur.nSurp == 1) ++st.surpriseWins;
            sequenceStart = s;
        }
        // Counts the spins from the draw to the end of the sequence: drawn in spin 40 and over in
        // spin 47 gives 7. A win that leaves no sequence open is closed in its own spin with 0.
        if (sequenceStart >= 0 && !engine.m_bEvent) {
            ++st.lags[s - sequenceStart];
            sequenceStart = -1;
        }
        const std::int64_t unpaid = engine.m_bEvent ? engine.m_Info.m_nBingoMoney : 0;
        st.unpaidSpinSum += unpaid;
        if (unpaid > st.peakUnpaid) st.peakUnpaid = unpaid;

        batch += paid;
        if (++batchSpins == BATCH_SPINS) {
            st.batchPaid.push_back(batch);
            batch = 0;
            batchSpins = 0;
            if (done != nullptr) done->fetch_add(BATCH_SPINS, std::memory_order_relaxed);
        }
    }
    // Reports the spins of the unfinished last batch. Its payout is in the totals but not in
    // `batchPaid`, which holds full batches.
    if (done != nullptr) done->fetch_add(batchSpins, std::memory_order_relaxed);
    st.spins = spins;
    return st;
}

SimulateStats Simulator::Run(std::atomic<std::int64_t>* done) {
    // The log panel is one for the whole process and not made for several machines at once;
    // nobody reads millions of its lines either.
    struct Quiet {
        // Initialised before the constructor's body switches logging off, so it holds the caller's
        // setting. That setting returns when Run ends, after the workers have been joined.
        bool was = Main::IsLogging();
        Quiet() { Main::SetLogging(false); }
        ~Quiet() { Main::SetLogging(was); }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    } quiet;
    const std::int64_t total = std::max<std::int64_t>(0, m_Config.spins);
    const std::int64_t length = m_Config.streamSpins;
    // Rounded up: 2500 spins in streams of 1000 make three, the last with 500. Zero spins make no
    // stream and give empty statistics.
    const std::int64_t streams = (total + length - 1) / length;
    std::vector<SimulateStats> results(static_cast<std::size_t>(streams));
    std::atomic<std::int64_t> next{0};
    auto work = [&] {
        for (;;) {
            // Hands each index out once, so every result slot has a single writer and needs no
            // lock.
            const std::int64_t i = next.fetch_add(1);
            if (i >= streams) return;
            const std::int64_t spins = std::min(length, total - i * length);
            results[static_cast<std::size_t>(i)] = RunStream(i, spins, done);
        }
    };
    const auto threads = static_cast<std::int64_t>(m_Config.threads);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too. Eight threads for three streams start two
    // more.
    for (std::int64_t t = 1; t < std::min(threads, streams); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    SimulateStats all;
    for (const auto& r : results) all.Merge(r);
    return all;
}

// Mean points per schedule entry, averaged over the builds that gave a schedule. Empty ones are
// left out of the average, and 0 comes back if there were no others.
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
            const auto& e = machine->Entry(i);
            // Entries of type 100 and up count their points once, the others times `nAllot`: 200
            // points with an `nAllot` of 5 add 1000.
            total += e.nType >= 100 ? e.nPoint : std::int64_t{e.nPoint} * e.nAllot;
        }
        sum += static_cast<double>(total) / n;
        ++made;
    }
    return made == 0 ? 0.0 : sum / made;
}

// Uses the seed and set-up of stream 0, so this is the schedule that stream starts on in Run.
std::vector<ProbManage::Allot> Simulator::FirstSchedule() const {
    RandomSource random(StreamSeed(m_Config.seed, 0));
    auto machine = NewMachine(m_Config, random);
    std::vector<ProbManage::Allot> schedule;
    schedule.reserve(static_cast<std::size_t>(machine->ScheduleLength()));
    for (int i = 0; i < machine->ScheduleLength(); ++i) schedule.push_back(machine->Entry(i));
    return schedule;
}

}  // namespace coral
