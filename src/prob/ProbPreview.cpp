// When which teaser is due: the lead-in of a big win, the creatures inside it, the teaser
// layouts after it, and the fake previews laid on the schedule.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "prob/ProbManage.h"
#include "prob/ProbWinSpin.h"
#include "rules/Define.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {
// Plans teasers in three separate places. The queue m_listPrev with its waits in m_listTurn is
// filled by AddTurtle and AddJellyfish and counted down by ProcPrevQueued. SetPrevTurn fills one
// list per hit of a big win with pairs of delay and kind, which SetPrevInBingoInfo later takes off
// a pair at a time. SetFakePrev writes marks into the schedule records, so the schedule must be
// built first. The random draws come from Random(), so adding, dropping or reordering a draw
// changes the outcomes that follow.
std::size_t Z(int v) { return static_cast<std::size_t>(v); }
}  // namespace

// Returns the kind of the teaser due on this call, or -1. The wait taken off with a teaser runs
// until the next one: with 5, four calls return -1 and the fifth takes the new head.
int ProbManage::ProcPrevQueued() {
    auto takeHead = [this] {
        const int kind = m_listPrev.front();
        m_listPrev.pop_front();
        int turn = 0;
        // A kind without a matching wait gets 0, which leaves the countdown stopped after it.
        if (!m_listTurn.empty()) {
            turn = m_listTurn.front();
            m_listTurn.pop_front();
        }
        m_nPrevTurn = turn;
        return kind;
    };
    if (m_nPrevTurn >= 1) {
        --m_nPrevTurn;
        if (m_nPrevTurn > 0) return -1;
        if (m_listPrev.empty()) return -1;
        return takeHead();
    }
    // With no countdown running, only a PREV_NIGHT at the head starts by itself; another kind
    // stays queued until m_nPrevTurn is set.
    if (!m_listPrev.empty() && m_listPrev.front() == Define::PREV_NIGHT) return takeHead();
    return -1;
}

// Kind and wait are pushed together so that both lists stay in step. The upper bound of Range is
// exclusive, so the wait is 2 to 20.
void ProbManage::AddTurtle() {
    m_listPrev.push_back(Define::PREV_TURTLE);
    m_listTurn.push_back(Random().Range(2, 21));
}

void ProbManage::AddJellyfish() {
    m_listPrev.push_back(Define::PREV_JELLYFISH);
    m_listTurn.push_back(Random().Range(2, 21));
}

void ProbManage::SetPrevTurn(const Allot& a, int count, const std::vector<int>& cnt_list) {
    (void)count;
    // Until this index is set to a real hit, SetPrevInBingoInfo does nothing.
    m_nPrevListIndex = -1;
    bool whale = false;
    const int t = a.nType;
    const int n = a.nAllot;
    const bool fiftyBet = m_Info.m_nBet == 50;
    for (int h = 0; h < n && h < static_cast<int>(m_listPrevInBingoTurn.size()); ++h) {
        const int b = Z(h) < cnt_list.size() ? cnt_list[Z(h)] : 0;
        // Both counts, 1 to 3, are drawn for every hit, also for types that use neither.
        const int s = Random().Range(1, 4);
        const int k = Random().Range(1, 4);
        auto sharksIfBig = [&] {
            // Widened before multiplying, so the product is 64-bit. 25000 points times 4 hits
            // gives 100000 and just reaches the higher limit.
            const std::int64_t value = std::int64_t{a.nPoint} * n;
            if (value >= (fiftyBet ? 50000 : 100000)) AddPrevList(h, s, 0, b, 0);
        };
        switch (t) {
            case 1: {
                // With b = 120 and k = 2, g is 40 and c starts at 13: the first delay is 20 to 40,
                // the second 53 to 92.
                const int g = b / (k + 1);
                int c = g / 3;
                auto& list = m_listPrevInBingoTurn[Z(h)];
                for (int i = 0; i < k; ++i) {
                    list.push_back(PrevDelay(i, g, c, 20, 41));
                    list.push_back(Define::PREV_GOLD_WHALE);
                    c += g;
                }
                break;
            }
            case 2:
                if (n == 1) {
                    AddPrevList(h, s, 0, b, 0);
                } else {
                    AddPrevList(h, 0, k, b, s);
                }
                break;
            case 3:
                if (n <= 4) {
                    AddPrevList(h, s, 0, b, 0);
                } else {
                    const int r = Random().Range(0, 100);
                    // Once one hit has had whales, every later hit gets them too, with sharks
                    // mixed in instead of ahead.
                    if (h == 4 || whale) {
                        AddPrevList(h, 0, k, b, s);
                    } else if ((h == 0 && r < 25) || (h == 1 && r < 50) || (h == 2 && r < 75) || h == 3) {
                        // Each chance applies only if the earlier hits failed, so the first whales
                        // fall on hit 0 in 25% of wins, hit 1 in 37.5%, hit 2 in about 28.1% and
                        // hit 3 in the remaining 9.4%.
                        AddPrevList(h, s, k, b, 0);
                        whale = true;
                    } else {
                        AddPrevList(h, s, 0, b, 0);
                    }
                }
                break;
            case 4:
            case 5:
                if (n >= 2) sharksIfBig();
                break;
            case 6:
                if (n >= 4) sharksIfBig();
                break;
            case 7:
                if (n >= 5) {
                    const int r = Random().Range(0, 100);
                    // A teaser on the previous hit carries over to this one, so once the sharks
                    // start they go on to the last hit.
                    const bool before = h >= 1 && !m_listPrevInBingoTurn[Z(h - 1)].empty();
                    if ((h == 0 && r < 25) || before || (h == 1 && r < 50) || (h == 2 && r < 75) || h >= 3)
                        AddPrevList(h, 1, 0, b, 0);
                }
                break;
            default: break;
        }
    }
    if (Console::Enabled()) {
        for (std::size_t h = 0; h < m_listPrevInBingoTurn.size(); ++h) {
            const auto& list = m_listPrevInBingoTurn[h];
            const int spins = h < cnt_list.size() ? cnt_list[h] : 0;
            for (std::size_t i = 0; i < list.size(); ++i)
                ConsoleLine("prev in bingo set idx(", static_cast<long long>(h), "-", static_cast<long long>(i),
                                   "), value(", list[i], ") bingo_turn(", spins, ")");
        }
    }
}

// The segment draw comes before the test, so a first teaser uses up two draws although its delay
// ignores segment and offset.
int ProbManage::PrevDelay(int i, int segment, int offset, int firstLo, int firstHi) {
    const int d = Random().Range(0, segment);
    if (i == 0) return Random().Range(firstLo, firstHi);
    return d + offset;
}

// Splits count into shark + whale + 1 segments and appends delay, then kind, the order
// SetPrevInBingoInfo reads. For 2 sharks, no whale and count 90, g is 30 and half is 15: the first
// delay is 5 to 10, the second 45 to 74.
void ProbManage::AddPrevList(int index, int shark, int whale, int count, int insert_shark) {
    if (index < 0 || index >= static_cast<int>(m_listPrevInBingoTurn.size())) return;
    auto& list = m_listPrevInBingoTurn[Z(index)];
    const int parts = shark + whale + 1;
    const int g = parts != 0 ? count / parts : 0;
    const int half = g / 2;
    int c = half;
    for (int i = 0; i < shark; ++i) {
        list.push_back(PrevDelay(i, g, c, 5, 11));
        list.push_back(Define::PREV_SHARK);
        c += g;
    }
    c = half + g * shark;
    for (int i = 0; i < whale; ++i) {
        list.push_back(PrevDelay(i, g, c, 5, 11));
        list.push_back(Define::PREV_WHALE);
        // insert_shark caps the extra sharks; once it is 0 the chance is no longer drawn.
        if (insert_shark > 0 && Random().Range(0, 100) < 30) {
            list.push_back(Random().Range(3, 7));
            list.push_back(Define::PREV_SHARK);
            --insert_shark;
        }
        c += g;
    }
}

void ProbManage::SetPrevInBingoInfo() {
    if (m_nPrevListIndex < 0 || m_nPrevListIndex >= static_cast<int>(m_listPrevInBingoTurn.size())) return;
    auto& list = m_listPrevInBingoTurn[Z(m_nPrevListIndex)];
    // A used-up list leaves the previous delay and kind as they were.
    if (list.size() < 2) return;
    const int delay = list[0];
    const int kind = list[1];
    // Delays below 2, zero included, become 1.
    m_nBingoInPrevTurn = delay < 2 ? 1 : delay;
    m_PrevInBingo.nPrev = kind;
    list.pop_front();
    list.pop_front();
    if (Console::Enabled()) ConsoleLine("SetPrevInBingo prev(", kind, ") turn(", m_nBingoInPrevTurn, ")");
}

int ProbManage::PrevInBingoAsked() { return PrevInBingo(Random().Shared()); }

// The caller must make sure the list is not empty, since front and pop_front need an element. A 0
// is returned without a log line.
int ProbManage::TakeRepeatPrev() {
    const int v = m_listRepeatTurn.front();
    m_listRepeatTurn.pop_front();
    if (v != 0 && LogPanel::IsLogging()) LogLine("repeat end prev : ", v);
    return v;
}

void ProbManage::SetFakePrev() {
    const ProbInfo* t = ChosenTable();
    if (t == nullptr) return;
    // Multiplied as unsigned, so a huge table value wraps instead of overflowing a signed int.
    // Kind 2 goes first and a record holds one kind only, so kind 1 has to use the entries left
    // over.
    SetFakePrev(2, static_cast<int>(static_cast<std::uint32_t>(t->m_nTurtleMoney) * 100U), t->m_nTurtleCount);
    SetFakePrev(1, static_cast<int>(static_cast<std::uint32_t>(t->m_nJellyfishMoney) * 100U), t->m_nJeelyfishCount);
}

// Puts one fake preview at a random entry of every whole segment of turn / count entries: 3000
// over 3 gives segments of 1000.
void ProbManage::SetFakePrev(int type, int turn, int count) {
    const char* field = type == 2 ? "m_nTurtleCount" : "m_nJeelyfishCount";
    const int k = m_Info.m_nFileIndex;
    if (count < 1) {
        LogGuard("table ", k, " ", field, " ", count, " is below 1, no fake previews of kind ", type);
        return;
    }
    const int g = turn / count;
    if (g < 1) {
        LogGuard("table ", k, " ", field, " ", count, " over ", turn, " entries leaves segments of ", g,
                     ", no fake previews of kind ", type);
        return;
    }
    const int n = ScheduleLength();
    const int missLimit = 4 * g + 16;
    std::int64_t full = 0;
    SharedDraws random(Random());
    // A tail shorter than g gets nothing: with 10000 entries and g = 3000, the last 1000 stay
    // without. The 64-bit sum keeps the bound from overflowing.
    for (int start = 0; std::int64_t{start} + g <= n; start += g) {
        int misses = 0;
        for (;;) {
            const int slot = start + random.Range(0, g);
            if (!IsMarked(slot)) {
                Allot fake;
                fake.nFakePrev = type;
                PutRecordOnBlank(slot, fake);
                break;
            }
            // A marked entry may hold a win or thunder; that stays, and only the preview kind is
            // added.
            if (Record(slot).nFakePrev == 0) {
                OwnRecord(slot).nFakePrev = type;
                MarkSlot(slot);
                break;
            }
            if (++misses < missLimit) continue;
            // Draws never end in a segment whose entries all carry a mark already.
            misses = 0;
            bool free = false;
            // The scan costs a pass over the segment, so it runs only after missLimit misses, 416
            // for g = 100. If it finds a free entry, drawing simply goes on.
            for (int p = start; p < start + g && !free; ++p) free = Record(p).nFakePrev == 0;
            if (!free) {
                ++full;
                break;
            }
        }
    }
    if (full > 0)
        LogGuard("table ", k, " ", field, ": ", full, " segments of ", g,
                     " entries were marked already, they get no fake preview of kind ", type);
}

}  // namespace coral
