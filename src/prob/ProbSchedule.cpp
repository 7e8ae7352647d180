// The outcome schedule: every future spin's outcome, fixed in advance from the chosen table.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Console.h"
#include "prob/ProbManage.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

constexpr std::array<int, 10> kBigPoint = {500000, 250000, 100000, 50000, 50000, 25000, 20000, 10000, 10000, 5000};
constexpr std::array<int, 10> kLowPoint4 = {20000, 20000, 20000, 10000, 7500, 5000, 5000, 2500, 1500, 1000};
constexpr std::array<int, 10> kLowPoint3 = {3000, 2500, 2000, 1500, 1500, 1000, 1000, 500, 400, 300};

std::size_t Z(int v) { return static_cast<std::size_t>(v); }

// Products of table fields wrap as the 32-bit integers they are stored in.
std::int32_t Wrap32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Remaining counts of a few runs of equal elements, laid out in run order. Taking "element i
// of what is left" from a list of 25 000 low wins is then cheap, and exactly the same as
// erasing from it. The runs are few (at most 44), so the running totals sit in a flat array:
// the run holding element i is the first whose total is above i, and taking the element out
// lowers exactly those totals by one. Both are one compare per lane against i, which the
// compiler does in a few vector steps without a branch; and the next take waits only on that
// compare and the subtraction, not on the run found.
class RunCounts {
public:
    static constexpr int SIZE = 48;

    RunCounts(const std::array<std::int64_t, SIZE>& counts, int runs) {
        std::int64_t through = 0;
        for (int r = 0; r < SIZE; ++r) {
            through += r < runs ? counts[Z(r)] : 0;
            m_Through[Z(r)] = r < runs ? static_cast<int>(through) : kBeyond;
        }
    }

    // The run of element `index` of what is left, that element taken out. The lanes past the
    // last run start above every total and come down with every take, so they stay above
    // every index.
    int Take(int index) {
        int run = 0;
        for (int r = 0; r < SIZE; ++r) {
            const int above = m_Through[Z(r)] > index ? 1 : 0;
            run += 1 - above;
            m_Through[Z(r)] -= above;
        }
        return run;
    }

private:
    static constexpr int kBeyond = std::numeric_limits<int>::max();
    alignas(64) std::array<int, SIZE> m_Through{};  // m_Through[r]: how many elements runs 0 .. r hold
};

#if defined(__SSE2__)
// The same over 16-bit totals held in vector registers, for lists of at most 32 766 elements
// (a table's low wins are a few tens of thousands at most): half the lanes, and the lanes
// above the index found as one bit each rather than summed. The spreading loop spends many
// of its instructions here, so a table with few kinds of low win takes only the registers
// that its runs fill: sixteen lanes to a pair of them, up to three pairs.
template <int Pairs>
class RunCounts16 {
public:
    static constexpr std::int64_t MOST = 32766;
    static constexpr int LANES = 16 * Pairs;

    RunCounts16(const std::array<std::int64_t, RunCounts::SIZE>& counts, int runs) {
        alignas(16) std::array<std::int16_t, static_cast<std::size_t>(LANES)> through{};
        std::int64_t sum = 0;
        for (int r = 0; r < LANES; ++r) {
            sum += r < runs ? counts[Z(r)] : 0;
            through[Z(r)] = r < runs ? static_cast<std::int16_t>(sum) : kBeyond;
        }
        for (int v = 0; v < kVectors; ++v)
            m_Through[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(through.data() + 8 * v));
    }

    // The totals rise with the run, so the lanes at or below the index come first and the
    // first lane above it is the run; those above it are the ones the take lowers. The last
    // run's total is all that is left, above every index, so a lane above is always found.
    int Take(int index) {
        const __m128i at = _mm_set1_epi16(static_cast<std::int16_t>(index));
        std::uint64_t above = 0;
        for (int v = 0; v < kVectors; v += 2) {
            const __m128i low = _mm_cmpgt_epi16(m_Through[v], at);
            const __m128i high = _mm_cmpgt_epi16(m_Through[v + 1], at);
            m_Through[v] = _mm_add_epi16(m_Through[v], low);  // -1 in every lane above
            m_Through[v + 1] = _mm_add_epi16(m_Through[v + 1], high);
            const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
            above |= std::uint64_t{bits} << (8 * v);
        }
        return std::countr_zero(above);
    }

private:
    static constexpr int kVectors = 2 * Pairs;
    static constexpr std::int16_t kBeyond = std::numeric_limits<std::int16_t>::max();
    __m128i m_Through[static_cast<std::size_t>(kVectors)]{};  // a plain array: std::array would drop the vector type's alignment attributes
};
static_assert(RunCounts16<3>::LANES == RunCounts::SIZE);
#endif

}  // namespace

// ---- records ---------------------------------------------------------------------------

ProbManage::Allot ProbManage::GetAllot(int type, int allot, int surp) {
    Allot a;
    a.nType = type;
    a.nPoint = GetPoint(type - 1);
    a.nAllot = allot;
    a.nSurp = surp;
    return a;
}

int ProbManage::GetPoint(int index) {
    if (index < 0 || index >= static_cast<int>(kBigPoint.size())) return 0;
    return kBigPoint[Z(index)];
}

int ProbManage::GetLowPoint(int index, int count) {
    if (index < 0) return 0;
    const int symbol = index / 2;
    if (symbol >= static_cast<int>(kLowPoint4.size())) return 0;
    int point = 0;
    switch (count) {
        case 4: point = kLowPoint4[Z(symbol)]; break;
        case 3: point = kLowPoint3[Z(symbol)]; break;
        case 2: point = 500; break;
        case 1: point = 200; break;
        default: return 0;
    }
    return (index % 2 == 1) ? point / 2 : point;
}

ProbManage::Allot ProbManage::GetCloseLowAllot(int point) {
    Allot a;
    if (point <= 100) point = 100;
    int best = point;
    int rejected = 0;
    for (;;) {
        if (rejected >= 100) return a;
        const int low = Random().Range(0, 19);
        int n = Random().Range(3, 5);
        if (low == 10 || low == 11) n = Random().Range(1, 5);
        const int c = GetLowPoint(low, n);
        const int distance = std::abs(point - c);
        if (distance > best) {
            ++rejected;
            continue;
        }
        a.nType = 100 + low;
        a.nAllot = n;
        a.nPoint = c;
        best = distance;
        if (best == 0) return a;
    }
}

bool ProbManage::GuardLogging() { return LogPanel::IsLogging(); }
void ProbManage::WriteGuard(const std::string& text) { LogPanel::Log("make prob : " + text); }
void ProbManage::WriteLog(const std::string& line) { LogPanel::Log(line); }
void ProbManage::WriteConsole(const std::string& line) { Console::Write(line); }

void ProbManage::PutPoolRecord(int slot, std::uint32_t record) {
    MarkSlot(slot);
    MarkBigSlot(slot);
    std::uint32_t& index = m_listAllot[Z(slot)];
    if (index == BlankRecord()) m_OffBlank.push_back(static_cast<std::uint32_t>(slot));
    if (!IsShared(index)) m_FreeRecords.push_back(index);
    index = record;
}

void ProbManage::ClearSchedule() {
    m_listAllot.clear();
    m_Records.clear();
    m_listBigBingo.clear();
    m_bForcePattern.clear();
    m_FreeRecords.clear();
    m_OffBlank.clear();
    m_Marks.clear();
    m_BigMarks.clear();
    m_ThunderMarks.clear();
    m_bHalvedPool.clear();
    m_nPoolRecords = 0;
}

void ProbManage::MarkEverySlot() {
    const int n = ScheduleLength();
    m_Marks.assign(Z(n / 64 + 1), 0);
    for (int w = 0; w < n / 64; ++w) m_Marks[Z(w)] = ~std::uint64_t{0};
    if (n % 64 != 0) m_Marks[Z(n / 64)] = (std::uint64_t{1} << (n % 64)) - 1;
    m_BigMarks = m_Marks;
    m_ThunderMarks = m_Marks;
}

bool ProbManage::UnmarkedAtLeast(const std::vector<std::uint64_t>& marks, int first, int last, int count) {
    int unmarked = 0;
    for (int w = first / 64; w <= last / 64 && unmarked < count; ++w) {
        std::uint64_t in = ~std::uint64_t{0};
        if (w == first / 64) in &= ~std::uint64_t{0} << (first % 64);
        if (w == last / 64) in &= ~std::uint64_t{0} >> (63 - last % 64);
        unmarked += MarkedIn(~marks[Z(w)] & in);
    }
    return unmarked >= count;
}

// ---- the bag of hit counts ---------------------------------------------------------------

std::vector<int> ProbManage::RandomPack::Init(int value1, int value2, int value3, int value4, int value5, int count) {
    m_Pack.clear();
    std::array<std::int64_t, 5> left = {std::max(value1, 0), std::max(value2, 0), std::max(value3, 0),
                                        std::max(value4, 0), std::max(value5, 0)};
    std::int64_t total = left[0] + left[1] + left[2] + left[3] + left[4];
    if (total > MAX_BAG) return {};  // Make refuses such a row before it gets here
    m_Pack.reserve(static_cast<std::size_t>(total));
    // The list is ones, then twos, ... fives; drawing an index over what is left and erasing
    // it only ever takes from one of those five runs.
    while (total > 0) {
        int index = ran.Next(static_cast<int>(total));
        int value = 0;
        while (index >= left[Z(value)]) index -= static_cast<int>(left[Z(value++)]);
        m_Pack.push_back(value + 1);
        --left[Z(value)];
        --total;
    }
    return Pop(count);
}

std::vector<int> ProbManage::RandomPack::Pop(int count) {
    std::vector<int> result;
    if (count <= 0 || m_Pack.empty()) return result;
    result.reserve(Z(count));
    const int size = static_cast<int>(m_Pack.size());
    for (int i = 0; i < count; ++i) result.push_back(m_Pack[Z(ran.Next(size))]);
    return result;
}

// ---- building ----------------------------------------------------------------------------

void ProbManage::Make() {
    ++m_nBuilds;
    m_listBGTurn[0].clear();
    m_listBGTurn[1].clear();
    const int tables = TableCount();
    // A saved index that no longer names a table (or never did) gets a valid one.
    if (m_Info.m_nFileIndex >= tables || m_Info.m_nFileIndex < 0) m_Info.m_nFileIndex = Random().Range(0, tables);
    m_nRecentFakePrev = -1;
    m_bBGWarned = false;
    const int k = m_Info.m_nFileIndex;
    if (LogPanel::IsLogging()) LogLine("make prob : ", k);

    const ProbInfo* table = ChosenTable();
    if (table == nullptr) {
        LogGuard("no usable table ", k, " (", tables, " in the file), the schedule stays empty");
        ClearSchedule();
        return;
    }
    const ProbInfo& t = *table;
    const std::int64_t entries = std::int64_t{t.m_nTotal} * 100;
    if (entries < 1 || entries > MAX_ENTRIES) {
        LogGuard("table ", k, " m_nTotal ", t.m_nTotal, " is outside 1 .. ", MAX_ENTRIES / 100,
                     ", the schedule stays empty");
        ClearSchedule();
        return;
    }
    const int n = static_cast<int>(entries);

    const std::int32_t window = Wrap32(t.m_nForceMoney, 100);
    if (window < 1) {
        LogGuard("table ", k, " m_nForceMoney ", t.m_nForceMoney, " makes no top-up window, nothing is topped up");
    } else {
        if (t.m_nForceMoney > 214748)
            LogGuard("table ", k, " m_nForceMoney ", t.m_nForceMoney,
                         " x 10000 passes 32 bits, the window target wraps");
        if (n % window != 0)
            LogGuard("table ", k, " has ", n, " entries, not whole top-up windows of ", window, "; entries from ",
                         n / window * window, " on belong to no window");
    }
    if (Wrap32(t.m_nThunderMoney, 100) < 1)
        LogGuard("table ", k, " m_nThunderMoney ", t.m_nThunderMoney, " is below 1, no thunder");

    // Big wins first (the pool), so their records can sit at the front of the store.
    std::vector<int> hitsOfType[10];
    std::int64_t bigs = 0;
    {
        RandomPack pack(Random());
        for (int r = 0; r < 10; ++r) {
            const auto& row = t.m_nSetting[r];
            int count = row[5];
            if (count <= 0) {
                // The bag is filled for every row, a row without wins too: what the rows after
                // it draw depends on it.
                pack.Init(row[0], row[1], row[2], row[3], row[4], 0);
                continue;
            }
            std::int64_t weights = 0;
            for (int c = 0; c < 5; ++c) weights += std::max(row[c], 0);
            if (weights <= 0 || weights > MAX_BAG) {
                LogGuard("table ", k, " m_nSetting[", r, "] has ", count, " wins but hit weights summing to ", weights,
                             " (must be 1 .. ", MAX_BAG, "), no wins of type ", r + 1);
                continue;
            }
            if (bigs + count > n) {
                LogGuard("table ", k, " asks for more big wins than its ", n, " entries, type ", r + 1, " keeps ",
                             n - bigs, " of ", count);
                count = static_cast<int>(n - bigs);
            }
            hitsOfType[r] = pack.Init(row[0], row[1], row[2], row[3], row[4], count);
            bigs += static_cast<std::int64_t>(hitsOfType[r].size());
        }
    }
    const auto pool = static_cast<std::uint32_t>(bigs);

    // Reusing the vectors' capacity keeps a rebuild from costing memory again. Every slot stands
    // for the one blank record after the pool, so a rebuild of the same shape puts back only the
    // slots that left it. A record per slot is reserved: no slot that gets one of its own later
    // moves the store.
    const std::uint32_t blank = pool;
    const bool sameShape = m_nPoolRecords == pool && m_listAllot.size() == Z(n);
    if (sameShape) {
        for (std::uint32_t slot : m_OffBlank) m_listAllot[slot] = blank;
    } else {
        m_listAllot.assign(Z(n), blank);
    }
    m_OffBlank.clear();
    m_Records.clear();
    m_Records.reserve(Z(n) + pool + 1);
    m_Records.resize(static_cast<std::size_t>(pool) + 1);
    m_nPoolRecords = pool;
    {
        std::size_t i = 0;
        for (int r = 0; r < 10; ++r)
            for (int h : hitsOfType[r]) m_Records[i++] = GetAllot(r + 1, h, 0);
    }
    m_Marks.assign(Z(n / 64 + 1), 0);  // every record is a blank so far; the pool marks its own
    m_BigMarks.assign(Z(n / 64 + 1), 0);
    m_ThunderMarks.assign(Z(n / 64 + 1), 0);
    m_listBigBingo.resize(pool);
    std::iota(m_listBigBingo.begin(), m_listBigBingo.end(), 0U);
    m_FreeRecords.clear();
    m_FreeRecords.reserve(pool);
    m_bHalvedPool.assign(pool, false);
    m_bForcePattern.assign(window >= 1 ? Z(n / window) : 0, false);

    {
        Rng g = Random().ClockSeeded();
        for (std::uint32_t record = 0; record < pool; ++record) {
            int p = g.Next(n);
            while (Record(p).nType != 0) p = g.Next(n);
            PutPoolRecord(p, record);
        }
    }

    std::int64_t total = SpreadLow(k);  // ProcLow, keeping what it placed
    ForcePass(k, &total);                // ProcForce, summing for the balancing on the way
    total = BalancePass(k, total);  // ProcForceProb on that sum
    total += ForcePass(k, nullptr);  // ProcForce, trusting the marks kept so far
    // That last top-up may refill windows the balancing emptied, and nothing would bring the
    // total back: only then is the schedule balanced once more, keeping every window's cut.
    BalanceKeepingCuts(k, total);
    ThunderPass(k);         // SetThunder, likewise
    SetBGTurn();
    SetFakePrev();
}

void ProbManage::ProcLow(int index) { SpreadLow(index); }

std::int64_t ProbManage::SpreadLow(int index) {
    if (index < 0 || index >= TableCount() || m_Prob[Z(index)] == nullptr) return 0;
    const ProbInfo& t = *m_Prob[Z(index)];
    const int n = ScheduleLength();

    // The list of new low records, as runs of equal records in list order.
    std::array<Allot, RunCounts::SIZE> runs{};
    std::array<std::int64_t, RunCounts::SIZE> counts{};
    int runCount = 0;
    std::int64_t total = 0;
    auto addRun = [&](int type, int point, int allot, int count) {
        if (count <= 0) return;
        Allot& a = runs[Z(runCount)];
        a.nType = type;
        a.nPoint = point;
        a.nAllot = allot;
        counts[Z(runCount++)] = count;
        total += count;
    };
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 4; ++c) {
            const int count = (c % 2 == 1) ? 3 : 4;
            const int low = 2 * r + (c >= 2 ? 1 : 0) + (r >= 5 ? 2 : 0);
            addRun(100 + low, GetLowPoint(low, count), count, t.m_nLowSetting[r][c]);
        }
    }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) addRun(110 + r, GetLowPoint(10 + r, 4 - c), 4 - c, t.m_nLowMung[r][c]);
    if (total == 0) return 0;

    // Counting the blanks costs a pass over the schedule; below this bound there is room anyway.
    std::int64_t blanks = std::int64_t{n} - static_cast<std::int64_t>(m_nPoolRecords);
    if (total > blanks) {
        blanks = 0;
        for (int i = 0; i < n; ++i) blanks += Record(i).nType == 0 ? 1 : 0;
    }
    if (total > blanks) {
        LogGuard("table ", index, " asks for ", total, " low wins but only ", blanks, " entries are blank, ",
                     total - blanks, " low wins are left out");
        std::int64_t cut = total - blanks;
        for (int r = runCount - 1; r >= 0 && cut > 0; --r) {
            std::int64_t take = std::min(cut, counts[Z(r)]);
            counts[Z(r)] -= take;
            cut -= take;
        }
        total = blanks;
        if (total == 0) return 0;
    }
    int remaining = static_cast<int>(total);
    const int segment = n / remaining;
    const int segments = n / segment + 1;
    const int missLimit = 4 * segment + 16;
    int start = 0;
    std::int64_t fullSegments = 0;
    int misses = 0;
    int fullInARow = 0;
    std::int64_t paid = 0;
    auto spread = [&](auto left) {
        SharedDraws rng(Random());
        while (remaining > 0) {
            const int i = rng.Range(0, remaining);
            const int o = rng.Range(0, segment);
            // Most slots still stand for the shared blank: their marks say so.
            const int slot = start + o;
            const bool blank = !IsMarked(slot);
            if (blank || Record(slot).nType == 0) {
                const int run = left.Take(i);
                if (blank) {
                    PutRecordOnBlank(slot, runs[Z(run)]);
                } else {
                    PutNewRecord(slot, runs[Z(run)]);
                }
                paid += runs[Z(run)].nPoint;
                --remaining;
                start += segment;
                misses = 0;
                fullInARow = 0;
            } else if (++misses >= missLimit) {
                // Draws alone never end in a segment without a blank slot: look, and move on.
                misses = 0;
                bool free = false;
                for (int s = start; s < start + segment && !free; ++s) free = Record(s).nType == 0;
                if (!free) {
                    start += segment;
                    ++fullSegments;
                    if (++fullInARow > segments) break;
                }
            }
            if (start + segment >= n) start = 0;
        }
    };
#if defined(__SSE2__)
    if (total <= RunCounts16<3>::MOST) {
        if (runCount <= RunCounts16<1>::LANES) {
            spread(RunCounts16<1>(counts, runCount));
        } else if (runCount <= RunCounts16<2>::LANES) {
            spread(RunCounts16<2>(counts, runCount));
        } else {
            spread(RunCounts16<3>(counts, runCount));
        }
    } else {
        spread(RunCounts(counts, runCount));
    }
#else
    spread(RunCounts(counts, runCount));
#endif
    if (fullSegments > 0)
        LogGuard("table ", index, " low wins: ", fullSegments, " spreading segments of ", segment,
                     " entries had no blank slot", remaining > 0 ? Cat(", ", remaining, " low wins are left out") : "");
    return paid;
}

void ProbManage::SetThunder(int index) {
    MarkEverySlot();
    ThunderPass(index);
}

void ProbManage::ThunderPass(int index) {
    if (index < 0 || index >= TableCount() || m_Prob[Z(index)] == nullptr) return;
    const ProbInfo& t = *m_Prob[Z(index)];
    const int window = Wrap32(t.m_nThunderMoney, 100);
    if (window < 1) return;  // Make has said so
    const int n = ScheduleLength();
    std::int64_t shortWindows = 0;
    SharedDraws random(Random());
    for (int s = 0; std::int64_t{s} + window <= n; s += window) {
        int left = t.m_nThunderCount;
        // Only a bar or seven on the middle line gets thunder in this loop, and every slot that
        // may hold one is marked for it: the rest of the window needs no look.
        bool done = false;
        ForEachMarked(m_ThunderMarks, s, s + window - 1, [&](int i) {
            if ((Record(i).nType | 2) == 102 && random.Range(0, 100) < 70) {  // 100 or 102
                OwnRecord(i).nThunder = 1;
                if (--left <= 0) {
                    done = true;
                    return false;
                }
            }
            return true;
        });
        if (done || left <= 0) continue;
        // An unmarked slot holds a blank, and a window has mostly those: only when the marks
        // leave too few are the marked ones looked at.
        int blanks = left;
        if (!UnmarkedAtLeast(m_Marks, s, s + window - 1, left)) {
            blanks = window;
            ForEachMarked(m_Marks, s, s + window - 1, [&](int i) {
                const Allot& e = Record(i);
                blanks -= (e.nType | e.nPoint | e.nThunder) == 0 ? 0 : 1;
                return true;
            });
        }
        if (left > blanks) {
            ++shortWindows;
            left = blanks;
        }
        for (int j = 0; j < left; ++j) {
            for (;;) {
                const int slot = s + random.Range(0, window);
                if (!IsMarked(slot)) {
                    Allot thunder;
                    thunder.nThunder = 1;
                    PutRecordOnBlank(slot, thunder);
                    break;
                }
                const Allot& e = Record(slot);
                if (e.nPoint == 0 && e.nType == 0 && e.nThunder == 0) {
                    OwnRecord(slot).nThunder = 1;
                    MarkSlot(slot);
                    break;
                }
            }
        }
    }
    if (shortWindows > 0)
        LogGuard("table ", index, " m_nThunderCount ", t.m_nThunderCount, ": ", shortWindows,
                     " thunder windows of ", window, " entries lack the blank entries for it, they get what they have");
}

}  // namespace coral
