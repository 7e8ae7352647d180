/*
 * Turns the byte offset at which reading a table file stopped into a message a person can act on.
 * DescribeShortFile works out whether the offset lies in the header, at the table count or in a
 * record, and RecordFieldName names the field within that record. Both follow the order in which
 * ProbManage::ReadFile reads, so the three must change together.
 */
#include "prob/ProbFileError.h"

#include "prob/LittleEndianReader.h"
#include "prob/ProbManage.h"

namespace coral {

// Fields are 4 bytes each: offset 60 is field 15, which after 12 scalars is m_nSetting[0][3].
std::string RecordFieldName(std::size_t offset) {
    static const char* const kScalars[] = {
        "m_nTotal",      "m_nForceMoney", "m_nForcePer",      "m_nForceProb",     "m_nThunderMoney",  "m_nThunderCount",
        "m_nNightMoney", "m_nNightPer",   "m_nTurtleMoney",   "m_nTurtleCount",   "m_nJellyfishMoney", "m_nJeelyfishCount"};
    std::size_t i = offset / 4;
    if (i < 12) return kScalars[i];
    i -= 12;
    if (i < 60) return "m_nSetting[" + std::to_string(i / 6) + "][" + std::to_string(i % 6) + "]";
    i -= 60;
    if (i < 36) return "m_nLowSetting[" + std::to_string(i / 4) + "][" + std::to_string(i % 4) + "]";
    i -= 36;
    return "m_nLowMung[" + std::to_string(i / 4) + "][" + std::to_string(i % 4) + "]";
}

std::string DescribeShortFile(const std::string& name, std::size_t offset, std::span<const std::uint8_t> file) {
    constexpr std::size_t kHeader = ProbManage::HEADER_INTS * 4;
    std::string where = name + " is " + std::to_string(file.size()) + " bytes and ends at byte " + std::to_string(offset);
    if (offset < kHeader) return where + ", inside the 400-byte header";
    if (offset < kHeader + 4) return where + ", before the table count";
    std::size_t intoRecords = offset - kHeader - 4;
    std::size_t table = intoRecords / ProbManage::RECORD_BYTES;
    std::size_t field = intoRecords % ProbManage::RECORD_BYTES;
    // Reached only with the offset past the count, so its four bytes can be read. Table numbers
    // start at 0.
    LittleEndianReader count(file.subspan(kHeader, 4));
    return where + ", inside table " + std::to_string(table) + " of " + std::to_string(count.ReadInt32()) + " at its field " + RecordFieldName(field) +
           " (record offset " + std::to_string(field) + ")";
}

}  // namespace coral
