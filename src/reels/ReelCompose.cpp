/*
 * Turns an allotment into four reel stops and the points they pay, then into the stops the reels
 * show first when an event is to re-spin some of them. The type picks the route: 0 or less
 * searches for a point total or shows a teaser, 1 to 99 builds a big hand directly, and 100
 * upwards searches for a low hand. Both searches exist as a plain draw-and-test loop and as a draw
 * from tables with the same give-up rules. ComposeFinal leaves its result in m_nReelResult,
 * m_bMissile and m_nThunderIndex, which ComposeEvents reads, so it has to run first.
 */
#include "reels/ReelCompose.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/Console.h"
#include "platform/Random.h"
#include "reels/BoundedSearch.h"
#include "reels/ReelSearchTable.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

constexpr std::size_t U(int i) { return static_cast<std::size_t>(i); }

// A re-spun reel must not already show a big symbol, nor the symbol it will land on.
bool BadTemporary(int reel, int q, int final) {
    // Landing on the final stop at once would leave the re-spin nothing to change. The test below
    // looks at position q + 1, the middle line, because two different stops can carry the same
    // symbol there.
    if (q == final) return true;
    int m = Define::GetReel(reel, q + 1);
    return m <= Define::REEL_SEVEN || m == Define::GetReel(reel, final + 1);
}

// The shortest digits that read back as the same float; to_string, with its six fixed decimals, is
// only the fallback.
std::string FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// The raw totals (before the half-pay rule) that the evaluation turns into `t`.
int RawTotals(int t, bool half, int (&raw)[2]) {
    int n = 0;
    // Worked in 64 bits so that doubling a large target cannot overflow. With the half rule on,
    // 3000 is reached from raw 3000 (under 5000, paid in full) and from raw 6000 (halved), as far
    // as MAX_RAW allows; 5000 is reached only from raw 10000, since raw 5000 pays 2500.
    for (std::int64_t r : {std::int64_t{t}, std::int64_t{t} * 2}) {
        if (r < 0 || r > ReelSearchTable::MAX_RAW) continue;
        auto ri = static_cast<int>(r);
        int paid = (ri >= 5000 && half) ? ri / 2 : ri;
        // For t = 0 both candidates are 0. Without the comparison the same raw total would be
        // listed twice and its layouts would count double.
        if (paid == t && (n == 0 || raw[0] != ri)) raw[n++] = ri;
    }
    return n;
}

// Where a key starts looking in a table of mask + 1 slots: the high half of a Fibonacci hash,
// which every bit of the key moves.
std::size_t SlotOf(std::uint64_t key, std::size_t mask) {
    // The mask works as a remainder only while the table size is a power of two, which SlotFor
    // keeps by starting at 256 and doubling.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32U) & mask;
}

// An open-addressed index from keys (never 0) to the places of `used` values kept beside it,
// at most half full: the slot of `key`, a free one (key 0) when it is not there yet.
using Slots = std::vector<std::pair<std::uint64_t, std::uint32_t>>;
std::pair<std::uint64_t, std::uint32_t>& SlotFor(Slots& slots, std::size_t used, std::uint64_t key) {
    // Room is made before the lookup, so the caller may fill the returned slot straight away. With
    // 256 slots, 127 used entries still fit, and 128 make the table grow to 512. The free slots
    // this guarantees are what end the probing loops. A later call may grow the table, so the
    // reference must not be kept across one.
    if (slots.size() < 2 * (used + 1)) {
        Slots grown(std::max<std::size_t>(256, 2 * slots.size()));
        for (const auto& slot : slots) {
            if (slot.first == 0) continue;
            // The start of a key's search depends on the table size, so entries are placed anew
            // and not copied slot by slot.
            std::size_t at = SlotOf(slot.first, grown.size() - 1);
            while (grown[at].first != 0) at = (at + 1) & (grown.size() - 1);
            grown[at] = slot;
        }
        slots.swap(grown);
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t at = SlotOf(key, mask);
    while (slots[at].first != 0 && slots[at].first != key) at = (at + 1) & mask;
    return slots[at];
}

// The accepted sets of a low-search shape for a target, and their joint weight.
struct LowTarget {
    // One set for each raw total that RawTotals can return, which is two at most.
    ReelSearchTable::WeightedSet set[2];
    int count = 0;
    std::uint32_t total = 0;
    double p = 0.0;
};

LowTarget FindLow(int shape, int target, bool half) {
    const auto& table = ReelSearchTable::Get();
    LowTarget r;
    int raw[2];
    int n = RawTotals(target, half, raw);
    for (int i = 0; i < n; ++i) {
        auto set = table.LowSet(shape, raw[i]);
        if (set.Total() == 0) continue;
        r.set[r.count++] = set;
        r.total += set.Total();
    }
    // Accepted weight over the weight of all candidates of the shape. A target that no layout
    // reaches gives total 0 and p = 0.
    r.p = static_cast<double>(r.total) / static_cast<double>(table.LowDenominator(shape));
    return r;
}

// Draws in proportion to weight, and needs a target with at least one set. The number w first
// passes over whole sets, then upper_bound finds the first running total above it: with upTo {2,
// 5}, w of 0 or 1 takes the first layout and 2 to 4 the second.
Layout PickLow(const LowTarget& t, Rng& rng) {
    auto w = static_cast<std::uint32_t>(rng.Next(static_cast<int>(t.total)));
    for (int i = 0; i < t.count; ++i) {
        const auto& set = t.set[i];
        if (w < set.Total()) {
            auto at = std::upper_bound(set.upTo.begin(), set.upTo.end(), w) - set.upTo.begin();
            return LineEval::LayoutAt(set.layout[static_cast<std::size_t>(at)]);
        }
        w -= set.Total();
    }
    return LineEval::LayoutAt(t.set[t.count - 1].layout.back());
}

// The layouts a low search of `shape` accepts for `target`, each with its weight, and the
// chance that one candidate is accepted.
std::vector<std::pair<std::uint32_t, std::uint32_t>> LowWeights(int shape, int target, bool half, double& p,
                                                                 std::uint32_t& total) {
    const LowTarget found = FindLow(shape, target, half);
    p = found.p;
    total = found.total;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> weighted;
    for (int i = 0; i < found.count; ++i) {
        // upTo holds running totals, so a single weight is the difference from the entry before:
        // {2, 5} becomes weights 2 and 3.
        const auto& set = found.set[i];
        for (std::size_t j = 0; j < set.layout.size(); ++j)
            weighted.emplace_back(static_cast<std::uint32_t>(set.layout[j]), set.upTo[j] - (j == 0 ? 0U : set.upTo[j - 1]));
    }
    return weighted;
}

}  // namespace

ReelCompose::ReelCompose(const ProbManage& prob, ReelComposeHost& host, RandomSource& random)
    : m_Prob(prob), m_Host(host), m_Random(random) {}

void ReelCompose::Prepare() {
    // Both results are dropped; the calls matter only for what the evaluator and the tables set up
    // on first use.
    LineEval warm;
    warm.CalcPoint(Layout{}, false);
    ReelSearchTable::Get();
}

// Callers rely on b being excluded: R(0, 4) indexes one of four reels and R(0, 2) == 1 is an even
// coin.
int ReelCompose::R(int a, int b) { return m_Random.Range(a, b); }

int ReelCompose::GetReelIndex(int line, int type) {
    // The strips are fixed: every reel's first position of every symbol, worked out at compile time.
    static constexpr auto kFirst = [] {
        std::array<std::array<int, Define::REEL_SYMBOL_COUNT + 1>, Define::REEL_COUNT> first{};
        for (int k = 0; k < Define::REEL_COUNT; ++k) {
            for (int symbol = 0; symbol <= Define::REEL_SYMBOL_COUNT; ++symbol) {
                first[U(k)][U(symbol)] = -1;
                // Runs downwards so that the lowest matching position is written last and stays. A
                // symbol missing from a strip keeps -1.
                for (int i = Define::REEL_LINE_COUNT - 1; i >= 0; --i)
                    if (Define::GetReel(k, i) == symbol) first[U(k)][U(symbol)] = i;
            }
        }
        return first;
    }();
    if (line >= 0 && line < Define::REEL_COUNT && type >= 0 && type <= Define::REEL_SYMBOL_COUNT)
        return kFirst[U(line)][U(type)];
    // Arguments outside the table take the same first-match search at run time.
    for (int i = 0; i < Define::REEL_LINE_COUNT; ++i)
        if (Define::GetReel(line, i) == type) return i;
    return -1;
}

// SetSubmarineReel reads m_bBingoReel, so marks left by a rejected or earlier layout could rule
// out the wrong reels.
void ReelCompose::ClearRecord() {
    for (auto& line : m_bBingoLine) line = false;
    for (auto& reel : m_bBingoReel)
        for (auto& cell : reel) cell = false;
}

ReelCompose::Middle ReelCompose::CountMiddle(const Layout& l) {
    Middle m;
    for (int k = 0; k < Define::REEL_COUNT; ++k) {
        // A stop l puts strip position l + 1 on the middle line, which is why one is added here
        // and in BadTemporary.
        int s = Define::GetReel(k, l[U(k)] + 1);
        if (s == Define::REEL_BAR) ++m.bars;
        if (s == Define::REEL_SEVEN) ++m.sevens;
        if (s == Define::REEL_JOKER) ++m.jokers;
        if (s == Define::REEL_STAR) ++m.stars;
        if (s <= Define::REEL_SEVEN) {
            ++m.noted;
            // Bit k stands for reel k; ThunderTeaser uses the mask to find the reels outside a
            // pair.
            m.notedMask |= 1U << static_cast<unsigned>(k);
        }
    }
    return m;
}

// ---- composition entry ------------------------------------------------------------------

void ReelCompose::Compose(Allot& allot) {
    // SetThunderReel reads the thunder index and the submarine's reel, and neither is written on
    // every route, so values from the last spin would steer this one. ReelManage::Begin calls the
    // two steps itself and makes these resets beforehand, because it settles an unshown payout
    // between them.
    m_nThunderIndex = -1;
    m_nBigBingoReel = -1;
    m_nBingoCount = 0;
    m_nChangeEventIndex = {-1, -1};
    ComposeFinal(allot);
    ComposeEvents(allot);
}

void ReelCompose::ComposeFinal(Allot& allot) {
    if (allot.nType <= 0) {
        // The host is asked only when there is no hand to show. A non-zero answer replaces the
        // point search, and allot.nPoint then plays no part in the layout.
        int r = m_Host.ProcRepeatPrev();
        m_nReelResult = r != 0 ? SetReelRepeatPrev(r) : SetReelResult(allot.nPoint, allot.nThunder);
    } else {
        m_nReelResult = SetReelResult(allot);
    }
}

void ReelCompose::ComposeEvents(const Allot& allot) {
    if (LogPanel::IsLogging()) {
        LogPanel::Log("GetAllot point(" + std::to_string(allot.nPoint) + ") allot(" + std::to_string(allot.nAllot) +
                  ") type(" + std::to_string(allot.nType) + " bingo_reel(" + std::to_string(m_nBigBingoReel) +
                  ")) prob(False) time(" + FloatText(m_Host.GetPlayTime()) + ")");
    }
    // From here on only m_nPlayReel is altered. m_nReelResult keeps the stops the spin ends on,
    // and the re-spin helpers compare against it.
    m_nPlayReel = m_nReelResult;
    if (allot.nType == 3 || allot.nType == 5) {
        // A bar or seven four of a kind at night may be shown as a submarine and thunder bonus.
        if (m_Host.IsNight() && GetJokerCount(m_nPlayReel) <= 2 && R(0, 100) < 70) {
            // The submarine goes first because SetThunderReel avoids the reel stored in
            // m_nChangeEventIndex[1]; in the other order both could take the same reel.
            SetSubmarineReel(allot.nType);
            SetThunderReel();
        }
    } else if (m_bMissile) {
        if (allot.nType < 100) {
            SetThunderReel();
        } else {
            SetSubmarineReel(allot.nType);
            SetThunderReel();
        }
    }
    // The big and low routes never set this flag to false, so one left standing would give a later
    // hand a missile it was not dealt.
    m_bMissile = false;
    m_nCallResult = -1;
}

// ---- hands ------------------------------------------------------------------------------

Layout ReelCompose::SetReelResult(Allot& allot) {
    // The counters are added to during the search, so they have to start from zero for each hand.
    m_stTrace = {};
    if (allot.nType <= 0) return SetReelResult(allot.nPoint, allot.nThunder);
    if (allot.nType <= 99) return SetBigResult(allot);
    return m_Search == Search::PLAIN ? SetLowResultPlain(allot) : SetLowResultFast(allot);
}

// Builds an alias table, which lets DrawCell pick by weight with two draws however many entries
// there are. Weights {1, 3} give n = 2 and total = 4, so the entries bring 2 and 6. Cell 0 keeps
// threshold 2 and borrows entry 1 for the rest; entry 1 is left with 6 - 2 = 4, exactly its worth.
// Entry 0 then comes up with chance 1/2 * 2/4 = 1/4. The sum of the weights must fit in 32 bits,
// as thresholds are stored that way.
std::vector<ReelCompose::LowPick::Cell> ReelCompose::AliasOf(
    std::span<const std::pair<std::uint32_t, std::uint32_t>> weighted) {
    const std::size_t n = weighted.size();
    std::vector<LowPick::Cell> cells(n);
    std::uint64_t total = 0;
    for (const auto& [layout, weight] : weighted) total += weight;
    // Every cell is worth `total`; a layout brings n times its weight. Cells short of their
    // worth are filled from the layouts that bring more, which then bring that much less.
    std::vector<std::uint64_t> brings(n);
    std::vector<std::uint32_t> shortOf, over;
    for (std::size_t i = 0; i < n; ++i) {
        brings[i] = std::uint64_t{weighted[i].second} * n;
        cells[i].layout = {weighted[i].first, weighted[i].first};
        const std::uint32_t outcome = LineEval::OutcomeAt(static_cast<int>(weighted[i].first));
        cells[i].outcome = {outcome, outcome};
        // A threshold equal to the total means the second side is never taken, which is right for
        // cells that need no filling.
        cells[i].threshold = static_cast<std::uint32_t>(total);
        (brings[i] < total ? shortOf : over).push_back(static_cast<std::uint32_t>(i));
    }
    while (!shortOf.empty() && !over.empty()) {
        const std::uint32_t s = shortOf.back();
        shortOf.pop_back();
        const std::uint32_t g = over.back();
        cells[s].threshold = static_cast<std::uint32_t>(brings[s]);
        cells[s].layout[1] = cells[g].layout[0];
        cells[s].outcome[1] = cells[g].outcome[0];
        // The giver loses what it lent. If that leaves it short it changes lists and is filled in
        // its turn; each round settles one cell, so the loop ends.
        brings[g] -= total - brings[s];
        if (brings[g] < total) {
            over.pop_back();
            shortOf.push_back(g);
        }
    }
    // What is left brings exactly its worth (the sums are exact), so it keeps its own layout.
    return cells;
}

// Builds the draw tables for one shape, target and half-pay setting on first use, and returns the
// kept ones afterwards.
ReelCompose::LowPick& ReelCompose::LowPickOf(int shape, int target) {
    const bool half = Half();
    // Shape takes the low 8 bits and must fit in them, target lies above, then the half flag is
    // appended. Adding 1 keeps the key off 0, which marks a free slot. Target 100 with shape 3 and
    // no halving gives 25603, then 51206, then 51207.
    const std::uint64_t key = ((std::uint64_t{static_cast<std::uint32_t>(target)} << 8U | static_cast<std::uint32_t>(shape)) << 1U |
                               (half ? 1U : 0U)) + 1U;
    auto& slot = SlotFor(m_LowPickSlots, m_LowPicks.size(), key);
    if (slot.first == key) return m_LowPicks[slot.second];
    LowPick pick;
    pick.shape = shape;
    pick.target = target;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> weighted = LowWeights(shape, target, half, pick.p, pick.total);
    pick.logMiss = BoundedSearch::LogMiss(pick.p);
    pick.mayGiveUp = BoundedSearch::MostFailures(pick.p) >= LOW_TRIES;
    // The outcomes in the order their first layout comes, each with the weight of all of its layouts.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byOutcome;
    // Layouts with the same outcome pay alike, so the first one met stands for its group and takes
    // the weight of all. Outcomes A, B, A with weights 2, 5, 3 become A 5 and B 5; the sum stays
    // equal to pick.total, which the draw relies on.
    std::vector<std::uint32_t> outcomeOf;
    for (const auto& [layout, weight] : weighted) {
        const std::uint32_t outcome = LineEval::OutcomeAt(static_cast<int>(layout));
        const auto known = std::find(outcomeOf.begin(), outcomeOf.end(), outcome);
        if (known == outcomeOf.end()) {
            outcomeOf.push_back(outcome);
            byOutcome.emplace_back(layout, weight);
        } else {
            byOutcome[static_cast<std::size_t>(known - outcomeOf.begin())].second += weight;
        }
    }
    pick.outcomes = AliasOf(byOutcome);
    // The index is the size before push_back, so the slot has to be written first. It is written
    // only once the pick is complete, and nothing since SlotFor has touched the slot table.
    slot = {key, static_cast<std::uint32_t>(m_LowPicks.size())};
    m_LowPicks.push_back(std::move(pick));
    return m_LowPicks.back();
}

// Picks a cell evenly, then its own side with chance threshold / total. The total has to be the
// sum of the weights the cells were built from, and the cells must not be empty.
std::pair<const ReelCompose::LowPick::Cell*, std::size_t> ReelCompose::DrawCell(const std::vector<LowPick::Cell>& cells,
                                                                               std::uint32_t total) {
    Rng& rng = m_Random.Shared();
    const LowPick::Cell& cell = cells[static_cast<std::size_t>(rng.Next(static_cast<int>(cells.size())))];
    const std::size_t side = static_cast<std::uint32_t>(rng.Next(static_cast<int>(total))) < cell.threshold ? 0 : 1;
    return {&cell, side};
}

Layout ReelCompose::DrawLow(const std::vector<LowPick::Cell>& cells, std::uint32_t total) {
    const auto [cell, side] = DrawCell(cells, total);
    // The points come from the outcome stored in the cell, so the layout need not be evaluated
    // again. The half rule is applied here, on top of the outcome.
    m_nResultPoint = CalcPointOf(cell->outcome[side], Half());
    return LineEval::LayoutAt(static_cast<int>(cell->layout[side]));
}

// Gives only the outcome of a low hand, leaving the trace, the win marks and m_nResultPoint alone.
// It refuses before any random draw, so a caller can still compose in full from the same generator
// state. When it accepts, its two draws are the same ones SetLowResultFast would make.
bool ReelCompose::DrawLowOutcome(const Allot& allot, std::uint32_t& outcome) {
    if (m_Search != Search::OUTCOMES || allot.nType < 100 || allot.nThunder == 1) return false;
    const int s = (allot.nType - 100) / 2 + 1;
    const LowPick& pick = LowPickOf(ReelSearchTable::LowShape(s, allot.nType % 2 != 0, allot.nAllot), allot.nPoint);
    if (pick.mayGiveUp) return false;
    const auto [cell, side] = DrawCell(pick.outcomes, pick.total);
    outcome = cell->outcome[side];
    return true;
}

Layout ReelCompose::SetBigResult(const Allot& allot) {
    m_stTrace.kind = Trace::Kind::BIG;
    m_stTrace.nAttempts = 1;
    ClearRecord();
    // Drawn once for the whole hand, so that all four reels put the symbol on the same line.
    const int a = R(0, 2);
    // Types pair up by symbol: 1 and 2 give 0, 3 and 4 give 1, 5 and 6 give 2. Odd types use the
    // middle line and even ones an outer line, the reverse of the low types.
    const int s = (allot.nType - 1) / 2;
    const bool odd = allot.nType % 2 != 0;
    const int shift = odd ? 0 : (a == 1 ? 1 : 2);  // which of p - 1, p, p - 2
    Layout l{};
    bool shown = false;
    unsigned own = 0;  // the reels showing the symbol
    for (int k = 0; k < Define::REEL_COUNT; ++k) {
        int c = R(0, 3);
        // A reel shows a joker one time in three. The last reel is forced to the symbol when the
        // first three are all jokers, so the hand is never jokers alone.
        int sym = (c != 0 || (k == 3 && !shown)) ? s : Define::REEL_JOKER;
        if (sym == s) {
            shown = true;
            own |= 1U << static_cast<unsigned>(k);
        }
        int p = GetReelIndex(k, sym);
        l[U(k)] = Define::Wrap18(odd ? p - 1 : (a == 1 ? p : p - 2));
    }
    // Paid as it stands: an incidental win on another line is the player's.
    if (s < 0 || s >= BIG_SYMBOLS) {
        m_nResultPoint = CalcPoint(l, Half());
        return l;
    }
    // Symbol, shift and the set of reels showing the symbol fix the layout completely, so its
    // outcome can be kept under them. Type 5 with reels 0, 1 and 3 showing the symbol gives s = 2,
    // shift = 0, own = 11, and the index 6 * 16 + 11 = 107.
    std::int64_t& known = m_BigOutcomes[U((s * 3 + shift) << Define::REEL_COUNT | static_cast<int>(own))];
    // Stored plus one, so that 0 can mean not worked out yet even though an outcome may itself be
    // 0.
    if (known == 0) known = std::int64_t{LineEval::OutcomeAt(LayoutIndex(l))} + 1;
    m_nResultPoint = CalcPointOf(static_cast<std::uint32_t>(known - 1), Half());
    return l;
}

void ReelCompose::LowTryOver(Allot& allot) {
    if (LogPanel::IsLogging()) LogPanel::Log("try over " + std::to_string(allot.nPoint) + " " + std::to_string(allot.nType));
    // The allotment is rewritten in place, so the caller of ComposeFinal sees the hand that was
    // really sought. A repeated call writes the same values and only adds to the log, the button
    // call and the count.
    m_Host.OnButton(1);
    // Fall back to the one hand every strip can show: a single sea squirt off the middle line.
    allot.nAllot = 1;
    allot.nType = 111;
    allot.nPoint = 100;
    ++m_stTrace.nTryOver;
}

namespace {
void LogLow(const ProbManage::Allot& allot, int s) {
    if (!Console::Enabled()) return;
    Console::Write("set low org(" + std::to_string(allot.nType) + ") type(" + std::to_string(s) + ") count(" +
                   std::to_string(allot.nAllot) + ") point(" + std::to_string(allot.nPoint) + ")");
}
}  // namespace

Layout ReelCompose::SetLowResultFast(Allot& allot) {
    m_stTrace.kind = Trace::Kind::LOW;
    ClearRecord();
    // Types 100 and 101 give 1, and 111 gives 6. The symbol is fixed here: after a give-up the
    // line and the count follow the rewritten allotment, but s stays as first asked for.
    const int s = (allot.nType - 100) / 2 + 1;
    LogLow(allot, s);

    if (m_Search == Search::OUTCOMES) {
        LowPick* pick = &LowPickOf(ReelSearchTable::LowShape(s, allot.nType % 2 != 0, allot.nAllot), allot.nPoint);
        // The give-up is drawn only where the draw can come to it; the tries are not counted.
        std::int64_t failures = pick->mayGiveUp ? BoundedSearch::Failures(pick->p, pick->logMiss, m_Random.Shared()) : -1;
        if (failures < LOW_TRIES) {
            m_stTrace.nAttempts = failures + 1;
        } else {
            LowTryOver(allot);
            // Looked up again because LowTryOver has changed the type, the count and the points.
            pick = &LowPickOf(ReelSearchTable::LowShape(s, allot.nType % 2 != 0, allot.nAllot), allot.nPoint);
            failures = BoundedSearch::Failures(pick->p, pick->logMiss, m_Random.Shared());
            // The plain loop calls LowTryOver on each miss past the limit, so the same number of
            // calls is made here.
            for (std::int64_t i = 0; i < failures; ++i) LowTryOver(allot);
            m_stTrace.nAttempts = LOW_TRIES + failures + 1;
        }
        // Without thunder one layout per outcome is enough. With thunder the draw covers each
        // accepted layout, because the re-spin works on the stops themselves and not on what they
        // pay.
        if (allot.nThunder != 1) return DrawLow(pick->outcomes, pick->total);
        m_bMissile = true;
        // Built only when a thunder hand first needs it, then kept in the pick. Its weights sum to
        // the same total as the grouped ones.
        if (pick->layouts.empty()) {
            double p = 0.0;
            std::uint32_t total = 0;
            pick->layouts = AliasOf(LowWeights(pick->shape, pick->target, Half(), p, total));
        }
        return DrawLow(pick->layouts, pick->total);
    }
    // The same steps as above without kept picks: the sets are looked up for each hand and the
    // chosen layout is evaluated afterwards.
    LowTarget target = FindLow(ReelSearchTable::LowShape(s, allot.nType % 2 != 0, allot.nAllot), allot.nPoint, Half());
    std::int64_t failures = BoundedSearch::Failures(target.p, m_Random.Shared());
    if (failures < LOW_TRIES) {
        m_stTrace.nAttempts = failures + 1;
    } else {
        LowTryOver(allot);
        target = FindLow(ReelSearchTable::LowShape(s, allot.nType % 2 != 0, allot.nAllot), allot.nPoint, Half());
        // Every symbol, even one on no strip, can be shown beside a lone sea squirt, so this
        // stretch ends (the search tables' tests hold that).
        failures = BoundedSearch::Failures(target.p, m_Random.Shared());
        for (std::int64_t i = 0; i < failures; ++i) LowTryOver(allot);
        m_stTrace.nAttempts = LOW_TRIES + failures + 1;
    }
    if (allot.nThunder == 1) m_bMissile = true;
    Layout l = PickLow(target, m_Random.Shared());
    m_nResultPoint = CalcPoint(l, Half());
    return l;
}

Layout ReelCompose::SetLowResultPlain(Allot& allot) {
    m_stTrace.kind = Trace::Kind::LOW;
    ClearRecord();
    const int s = (allot.nType - 100) / 2 + 1;
    LogLow(allot, s);
    std::int64_t failures = 0;
    for (;;) {
        ++m_stTrace.nAttempts;
        // Drawn on every try, even for even types that do not use it, so it is part of the order
        // in which the generator is read.
        const int b = R(0, 2);
        unsigned freeMask = 0;
        switch (allot.nAllot) {
            // Set bits are reels left to chance. A count of 1 fixes one end reel (0b0111 leaves
            // only reel 3), 2 fixes a pair at either end, 3 fixes three in a row from either end,
            // and any other count fixes all four.
            case 1: freeMask = 0b0110U | (R(0, 2) == 1 ? 0b0001U : 0b1000U); break;
            case 2: freeMask = R(0, 2) == 1 ? 0b0011U : 0b1100U; break;
            case 3: freeMask = R(0, 2) == 1 ? 0b0001U : 0b1000U; break;
            default: break;
        }
        Layout l{};
        bool shown = false;
        for (int k = 0; k < Define::REEL_COUNT; ++k) {
            if (freeMask & (1U << static_cast<unsigned>(k))) {
                l[U(k)] = R(0, 18);
            } else {
                int d = R(0, 5);
                // The last reel is forced to the symbol only if it is a fixed one. When reel 3 is
                // free, the fixed reels may all be jokers.
                int sym = (d != 0 || (k == 3 && !shown)) ? s : Define::REEL_JOKER;
                if (sym == s) shown = true;
                l[U(k)] = GetReelIndex(k, sym);
            }
        }
        // Even types move the symbol to the middle line, odd ones to the row before or after it.
        // Free reels are shifted too, which changes nothing, as an even draw over 18 positions
        // stays even after wrapping.
        const int shift = allot.nType % 2 == 0 ? -1 : (b == 1 ? 0 : -2);
        for (auto& p : l) p = Define::Wrap18(p + shift);
        if (allot.nThunder == 1) m_bMissile = true;
        int r = CalcPoint(l, Half());
        if (r == allot.nPoint) {
            m_nResultPoint = r;
            return l;
        }
        ++failures;
        // The failure count is not reset, so once the limit is reached each further miss reports
        // again.
        if (failures >= LOW_TRIES) LowTryOver(allot);
    }
}

// ---- blank outcomes ---------------------------------------------------------------------

Layout ReelCompose::SetReelResult(int point, int thunder) {
    m_stTrace = {};
    m_stTrace.kind = Trace::Kind::POINT;
    return m_Search == Search::PLAIN ? SetPointResultPlain(point, thunder) : SetPointResultFast(point, thunder);
}

void ReelCompose::PointTryOver3(int t) {
    if (LogPanel::IsLogging()) LogPanel::Log("try over3 " + std::to_string(t));
    m_Host.OnButton(1);
    ++m_stTrace.nTryOver3;
}

void ReelCompose::ThunderTeaser(const Layout& l, int h) {
    if (h != 1) return;
    // While an event runs, the teaser is held back unless missiles are enabled.
    if (m_Prob.m_bEvent && !m_Prob.m_bEnableMissile) return;
    Middle m = CountMiddle(l);
    // A joker completes a pair only beside a real bar or seven; two jokers alone do not count. The
    // next test also wants exactly two noted reels in all.
    bool pair = (m.bars >= 1 && m.jokers + m.bars == 2) || (m.sevens >= 1 && m.jokers + m.sevens == 2);
    if (!pair || m.noted != 2) return;
    // Two of a big symbol showing: the thunder strikes one of the other two reels.
    m_bMissile = true;
    do {
        // Exactly two bits of the mask are set here, so two reels remain and the loop ends. A mask
        // of 0b0101 leaves reel 1 or 3.
        m_nThunderIndex = R(0, 4);
    } while (m.notedMask & (1U << static_cast<unsigned>(m_nThunderIndex)));
}

const ReelCompose::PointPick& ReelCompose::PointPickOf(int target, int thunder) {
    const bool half = Half();
    // Thunder 0 wants layouts without a pair, 1 only those with one, and other values take both.
    // Since the others behave alike, they share one key.
    const std::uint64_t rule = thunder == 0 ? 0U : thunder == 1 ? 1U : 2U;
    const std::uint64_t key = ((std::uint64_t{static_cast<std::uint32_t>(target)} << 2U | rule) << 1U | (half ? 1U : 0U)) + 1U;
    auto& slot = SlotFor(m_PointPickSlots, m_PointPicks.size(), key);
    if (slot.first == key) return m_PointPicks[slot.second];
    const auto& table = ReelSearchTable::Get();
    PointPick pick;
    int raw[2];
    const int n = RawTotals(target, half, raw);
    for (int pair = 0; pair < 2; ++pair) {
        if ((thunder == 0 && pair == 1) || (thunder == 1 && pair == 0)) continue;
        for (int i = 0; i < n; ++i) {
            auto set = table.PointSet(pair, raw[i]);
            if (set.empty()) continue;
            // Two pair groups times two raw totals make four sets at most.
            pick.sets[static_cast<std::size_t>(pick.count++)] = set;
            pick.total += set.size();
        }
    }
    pick.p = static_cast<double>(pick.total) / LineEval::LAYOUT_COUNT;
    pick.logMiss = BoundedSearch::LogMiss(pick.p);
    slot = {key, static_cast<std::uint32_t>(m_PointPicks.size())};
    m_PointPicks.push_back(pick);
    return m_PointPicks.back();
}

Layout ReelCompose::SetPointResultFast(int point, int thunder) {
    const bool half = Half();
    int t = point;
    int h = thunder;
    std::int64_t attempts = 0;

    // One bounded stretch of the search with fixed rules: the accepted layouts are uniform
    // over the accepting set, found or not with the chance the try count gives.
    auto stretch = [&](int target, int hh, std::int64_t tries, Layout& out) {
        const PointPick& sought = PointPickOf(target, hh);
        const auto& sets = sought.sets;
        const int count = sought.count;
        const std::size_t total = sought.total;
        // One draw tells how many misses come before the first hit, in place of testing layouts
        // one by one.
        std::int64_t failures = BoundedSearch::Failures(sought.p, sought.logMiss, m_Random.Shared());
        if (failures >= tries) {
            attempts += tries;
            return false;
        }
        attempts += failures + 1;
        // One index runs over the sets laid end to end: with sizes 10 and 5, a pick of 12 lands on
        // entry 2 of the second set.
        auto pick = static_cast<std::size_t>(R(0, static_cast<int>(total)));
        for (int i = 0; i < count; ++i) {
            const auto& set = sets[static_cast<std::size_t>(i)];
            if (pick < set.size()) {
                out = LineEval::LayoutAt(set[pick]);
                break;
            }
            pick -= set.size();
        }
        return true;
    };

    Layout l{};
    bool found = false;
    if (h != 0) {
        found = stretch(t, h, POINT_THUNDER_TRIES, l);
        if (!found) h = 0;
    }
    // The thunder tries already spent count towards the overall limit, as they do in the plain
    // loop.
    if (!found) found = stretch(t, 0, POINT_TRIES - attempts, l);
    if (!found) {
        // Every try from here on gives up on the target first.
        PointTryOver3(t);
        h = 0;
        // One try at a time, so that each miss is reported, as in the plain loop.
        t = 0;
        while (!stretch(0, 0, 1, l)) PointTryOver3(t);
    }
    m_stTrace.nAttempts = attempts;
    // Cleared before ThunderTeaser, which may set it again for the layout just found.
    m_bMissile = false;
    ClearRecord();
    // After a give-up this is 0 and not the points asked for; ReelManage::Begin compares the two
    // and returns the difference to the win.
    m_nResultPoint = CalcPoint(l, half);
    ThunderTeaser(l, h);
    return l;
}

Layout ReelCompose::SetPointResultPlain(int point, int thunder) {
    int t = point;
    int h = thunder;
    for (std::int64_t attempt = 1;; ++attempt) {
        m_stTrace.nAttempts = attempt;
        m_bMissile = false;
        ClearRecord();
        // Past this many tries a thunder request is dropped and layouts without a pair are sought.
        if (attempt > POINT_THUNDER_TRIES) h = 0;
        if (attempt > POINT_TRIES) {
            // Reported before t is cleared, so the first log line names the target given up and
            // later ones show 0.
            PointTryOver3(t);
            h = 0;
            t = 0;
        }
        Layout l{R(0, 18), R(0, 18), R(0, 18), R(0, 18)};
        if (l[0] == 4 && l[1] == 9) continue;
        Middle m = CountMiddle(l);
        if (m.jokers + m.bars > 2 || m.jokers + m.sevens > 2) continue;
        bool pair = m.jokers + m.bars == 2 || m.jokers + m.sevens == 2;
        if (h == 0 && pair) continue;
        if (h == 1 && !pair) continue;
        if (m.jokers + m.stars == 3) continue;
        int r = CalcPoint(l, Half());
        if (r != t || (m_nBigBingoReel >= Define::REEL_JOKER && m_nBigBingoReel <= Define::REEL_SEVEN)) continue;
        m_nResultPoint = r;
        ThunderTeaser(l, h);
        return l;
    }
}

// ---- teaser -----------------------------------------------------------------------------

// Every teaser kind shows the one teaser layout there is: a lone sea squirt at the right end
// of the top line. (The engine only asks for kind 2.)
Layout ReelCompose::SetReelRepeatPrev(int prev) {
    (void)prev;
    m_stTrace = {};
    m_stTrace.kind = Trace::Kind::REPEAT_PREV;
    ClearRecord();
    Layout l{};
    for (int i = 0; i < REPEAT_PREV_TRIES; ++i) {
        m_stTrace.nAttempts = i + 1;
        l = {R(0, 18), R(0, 18), R(0, 18), R(0, 2) == 1 ? 2 : 10};
        Middle m = CountMiddle(l);
        // Takes only a layout that pays exactly 100 and has no bar or seven pair on the middle
        // line, jokers included.
        if (m.bars + m.jokers <= 1 && m.sevens + m.jokers <= 1 && CalcPoint(l, Half()) == 100) {
            m_nResultPoint = 100;
            return l;
        }
        ClearRecord();
    }
    if (LogPanel::IsLogging()) LogPanel::Log("try over2");
    ++m_stTrace.nTryOver2;
    return l;
}

// ---- re-spins ---------------------------------------------------------------------------

void ReelCompose::SetThunderReel() {
    m_stTrace.bThunderAsked = true;
    if (LogPanel::IsLogging()) LogPanel::Log("SetThunder");
    int i = 0;
    bool joker = false;
    for (int k = 0; k < Define::REEL_COUNT; ++k) joker = joker || Define::GetReel(k, m_nPlayReel[U(k)]) == Define::REEL_JOKER;
    if (!joker) {
        // The draws that insist on a joker all miss, whatever reel they draw; each is one step
        // of the generator (four reels divide its range), so they are passed over in one go.
        m_Random.Shared().Skip(THUNDER_JOKER_DRAWS);
        i = THUNDER_JOKER_DRAWS;
    }
    for (; i < EVENT_DRAWS; ++i) {
        int k = R(0, 4);
        m_nChangeEventIndex[0] = k;
        // Early draws accept only a reel with a joker at its stop; later ones accept other reels
        // as well.
        if (i < THUNDER_JOKER_DRAWS && Define::GetReel(k, m_nPlayReel[U(k)]) != Define::REEL_JOKER) continue;
        if (m_nThunderIndex >= 0 && m_nThunderIndex < Define::REEL_COUNT) {
            // A reel chosen by ThunderTeaser overrides the drawn one, so the strike stays outside
            // the pair.
            k = m_nThunderIndex;
            m_nChangeEventIndex[0] = k;
        }
        if (k == m_nChangeEventIndex[1]) continue;
        int q = R(0, 18);
        m_nChangeEventResult[0] = q;
        if (BadTemporary(k, q, m_nReelResult[U(k)])) continue;
        // Only the shown stop changes; the reel still ends on m_nReelResult.
        m_nPlayReel[U(k)] = q;
        return;
    }
    m_nChangeEventIndex[0] = -1;
}

void ReelCompose::SetSubmarineReel(int type) {
    m_stTrace.bSubmarineAsked = true;
    if (LogPanel::IsLogging()) LogPanel::Log("SetSubmarine");
    // Tries are limited because a drawn reel or stop may be refused each time.
    for (int i = 0; i < EVENT_DRAWS; ++i) {
        int k = R(0, 4);
        m_nChangeEventIndex[1] = k;
        // A low hand keeps its winning cells; the missile only changes a reel outside it.
        if (type >= 100 && m_bBingoReel[k][1]) continue;
        int q = R(0, 18);
        m_nChangeEventResult[1] = q;
        if (BadTemporary(k, q, m_nReelResult[U(k)])) continue;
        m_nPlayReel[U(k)] = q;
        return;
    }
    // Clears the last refused reel, so no submarine is shown and SetThunderReel has no reel to
    // avoid.
    m_nChangeEventIndex[1] = -1;
}

}  // namespace coral
