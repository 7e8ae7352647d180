// Day and night: the normal alternation in segments from the table, the toggling while a win
// is paid, and the two looks ahead (a surprise win coming, the next hit coming).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "prob/ProbManage.h"
#include "prob/ProbWinSpin.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

std::size_t Z(int v) { return static_cast<std::size_t>(v); }

// Casting a NaN or an out-of-range float to int is undefined, so those cases are settled first.
// The bound is 2147483648.0F because the largest int has no exact float.
int TruncateToInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0F) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0F) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

constexpr int kMaxSegment = 30;
constexpr int kMinSegment = 5;

}  // namespace

// Cuts one block of turns into day and night lengths. With m_nNightMoney 2 and m_nNightPer 40, a
// is 200, b is 80 night turns and d is 120 day turns. Without a table both lists end up empty,
// which ProcBGChange takes as no segment to be had.
void ProbManage::SetBGTurn() {
    auto& day = m_listBGTurn[0];
    auto& night = m_listBGTurn[1];
    const ProbInfo* table = ChosenTable();
    if (table == nullptr) {
        day.clear();
        night.clear();
        return;
    }
    const ProbInfo& t = *table;
    const int k = m_Info.m_nFileIndex;
    auto warn = [&](const std::string& text) {
        // A broken block would say so every time a list runs dry; once per schedule is enough.
        if (m_bBGWarned) return;
        m_bBGWarned = true;
        LogGuard(text);
    };

    std::int64_t block = std::int64_t{t.m_nNightMoney} * 100;
    if (block > MAX_ENTRIES) {
        warn(Cat("table ", k, " m_nNightMoney ", t.m_nNightMoney, " makes a day/night block above ", MAX_ENTRIES,
                 " turns, it is cut to that"));
        block = MAX_ENTRIES;
    }
    const int a = static_cast<int>(block);
    const int b = TruncateToInt(static_cast<float>(a) * static_cast<float>(t.m_nNightPer) / 100.0F);
    // A damaged table can carry a night share far below zero: the day turns are then counted
    // in 64 bits and held to the block limit rather than wrapping round.
    int d = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} - b, std::numeric_limits<int>::min(), MAX_ENTRIES));
    day.clear();
    night.clear();

    // A draw that would leave fewer than 5 turns takes the whole remainder: with d = 34 and c = 30
    // the segment becomes 34. A day segment can therefore exceed kMaxSegment, and one shorter than
    // 5 needs a d that starts at 2 to 4.
    while (d >= 2) {
        int c = Random().Range(5, 31);
        if (d - c < 5) c = d;
        day.push_back(c);
        d -= c;
    }

    const int segments = static_cast<int>(day.size());
    if (segments == 0) {
        if (a > 0 || b > 0)
            warn(Cat("table ", k, " m_nNightPer ", t.m_nNightPer, " of a ", a,
                     "-turn block leaves no day segment, so there is no night segment either"));
        return;
    }
    // Each night segment starts at 5 turns and only the surplus is drawn. With b = 80 and 6
    // segments, 30 turns are placed and 50 remain, within the room of 150. A negative surplus
    // skips the draw, so the segments stay at 5.
    std::vector<int> lengths(Z(segments), kMinSegment);
    std::int64_t rest = std::int64_t{b} - std::int64_t{kMinSegment} * segments;
    const std::int64_t room = std::int64_t{kMaxSegment - kMinSegment} * segments;
    if (rest > room) {
        warn(Cat("table ", k, " m_nNightPer ", t.m_nNightPer, ": a night share of ", b, " turns does not fit in ", segments,
                 " night segments of at most ", kMaxSegment, ", it is cut to ", kMaxSegment * segments));
        rest = room;
    }
    // Near a full house the draws can need a piece that fits nowhere; after this many the
    // rest goes wherever there is room.
    const std::int64_t maxDraws = 64 * std::int64_t{segments} + 16 * std::max<std::int64_t>(rest, 0) + 1000;
    std::int64_t draws = 0;
    while (rest >= 2 && ++draws <= maxDraws) {
        int piece = Random().Range(0, 26);
        // Taking the whole rest here avoids a leftover of 1, which the loop would not place. A
        // piece too long for the chosen segment is dropped and drawn again.
        if (rest - piece < 2) piece = static_cast<int>(rest);
        const int e = Random().Range(0, segments);
        if (lengths[Z(e)] + piece <= kMaxSegment) {
            lengths[Z(e)] += piece;
            rest -= piece;
        }
    }
    if (rest >= 2) {
        for (int& length : lengths) {
            const int add = static_cast<int>(std::min<std::int64_t>(rest, kMaxSegment - length));
            length += add;
            rest -= add;
        }
        warn(Cat("table ", k, " m_nNightPer ", t.m_nNightPer, ": the night share of ", b,
                 " turns was too tight to draw, the rest was laid in order"));
    }
    // Night gets as many segments as day, so strict alternation from day empties both lists
    // together before the next refill.
    for (int length : lengths) night.push_back(length);
}

int ProbManage::ProcBGChange() {
    if (!m_listRepeatTurn.empty()) return -1;
    if (m_nForceNotChangeBGTurn > 0) {
        --m_nForceNotChangeBGTurn;
        return -1;
    }
    int result = -1;
    auto takeSegment = [this](int phase) {
        auto& list = m_listBGTurn[Z(phase)];
        if (list.empty()) SetBGTurn();
        if (list.empty()) return false;
        m_nLastBGTurn = list.front();
        list.pop_front();
        return true;
    };
    if (m_nCurBG == -1) {
        m_nCurBG = 0;
        if (!takeSegment(0)) m_nLastBGTurn = 0;
    } else {
        --m_nLastBGTurn;
        if (m_nLastBGTurn <= 0) {
            // With no segments to be had (no table) the phase simply stays.
            const int next = 1 - m_nCurBG;
            if (takeSegment(next)) {
                m_nCurBG = next;
                result = m_nCurBG;
            } else {
                m_nLastBGTurn = 0;
            }
        }
    }
    const int k = Random().Range(3, 6);
    // Only a slot with content can hold a fake preview.
    for (std::uint64_t ahead = ContentAhead(m_nIndex, k); ahead != 0; ahead &= ahead - 1) {
        const int p = m_nIndex + std::countr_zero(ahead);
        if (p >= m_nRecentFakePrev && p < ScheduleLength() && Record(p).nFakePrev > 0) {
            m_nRecentFakePrev = p;
            return Random().Range(0, 100) < 50 ? 100 : result;
        }
    }
    return result;
}

int ProbManage::BingoNightAsked(int add) { return BingoNight(add, Random().Shared()); }

// True only once the lead-in is over, with at most 2 turns to wait and the hit's first payment
// still to come.
bool ProbManage::IsBingoClose() const {
    return m_bEvent && m_listPrev.empty() && m_listTurn.empty() && m_nPrevTurn <= 0 && m_nBingoTurn <= 2 &&
           !m_bBeginBingo;
}

}  // namespace coral
