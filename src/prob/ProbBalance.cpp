// Bringing a freshly placed schedule to the table's figures: every top-up window pays at
// least its cut, and the whole schedule pays the table's return per entry.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "prob/ProbManage.h"

namespace coral {

namespace {

std::size_t Z(int v) { return static_cast<std::size_t>(v); }

std::int32_t Wrap32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

int TruncateToInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0F) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0F) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

// The least a window must pay: m_nForcePer percent of its stake, the stake being a 32-bit
// product as the table stores it, the percentage taken in single precision.
int WindowCut(const ProbManage::ProbInfo& t) {
    const float stake = static_cast<float>(Wrap32(t.m_nForceMoney, 10000));
    return TruncateToInt(stake * static_cast<float>(t.m_nForcePer) / 100.0F);
}

// Every value a top-up win can take: a star of 1 to 4 hits, a seven or a bar of up to 5.
constexpr std::array<int, 11> kTopUpValues = {20000,  40000,  60000,  80000,  100000, 150000,
                                              200000, 250000, 300000, 400000, 500000};

bool IsTopUpValue(int point) {
    for (int v : kTopUpValues)
        if (v == point) return true;
    return false;
}

}  // namespace

void ProbManage::ProcForce(int index) {
    MarkEverySlot();
    ForcePass(index, nullptr);
}

// The top-up pass. With `total` it also sums what the finished schedule pays and marks the
// paying slots, which the balancing that follows it in Make would otherwise scan for again.
// That is Make's own use, right after the low wins were spread: every marked slot then holds
// a big win or a low win, and all of them pay. So `total` comes in as what the low wins pay,
// the big wins are added as the pass visits them, a window's last slot is counted at what it
// finally holds, and the paying slots are the marked ones.
// Blank slots add nothing to a window, to the total or to the paying slots, so only the
// slots that may hold a big win are visited.
std::int64_t ProbManage::ForcePass(int index, std::int64_t* total) {
    if (total != nullptr) m_PointBits.assign(Z(ScheduleLength() / 64 + 1), 0);
    if (index < 0 || index >= TableCount() || m_Prob[Z(index)] == nullptr) {
        if (total != nullptr) *total = 0;
        return 0;
    }
    const ProbInfo& t = *m_Prob[Z(index)];
    const int window = Wrap32(t.m_nForceMoney, 100);
    const int n = ScheduleLength();
    if (n == 0) {
        if (total != nullptr) *total = 0;
        return 0;
    }
    std::int64_t added = 0;  // what the top-ups pay beyond the records they replaced
    std::int64_t paid = total != nullptr ? *total : 0;
    auto finish = [&] {
        if (total == nullptr) return;
        *total = paid;
        m_PointBits = m_Marks;
    };
    if (window < 1) {  // Make has said so; nothing is topped up, but the sum is still wanted
        if (total != nullptr)
            ForEachMarked(m_BigMarks, 0, n - 1, [&](int slot) {
                paid += EntryValue(Record(slot));
                return true;
            });
        finish();
        return 0;
    }
    const int cut = WindowCut(t);
    auto flag = [&](int w) {
        if (w >= 0 && Z(w) < m_bForcePattern.size()) m_bForcePattern[Z(w)] = true;
    };
    // What the big wins in [from, last] pay; low wins do not count towards a window. The
    // slots summed are final unless one is a window's last, so they are added to the total
    // on the way; a window's last slot is added once its top-up is settled.
    std::int64_t sum = 0;
    int from = 0;
    auto sumThrough = [&](int last) {
        ForEachMarked(m_BigMarks, from, last, [&](int slot) {
            const Allot& e = Record(slot);
            const std::int64_t value = e.nType < 100 ? std::int64_t{e.nPoint} * e.nAllot : 0;
            sum += value;
            paid += value;
            return true;
        });
        from = last + 1;
    };
    // A window's last slot before its top-up: what the window counts of it, and, should it
    // hold a low win, that win taken out of the total again, which counts the slot at what it
    // holds in the end.
    auto countLast = [&](int slot) {
        const Allot& e = Record(slot);
        sum += e.nType < 100 ? std::int64_t{e.nPoint} * e.nAllot : 0;
        if (e.nType >= 100) paid -= e.nPoint;
    };
    auto topUp = [&](int slot, int w) {
        if (cut - sum < 5000) return;
        flag(w);
        const std::int64_t replaced = EntryValue(Record(slot));
        PutNewRecord(slot, GetCloseAllot(static_cast<int>(cut - sum), cut, 1));
        added += EntryValue(Record(slot)) - replaced;
    };
    // A window ends on every multiple of its length after 0 and takes that slot in; its
    // top-up replaces the slot's record only after the slot was counted.
    for (int i = window; i < n; i = i > n - window ? n : i + window) {
        sumThrough(i - 1);
        countLast(i);
        from = i + 1;
        topUp(i, (i - window) / window);
        if (i != n - 1) paid += EntryValue(Record(i));
        sum = 0;
    }
    // The last slot may still be topped up below; it is added to the total after that.
    if (from <= n - 2) sumThrough(n - 2);
    if (from <= n - 1) countLast(n - 1);
    topUp(n - 1, (n - window) / window);
    paid += EntryValue(Record(n - 1));
    finish();
    return added;
}

void ProbManage::AddPaying(int slot, std::int64_t* total) {
    const Allot& e = Record(slot);
    *total += EntryValue(e);
    m_PointBits[Z(slot / 64)] |= std::uint64_t{e.nPoint != 0} << (slot % 64);
}

ProbManage::Allot ProbManage::GetCloseAllot(int point, int cut, int force) {
    (void)force;  // the top-up is its only caller, always forcing
    Rng g = Random().ClockSeeded();
    const int requested = point;
    // A search that already ran this many steps is one that cannot end: no reachable value lies
    // on its way. Honest searches end within about 600 steps.
    constexpr int kMaxSteps = 5000;
    for (int step = 0;; ++step) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            int type = 7;
            if (point >= 100000) type = Random().Range(0, 2) == 1 ? 3 : 5;
            const int hits = g.Next(5) + 1;
            if (static_cast<std::int64_t>(GetPoint(type - 1)) * hits == point) return GetAllot(type, hits, 1);
        }
        const int before = point;
        const int move = (point % 5000 == 0) ? 5000 : 1000;
        if (point < 5 * GetPoint(0)) {
            point = point > std::numeric_limits<int>::max() - move ? std::numeric_limits<int>::max() : point + move;
        } else {
            point -= move;
        }
        if (point > cut) point = cut;
        // Above the largest value the search can only wander; stuck at an unreachable cut it
        // can only stand still.
        const bool hopeless = point > kTopUpValues.back() || (point == before && !IsTopUpValue(point));
        if (!hopeless && step < kMaxSteps) continue;

        // The nearest value the top-up can have: the smallest at or above the request within
        // the cut, else the largest within the cut, else the smallest there is.
        int value = 0;
        for (int v : kTopUpValues)
            if (v >= requested && v <= cut) {
                value = v;
                break;
            }
        if (value == 0)
            for (int v : kTopUpValues)
                if (v <= cut) value = v;
        if (value == 0) value = kTopUpValues.front();
        const int type = value < 100000 ? 7 : (value % 100000 == 0 ? 3 : 5);
        const int hits = value / GetPoint(type - 1);
        LogGuard("table ", m_Info.m_nFileIndex, " top-up of ", requested, " cannot be reached under the window cut ",
                     cut, ", a win of ", value, " is placed instead");
        return GetAllot(type, hits, 1);
    }
}

bool ProbManage::IsExistForceProb(int index, int prob_index) const {
    if (prob_index < 0 || prob_index >= TableCount() || m_Prob[Z(prob_index)] == nullptr) return false;
    const int window = Wrap32(m_Prob[Z(prob_index)]->m_nForceMoney, 100);
    if (window < 1 || index < 0) return false;
    const auto w = Z(index / window);
    return w < m_bForcePattern.size() && m_bForcePattern[w];
}

void ProbManage::ProcForceProb(int index) {
    if (index < 0 || index >= TableCount() || m_Prob[Z(index)] == nullptr) return;
    const int n = ScheduleLength();
    m_PointBits.assign(Z(n / 64 + 1), 0);
    std::int64_t total = 0;
    for (int i = 0; i < n; ++i) AddPaying(i, &total);
    BalancePass(index, total);
}

// The balancing itself, on a schedule whose total is `total` and whose paying slots are
// marked in m_PointBits (one bit each: most draws land on a blank, and the bit answers that
// without a trip to the record).
std::int64_t ProbManage::BalancePass(int index, std::int64_t total) {
    if (index < 0 || index >= TableCount() || m_Prob[Z(index)] == nullptr) return total;
    const ProbInfo& t = *m_Prob[Z(index)];
    const int n = ScheduleLength();
    if (n == 0) return total;
    auto& paying = m_PointBits;
    auto pays = [&paying](int p) { return (paying[Z(p / 64)] >> (p % 64)) & 1U; };
    auto setPays = [&paying](int p, bool on) {
        const std::uint64_t bit = std::uint64_t{1} << (p % 64);
        if (on) {
            paying[Z(p / 64)] |= bit;
        } else {
            paying[Z(p / 64)] &= ~bit;
        }
    };
    // IsExistForceProb for this table, without looking the table up again on every draw.
    const int window = Wrap32(t.m_nForceMoney, 100);
    const auto& pattern = m_bForcePattern;
    auto forced = [window, &pattern](int p) {
        if (window < 1) return false;
        const auto w = Z(p / window);
        return w < pattern.size() && pattern[w];
    };
    const std::int64_t target = std::int64_t{t.m_nForceProb} * n;
    const std::int64_t tolerance = n;

    Rng g = Random().ClockSeeded();
    // A slot in a topped-up window is never traded. With every slot in one, no step can change
    // anything, and the draws would only run the pass counter out: a million of them.
    const bool everySlotForced = window >= 1 && pattern.size() * static_cast<std::size_t>(window) >= Z(n) &&
                                 std::find(pattern.begin(), pattern.end(), false) == pattern.end();
    if (everySlotForced) return total;
    // Removals reset the pass counter, so a table whose wins are all far larger than the
    // tolerance could trade wins back and forth for ever; this many steps is plenty otherwise.
    const std::int64_t maxSteps = 4 * std::int64_t{n} + 100000;
    std::int64_t steps = 0;
    int pass = 0;
    while (pass <= 999 && std::llabs(total - target) > tolerance) {
        if (++steps > maxSteps) {
            LogGuard("table ", index, " balancing stopped after ", maxSteps, " steps at ", total, " against ", target,
                         " +- ", tolerance);
            return total;
        }
        if (total > target) {
            for (int d = 0; d < 1000; ++d) {
                const int p = g.Next(n);
                if (!pays(p) || forced(p)) continue;
                total -= EntryValue(Record(p));
                PutNewRecord(p, Allot{});
                setPays(p, false);
                pass = 0;
                break;
            }
        } else {
            if (m_listBigBingo.empty()) {
                LogGuard("table ", index, " has no big win to add, the schedule pays ", total, " against ", target,
                             " +- ", tolerance);
                return total;
            }
            for (int d = 0; d < 1000; ++d) {
                const int p = g.Next(n);
                if (pays(p) || forced(p)) continue;
                if (Record(p).nType != 0) continue;
                const int q = g.Next(static_cast<int>(m_listBigBingo.size()));
                const std::uint32_t record = m_listBigBingo[Z(q)];
                PutPoolRecord(p, record);
                const Allot& added = m_Records[record];
                setPays(p, added.nPoint != 0);
                total += std::int64_t{added.nPoint} * added.nAllot;
                break;
            }
        }
        ++pass;
    }
    return total;
}

void ProbManage::BalanceKeepingCuts(int index, std::int64_t total) {
    if (index < 0 || index >= TableCount() || m_Prob[Z(index)] == nullptr) return;
    const ProbInfo& t = *m_Prob[Z(index)];
    const int n = ScheduleLength();
    const std::int64_t target = std::int64_t{t.m_nForceProb} * n;
    const std::int64_t tolerance = n;
    if (n == 0 || std::llabs(total - target) <= tolerance) return;
    const int window = Wrap32(t.m_nForceMoney, 100);
    // Only whole windows have cuts to keep; a table that has no whole windows, or nothing to
    // add, was logged by Make already.
    if (window < 1 || n % window != 0 || m_listBigBingo.empty()) return;
    const int cut = WindowCut(t);
    // Cuts that alone pay more than the target leave nothing to balance to.
    const std::int64_t floor = cut >= 5000 ? std::int64_t{cut} * (n / window) : 0;
    if (floor > target + tolerance) {
        LogGuard("table ", index, " window cuts alone pay ", floor, ", above its target ", target, " +- ", tolerance);
        return;
    }

    // What each window counts towards its cut, as the top-up counts it: a window takes in the
    // slot that starts the next one, the first window slot 0 as well, and only big wins count.
    auto windowOf = [window](int slot) { return slot == 0 ? 0 : (slot - 1) / window; };
    std::vector<std::int64_t> sums(Z(n / window), 0);
    ForEachMarked(m_BigMarks, 0, n - 1, [&](int slot) {
        const Allot& e = Record(slot);
        if (e.nType < 100) sums[Z(windowOf(slot))] += std::int64_t{e.nPoint} * e.nAllot;
        return true;
    });
    auto& paying = m_PointBits;
    paying.assign(Z(n / 64 + 1), 0);
    ForEachMarked(m_Marks, 0, n - 1, [&](int slot) {
        if (Record(slot).nPoint != 0) paying[Z(slot / 64)] |= std::uint64_t{1} << (slot % 64);
        return true;
    });
    auto pays = [&paying](int p) { return ((paying[Z(p / 64)] >> (p % 64)) & 1U) != 0; };
    auto setPays = [&paying](int p, bool on) {
        const std::uint64_t bit = std::uint64_t{1} << (p % 64);
        paying[Z(p / 64)] = on ? (paying[Z(p / 64)] | bit) : (paying[Z(p / 64)] & ~bit);
    };

    // The same draws and the same pass rule as the balancing; what stands in for the window
    // flags is the cut itself: a big win comes out only while its window keeps its cut without
    // it, and a top-up win never does. Close to its cuts a schedule has little left to take out,
    // so a removal that would carry the total below the tolerance is made only when the draws
    // find nothing smaller: the win added back after it could be one that nothing is left to
    // take out against.
    Rng g = Random().ClockSeeded();
    const std::int64_t maxSteps = 4 * std::int64_t{n} + 100000;
    std::int64_t steps = 0;
    int pass = 0;
    while (pass <= 999 && std::llabs(total - target) > tolerance) {
        if (++steps > maxSteps) break;
        if (total > target) {
            int taken = -1;
            int tooLarge = -1;  // the first win that would take the total below the tolerance
            for (int d = 0; d < 1000 && taken == -1; ++d) {
                const int p = g.Next(n);
                if (!pays(p)) continue;
                const Allot& e = Record(p);
                if (e.nSurp == 1) continue;
                const std::int64_t value = EntryValue(e);
                if (e.nType < 100 && cut - (sums[Z(windowOf(p))] - value) >= 5000) continue;
                if (total - value >= target - tolerance) {
                    taken = p;
                } else if (tooLarge == -1) {
                    tooLarge = p;
                }
            }
            if (taken == -1) taken = tooLarge;  // nothing smaller to take: this one, and add back after
            if (taken != -1) {
                const Allot& e = Record(taken);
                const std::int64_t value = EntryValue(e);
                if (e.nType < 100) sums[Z(windowOf(taken))] -= value;
                total -= value;
                PutNewRecord(taken, Allot{});
                setPays(taken, false);
                pass = 0;
            }
        } else {
            for (int d = 0; d < 1000; ++d) {
                const int p = g.Next(n);
                if (pays(p) || Record(p).nType != 0) continue;
                const int q = g.Next(static_cast<int>(m_listBigBingo.size()));
                const std::uint32_t record = m_listBigBingo[Z(q)];
                const Allot& added = m_Records[record];
                const std::int64_t value = std::int64_t{added.nPoint} * added.nAllot;
                PutPoolRecord(p, record);
                setPays(p, added.nPoint != 0);
                sums[Z(windowOf(p))] += value;
                total += value;
                break;
            }
        }
        ++pass;
    }
    if (std::llabs(total - target) > tolerance)
        LogGuard("table ", index, " cannot be balanced without taking a window below its cut: the schedule pays ", total,
                 " against ", target, " +- ", tolerance);
}

}  // namespace coral
