/*
 * Checks probability tables before a schedule is built from them and reports problems by field.
 * CheckSet is the outer entry: it looks at the file's header and checksums, then runs Check on the
 * tables and CheckBalance on those that Check found no problem in. Check works by arithmetic
 * alone, while CheckBalance builds real schedules with ProbManage and compares what they pay with
 * the target. That order matters, because Check rejects settings with which a build might never
 * end. Figures gives the expected payout without judging the table.
 */
#include "tool/TableCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "platform/Random.h"
#include "rules/Define.h"
#include "shell/Main.h"
#include "tool/TableSource.h"

namespace coral {

namespace {

using Info = ProbManage::ProbInfo;

// Kept in 64 bits so that products compared against it are not narrowed first.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// A length in hundreds must stay a 32-bit count of entries once multiplied out.
constexpr std::int32_t kMaxHundreds = static_cast<std::int32_t>(kInt32Max / 100);
// 214748 x 10000 is 2147480000 and still fits; 214749 would pass the 32-bit limit.
constexpr std::int32_t kMaxForceMoney = static_cast<std::int32_t>(kInt32Max / 10000);
// Balancing's smallest addition, a one-hit target win off the middle line.
constexpr std::int64_t kSmallestBigWin = 5000;
// The message in Check spells these values out again, so both lists must be changed together.
constexpr std::int64_t kTopUpValues[] = {20000, 40000, 60000, 80000, 100000, 150000, 200000, 250000, 300000, 400000, 500000};

std::string S(std::int64_t v) { return std::to_string(v); }

std::string Cell(const char* grid, int r, int c) {
    return std::string(grid) + "[" + std::to_string(r) + "][" + std::to_string(c) + "]";
}

std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Two significant digits rather than fixed decimals, so that a tiny chance doesn't print as 0.00.
std::string Chance(double p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", p);
    return buf;
}

// The fewest day segments a block's day share can be cut into: every segment but the last
// is at most 30 turns, and the last one absorbs a remainder below 5.
std::int64_t FewestDaySegments(std::int64_t day) {
    std::int64_t k = 0;
    while (day >= 2) {
        std::int64_t c = 30;
        // A rest below 5 can't stand alone, so the current segment takes it. 62 day turns become
        // 30 and then 32, two segments in all.
        if (day - c < 5) c = day;
        day -= c;
        ++k;
    }
    return k;
}

// Number of low wins a table asks for and the points they pay together.
struct Lows {
    std::int64_t count = 0;
    std::int64_t points = 0;
};

// Adds up both low-win grids. Shared by Figures and Check, so the printed figures and the checks
// rest on the same sums.
Lows CountLows(const Info& t) {
    Lows lows;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 4; ++c) {
            const int n = (c % 2 == 1) ? 3 : 4;
            // Columns 0 and 1 give the even, full-paying index, columns 2 and 3 the odd one that
            // pays half. Rows from 5 on skip indexes 10 and 11, which belong to m_nLowMung: row 4
            // ends at 9, row 5 starts at 12 and row 8 ends at 19.
            const int index = 2 * r + (c >= 2 ? 1 : 0) + (r >= 5 ? 2 : 0);
            // Negative counts are taken as 0, so one bad cell can't cancel out the others in the
            // sums; Check reports it separately.
            const std::int64_t k = std::max(0, t.m_nLowSetting[r][c]);
            lows.count += k;
            lows.points += k * TableCheck::LowPoint(index, n);
        }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            const std::int64_t k = std::max(0, t.m_nLowMung[r][c]);
            lows.count += k;
            // The columns run from four of a kind down to one, so column 0 asks for count 4 and
            // column 3 for count 1.
            lows.points += k * TableCheck::LowPoint(10 + r, 4 - c);
        }
    return lows;
}

}  // namespace

// Points of one hit for big-win types 1 to 10, and 0 outside that range. Rows of m_nSetting count
// from 0, so callers pass the row plus one.
std::int32_t TableCheck::BigPoint(int type) {
    static constexpr std::int32_t kPoints[] = {500000, 250000, 100000, 50000, 50000, 25000, 20000, 10000, 10000, 5000};
    if (type < 1 || type > 10) return 0;
    return kPoints[type - 1];
}

// Two neighbouring indexes share a symbol, index / 2 + 1, and the odd one pays half. Index 13 with
// count 3 is symbol 7 and gives REEL_POINT3[7] / 2. Counts 1 and 2 take their pay from
// REEL_POINT_MONG whatever the symbol; an unknown index or count gives 0.
std::int32_t TableCheck::LowPoint(int index, int count) {
    if (index < 0 || index > 19) return 0;
    const auto symbol = static_cast<std::size_t>(index / 2 + 1);
    int v = 0;
    switch (count) {
        case 4: v = Define::REEL_POINT4[symbol]; break;
        case 3: v = Define::REEL_POINT3[symbol]; break;
        case 2: v = Define::REEL_POINT_MONG[1]; break;
        case 1: v = Define::REEL_POINT_MONG[0]; break;
        default: v = 0;
    }
    return index % 2 == 1 ? v / 2 : v;
}

// What a window has to pay: its stake, m_nForceMoney x 10000, times m_nForcePer percent. 20 and 50
// give 200000 x 50 / 100 = 100000. The calculation is in single precision, so large results can be
// rounded.
std::int32_t TableCheck::WindowCut(const Info& t) {
    const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(t.m_nForceMoney) * 10000);
    const float cut = static_cast<float>(product) * static_cast<float>(t.m_nForcePer) / 100.0F;
    // Converting a float outside the 32-bit range is undefined in C++, so the result is clamped
    // first. 2147483520 is the largest float below 2^31.
    if (!(cut < 2147483520.0F)) return std::numeric_limits<std::int32_t>::max();
    if (cut < -2147483520.0F) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(cut);
}

// Check asks this about a window's cut: a top-up is one win, so the cut has to equal a value that
// one win can have.
bool TableCheck::IsReachableTopUp(std::int64_t value) {
    return std::find(std::begin(kTopUpValues), std::end(kTopUpValues), value) != std::end(kTopUpValues);
}

// Night turns in a block, cut off towards zero. It uses the same single-precision steps and the
// same clamp as WindowCut; 1000 turns at 49 percent give 490.
std::int32_t TableCheck::NightShare(std::int32_t turns, std::int32_t percent) {
    const float share = static_cast<float>(turns) * static_cast<float>(percent) / 100.0F;
    if (!(share < 2147483520.0F)) return std::numeric_limits<std::int32_t>::max();
    if (share < -2147483520.0F) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(share);
}

// Turns a field name from a TableProblem into its byte offset within a record, so CheckSet can
// point into a binary file. The twelve scalars take bytes 0 to 47 and the grids follow.
// m_nSetting[2][5] is 48 + 4 x (6 x 2 + 5) = 116. An unknown name gives 0, the start of the
// record.
std::size_t TableCheck::FieldOffset(const std::string& field) {
    // The order is the record's layout, since the position gives the offset. The spelling must
    // match the names used in Check, including m_nJeelyfishCount.
    static const char* const kScalars[] = {"m_nTotal",      "m_nForceMoney",  "m_nForcePer",      "m_nForceProb",
                                           "m_nThunderMoney", "m_nThunderCount", "m_nNightMoney",  "m_nNightPer",
                                           "m_nTurtleMoney", "m_nTurtleCount", "m_nJellyfishMoney", "m_nJeelyfishCount"};
    for (std::size_t i = 0; i < std::size(kScalars); ++i)
        if (field == kScalars[i]) return 4 * i;
    struct Grid {
        const char* name;
        std::size_t offset;
        std::size_t columns;
    };
    for (Grid g : {Grid{"m_nSetting", 48, 6}, Grid{"m_nLowSetting", 288, 4}, Grid{"m_nLowMung", 432, 4}}) {
        const std::string name = g.name;
        if (field.compare(0, name.size(), name) != 0) continue;
        // Only a bracket or the end may follow the grid's name; otherwise a longer name with the
        // same beginning would match.
        if (field.size() > name.size() && field[name.size()] != '[') continue;
        unsigned r = 0;
        unsigned c = 0;
        // Two indexes are tried before one, because the single-index pattern also matches the
        // start of a full cell name.
        if (std::sscanf(field.c_str() + name.size(), "[%u][%u]", &r, &c) == 2) return g.offset + 4 * (g.columns * r + c);
        if (std::sscanf(field.c_str() + name.size(), "[%u]", &r) == 1) return g.offset + 4 * g.columns * r;
        return g.offset;
    }
    return 0;
}

// Expected values before any balancing or top-ups. It accepts tables that Check would refuse,
// which is why negative counts become 0 and the divisions are guarded.
TableFigures TableCheck::Figures(const Info& t) {
    TableFigures f;
    f.entries = std::int64_t{t.m_nTotal} * 100;
    for (int r = 0; r < 10; ++r) {
        std::int64_t weights = 0;
        std::int64_t weighted = 0;
        // Columns 0 to 4 weigh 1 to 5 hits. Weights 1, 1, 0, 0, 2 sum to 4 and to 1 + 2 + 10 = 13
        // when multiplied by hits, a mean of 3.25 hits per win.
        for (int h = 1; h <= 5; ++h) {
            const std::int64_t w = std::max(0, t.m_nSetting[r][h - 1]);
            weights += w;
            weighted += w * h;
        }
        const std::int64_t count = std::max(0, t.m_nSetting[r][5]);
        f.bigWins += count;
        // A row without weights has no mean number of hits, so it adds to the win count but not to
        // the points.
        if (weights > 0)
            f.bigPoints += static_cast<double>(count) * BigPoint(r + 1) * static_cast<double>(weighted) / static_cast<double>(weights);
    }
    Lows lows = CountLows(t);
    f.lowWins = lows.count;
    f.lowPoints = lows.points;
    f.target = t.m_nForceProb;
    f.windowCut = WindowCut(t);
    if (f.entries > 0) {
        f.rawReturn = (f.bigPoints + static_cast<double>(f.lowPoints)) / static_cast<double>(f.entries);
        f.winEntries = static_cast<double>(f.bigWins + f.lowWins) / static_cast<double>(f.entries);
    }
    return f;
}

// Collects problems instead of stopping at the first, so a user can mend a table in one go. The
// flags totalOk, windowsOk, bigOk, lowOk and thunderOk record which groups held, and later checks
// that divide by or build on those values run only when their flags allow it.
std::vector<TableProblem> TableCheck::Check(const Info& t) {
    std::vector<TableProblem> out;
    auto add = [&out](std::string field, std::string message) { out.push_back({std::move(field), std::move(message)}); };

    // ---- schedule length and top-up windows ------------------------------------------
    bool totalOk = true;
    if (t.m_nTotal < 1) {
        add("m_nTotal", "m_nTotal " + S(t.m_nTotal) + " must be at least 1 (the schedule has m_nTotal x 100 entries)");
        totalOk = false;
    } else if (t.m_nTotal > MAX_TOTAL) {
        add("m_nTotal", "m_nTotal " + S(t.m_nTotal) + " is above " + S(MAX_TOTAL) + ": a schedule of " +
                            S(std::int64_t{t.m_nTotal} * 100) + " entries would not fit in a phone's memory");
        totalOk = false;
    }
    // Computed in 64 bits even for a rejected m_nTotal; the checks that rely on it first test
    // totalOk.
    const std::int64_t entries = std::int64_t{t.m_nTotal} * 100;

    bool windowsOk = true;
    if (t.m_nForceMoney < 1) {
        add("m_nForceMoney", "m_nForceMoney " + S(t.m_nForceMoney) +
                                 " must be at least 1 (a top-up window is m_nForceMoney x 100 entries)");
        windowsOk = false;
    } else if (t.m_nForceMoney > kMaxForceMoney) {
        add("m_nForceMoney", "m_nForceMoney " + S(t.m_nForceMoney) + " is above " + S(kMaxForceMoney) +
                                 ": its window target m_nForceMoney x 10000 would not fit in 32 bits");
        windowsOk = false;
    } else if (totalOk && t.m_nTotal % t.m_nForceMoney != 0) {
        add("m_nTotal", "m_nTotal " + S(t.m_nTotal) + " is not a multiple of m_nForceMoney " + S(t.m_nForceMoney));
        windowsOk = false;
    }
    const std::int64_t window = std::int64_t{t.m_nForceMoney} * 100;
    if (t.m_nForcePer < 0) {
        add("m_nForcePer", "m_nForcePer " + S(t.m_nForcePer) + " must not be negative (a share of the window's stake in percent)");
    } else if (t.m_nForceMoney >= 1 && t.m_nForceMoney <= kMaxForceMoney) {
        // A shortfall climbs towards the cut until it meets a value a top-up win can have;
        // a cut that is not one of them can trap the search there for ever.
        const std::int32_t cut = WindowCut(t);
        // With m_nForceMoney 20, m_nForcePer 50 gives 100000 and passes, while 55 gives 110000 and
        // is refused. Cuts under 5000 are left out here, and the next check counts them as no cut
        // at all.
        if (cut >= kSmallestBigWin && !IsReachableTopUp(cut))
            add("m_nForcePer", "m_nForcePer " + S(t.m_nForcePer) + " with m_nForceMoney " + S(t.m_nForceMoney) +
                                   " gives a window target of " + S(cut) +
                                   ", which no top-up win can be (20000, 40000, 60000, 80000, 100000, 150000, 200000, "
                                   "250000, 300000, 400000 or 500000): the top-up search could never end");
    }
    if (t.m_nForcePer >= 0 && t.m_nForceProb >= 0 && totalOk && windowsOk) {
        // Every window ends at its cut or above it; cuts that together pay more than the
        // target leave the balancing nothing to reach.
        const std::int32_t cut = WindowCut(t);
        // Example: 20000 entries in windows of 2000 with a cut of 200000 pay at least 10 x 200000
        // = 2000000. A target of 95 allows 1900000 plus one point per entry, 1920000, so this
        // table is refused.
        const std::int64_t floor = cut >= kSmallestBigWin ? std::int64_t{cut} * (entries / window) : 0;
        if (floor > entries * t.m_nForceProb + entries) {
            char per[32];
            std::snprintf(per, sizeof per, "%.2f", static_cast<double>(floor) / static_cast<double>(entries));
            add("m_nForcePer", "m_nForcePer " + S(t.m_nForcePer) + " gives window cuts of " + S(cut) + " that alone pay " + per +
                                   " per entry, above the target m_nForceProb " + S(t.m_nForceProb) +
                                   " (+-1): no schedule can be balanced to it");
        }
    }
    if (t.m_nForceProb < 0) {
        add("m_nForceProb", "m_nForceProb " + S(t.m_nForceProb) + " must not be negative");
    } else if (totalOk && entries * t.m_nForceProb > kInt32Max) {
        add("m_nForceProb", "m_nForceProb " + S(t.m_nForceProb) + " over " + S(entries) + " entries is a target of " +
                                S(entries * t.m_nForceProb) + " points, which does not fit in 32 bits");
    }

    // ---- big wins ------------------------------------------------------------------------
    std::int64_t bigWins = 0;
    std::int64_t mostPaid = 0;     // every big win at its largest possible number of hits
    std::int64_t largestWin = 0;   // the largest single record balancing may add
    bool bigOk = true;
    // Row r describes win type r + 1: columns 0 to 4 are weights for the number of hits, column 5
    // is how many such wins the schedule gets.
    for (int r = 0; r < 10; ++r) {
        std::int64_t weights = 0;
        int mostHits = 0;
        for (int c = 0; c < 6; ++c)
            if (t.m_nSetting[r][c] < 0) {
                add(Cell("m_nSetting", r, c), Cell("m_nSetting", r, c) + " " + S(t.m_nSetting[r][c]) + " must not be negative");
                bigOk = false;
            }
        for (int h = 1; h <= 5; ++h) {
            const std::int32_t w = std::max(0, t.m_nSetting[r][h - 1]);
            weights += w;
            // The loop ascends, so this ends as the highest number of hits that can be drawn at
            // all.
            if (w > 0) mostHits = h;
        }
        const std::int64_t count = std::max(0, t.m_nSetting[r][5]);
        // Without weights there is nothing to draw a number of hits from. A row with count 0 may
        // leave its weights at 0.
        if (count > 0 && weights == 0) {
            add(Cell("m_nSetting", r, 5), Cell("m_nSetting", r, 5) + " asks for " + S(count) + " wins of type " + S(r + 1) +
                                              " but the row's hit weights (columns 0 to 4) are all 0");
            bigOk = false;
        }
        if (weights > MAX_WEIGHT_SUM) {
            add(Cell("m_nSetting", r, 0), "m_nSetting[" + S(r) + "] hit weights add up to " + S(weights) + ", above " +
                                              S(MAX_WEIGHT_SUM) + " (the bag of hit counts is built one element per unit)");
            bigOk = false;
        }
        bigWins += count;
        // Upper bound for the 32-bit check below: 2 wins of type 1 with up to 3 hits count as 2 x
        // 500000 x 3 = 3000000.
        mostPaid += count * BigPoint(r + 1) * mostHits;
        if (count > 0) largestWin = std::max<std::int64_t>(largestWin, std::int64_t{BigPoint(r + 1)} * mostHits);
    }
    // Zero wins and too many wins are both reported at the first row's count cell, as no single
    // row is to blame.
    if (bigWins == 0) {
        add("m_nSetting[0][5]", "m_nSetting holds no big wins: balancing adds big wins when a schedule pays too little, "
                                "and needs at least one to copy");
        bigOk = false;
    } else if (totalOk && bigWins > entries) {
        add("m_nSetting[0][5]", "m_nSetting asks for " + S(bigWins) + " big wins, more than the " + S(entries) +
                                    " entries of the schedule");
        bigOk = false;
    }

    // ---- low wins ------------------------------------------------------------------------
    bool lowOk = true;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 4; ++c)
            if (t.m_nLowSetting[r][c] < 0) {
                add(Cell("m_nLowSetting", r, c), Cell("m_nLowSetting", r, c) + " " + S(t.m_nLowSetting[r][c]) + " must not be negative");
                lowOk = false;
            }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            if (t.m_nLowMung[r][c] < 0) {
                add(Cell("m_nLowMung", r, c), Cell("m_nLowMung", r, c) + " " + S(t.m_nLowMung[r][c]) + " must not be negative");
                lowOk = false;
            }
    const Lows lows = CountLows(t);
    // Low wins per spreading segment, so that thunder windows can count them too.
    std::int64_t segment = 0;
    std::vector<std::int64_t> perSegment;
    if (totalOk && lowOk && lows.count > 0) {
        if (lows.count > entries) {
            add("m_nLowSetting[0][0]", "the " + S(lows.count) + " low wins of m_nLowSetting and m_nLowMung outnumber the " +
                                           S(entries) + " entries of the schedule");
            lowOk = false;
        } else {
            // The spreading walks segment by segment and only moves on once a win is in; which
            // segment takes the i-th win is fixed by the counts alone.
            segment = entries / lows.count;
            // One element more than the whole segments, for the remainder when the division isn't
            // even.
            perSegment.assign(static_cast<std::size_t>(entries / segment + 1), 0);
            std::int64_t start = 0;
            // Replays the walk with counts only. With 1000 entries and 100 low wins a segment is
            // 10 long; the start runs from 0 to 980 and then wraps, because 990 + 10 reaches the
            // end. That makes 99 segments for 100 wins, so the first one takes 2.
            for (std::int64_t i = 0; i < lows.count; ++i) {
                ++perSegment[static_cast<std::size_t>(start / segment)];
                start += segment;
                if (start + segment >= entries) start = 0;
            }
            // Groups segments by their number of wins, so the chance below is worked out once per
            // distinct load. The map is ordered, which puts the heaviest load last.
            std::map<std::int64_t, std::int64_t> segmentsByLoad;
            for (std::int64_t m : perSegment)
                if (m > 0) ++segmentsByLoad[m];
            const std::int64_t heaviest = segmentsByLoad.empty() ? 0 : segmentsByLoad.rbegin()->first;
            // For example 100 low wins in 100 entries give segments of length 1, and the wrap
            // sends a second win to the first segment, which has no room for it.
            if (heaviest > segment) {
                add("m_nLowSetting[0][0]", "the " + S(lows.count) + " low wins are spread in segments of " + S(segment) +
                                               " entries, and one segment must take " + S(heaviest) +
                                               " of them: it has no blank entry left for the last");
                lowOk = false;
            } else if (bigWins > 0) {
                // The big wins are already in place, at random. A segment that must still take m
                // low wins is stuck if big wins hold S - m + 1 of its entries.
                double chance = 0;
                const double density = static_cast<double>(bigWins) / static_cast<double>(entries);
                // Adds up, over the segments, the number of ways to choose the blocking entries
                // times the chance that big wins hold all of them. A segment of 10 that takes 2
                // wins is blocked by 9 big wins; at a density of 0.01 that is 10 x 1e-18 = 1e-17.
                for (auto [load, segments] : segmentsByLoad) {
                    const std::int64_t need = segment - load + 1;
                    // There aren't enough big wins in the whole schedule to block such a segment.
                    if (need > bigWins) continue;
                    // Logarithm of the binomial coefficient. The factorials themselves would
                    // overflow a double for long segments.
                    const double logWays = std::lgamma(static_cast<double>(segment) + 1) - std::lgamma(static_cast<double>(need) + 1) -
                                           std::lgamma(static_cast<double>(segment - need) + 1);
                    chance += static_cast<double>(segments) * std::exp(logWays + static_cast<double>(need) * std::log(density));
                }
                if (chance > MAX_FULL_SEGMENT_CHANCE) {
                    add("m_nLowSetting[0][0]", "the " + S(lows.count) + " low wins are spread in segments of " + S(segment) +
                                                   " entries; with " + S(bigWins) + " big wins placed at random, a segment "
                                                   "fills up before its last low win with a chance of " + Chance(chance) +
                                                   " per schedule build (use fewer low wins or fewer big wins)");
                    lowOk = false;
                }
            }
        }
    }
    mostPaid += lows.points;
    if (totalOk && windowsOk && bigOk) {
        // Top-ups come on top: at most one per window in each of the two top-up passes.
        const std::int64_t topUps = 2 * (entries / window) * 500000;
        if (mostPaid + topUps > kInt32Max)
            add("m_nSetting[0][5]", "the schedule could pay up to " + S(mostPaid + topUps) +
                                        " points (every big win at its most hits, every low win and top-up), which does not fit in 32 bits");
    }

    // ---- thunder ---------------------------------------------------------------------------
    bool thunderOk = true;
    if (t.m_nThunderMoney < 1 || t.m_nThunderMoney > kMaxHundreds) {
        add("m_nThunderMoney", "m_nThunderMoney " + S(t.m_nThunderMoney) + " must be 1 to " + S(kMaxHundreds) +
                                   " (a thunder window is m_nThunderMoney x 100 entries)");
        thunderOk = false;
    }
    if (t.m_nThunderCount < 0) {
        add("m_nThunderCount", "m_nThunderCount " + S(t.m_nThunderCount) + " must not be negative");
        thunderOk = false;
    }
    // The bound below is built from the other groups' numbers, so it is tried only when all of
    // them hold.
    if (thunderOk && totalOk && windowsOk && bigOk && lowOk && t.m_nForceProb >= 0) {
        const std::int64_t v = std::int64_t{t.m_nThunderMoney} * 100;
        // The most slots big wins can hold when thunder is marked: after balancing the total is
        // near its target and every big slot pays at least 5000; top-ups come on top.
        const std::int64_t target = entries * t.m_nForceProb;
        // Example: 20000 entries with target 95 and a largest win of 500000 give (1900000 + 20000
        // + 500000) / 5000 + 1 = 485 slots. Ten windows add 20 for top-ups, 505 in all, unless the
        // table itself asks for more than 485 big wins.
        const std::int64_t bigSlots =
            std::max(bigWins, (target + entries + largestWin) / kSmallestBigWin + 1) + 2 * (entries / window);
        // Running sums: before[i] is the number of low wins in the segments ahead of i. The count
        // for a window is then a single subtraction.
        std::vector<std::int64_t> before(perSegment.size() + 1, 0);
        for (std::size_t i = 0; i < perSegment.size(); ++i) before[i + 1] = before[i] + perSegment[i];
        // Only whole windows are tested; a shorter rest at the end of the schedule is not.
        for (std::int64_t s = 0; s + v <= entries; s += v) {
            std::int64_t lowsIn = 0;
            // The segment length stays 0 when the table has no low wins, and then there is nothing
            // to divide or count.
            if (segment > 0) {
                const auto first = static_cast<std::size_t>(s / segment);
                // A segment that only partly overlaps the window counts in full, so lowsIn can be
                // too high but not too low. The min keeps the index inside perSegment.
                const auto last = std::min(static_cast<std::size_t>((s + v - 1) / segment), perSegment.size() - 1);
                lowsIn = before[last + 1] - before[first];
            }
            // All big slots are charged to this one window, since their places are random and they
            // might all land here.
            const std::int64_t blanks = v - std::min(v, lowsIn) - std::min(v, bigSlots);
            if (blanks < t.m_nThunderCount) {
                add("m_nThunderCount", "m_nThunderCount " + S(t.m_nThunderCount) + " does not fit the thunder window at entry " +
                                           S(s) + ": of its " + S(v) + " entries only " + S(std::max<std::int64_t>(0, blanks)) +
                                           " are sure to stay blank once up to " + S(lowsIn) + " low wins and " + S(bigSlots) +
                                           " big wins and top-ups are in");
                // One report is enough, as the later windows would mostly repeat it.
                break;
            }
        }
    }

    // ---- day and night -------------------------------------------------------------------
    if (t.m_nNightMoney < 1 || t.m_nNightMoney > MAX_TOTAL) {
        add("m_nNightMoney", "m_nNightMoney " + S(t.m_nNightMoney) + " must be 1 to " + S(MAX_TOTAL) +
                                 " (a day/night block is m_nNightMoney x 100 turns)");
    } else if (t.m_nNightPer < 0 || t.m_nNightPer > 100) {
        add("m_nNightPer", "m_nNightPer " + S(t.m_nNightPer) + " must be 0 to 100 (the night share of a block in percent)");
    } else {
        const std::int64_t block = std::int64_t{t.m_nNightMoney} * 100;
        const std::int64_t night = NightShare(static_cast<std::int32_t>(block), t.m_nNightPer);
        const std::int64_t day = block - night;
        // Fewer day segments mean fewer night segments to fill, so the smallest possible number is
        // the worst case.
        const std::int64_t daySegments = FewestDaySegments(day);
        // Night segments hold 5 to 30 turns, one per day segment; filling them at random is
        // sure to end only while the room left stays ahead of the turns still to place.
        const std::int64_t fits = 29 * daySegments + 1;
        // Tested first because such a block yields no day segment at all, and the message about
        // fitting would mislead.
        if (day < 2) {
            add("m_nNightPer", "m_nNightPer " + S(t.m_nNightPer) + " leaves " + S(day) + " day turns in a block of " + S(block) +
                                   "; the alternation needs at least 2");
        } else if (night > fits) {
            add("m_nNightPer", "m_nNightPer " + S(t.m_nNightPer) + " asks for " + S(night) + " night turns in a block of " +
                                   S(block) + ", but its " + S(day) + " day turns may give as few as " + S(daySegments) +
                                   " night segments of at most 30 turns: at most " + S(fits) + " night turns are sure to fit");
        }
    }

    // ---- fake previews -----------------------------------------------------------------------
    struct Fake {
        const char* money;
        const char* count;
        std::int32_t span;
        std::int32_t marks;
    };
    // Turtle and jellyfish follow the same rules, so one loop handles both. The strings go into
    // the messages and into FieldOffset, so they must match the field names letter for letter.
    const Fake fakes[] = {{"m_nTurtleMoney", "m_nTurtleCount", t.m_nTurtleMoney, t.m_nTurtleCount},
                          {"m_nJellyfishMoney", "m_nJeelyfishCount", t.m_nJellyfishMoney, t.m_nJeelyfishCount}};
    // Stays 0 for a kind whose settings were refused, which switches off the joint check after the
    // loop.
    std::int64_t segments[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const Fake& f = fakes[k];
        if (f.span < 1 || f.span > kMaxHundreds) {
            add(f.money, std::string(f.money) + " " + S(f.span) + " must be 1 to " + S(kMaxHundreds) + " (a span of " +
                             f.money + " x 100 entries)");
            continue;
        }
        if (f.marks < 1) {
            add(f.count, std::string(f.count) + " " + S(f.marks) + " must be at least 1 fake preview per span");
            continue;
        }
        // Rounded down: a span of 10 is 1000 entries, and 30 marks leave segments of 33.
        segments[k] = std::int64_t{f.span} * 100 / f.marks;
        if (segments[k] < 2) {
            add(f.count, std::string(f.count) + " " + S(f.marks) + " in a span of " + S(std::int64_t{f.span} * 100) +
                             " entries leaves segments of " + S(segments[k]) +
                             " entry; a segment needs at least 2, or a win standing in two slots could never be marked");
            segments[k] = 0;
        }
    }
    if (segments[0] > 0 && segments[1] > 0) {
        // A jellyfish segment must keep an entry no turtle can have taken.
        const std::int64_t gt = segments[0];
        const std::int64_t gj = segments[1];
        // A run of gj entries touches at most (gj - 1) / gt + 2 turtle segments, with one turtle
        // in each. With gt 2 and gj 3 that is 3, so all three entries could be taken; with gj 4 it
        // is still 3 and one stays free.
        if (std::min(gj, (gj - 1) / gt + 2) >= gj)
            add("m_nJeelyfishCount", "m_nJeelyfishCount " + S(t.m_nJeelyfishCount) + " gives jellyfish segments of " + S(gj) +
                                         " entries, which the fake turtles (one per " + S(gt) +
                                         " entries) can fill completely; make the jellyfish segments longer");
    }
    return out;
}

// Tries the balancing for real and reports the first build that misses the target, so the result
// holds at most one problem. Call it only for tables that Check accepts: with others the build may
// not end.
std::vector<TableProblem> TableCheck::CheckBalance(const Info& t) {
    std::vector<TableProblem> out;
    const std::int64_t entries = std::int64_t{t.m_nTotal} * 100;
    if (entries < 1) return out;
    // A few builds: enough to meet a table that balancing cannot bring home, few enough for
    // the longest schedules.
    const auto builds = static_cast<std::uint64_t>(std::clamp<std::int64_t>(4000000 / entries, 2, 8));
    const bool logging = Main::IsLogging();
    // Make would otherwise log several trial builds. The loop is left by break rather than return,
    // so the earlier setting is restored below.
    Main::SetLogging(false);
    // Fixed seeds make the verdict repeatable for the same table. 20000 entries get 8 builds,
    // 1000000 entries get 4 and very long schedules get 2.
    for (std::uint64_t seed = 1; seed <= builds; ++seed) {
        // Declared ahead of the engine, which is given a pointer to it: locals are destroyed in
        // reverse order, so the source outlives its user.
        RandomSource random(seed);
        ProbManage::Services services;
        services.random = &random;
        ProbManage engine(services);
        // The table is put straight into the engine and marked complete, which takes the place of
        // loading a file. Both steps must come before Make.
        engine.m_Prob.push_back(std::make_unique<Info>(t));
        engine.m_bTableComplete = true;
        engine.Make();
        const int n = engine.ScheduleLength();
        std::int64_t total = 0;
        for (int i = 0; i < n; ++i) {
            const auto& e = std::as_const(engine).Entry(i);
            // Types 1 to 99 pay per hit, the others pay nPoint as it stands. The sum is 64-bit, so
            // it can't overflow the way a 32-bit total could.
            total += e.nType >= 1 && e.nType <= 99 ? std::int64_t{e.nPoint} * e.nAllot : e.nPoint;
        }
        // The tolerance is one point per entry on average. With 20000 entries and target 95,
        // totals from 1880000 to 1920000 pass.
        if (std::llabs(total - std::int64_t{t.m_nForceProb} * n) <= n) continue;
        char per[32];
        std::snprintf(per, sizeof per, "%.2f", static_cast<double>(total) / static_cast<double>(std::max(n, 1)));
        out.push_back({"m_nForceProb", "m_nForceProb " + S(t.m_nForceProb) +
                                           " is out of the balancing's reach: a schedule built with seed " +
                                           S(static_cast<std::int64_t>(seed)) + " pays " + per + " per entry against the target " +
                                           S(t.m_nForceProb) + " (+-1), from " + Fixed(Figures(t).rawReturn) +
                                           " per entry before balancing"});
        break;
    }
    Main::SetLogging(logging);
    return out;
}

// Problems of the whole set carry index -1, those of a table carry its index. Byte offsets are
// given only for compiled files; text sources get 0 and a message without a byte position.
std::vector<SetProblem> TableCheck::CheckSet(const TableSet& set, const std::string& origin, bool compiled) {
    std::vector<SetProblem> out;
    // The records start after the header integers and the 4-byte table count that follows them.
    constexpr std::size_t kFirstRecord = ProbManage::HEADER_INTS * 4 + 4;
    if (set.tables.empty()) {
        std::string why = compiled && set.declaredCount < 0 ? "declares " + S(set.declaredCount) + " tables" : "holds no tables";
        // The offset points at the table count, which sits directly behind the header.
        out.push_back({-1, compiled ? std::size_t{ProbManage::HEADER_INTS} * 4 : 0, "", origin + ": " + why + "; the game needs at least one"});
        return out;
    }
    // A stamped header carries one checksum per table: a mismatch is damage, not design.
    const bool stamped = compiled && TableSource::IsStamped(set.header);
    // The stamp keeps the number of tables in header[2], which is why the problem is placed at
    // byte 8.
    if (stamped && set.header[2] != static_cast<std::int32_t>(set.tables.size()))
        out.push_back({-1, 8, "", origin + ": the header was stamped for " + S(set.header[2]) + " tables but the file holds " +
                                      S(static_cast<std::int64_t>(set.tables.size())) + ": the file is damaged"});
    for (std::size_t i = 0; i < set.tables.size(); ++i) {
        const auto index = static_cast<int>(i);
        const std::size_t record = kFirstRecord + ProbManage::RECORD_BYTES * i;
        const std::string label = origin + ": " + TableSource::TableLabel(set, i);
        // The header has room for STAMP_MAX_TABLES checksums, so tables beyond that are not
        // compared.
        if (stamped && i < static_cast<std::size_t>(TableSource::STAMP_MAX_TABLES)) {
            // Header values are signed 32-bit integers, so the checksum is cast to the same type
            // before comparing.
            auto sum = static_cast<std::int32_t>(TableSource::Checksum32(TableSource::RecordBytes(set.tables[i].info)));
            if (sum != set.header[static_cast<std::size_t>(TableSource::STAMP_FIRST_CHECKSUM) + i])
                out.push_back({index, record, "", label + " (bytes " + S(static_cast<std::int64_t>(record)) + " to " +
                                                       S(static_cast<std::int64_t>(record + ProbManage::RECORD_BYTES - 1)) +
                                                       ") does not match the checksum in the header: the record is damaged"});
        }
        auto problems = Check(set.tables[i].info);
        // Building schedules takes time and relies on what Check has established, so it runs only
        // when Check found nothing. A checksum mismatch doesn't prevent either check.
        if (problems.empty()) problems = CheckBalance(set.tables[i].info);
        for (auto& p : problems) {
            const std::size_t offset = record + FieldOffset(p.field);
            std::string where = compiled ? label + ", byte " + S(static_cast<std::int64_t>(offset)) + ": " : label + ": ";
            out.push_back({index, compiled ? offset : 0, p.field, where + p.message});
        }
    }
    return out;
}

}  // namespace coral
