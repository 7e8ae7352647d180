// What the operator and the developers read about the schedule: the log panel lines and the
// complete listing in prob.txt.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "prob/ProbManage.h"
#include "rules/Define.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

// Turns the schedule into text without changing it: status lines for the current position, a log
// of what is still to come, and a file of every win. Types below 100 are big wins, but a blank
// entry has type 0 as well, so the methods test nPoint before they ask for the kind. Totals count
// a big win as points times hits and a low win as its points alone.
bool IsBig(const ProbManage::Allot& a) { return a.nType < 100; }

// Whole-number division that drops the remainder; an empty schedule gives 0 instead of dividing by
// zero.
std::int64_t Rate(std::int64_t total, int length) { return length > 0 ? total / length : 0; }

}  // namespace

// The first two lines are always present, though the second is empty when no win lies ahead; the
// others appear only while m_bEvent is set.
std::vector<std::string> ProbManage::GetProbInfo() const {
    std::vector<std::string> lines;
    lines.push_back(Cat("확률 번호(", m_Info.m_nFileIndex + 1, ") 위치(", m_nIndex, "/", ScheduleLength(), ")"));
    lines.push_back(GetNextBingo());
    if (m_bEvent) {
        lines.emplace_back("---------------------");
        lines.push_back(Cat("당첨 진행 중 [", Define::HandName(m_stCurAllot.nType), "] [", m_stCurAllot.nPoint, "점] [",
                            m_stCurAllot.nAllot, "속] [남은 점수(", m_Info.m_nBingoMoney, ")]"));
        if (m_nPrevTurn > 0) lines.push_back(Cat("다음 그 남은 턴 ", m_nPrevTurn));
        if (m_nBingoTurn > 0) lines.push_back(Cat("다음 당 남은 턴 ", m_nBingoTurn));
    }
    return lines;
}

// Finds the first paying entry after the current one, big or low. The distance counts the current
// entry too: at index 10, a win at 14 reads as 5.
std::string ProbManage::GetNextBingo() const {
    for (int f = m_nIndex + 1; f < ScheduleLength(); ++f) {
        const Allot& e = Record(f);
        if (e.nPoint <= 0) continue;
        std::string_view mark;
        if (IsBig(e)) {
            if (e.nSurp == 1) mark = "[돌]";
        } else if (e.nThunder == 1) {
            mark = "[번개]";
        }
        return Cat("[", f + 1 - m_nIndex, "턴후] [", Define::HandName(e.nType), "] [", e.nPoint, "-", e.nAllot, "속] ",
                   mark);
    }
    return {};
}

void ProbManage::LogProb() const {
    LogPanel::Clear();
    std::int64_t total = 0;
    int shown = 0;
    // A negative index, meaning no entry reached yet, starts the listing at entry 0.
    for (int i = std::max(m_nIndex, 0); i < ScheduleLength(); ++i) {
        const Allot& e = Record(i);
        if (e.nPoint <= 0) continue;
        if (IsBig(e)) {
            total += std::int64_t{e.nPoint} * e.nAllot;
            // Only the first ten big wins get a line, but the total goes on over all the rest.
            if (shown < 10) {
                ++shown;
                LogPanel::LogProb(Cat("[위치", i, "] [", Define::HandName(e.nType), "] [", e.nPoint, "-", e.nAllot, "타] ",
                                  e.nSurp == 1 ? "[돌]" : ""));
            }
        } else {
            // GetLowPoint has already chosen the points by symbol count, so multiplying by nAllot
            // would count it twice.
            total += e.nPoint;
        }
    }
    LogPanel::LogProb(Cat("남은 총당첨(", total, ") 확률(", Rate(total, ScheduleLength()), ")"));
}

void ProbManage::WriteProb(const std::string& path) const {
    std::string text;
    const int length = ScheduleLength();
    // A size estimate that only saves reallocations; longer text still fits.
    text.reserve(static_cast<std::size_t>(length) * 12 + 256);
    std::int64_t section = 0;
    std::int64_t grand = 0;
    for (int i = 0; i < length; ++i) {
        const Allot& e = Record(i);
        if (e.nPoint > 0) {
            if (IsBig(e)) {
                text += Cat("[위치", i, "] [", Define::HandName(e.nType), "] [", e.nPoint, "-", e.nAllot, "타] ",
                            e.nSurp == 1 ? "[돌]" : "", "\n");
                section += std::int64_t{e.nPoint} * e.nAllot;
            } else {
                text += Cat("[위치", i, "] [", Define::HandName(e.nType), "] [", e.nPoint, "-", e.nAllot, "개]\n");
                section += e.nPoint;
            }
        }
        // A section closes after entry 5000, 10000 and so on, so the first spans 5001 entries, 0
        // included. Without the i > 0 test, entry 0 would close one by itself.
        if (i > 0 && i % 5000 == 0) {
            text += Cat("총당첨(", section, ")\n");
            text += "================================================\n";
            grand += section;
            section = 0;
        }
    }
    text += Cat("구간당첨(", section, ")\n");
    // The last section is still open here, so it is added to grand for the final total.
    text += Cat("총당첨(", grand + section, ") 확률(", Rate(grand + section, length), ")\n");

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError("cannot create " + path);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text, so a full disk may show only now; the stream is therefore
    // tested after it.
    out.close();
    if (!out) throw FileError("cannot write " + path);
}

}  // namespace coral
