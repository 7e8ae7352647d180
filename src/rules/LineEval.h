#pragma once
// The line evaluation: what a reel layout pays on the three lines, which cells light up,
// and which is the best hand of the spin. The one source of truth for payouts: the result
// composer searches layouts until this agrees with the schedule, and the spin controller
// pays what this says about the layout on screen.
#include <array>
#include <cstdint>
#include <cstring>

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

namespace detail {
// Each byte value spread into eight bools (bit j -> byte j), so a few bits of a table entry
// become the bool record in one store.
constexpr std::array<std::uint64_t, 256> MakeSpread() {
    std::array<std::uint64_t, 256> spread{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned j = 0; j < 8; ++j) spread[b] |= std::uint64_t{(b >> j) & 1U} << (8 * j);
    return spread;
}
inline constexpr std::array<std::uint64_t, 256> kSpread = MakeSpread();
}  // namespace detail

class LineEval {
public:
    // The evaluation record, rewritten by every evaluation.
    bool m_bBingoLine[Define::LINE_COUNT] = {};
    bool m_bBingoReel[Define::REEL_COUNT][Define::LINE_COUNT] = {};  // [reel, line]
    int m_nBigBingoReel = -1;
    int m_nBingoCount = 0;  // meaningful only while m_nBigBingoReel != -1; never cleared

    // Total points of the layout; `half` is the engine's half-pay flag, which halves a total
    // of 5000 or more. Reads a precomputed table of all 18^4 layouts.
    int CalcPoint(const Layout& reel, bool half) { return CalcPointOf(OutcomeAt(LayoutIndex(reel)), half); }
    // The same from the outcome of the layout, as OutcomeAt gives it: for a caller that keeps
    // the outcome beside the layout's index.
    int CalcPointOf(std::uint32_t outcome, bool half) {
        Decode(outcome);
        return PointOf(outcome, half);
    }
    // What an outcome pays, and its best hand: the symbol (-1: none) and whether it is four
    // of a kind; for a caller that needs no cells.
    static int PointOf(std::uint32_t outcome, bool half) {
        const int total = static_cast<int>(outcome & 1023U) * 50;
        return total >= 5000 && half ? total / 2 : total;
    }
    static int BestOf(std::uint32_t outcome) { return static_cast<int>((outcome >> 25U) & 15U) - 1; }
    static bool FourOf(std::uint32_t outcome) { return ((outcome >> 29U) & 1U) != 0; }
    static std::uint32_t OutcomeAt(int index) { return g_pOutcome[g_pLayoutOutcome[index]]; }
    // The same by walking the rules line by line; the table is built from it.
    int CalcPointByRules(const Layout& reel, bool half);

    // One row, given the four strip positions (0 .. 17) of that row.
    LineResult GetPoint(int x1, int x2, int x3, int x4);
    static int GetPointReel(int reel, int count);

    // Reels whose middle row shows the joker in the layout about to be shown.
    static int GetJokerCount(const Layout& playReel);

    static constexpr int LAYOUT_COUNT = 18 * 18 * 18 * 18;
    static constexpr int LayoutIndex(const Layout& r) {
        // A flat sum, not nested: the four products do not wait on one another.
        return Wrap(r[0]) * 5832 + Wrap(r[1]) * 324 + Wrap(r[2]) * 18 + Wrap(r[3]);
    }
    static constexpr Layout LayoutAt(int index) {
        return {index / 5832, index / 324 % 18, index / 18 % 18, index % 18};
    }

private:
    // Built from the rules before main() runs. The 18^4 layouts have fewer than a thousand
    // distinct outcomes, so each layout keeps a 16-bit outcome number: the 210 KB that must
    // stay in cache during a composition's search instead of 420 KB of packed outcomes.
    static const std::uint16_t* const g_pLayoutOutcome;
    static const std::uint32_t* const g_pOutcome;

    void Decode(std::uint32_t e) {
        // Little-endian: the low byte of a spread word is the first bool.
        std::uint64_t lines = detail::kSpread[(e >> 22U) & 7U];
        std::uint64_t cells = e >> 10U;
        std::uint64_t low = detail::kSpread[cells & 0xFFU];
        auto high = static_cast<std::uint32_t>(detail::kSpread[(cells >> 8U) & 0xFU]);
        std::memcpy(m_bBingoLine, &lines, sizeof m_bBingoLine);
        std::memcpy(&m_bBingoReel[0][0], &low, 8);
        std::memcpy(&m_bBingoReel[2][2], &high, 4);
        const int best = BestOf(e);
        m_nBigBingoReel = best;
        m_nBingoCount = best != -1 ? (FourOf(e) ? 4 : 3) : m_nBingoCount;
    }

    static constexpr int Wrap(int p) {
        if (static_cast<unsigned>(p) < 18U) return p;
        int w = p % 18;
        return w < 0 ? w + 18 : w;
    }
    void Record(int symbol, int count);
};

}  // namespace coral
