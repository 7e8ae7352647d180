#pragma once
// Tables as JSON, every field by its own name, in file order.
#include <nlohmann/json.hpp>

#include "prob/ProbManage.h"

namespace coral {

nlohmann::ordered_json TableToJson(const ProbManage::ProbInfo& table);

// The English name of a symbol code, for designers' reports.
const char* SymbolName(int code);

}  // namespace coral
