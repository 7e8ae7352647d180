#pragma once
// Tables as JSON, every field by its own name, in file order.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "prob/ProbManage.h"

namespace coral {

nlohmann::ordered_json TableToJson(const ProbManage::ProbInfo& table);

struct BetReturn;
// Every bet's return in game time, one object a bet.
nlohmann::ordered_json BetReturnsToJson(const std::vector<BetReturn>& bets);

// `text` padded with blanks to `columns` terminal columns; Hangul takes two columns, so byte
// counts (printf's %-40s) would leave Korean hand names out of line.
std::string PadRight(const std::string& text, int columns);

// The English name of a symbol code, for designers' reports.
const char* SymbolName(int code);

}  // namespace coral
