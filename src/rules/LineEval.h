#pragma once
// The line evaluation: what a reel layout pays on the three lines, which cells light up,
// and which is the best hand of the spin. The one source of truth for payouts: the result
// composer searches layouts until this agrees with the schedule, and the spin controller
// pays what this says about the layout on screen.
#include <array>
#include <cstdint>

#include "rules/Define.h"

namespace coral {

// Four strip positions, reel 0 leftmost; each names the symbol in the reel's top row.
using Layout = std::array<int, Define::REEL_COUNT>;

// One row's result: its points before the line factor and the reels whose cells pay.
struct LineResult {
    int nPoint = 0;
    int nCount = 0;
    std::array<int, 8> nReel{};  // pairs and singles can list a reel beside a three

    void Add(int reel) { nReel[static_cast<std::size_t>(nCount++)] = reel; }
};

class LineEval {
public:
    // The evaluation record, rewritten by every evaluation.
    bool m_bBingoLine[Define::LINE_COUNT] = {};
    bool m_bBingoReel[Define::REEL_COUNT][Define::LINE_COUNT] = {};  // [reel, line]
    int m_nBigBingoReel = -1;
    int m_nBingoCount = 0;  // meaningful only while m_nBigBingoReel != -1; never cleared

    // Total points of the layout; `half` is the engine's half-pay flag, which halves a total
    // of 5000 or more. Reads a precomputed table of all 18^4 layouts.
    int CalcPoint(const Layout& reel, bool half);
    // The same by walking the rules line by line; the table is built from it.
    int CalcPointByRules(const Layout& reel, bool half);

    // One row, given the four strip positions (0 .. 17) of that row.
    LineResult GetPoint(int x1, int x2, int x3, int x4);
    static int GetPointReel(int reel, int count);

    // Reels whose middle row shows the joker in the layout about to be shown.
    static int GetJokerCount(const Layout& playReel);

    static constexpr int LAYOUT_COUNT = 18 * 18 * 18 * 18;
    static constexpr int LayoutIndex(const Layout& r) {
        return ((Wrap(r[0]) * 18 + Wrap(r[1])) * 18 + Wrap(r[2])) * 18 + Wrap(r[3]);
    }
    static constexpr Layout LayoutAt(int index) {
        return {index / 5832, index / 324 % 18, index / 18 % 18, index % 18};
    }

private:
    static constexpr int Wrap(int p) {
        if (static_cast<unsigned>(p) < 18U) return p;
        int w = p % 18;
        return w < 0 ? w + 18 : w;
    }
    void Record(int symbol, int count);
    void ApplyHalf(int& total, bool half) const;
};

}  // namespace coral
