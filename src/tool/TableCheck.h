#pragma once
// The limits a table must keep so that building and walking its schedule always ends and
// pays what the table says. A table that passes never drives the engine into one of its
// guards; each problem names the field and the limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "prob/ProbManage.h"

namespace coral {

struct TableProblem {
    std::string field;    // "m_nTotal", "m_nSetting[2][5]", ...
    std::string message;  // "m_nTotal 1001 is not a multiple of m_nForceMoney 100"
};

// What a table asks of its schedule before balancing: a designer's first look at it.
struct TableFigures {
    std::int64_t entries = 0;
    std::int64_t bigWins = 0;
    std::int64_t lowWins = 0;
    double bigPoints = 0;   // expected, over the hit weights
    std::int64_t lowPoints = 0;
    double rawReturn = 0;   // points per entry before balancing
    std::int32_t target = 0;  // m_nForceProb, what balancing brings it to
    std::int32_t windowCut = 0;
    double winEntries = 0;  // share of entries holding a win
};

struct TableSet;

// A problem of a whole file, ready to print: "prob.sci: table 2 (gentle), byte 1332: m_nTotal ...".
struct SetProblem {
    int table = -1;           // -1 for the file as a whole
    std::size_t offset = 0;   // byte offset in a compiled file
    std::string field;
    std::string line;
};

class TableCheck {
public:
    // Longer schedules would not fit a phone's memory (records of 24 bytes each, plus the
    // day/night lists): ten million entries is already years of play.
    static constexpr std::int32_t MAX_TOTAL = 100000;
    static constexpr std::int32_t MAX_WEIGHT_SUM = 1000000;
    // The chance per schedule build that random big wins leave a low-win segment no room.
    static constexpr double MAX_FULL_SEGMENT_CHANCE = 1e-9;

    static std::vector<TableProblem> Check(const ProbManage::ProbInfo& table);
    // Builds a few schedules of a table that passes Check and reports the one whose balancing
    // ends outside its tolerance (a table far from its target before balancing): what the
    // limits alone cannot tell.
    static std::vector<TableProblem> CheckBalance(const ProbManage::ProbInfo& table);
    // Every table of a file, and for a compiled file its header stamp.
    static std::vector<SetProblem> CheckSet(const TableSet& set, const std::string& origin, bool compiled);
    static TableFigures Figures(const ProbManage::ProbInfo& table);

    // The window target of the top-up step, with the engine's own single-precision rounding.
    static std::int32_t WindowCut(const ProbManage::ProbInfo& table);
    // The values a top-up win can take; the search ends only at one of them.
    static bool IsReachableTopUp(std::int64_t value);
    static std::int32_t NightShare(std::int32_t turns, std::int32_t percent);

    // Byte offset of a field inside a table record ("m_nSetting[2][5]" -> 108).
    static std::size_t FieldOffset(const std::string& field);

    // Points of one hit of big type `type` (1 .. 10) and of a low hand.
    static std::int32_t BigPoint(int type);
    static std::int32_t LowPoint(int index, int count);
};

}  // namespace coral
