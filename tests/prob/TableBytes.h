/*
 * Builds the byte image of a prob.sci file from ProbInfo records: header integers, a table count,
 * then the records, with integers stored low byte first.
 */
#pragma once
// prob.sci files built in memory, for tests.
#include <cstdint>
#include <vector>

#include "prob/ProbManage.h"

namespace coral::testing {

// Shifting the unsigned copy sends the low byte out first: 1000 (0x3E8) becomes E8 03 00 00.
inline void PutInt(std::vector<std::uint8_t>& bytes, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (unsigned shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

// The 116 integers of a record in file order.
inline std::vector<std::int32_t> RecordInts(const ProbManage::ProbInfo& t) {
    // The file order decides here, not the declaration order: m_nForceProb has to stay fourth.
    std::vector<std::int32_t> v{t.m_nTotal,       t.m_nForceMoney,   t.m_nForcePer,       t.m_nForceProb,
                                t.m_nThunderMoney, t.m_nThunderCount, t.m_nNightMoney,     t.m_nNightPer,
                                t.m_nTurtleMoney,  t.m_nTurtleCount,  t.m_nJellyfishMoney, t.m_nJeelyfishCount};
    for (const auto& row : t.m_nSetting) v.insert(v.end(), std::begin(row), std::end(row));
    for (const auto& row : t.m_nLowSetting) v.insert(v.end(), std::begin(row), std::end(row));
    for (const auto& row : t.m_nLowMung) v.insert(v.end(), std::begin(row), std::end(row));
    return v;
}

// The count is written as given and need not match tables.size(), so a test can announce more
// tables than it supplies.
inline std::vector<std::uint8_t> TableFile(const std::vector<ProbManage::ProbInfo>& tables, std::int32_t count) {
    std::vector<std::uint8_t> bytes;
    // Values from 1000 up stand out if a reader takes header integers for record fields.
    for (int i = 0; i < ProbManage::HEADER_INTS; ++i) PutInt(bytes, 1000 + i);
    PutInt(bytes, count);
    for (const auto& t : tables)
        for (std::int32_t v : RecordInts(t)) PutInt(bytes, v);
    return bytes;
}

inline std::vector<std::uint8_t> TableFile(const std::vector<ProbManage::ProbInfo>& tables) {
    return TableFile(tables, static_cast<std::int32_t>(tables.size()));
}

}  // namespace coral::testing
