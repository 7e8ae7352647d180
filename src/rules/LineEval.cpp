#include "rules/LineEval.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Console.h"

namespace coral {

namespace {

constexpr int kFail = -2;  // a walk that met two different non-joker symbols

// Walks reels [from, to] with the joker matching anything: the common symbol, -1 when all
// were jokers, kFail when two symbols differ.
int Walk(const int* sym, int from, int to) {
    int candidate = -1;
    for (int k = from; k <= to; ++k) {
        int s = sym[k];
        if (s == Define::REEL_JOKER) continue;
        if (candidate == -1) {
            candidate = s;
        } else if (s != candidate) {
            return kFail;
        }
    }
    return candidate;
}

// One packed entry per layout:
//   bits  0..9   total points / 50 before the half-pay rule (at most 40000)
//   bits 10..21  paying cells, bit 10 + reel * 3 + line
//   bits 22..24  paying lines
//   bits 25..28  best symbol + 1 (0 = no three or four of a kind)
//   bit  29      the best hand is a four of a kind
constexpr int kCellShift = 10;
constexpr int kLineShift = 22;
constexpr int kBestShift = 25;
constexpr int kFourBit = 29;

struct Tables {
    std::vector<std::uint16_t> layoutOutcome;
    std::vector<std::uint32_t> outcome;
};

Tables BuildTables() {
    Tables t;
    t.layoutOutcome.resize(LineEval::LAYOUT_COUNT);
    std::unordered_map<std::uint32_t, std::uint16_t> known;
    LineEval eval;
    for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
        int total = eval.CalcPointByRules(LineEval::LayoutAt(i), false);
        auto e = static_cast<std::uint32_t>(total / 50);
        for (int k = 0; k < Define::REEL_COUNT; ++k)
            for (int l = 0; l < Define::LINE_COUNT; ++l)
                if (eval.m_bBingoReel[k][l]) e |= 1U << static_cast<unsigned>(kCellShift + k * 3 + l);
        for (int l = 0; l < Define::LINE_COUNT; ++l)
            if (eval.m_bBingoLine[l]) e |= 1U << static_cast<unsigned>(kLineShift + l);
        e |= static_cast<std::uint32_t>(eval.m_nBigBingoReel + 1) << kBestShift;
        if (eval.m_nBigBingoReel != -1 && eval.m_nBingoCount == 4) e |= 1U << kFourBit;
        auto [it, added] = known.try_emplace(e, static_cast<std::uint16_t>(t.outcome.size()));
        if (added) t.outcome.push_back(e);
        t.layoutOutcome[static_cast<std::size_t>(i)] = it->second;
    }
    return t;
}

const Tables g_Tables = BuildTables();

}  // namespace

const std::uint16_t* const LineEval::g_pLayoutOutcome = g_Tables.layoutOutcome.data();
const std::uint32_t* const LineEval::g_pOutcome = g_Tables.outcome.data();

void LineEval::Record(int symbol, int count) {
    if (m_nBigBingoReel == -1 || symbol < m_nBigBingoReel) {
        m_nBigBingoReel = symbol;
        m_nBingoCount = count;
    }
}

int LineEval::GetPointReel(int reel, int count) {
    if (reel < 0 || reel >= Define::REEL_SYMBOL_COUNT) return 0;
    if (count == 3) return Define::REEL_POINT3[static_cast<std::size_t>(reel)];
    if (count == 4) return Define::REEL_POINT4[static_cast<std::size_t>(reel)];
    if (reel == Define::REEL_MONG && (count == 1 || count == 2))
        return Define::REEL_POINT_MONG[static_cast<std::size_t>(count - 1)];
    return 0;
}

LineResult LineEval::GetPoint(int x1, int x2, int x3, int x4) {
    const int sym[4] = {Define::GetReel(0, x1), Define::GetReel(1, x2), Define::GetReel(2, x3),
                        Define::GetReel(3, x4)};
    LineResult result;
    bool used[4] = {};

    // Four of a kind ends the row.
    if (int s = Walk(sym, 0, 3); s != kFail) {
        int symbol = s == -1 ? Define::REEL_JOKER : s;
        Record(symbol, 4);
        result.nPoint += GetPointReel(symbol, 4);
        for (int k = 0; k < 4; ++k) result.Add(k);
        return result;
    }

    // Three jokers alone are no three of a kind on either side.
    int f = 0;
    if (int s2 = Walk(sym, 0, 2); s2 >= 0) {
        Record(s2, 3);
        f = GetPointReel(s2, 3);
        result.nPoint += f;
        for (int k = 0; k < 3; ++k) {
            result.Add(k);
            used[k] = true;
        }
    }
    if (int s3 = Walk(sym, 1, 3); s3 >= 0) {
        Record(s3, 3);
        int g = GetPointReel(s3, 3);
        // X, joker, joker, Y: the right three replaces a left three that pays less.
        if (f > 0 && f < g) {
            result.nPoint -= f;
            result.nCount -= 3;
            used[0] = used[1] = used[2] = false;
        }
        result.nPoint += g;
        for (int k = 1; k < 4; ++k) {
            result.Add(k);
            used[k] = true;
        }
    }

    // Sea-squirt pairs pay on the outer pairs of reels only; the joker stands in.
    int run = 0;
    for (int k = 0; k < 4; ++k) {
        if (!used[k] && (sym[k] == Define::REEL_MONG || sym[k] == Define::REEL_JOKER)) {
            ++run;
            if (run == 2 && (k == 1 || k == 3)) {
                result.nPoint += Define::REEL_POINT_MONG[1];
                used[k] = used[k - 1] = true;
                result.Add(k);
                result.Add(k - 1);
                run = 0;
            }
        } else {
            run = 0;
        }
    }

    for (int k : {0, 3}) {
        if (!used[k] && sym[k] == Define::REEL_MONG) {
            result.nPoint += Define::REEL_POINT_MONG[0];
            result.Add(k);
        }
    }
    return result;
}

int LineEval::CalcPointByRules(const Layout& reel, bool half) {
    m_nBigBingoReel = -1;
    int total = 0;
    for (int i = 0; i < Define::LINE_COUNT; ++i) {
        m_bBingoLine[i] = false;
        for (auto& cell : m_bBingoReel) cell[i] = false;
        LineResult line = GetPoint((reel[0] + i) % 18, (reel[1] + i) % 18, (reel[2] + i) % 18, (reel[3] + i) % 18);
        if (line.nPoint >= 1) m_bBingoLine[i] = true;
        for (int j = 0; j < line.nCount; ++j) m_bBingoReel[line.nReel[static_cast<std::size_t>(j)]][i] = true;
        total += i == 1 ? line.nPoint : line.nPoint / 2;
    }
    return total >= 5000 && half ? total / 2 : total;
}

int LineEval::GetJokerCount(const Layout& playReel) {
    int count = 0;
    for (int k = 0; k < Define::REEL_COUNT; ++k)
        if (Define::GetReel(k, playReel[static_cast<std::size_t>(k)] + 1) == Define::REEL_JOKER) ++count;
    if (Console::Enabled()) Console::Write("joker count : " + std::to_string(count));
    return count;
}

}  // namespace coral
