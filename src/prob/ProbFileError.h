#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace coral {

// A table file that cannot be used, with a message saying where it went wrong.
class ProbFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "prob.sci ends at byte 900, inside table 2 (its field m_nSetting[0][3])" and the like.
std::string DescribeShortFile(const std::string& name, std::size_t offset, std::span<const std::uint8_t> file);

// The name of the field at `offset` bytes into a table record.
std::string RecordFieldName(std::size_t offset);

}  // namespace coral
