// The walk over the schedule, spin by spin, and the paying out of a big win over many spins.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "prob/ProbManage.h"
#include "prob/ProbWinSpin.h"  // ProcEvent's countdown
#include "rules/Define.h"
#include "rules/Util.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

std::size_t Z(int v) { return static_cast<std::size_t>(v); }

// What the first payment of each big type shows: four of its symbol on its line.
constexpr std::array<int, 10> kFirstPayment = {20000, 10000, 20000, 10000, 20000, 10000, 20000, 10000, 10000, 5000};
// Kept in descending order, because SetBingoMoney picks index ranges from it by the amount left.
constexpr std::array<int, 13> kPiece = {20000, 10000, 7500, 5000, 3750, 3000, 2500, 2000, 1500, 1250, 1000, 750, 500};

// Types count from 1, so type 1 reads slot 0. A type outside the table gets 0, and the whole hit
// then has to come from pieces.
int FirstPayment(int type) {
    if (type < 1 || type > static_cast<int>(kFirstPayment.size())) return 0;
    return kFirstPayment[Z(type - 1)];
}

}  // namespace

// The step is in hundredths of a schedule entry for each 6 of play time: a bet of 300 walks three
// entries where 100 walks one.
int ProbManage::BetStep() const {
    switch (m_Info.m_nBet) {
        case 200: return 200;
        case 300: return 300;
        default: return 100;  // 50 and 100; a bet that is none of the four walks like 100
    }
}

// The entry under the cursor, cursor moved on. When that was the last entry the schedule is
// rebuilt at once, so the entry is copied out first: its record may be reused by the new one.
// `record` gets the entry's index in the store, or -1 for the copy, which is no record: the
// caller never has to work it out from the pointer, which for the copy points elsewhere.
ProbManage::Allot* ProbManage::TakeEntry(std::int64_t& record) {
    if (m_nIndex < 0 || m_nIndex >= ScheduleLength()) m_nIndex = 0;
    record = m_listAllot[static_cast<std::size_t>(m_nIndex)];
    Allot* e = &m_Records[static_cast<std::size_t>(record)];
    ++m_nIndex;
    if (m_nIndex >= ScheduleLength()) {
        m_stResult = *e;
        e = &m_stResult;
        record = -1;
        ProcNext();
    }
    return e;
}

const ProbManage::Allot& ProbManage::GetAllot(int prob, float time, int& count) {
    (void)prob;
    m_bForceNight = false;
    m_bHalf = false;
    m_bEnableMissile = false;
    m_nLastPiece = 0;
    count = 0;
    if (m_bEvent) {
        m_stResult = ProcEvent();
        return m_stResult;
    }
    if (time < 6) {
        m_stResult = Allot{};
        m_stResult.nAllot = 1;
        return m_stResult;
    }
    if (ScheduleLength() == 0) {  // no table: every worth of play time finds nothing
        count = 1;
        m_stResult = Allot{};
        return m_stResult;
    }
    const int step = BetStep();
    m_nMoveProb += step;
    ++count;
    time -= 6;

    Allot* e = nullptr;
    std::int64_t record = -1;
    for (;;) {
        m_nMoveProb -= 100;
        e = TakeEntry(record);
        if (e->nPoint > 0 || e->nThunder == 1 || e->nFakePrev > 0) break;
        if (ScheduleLength() == 0) break;  // rebuilt to nothing
        if (m_nMoveProb >= 100) continue;
        if (time < 6) break;
        m_nMoveProb += step;
        ++count;
        time -= 6;
    }

    if (m_Info.m_nBet == 50 && e->nPoint >= 5000) {
        if (LogPanel::IsLogging())
            LogLine("50bet org point(", e->nPoint, ") allot(", e->nAllot, ") type(", e->nType, ")");
        if (e->nType >= 100) {
            m_stResult = GetCloseLowAllot(e->nPoint / 2);
            e = &m_stResult;
        } else if (e->nType >= 1) {
            // The record itself: every slot it stands in pays half from now on. A pool record
            // met again in another slot is the same win, already halved.
            const bool pool = record >= 0 && record < static_cast<std::int64_t>(m_bHalvedPool.size());
            if (!pool || !m_bHalvedPool[static_cast<std::size_t>(record)]) e->nPoint /= 2;
            if (pool) m_bHalvedPool[static_cast<std::size_t>(record)] = true;
        }
        if (LogPanel::IsLogging())
            LogLine("50bet later point(", e->nPoint, ") allot(", e->nAllot, ") type(", e->nType, ")");
    }
    if (LogPanel::IsLogging())
        LogLine("GetAllot type(", e->nType, ") point(", e->nPoint, ") allot(", e->nAllot, ") thunder(",
                      e->nThunder, ") prev(", e->nFakePrev, ")");
    if (e->nType >= 1 && e->nType <= 99 && e->nPoint >= 2500) {
        SetEvent(*e);
        m_stResult = ProcEvent();
        return m_stResult;
    }
    return *e;
}

// Starts a new schedule from its first entry. A table chosen for later takes over here, before
// Make builds from it; -1 in m_nNextIndex means none is waiting.
void ProbManage::ProcNext() {
    m_nIndex = 0;
    if (m_Info.m_nFileIndex >= TableCount()) m_Info.m_nFileIndex = 0;
    if (m_Info.m_nNextIndex != -1) {
        m_Info.m_nFileIndex = m_Info.m_nNextIndex;
        m_Info.m_nNextIndex = -1;
    }
    Make();
}

void ProbManage::SetEvent(const Allot& a) {
    m_nBingoTurn = 0;
    m_bEvent = true;
    m_bBeginBingo = false;
    if (LogPanel::IsLogging())
        LogLine("SetEvent point(", a.nPoint, ") allot(", a.nAllot, ") type(", a.nType, ") surp(", a.nSurp, ")");
    m_listPrev.clear();
    m_listTurn.clear();
    m_listRepeatTurn.clear();
    m_stCurAllot = a;
    m_bHalfBingo = m_Info.m_nBet == 50;
    SetBingoMoney(m_stCurAllot);
    const Allot& cur = m_stCurAllot;
    if (cur.nSurp == 1) return;

    m_listPrev.push_back(Define::PREV_NIGHT);
    m_listTurn.push_back(Random().Range(10, 21));
    AddTurtle();
    const int t = cur.nType;
    const int h = cur.nAllot;
    bool jellyfish = true;
    int prev = m_PrevInBingo.nPrev;
    switch (t) {
        case 1: prev = Define::PREV_GOLD_WHALE; break;
        case 2: prev = h <= 1 ? Define::PREV_SHARK : Define::PREV_WHALE; break;
        case 3: prev = h >= 5 ? Define::PREV_WHALE : Define::PREV_SHARK; break;
        case 4:
        case 5: prev = h <= 1 ? Define::PREV_JELLYFISH : Define::PREV_SHARK; break;
        case 6: prev = h >= 4 ? Define::PREV_SHARK : Define::PREV_JELLYFISH; break;
        case 7: prev = h >= 5 ? Define::PREV_SHARK : Define::PREV_JELLYFISH; break;
        case 8:
        case 9:
            jellyfish = h >= 2;
            prev = h <= 1 ? Define::PREV_TURTLE : Define::PREV_JELLYFISH;
            break;
        case 10:
            jellyfish = h >= 4;
            prev = h >= 4 ? Define::PREV_JELLYFISH : Define::PREV_TURTLE;
            break;
        default: jellyfish = false; break;
    }
    if (jellyfish) AddJellyfish();
    m_PrevInBingo.nPrev = prev;
}

void ProbManage::SetBingoMoney(const Allot& a) {
    m_listBingoMoney.clear();
    m_listBingoTurn.clear();
    for (auto& list : m_listPrevInBingoTurn) list.clear();
    std::vector<int>& spinsOfHit = m_ScratchSpins;
    spinsOfHit.clear();

    m_Info.m_nBingoMoney = a.nPoint * a.nAllot;
    const int spins = a.nPoint / 2500 - 1;
    const int first = FirstPayment(a.nType);
    std::vector<int>& pieces = m_ScratchPieces;
    for (int h = 0; h < a.nAllot; ++h) {
        m_listBingoMoney.push_back(first);
        int rest = a.nPoint - first;
        pieces.clear();
        int j = 0;
        // The draws always find a way for the point values a schedule holds; a record whose
        // points were halved at the 50 bet more than once might not, and then the rest of
        // the hit is paid as one piece rather than searched for ever.
        int draws = 0;
        while (rest >= 500) {
            if (++draws > 1000000) {
                LogGuard("table ", m_Info.m_nFileIndex, " win of ", a.nPoint, " points: its pieces were not found in ",
                             draws - 1, " draws, ", rest, " paid as one piece");
                pieces.clear();
                pieces.push_back(a.nPoint - first);
                j = 1;
                break;
            }
            const int i = rest >= 100000 ? Random().Range(0, 4) : rest >= 5000 ? Random().Range(1, 11) : Random().Range(7, 13);
            const int x = kPiece[Z(i)];
            const bool twice = x % 100 != 0;
            const int cost = twice ? 2 * x : x;
            if (rest >= cost) {
                pieces.push_back(x);
                if (twice) pieces.push_back(x);
                j += twice ? 2 : 1;
                rest -= cost;
            }
            if (j >= spins) {
                pieces.clear();
                rest = a.nPoint - first;
                j = 0;
            }
        }
        Util::Deal(pieces, Random().Shared(), [this](int piece) { m_listBingoMoney.push_back(piece); });
        SetBingoTurn(a.nPoint, spins, j);
        spinsOfHit.push_back(spins);
        if (h != a.nAllot - 1) m_listBingoMoney.push_back(0);
    }
    if (Console::Enabled())
        for (int v : m_listBingoMoney) ConsoleLine("bingo : ", v);
    SetPrevTurn(a, 0, spinsOfHit);
}

void ProbManage::SetBingoTurn(int point, int total, int count) {
    if (count <= 0) return;
    if (LogPanel::IsLogging()) LogLine("SetBingoTurn point(", point, ") count(", count, ") total(", total, ")");
    std::vector<int>& counters = m_ScratchCounters;
    counters.assign(Z(count), 0);
    int rest = total - count;
    while (rest > 0) {
        int i = 0;
        int s = 0;
        do {
            i = Random().Range(0, count);
            s = Random().Range(1, 4);
        } while (s > rest);
        counters[Z(i)] += s;
        rest -= s;
    }
    for (int c : counters) m_listBingoTurn.push_back(c);
}

// Loads the wait before the next payment, falling back to 3 to 5 spins once the queue is empty.
void ProbManage::SetBingoTurn() {
    if (!m_listBingoTurn.empty()) {
        m_nBingoTurn = m_listBingoTurn.front();
        m_listBingoTurn.pop_front();
        if (Console::Enabled()) ConsoleLine("turn : ", m_nBingoTurn);
    } else {
        if (Console::Enabled()) Console::Write("no exist bingo turn");
        m_nBingoTurn = Random().Range(3, 6);
    }
}

ProbManage::Allot ProbManage::ProcEvent() {
    Allot r;
    const bool leadInOver = m_listPrev.empty() && m_listTurn.empty() && m_nPrevTurn <= 0;
    if (leadInOver && !m_listBingoMoney.empty()) {
        if (m_nBingoTurn > 0) {
            CountDownToPayment();
        } else if (m_bBeginBingo) {
            ++m_nBingoGiveTurnCount;
            const int v = m_listBingoMoney.front();
            r.nPoint = v;
            if (v != 0) {
                m_bRepeat = false;
                r.nType = 0;
                SetBingoTurn();
                m_Info.m_nBingoMoney -= v;
                m_nLastPiece = v;
            } else {
                if (LogPanel::IsLogging()) LogLine("bingo give end : ", m_nBingoGiveTurnCount);
                m_bBeginBingo = false;
                m_bRepeat = true;
                const bool joker = m_stCurAllot.nType == 1 || m_stCurAllot.nType == 2;
                m_nBingoTurn = joker ? Random().Range(20, 31) : Random().Range(10, 21);
            }
            m_listBingoMoney.pop_front();
        } else {
            ++m_nPrevListIndex;
            m_bBeginBingo = true;
            m_bRepeat = false;
            m_nBingoNightTurn = Random().Range(3, 5);
            r.nPoint = m_listBingoMoney.front();
            r.nType = m_stCurAllot.nType;
            m_bEnableMissile = true;
            if (m_stCurAllot.nSurp != 1) m_bForceNight = true;
            m_nBingoGiveTurnCount = 1;
            SetBingoTurn();
            m_listBingoMoney.pop_front();
            const bool lastOfHit = m_listBingoMoney.empty() || m_listBingoMoney.front() == 0;
            if (lastOfHit && m_bHalfBingo && r.nType >= 7 && r.nType <= 10) m_bHalf = true;
            m_Info.m_nBingoMoney -= m_bHalf ? r.nPoint / 2 : r.nPoint;
            SetPrevInBingoInfo();
            m_nBingoInPrevTurtleJellyFishTurn = Random().Range(3, 11);
        }
        if (m_listBingoMoney.empty()) {
            if (LogPanel::IsLogging()) LogLine("bingo give end : ", m_nBingoGiveTurnCount);
            m_bEvent = false;
            if (LogPanel::IsLogging()) LogPanel::Log("event end");
            SetRepeatTurn();
        }
    }
    if (LogPanel::IsLogging())
        LogLine("ProcEvent prev(", static_cast<long long>(m_listPrev.size()), ", turn", m_nPrevTurn, "), bingo(turn",
                      m_nBingoTurn, ", count", static_cast<long long>(m_listBingoMoney.size()), "), result(", r.nPoint,
                      "-", r.nType, ")");
    return r;
}

void ProbManage::ReturnBingoMoney(int point) {
    if (point <= 0 || point > m_nLastPiece) return;
    m_nLastPiece -= point;
    m_Info.m_nBingoMoney += point;
    // Next in line, within the hit it belongs to; the wait before it is the one already drawn.
    m_listBingoMoney.push_front(point);
    if (!m_bEvent) {
        // It was the win's last payment: the win is not paid until it is shown. The teasers
        // that follow a win are drawn again when it ends.
        m_bEvent = true;
        m_bBeginBingo = true;
        m_bRepeat = false;
        m_listRepeatTurn.clear();
    }
    if (LogPanel::IsLogging()) LogLine("bingo again : ", point);
}

void ProbManage::SetRepeatTurn() {
    m_listRepeatTurn.clear();
    auto addRun = [this] {
        const int zeros = Random().Range(5, 16);
        m_listRepeatTurn.append(static_cast<std::size_t>(zeros), 0);
        m_listRepeatTurn.push_back(2);
    };
    addRun();
    const int more = Random().Range(0, 3);
    for (int i = 0; i < more; ++i) addRun();
}

// Skips entries without paying them. Overshoot is not carried over: at index 98 of 100, a move of
// 5 lands on entry 0 of the new schedule, not 3.
void ProbManage::ProcMove(int count) {
    m_nIndex += count;
    if (m_nIndex < 0) m_nIndex = 0;
    if (m_nIndex >= ScheduleLength()) ProcNext();
}

void ProbManage::MoveToBingo(int type) {
    if (type != 1 && type != 2) return;
    // The search starts after the cursor, so the entry next in line is not considered. Type 1
    // accepts any entry with points, type 2 also wants nThunder 1. With no match the cursor stays
    // where it was.
    for (int i = m_nIndex + 1; i < ScheduleLength(); ++i) {
        const Allot& e = Record(i);
        if (e.nPoint > 0 && (type == 1 || e.nThunder == 1)) {
            m_nIndex = i;
            return;
        }
    }
}

// BINGO also covers the waits between payments and between hits, not just the turns that pay.
ProbManage::STATE ProbManage::GetState() const {
    if (!m_bEvent) return STATE::NONE;
    if (!m_listPrev.empty() || m_nPrevTurn > 0) return STATE::PREV;
    return STATE::BINGO;
}

}  // namespace coral
