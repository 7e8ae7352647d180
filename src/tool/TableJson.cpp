/*
 * Turns probability tables and simulated bet returns into JSON, and supplies the padding and
 * symbol names that text reports use. The functions share no state, and ordered_json keeps keys as
 * inserted, so the order of the assignments is the order of the output.
 */
#include "tool/TableJson.h"

#include "rules/Define.h"
#include "tool/Simulator.h"

namespace coral {

namespace {
// Taking the array by reference lets R and C be deduced, so one function serves grids of different
// shapes.
template <std::size_t R, std::size_t C>
nlohmann::ordered_json Grid(const std::int32_t (&grid)[R][C]) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : grid) rows.push_back(std::vector<std::int32_t>(std::begin(row), std::end(row)));
    return rows;
}
}  // namespace

// The tune command copies these keys into the source it writes, so renaming one changes that file
// too.
nlohmann::ordered_json TableToJson(const ProbManage::ProbInfo& t) {
    nlohmann::ordered_json j;
    j["m_nTotal"] = t.m_nTotal;
    j["m_nForceMoney"] = t.m_nForceMoney;
    j["m_nForcePer"] = t.m_nForcePer;
    j["m_nForceProb"] = t.m_nForceProb;
    j["m_nThunderMoney"] = t.m_nThunderMoney;
    j["m_nThunderCount"] = t.m_nThunderCount;
    j["m_nNightMoney"] = t.m_nNightMoney;
    j["m_nNightPer"] = t.m_nNightPer;
    j["m_nTurtleMoney"] = t.m_nTurtleMoney;
    j["m_nTurtleCount"] = t.m_nTurtleCount;
    j["m_nJellyfishMoney"] = t.m_nJellyfishMoney;
    j["m_nJeelyfishCount"] = t.m_nJeelyfishCount;
    j["m_nSetting"] = Grid(t.m_nSetting);
    j["m_nLowSetting"] = Grid(t.m_nLowSetting);
    j["m_nLowMung"] = Grid(t.m_nLowMung);
    return j;
}

std::string PadRight(const std::string& text, int columns) {
    int width = 0;
    for (char c : text) {
        // Where char is signed, continuation bytes would otherwise pass the 0xC0 test and count as
        // well. As it is, a three-byte syllable adds 2, and padding it to 6 appends 4 blanks.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x80U) {
            width += 1;
        } else if (u >= 0xC0U) {
            width += 2;  // a character's lead byte; every non-ASCII text we print is Hangul
        }
    }
    // Text already too wide is returned whole, which also keeps the subtraction from going
    // negative before the cast.
    return width >= columns ? text : text + std::string(static_cast<std::size_t>(columns - width), ' ');
}

const char* SymbolName(int code) {
    static const char* const kNames[] = {"joker", "bar",        "seven",    "star",          "target",  "clam",
                                         "sea squirt", "seahorse", "sky-blue fish", "octopus", "pufferfish"};
    // The limit is the constant, so it must not exceed the eleven names above.
    if (code < 0 || code >= Define::REEL_SYMBOL_COUNT) return "none";
    return kNames[code];
}

nlohmann::ordered_json BetReturnsToJson(const std::vector<BetReturn>& bets) {
    // Starting from array() makes an empty list come out as [] and not null.
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const BetReturn& b : bets)
        a.push_back({{"bet", b.bet},
                     {"spins", b.spins},
                     {"per_bet", b.rtp},
                     {"ci95_low", b.ciLow},
                     {"ci95_high", b.ciHigh},
                     {"spins_per_hour", b.spinsPerHour},
                     {"hit_frequency", b.hitRate}});
    return a;
}

}  // namespace coral
