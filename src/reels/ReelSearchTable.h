#pragma once
// What the composer's random searches accept, worked out once over every layout.
//
// A search that draws independent candidates until one is accepted ends on a layout drawn
// from its accepted set in proportion to how likely a candidate is to be that layout, and
// gives up after n tries with probability (1 - p)^n, p being the chance that one candidate is
// accepted. With the accepted sets known, the composer draws that same result in a handful of
// steps instead of evaluating up to two hundred thousand candidates inside the spin's frame.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/LineEval.h"

namespace coral {

class ReelSearchTable {
public:
    // Raw totals (before the half-pay rule) are multiples of 50 up to MAX_RAW.
    static constexpr int RAW_STEP = 50;
    static constexpr int MAX_RAW = 40000;
    static constexpr int BUCKETS = MAX_RAW / RAW_STEP + 1;

    // The low search's candidate shapes: which symbol the fixed reels show (1 .. 10, or one
    // that is on no strip), which rows the hand sits on (middle, or top/bottom), and how many
    // reels are drawn freely (the four count classes of the matching-symbol count).
    static constexpr int SYMBOL_CLASSES = 11;  // symbols 1 .. 10, then "not on the strips"
    static constexpr int ALLOT_CLASSES = 4;    // count 1, 2, 3, anything else
    static constexpr int LOW_SHAPES = SYMBOL_CLASSES * 2 * ALLOT_CLASSES;

    // Layouts of one raw total with their weights as running sums.
    struct WeightedSet {
        std::span<const std::int32_t> layout;
        std::span<const std::uint32_t> upTo;  // upTo[i] = weight of layout[0 .. i]
        std::uint32_t Total() const { return upTo.empty() ? 0U : upTo.back(); }
    };

    static const ReelSearchTable& Get();

    // Bucket of a raw total, or -1 when no layout can pay it.
    static int Bucket(int raw) {
        if (raw < 0 || raw > MAX_RAW || raw % RAW_STEP != 0) return -1;
        return raw / RAW_STEP;
    }

    // ---- the point search: uniform candidates -------------------------------------------
    // Layouts the point search accepts for a raw total; pair = 1 for the ones holding the
    // two bars, two sevens or joker-and-one that a thunder teaser needs, 0 for the others.
    std::span<const std::int32_t> PointSet(int pair, int raw) const;

    // ---- the low search: weighted candidates ---------------------------------------------
    static int SymbolClass(int symbol) { return symbol >= 1 && symbol <= 10 ? symbol - 1 : 10; }
    static int AllotClass(int count) { return count >= 1 && count <= 3 ? count - 1 : 3; }
    static int LowShape(int symbol, bool odd, int count) {
        return (SymbolClass(symbol) * 2 + (odd ? 1 : 0)) * ALLOT_CLASSES + AllotClass(count);
    }
    // The candidates of a shape that pay the raw total, and the weight of all candidates of
    // the shape (the chance of one candidate paying it is Total() / LowDenominator).
    WeightedSet LowSet(int shape, int raw) const;
    std::uint32_t LowDenominator(int shape) const { return m_Low[static_cast<std::size_t>(shape)].denominator; }

    ReelSearchTable();

private:
    struct Low {
        std::uint32_t denominator = 0;
        std::vector<std::int32_t> layout;
        std::vector<std::uint32_t> upTo;
        std::array<std::uint32_t, BUCKETS + 1> begin{};
    };

    void BuildPoint();
    void BuildLow(int shape, Low& low, std::vector<std::uint32_t>& weight, std::vector<std::int32_t>& touched);

    std::vector<std::int32_t> m_PointLayout;
    std::array<std::array<std::uint32_t, BUCKETS + 1>, 2> m_PointBegin{};  // [pair][bucket]
    std::array<Low, LOW_SHAPES> m_Low;
};

}  // namespace coral
