#pragma once
// The reel composer: turns the scheduled outcome of a spin backwards into a reel layout whose
// line evaluation pays what the schedule says, and prepares the spin's thunder and submarine
// re-spins. The spin controller derives from it, so these names sit on the controller; the
// few things it needs from the scene and the engine come through ReelComposeHost.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "prob/ProbManage.h"
#include "rules/LineEval.h"

namespace coral {

class RandomSource;
class Rng;

// What the composer asks of the spin controller around it.
class ReelComposeHost {
public:
    virtual ~ReelComposeHost() = default;
    // The background shows night: its night state is 1, a fade counts as day.
    virtual bool IsNight() const = 0;
    // The on-screen buttons; a search that gives up presses stop (1), ending automatic play.
    virtual void OnButton(int type) = 0;
    // The engine's teaser request for a spin with a blank outcome: 0, or a teaser kind.
    virtual int ProcRepeatPrev() = 0;
    // The controller's play-time credit in seconds, for the spin's log line.
    virtual float GetPlayTime() const = 0;
};

class ReelCompose : public LineEval {
public:
    using Allot = ProbManage::Allot;

    // The searches' attempt limits, as the log lines and fallbacks know them.
    static constexpr int POINT_THUNDER_TRIES = 100000;  // the thunder teaser is dropped after these
    static constexpr int POINT_TRIES = 204975;          // then the target becomes 0
    static constexpr int LOW_TRIES = 204976;            // then the hand becomes a 100-point sea squirt
    static constexpr int REPEAT_PREV_TRIES = 999;
    static constexpr int EVENT_DRAWS = 100;
    static constexpr int THUNDER_JOKER_DRAWS = 29;  // the first draws insist on a joker in the top row

    // FAST draws each search's result from the sets the search accepts; PLAIN runs the
    // searches candidate by candidate. Both give the same distribution of layouts; PLAIN is
    // kept as the reference the fast one is checked against, and can take milliseconds.
    // OUTCOMES is for the tools that compose millions of spins and need what each one pays
    // and shows, not where its strips stop: a low hand is drawn in one step from an alias
    // table, from other draws than FAST's. With a thunder mark (its re-spins look at the
    // strips) the layout comes with FAST's distribution; without one, a layout of each outcome
    // stands for all layouts of that outcome, so the outcomes (pays, lit cells, best hand)
    // come with FAST's distribution and the layouts do not. Where the search cannot run out of
    // tries the tries are not drawn (the trace counts 0).
    enum class Search { FAST, PLAIN, OUTCOMES };

    // What the last composition did, for tools and tests.
    struct Trace {
        enum class Kind { NONE, BIG, LOW, POINT, REPEAT_PREV };
        Kind kind = Kind::NONE;
        std::int64_t nAttempts = 0;  // candidates drawn (the fast search knows how many)
        int nTryOver = 0;            // "try over" lines of the low search
        int nTryOver2 = 0;           // "try over2" lines of the teaser search
        int nTryOver3 = 0;           // "try over3" lines of the point search
        bool bThunderAsked = false;  // SetThunderReel ran
        bool bSubmarineAsked = false;
    };

    // Only references are kept: the spin controller passes the engine it owns and itself.
    ReelCompose(const ProbManage& prob, ReelComposeHost& host, RandomSource& random);

    // The whole composition of one spin, with the spin start's resets before it
    // (thunder reel, best win, re-spin events). The spin controller calls the two halves
    // itself, with its own work between them.
    void Compose(Allot& allot);
    // With OUTCOMES: what Compose would show of a low hand without thunder, as its layout's
    // outcome, from the same draws in the same order, without making the layout. False, and
    // nothing drawn, where it cannot say (any other hand, or a search that could give up and
    // fall back to another hand): Compose plays that.
    bool DrawLowOutcome(const Allot& allot, std::uint32_t& outcome);
    // Step one: the final layout into m_nReelResult. A low hand that cannot be shown is
    // rewritten in `allot` to the hand that is shown instead.
    void ComposeFinal(Allot& allot);
    // The rest: log line, first-stop layout, re-spin events, clearing the one-spin flags.
    void ComposeEvents(const Allot& allot);

    // First position of `type` on the strip of reel `line`; -1 for a symbol on no strip.
    static int GetReelIndex(int line, int type);

    // A hand (big or low); an outcome without one goes to the point search.
    Layout SetReelResult(Allot& allot);
    // A layout paying exactly `point` without a joker, bar or seven win; thunder = 1 asks for
    // the two-of-a-big-symbol teaser that a thunder strike follows.
    Layout SetReelResult(int point, int thunder);
    Layout SetReelRepeatPrev(int prev);
    void SetThunderReel();
    void SetSubmarineReel(int type);

    // Builds the line table and the search tables now, at start-up, so that no spin pays for it.
    static void Prepare();

    Layout m_nReelResult{};                      // final layout
    Layout m_nPlayReel{};                        // where the reels stop first
    std::array<int, 2> m_nChangeEventIndex{};    // thunder reel, submarine reel; -1 none
    std::array<int, 2> m_nChangeEventResult{};   // their temporary positions
    int m_nResultPoint = 0;
    bool m_bMissile = false;
    int m_nThunderIndex = 0;
    int m_nCallResult = -1;

    Search m_Search = Search::FAST;
    Trace m_stTrace;

    // A low hand's accepted layouts for one shape and target, ready to draw from: the chance
    // that one candidate is accepted and its log of misses, and the layouts as an alias table
    // whose cells keep each layout's outcome beside it.
    struct LowPick {
        struct Cell {
            std::uint32_t threshold = 0;  // a draw below it in [0, total) takes the first side
            std::array<std::uint32_t, 2> layout{};
            std::array<std::uint32_t, 2> outcome{};
        };
        int shape = 0, target = 0;
        double p = 0.0;
        double logMiss = 0.0;
        bool mayGiveUp = true;  // the search can run out of tries: the failures are drawn
        std::uint32_t total = 0;
        std::vector<Cell> outcomes;  // one layout of each outcome, with the outcome's weight
        std::vector<Cell> layouts;   // every layout with its own; made when first needed
    };
    // The alias table of layouts with their weights (layout, weight), exact in integers: with
    // a cell drawn uniformly and a side by a draw below the threshold in [0, total weight),
    // every layout comes up with its weight over the total, to the last unit.
    static std::vector<LowPick::Cell> AliasOf(std::span<const std::pair<std::uint32_t, std::uint32_t>> weighted);

private:
    struct Middle {
        int bars = 0, sevens = 0, jokers = 0, stars = 0;
        int noted = 0;  // reels showing a bar, a seven or a joker
        unsigned notedMask = 0;
    };
    static Middle CountMiddle(const Layout& l);

    Layout SetBigResult(const Allot& allot);
    Layout SetLowResultFast(Allot& allot);
    Layout SetLowResultPlain(Allot& allot);
    Layout SetPointResultFast(int point, int thunder);
    Layout SetPointResultPlain(int point, int thunder);
    void LowTryOver(Allot& allot);
    void PointTryOver3(int t);
    void ThunderTeaser(const Layout& l, int h);
    void ClearRecord();
    bool Half() const { return m_Prob.m_bHalf; }
    int R(int a, int b);

    LowPick& LowPickOf(int shape, int target);
    // The point search's accepted sets for a target and thunder request, and the chance of
    // one candidate hitting them with its log of misses: the same for every spin that asks.
    struct PointPick {
        std::array<std::span<const std::int32_t>, 4> sets{};
        int count = 0;
        std::size_t total = 0;
        double p = 0.0;
        double logMiss = 0.0;
    };
    const PointPick& PointPickOf(int target, int thunder);
    Layout DrawLow(const std::vector<LowPick::Cell>& cells, std::uint32_t total);
    // The cell and side an alias table's two draws take.
    std::pair<const LowPick::Cell*, std::size_t> DrawCell(const std::vector<LowPick::Cell>& cells, std::uint32_t total);

    const ProbManage& m_Prob;
    ReelComposeHost& m_Host;
    RandomSource& m_Random;
    // The low picks made so far, found by (shape, target, half) in a small open-addressed
    // table: a simulation meets a few hundred of them, millions of times each.
    std::vector<LowPick> m_LowPicks;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_LowPickSlots;  // key + 1 (0: free), pick
    std::vector<PointPick> m_PointPicks;  // the same for the point search
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_PointPickSlots;
    // A big hand's layout follows from its symbol, its shift and which reels show the symbol
    // rather than the joker: a few hundred layouts in all, whose outcomes are kept here once
    // looked up (as outcome + 1, 0: not yet), where the table of every layout's outcome is
    // mostly out of cache.
    static constexpr int BIG_SYMBOLS = 5;
    std::array<std::int64_t, BIG_SYMBOLS * 3 * (1 << Define::REEL_COUNT)> m_BigOutcomes{};
};

}  // namespace coral
