/*
 * Works out once which layouts the random searches accept for each raw total, so that a lookup is
 * just a slice of a ready array. Both halves are built alike: score the layouts, count them per
 * bucket, turn the counts into start offsets, then fill, with one extra offset closing the last
 * bucket. The point half splits its layouts by pair, while the low half adds up a weight for each
 * layout over the draws of a shape. The BuildLow calls share two scratch vectors, so each call has
 * to leave the weights at zero.
 */
#include "reels/ReelSearchTable.h"

#include <algorithm>
#include <bit>

#include "reels/ReelCompose.h"

namespace coral {

namespace {

// A layout position stands for the window's top row, so the middle row shows the strip symbol one
// further on.
int Middle(int reel, int position) { return Define::GetReel(reel, position + 1); }

}  // namespace

// Built on the first call, which bears the whole cost; later calls return the same table.
const ReelSearchTable& ReelSearchTable::Get() {
    static const ReelSearchTable table;
    return table;
}

ReelSearchTable::ReelSearchTable() {
    BuildPoint();
    std::vector<std::uint32_t> weight(static_cast<std::size_t>(LineEval::LAYOUT_COUNT), 0U);
    std::vector<std::int32_t> touched;
    touched.reserve(static_cast<std::size_t>(LineEval::LAYOUT_COUNT));
    for (int shape = 0; shape < LOW_SHAPES; ++shape)
        BuildLow(shape, m_Low[static_cast<std::size_t>(shape)], weight, touched);
}

// A raw total of 150 is bucket 3, so the set runs from begin[3] up to, but not including,
// begin[4]. An unknown pair or a total without a bucket gives an empty span.
std::span<const std::int32_t> ReelSearchTable::PointSet(int pair, int raw) const {
    int bucket = Bucket(raw);
    if (bucket < 0 || pair < 0 || pair > 1) return {};
    const auto& begin = m_PointBegin[static_cast<std::size_t>(pair)];
    std::uint32_t from = begin[static_cast<std::size_t>(bucket)];
    std::uint32_t to = begin[static_cast<std::size_t>(bucket) + 1];
    return std::span<const std::int32_t>(m_PointLayout).subspan(from, to - from);
}

// One pair of bounds cuts both arrays, so layout[i] and upTo[i] belong together. A bad shape or
// total gives empty spans, whose Total() is 0.
ReelSearchTable::WeightedSet ReelSearchTable::LowSet(int shape, int raw) const {
    int bucket = Bucket(raw);
    if (bucket < 0 || shape < 0 || shape >= LOW_SHAPES) return {};
    const Low& low = m_Low[static_cast<std::size_t>(shape)];
    std::uint32_t from = low.begin[static_cast<std::size_t>(bucket)];
    std::uint32_t to = low.begin[static_cast<std::size_t>(bucket) + 1];
    return {std::span<const std::int32_t>(low.layout).subspan(from, to - from),
            std::span<const std::uint32_t>(low.upTo).subspan(from, to - from)};
}

// The point search's rules apart from the target: which layouts it can ever accept, and
// whether each one is a thunder-teaser layout or an ordinary one.
void ReelSearchTable::BuildPoint() {
    LineEval eval;
    // -1 marks a refused layout, which lets the fill pass skip it without scoring it again.
    std::vector<std::int32_t> pairOf(static_cast<std::size_t>(LineEval::LAYOUT_COUNT), -1);
    std::vector<std::int32_t> bucketOf(static_cast<std::size_t>(LineEval::LAYOUT_COUNT), -1);
    std::array<std::array<std::uint32_t, BUCKETS + 1>, 2> count{};
    for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
        Layout l = LineEval::LayoutAt(i);
        if (l[0] == 4 && l[1] == 9) continue;  // a layout the cabinet never shows unpaid
        int bars = 0, sevens = 0, jokers = 0, stars = 0;
        for (int k = 0; k < Define::REEL_COUNT; ++k) {
            int m = Middle(k, l[static_cast<std::size_t>(k)]);
            bars += m == Define::REEL_BAR;
            sevens += m == Define::REEL_SEVEN;
            jokers += m == Define::REEL_JOKER;
            stars += m == Define::REEL_STAR;
        }
        // Jokers count towards each symbol: two jokers and a bar make three and drop out, while
        // one joker and a bar make two and land in pair 1.
        if (jokers + bars > 2 || jokers + sevens > 2 || jokers + stars == 3) continue;
        int pair = (jokers + bars == 2 || jokers + sevens == 2) ? 1 : 0;
        int raw = eval.CalcPoint(l, false);
        // This reads what the evaluator holds after scoring the layout, so it has to stay behind
        // CalcPoint.
        if (eval.m_nBigBingoReel >= Define::REEL_JOKER && eval.m_nBigBingoReel <= Define::REEL_SEVEN) continue;
        int bucket = Bucket(raw);
        if (bucket < 0) continue;
        pairOf[static_cast<std::size_t>(i)] = pair;
        bucketOf[static_cast<std::size_t>(i)] = bucket;
        ++count[static_cast<std::size_t>(pair)][static_cast<std::size_t>(bucket)];
    }
    // Pair 1 follows pair 0 in one array. Counts of 3, 0 and 2 give the offsets 0, 3, 3, 5, so an
    // empty bucket has equal bounds.
    std::uint32_t next = 0;
    for (std::size_t pair = 0; pair < 2; ++pair) {
        for (std::size_t b = 0; b < BUCKETS; ++b) {
            m_PointBegin[pair][b] = next;
            next += count[pair][b];
        }
        m_PointBegin[pair][BUCKETS] = next;
    }
    m_PointLayout.assign(next, 0);
    // The copy serves as write cursors, leaving the starts in m_PointBegin untouched.
    auto fill = m_PointBegin;
    for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
        auto pair = pairOf[static_cast<std::size_t>(i)];
        if (pair < 0) continue;
        auto& at = fill[static_cast<std::size_t>(pair)][static_cast<std::size_t>(bucketOf[static_cast<std::size_t>(i)])];
        m_PointLayout[at++] = i;
    }
}

// Every way one candidate of the low search can come out, with the number of equally likely
// draw sequences that lead to it: the row draw b (2), the free-reel draw (2), 18 positions per
// free reel and 5 values of d per fixed reel (4 show the symbol, 1 the joker).
void ReelSearchTable::BuildLow(int shape, Low& low, std::vector<std::uint32_t>& weight,
                               std::vector<std::int32_t>& touched) {
    // Undoes LowShape. Symbol 3, odd, count 2 is shape (2 * 2 + 1) * 4 + 1 = 21, and 21 gives back
    // class 1, odd, and symbol class 2.
    const int allotClass = shape % ALLOT_CLASSES;
    const bool odd = (shape / ALLOT_CLASSES) % 2 == 1;
    const int symbolClass = shape / ALLOT_CLASSES / 2;
    // A symbol on no strip: any code above the pufferfish behaves the same.
    const int symbol = symbolClass < 10 ? symbolClass + 1 : Define::REEL_SYMBOL_COUNT;

    touched.clear();
    std::uint32_t denominator = 0;
    for (int x = 0; x < 2; ++x) {
        unsigned freeMask = 0;
        // Bit k set means reel k is drawn freely. Counts 1, 2 and 3 leave three, two and one reels
        // free, and x picks the end of the cabinet they lie at.
        switch (allotClass) {
            case 0: freeMask = 0b0110U | (x == 1 ? 0b0001U : 0b1000U); break;
            case 1: freeMask = x == 1 ? 0b0011U : 0b1100U; break;
            case 2: freeMask = x == 1 ? 0b0001U : 0b1000U; break;
            default: freeMask = 0; break;  // no free-reel draw is made; both halves alike
        }
        for (int b = 0; b < 2; ++b) {
            // Turns a strip index into a layout position: -1 puts it on the middle row, 0 on the
            // top row, -2 on the bottom row. When odd is false both values of b give the same
            // layouts, doubling weights and denominator alike.
            const int shift = !odd ? -1 : (b == 1 ? 0 : -2);
            // Fixed reels: every joker pattern with its weight.
            struct Fixed {
                std::array<int, 4> pos{};
                std::uint32_t w = 1;
            };
            // Starts from one empty pattern and extends it reel by reel. shownSymbol runs parallel
            // to patterns, so the two are swapped together.
            std::vector<Fixed> patterns{Fixed{}};
            std::vector<bool> shownSymbol{false};
            for (int k = 0; k < Define::REEL_COUNT; ++k) {
                if (freeMask & (1U << static_cast<unsigned>(k))) continue;
                std::vector<Fixed> next;
                std::vector<bool> nextShown;
                for (std::size_t i = 0; i < patterns.size(); ++i) {
                    auto add = [&](int shown, std::uint32_t w) {
                        Fixed f = patterns[i];
                        f.pos[static_cast<std::size_t>(k)] = Define::Wrap18(ReelCompose::GetReelIndex(k, shown) + shift);
                        f.w *= w;
                        next.push_back(f);
                        nextShown.push_back(shownSymbol[i] || shown == symbol);
                    };
                    // If the earlier fixed reels all show jokers, the last reel must show the
                    // symbol and takes the full weight of 5. With no free reels the patterns
                    // therefore still add up to 5 * 5 * 5 * 5 = 625.
                    if (k == 3 && !shownSymbol[i]) {
                        add(symbol, 5);
                    } else {
                        add(symbol, 4);
                        add(Define::REEL_JOKER, 1);
                    }
                }
                patterns.swap(next);
                shownSymbol.swap(nextShown);
            }
            const int freeCount = std::popcount(freeMask);
            int combos = 1;
            for (int i = 0; i < freeCount; ++i) combos *= Define::REEL_LINE_COUNT;
            for (const Fixed& f : patterns) {
                // c is read as a number in base 18 with one digit per free reel: for two free
                // reels, 40 gives positions 4 and 2 before the shift.
                for (int c = 0; c < combos; ++c) {
                    Layout l{};
                    int rest = c;
                    for (int k = 0; k < 4; ++k) {
                        if (freeMask & (1U << static_cast<unsigned>(k))) {
                            l[static_cast<std::size_t>(k)] = Define::Wrap18(rest % Define::REEL_LINE_COUNT + shift);
                            rest /= Define::REEL_LINE_COUNT;
                        } else {
                            l[static_cast<std::size_t>(k)] = f.pos[static_cast<std::size_t>(k)];
                        }
                    }
                    int index = LineEval::LayoutIndex(l);
                    auto& w = weight[static_cast<std::size_t>(index)];
                    // Pattern weights are at least 1, so zero means a first visit and touched gets
                    // no duplicates.
                    if (w == 0) touched.push_back(index);
                    w += f.w;
                    denominator += f.w;
                }
            }
        }
    }

    std::sort(touched.begin(), touched.end());
    LineEval eval;
    std::vector<int> bucketOf(touched.size(), -1);
    std::array<std::uint32_t, BUCKETS + 1> count{};
    for (std::size_t i = 0; i < touched.size(); ++i) {
        // Candidates without a bucket stay out of the sets but remain in the denominator, where
        // they count as failed tries.
        int bucket = Bucket(eval.CalcPoint(LineEval::LayoutAt(touched[i]), false));
        bucketOf[i] = bucket;
        if (bucket >= 0) ++count[static_cast<std::size_t>(bucket)];
    }
    std::uint32_t next = 0;
    for (std::size_t b = 0; b < BUCKETS; ++b) {
        low.begin[b] = next;
        next += count[b];
    }
    low.begin[BUCKETS] = next;
    low.layout.assign(next, 0);
    low.upTo.assign(next, 0);
    auto fill = low.begin;
    for (std::size_t i = 0; i < touched.size(); ++i) {
        if (bucketOf[i] < 0) continue;
        auto at = fill[static_cast<std::size_t>(bucketOf[i])]++;
        low.layout[at] = touched[i];
        low.upTo[at] = weight[static_cast<std::size_t>(touched[i])];
    }
    // Sums restart at each bucket, so weights 4, 1, 5 become 4, 5, 10 and the last one is the
    // bucket's total.
    for (std::size_t b = 0; b < BUCKETS; ++b)
        for (std::uint32_t i = low.begin[b] + 1; i < low.begin[b + 1]; ++i) low.upTo[i] += low.upTo[i - 1];
    low.denominator = denominator;
    // Clears just the entries this shape used. A leftover weight would add to the next shape and
    // keep that layout out of its touched list.
    for (std::int32_t index : touched) weight[static_cast<std::size_t>(index)] = 0;
}

}  // namespace coral
