#pragma once
// The designer's side of prob.sci: tables written as readable JSON, compiled into the
// binary the game reads, and the binary read back for checking and comparing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prob/ProbManage.h"

namespace coral {

// One table with what only the source knows: its name and the designer's note, and where
// it came from (for messages).
struct SourceTable {
    ProbManage::ProbInfo info;
    std::string name;
    std::string note;
    std::string origin;  // the file it was read from
};

// The whole content of a prob.sci: its header and its tables, in file order.
struct TableSet {
    std::array<std::int32_t, ProbManage::HEADER_INTS> header{};
    std::string headerPolicy = "stamp";  // "stamp", "zero" or "given"
    std::vector<SourceTable> tables;
    // Read from a compiled file only: the count as written, and the bytes after the last table.
    std::int32_t declaredCount = 0;
    std::size_t trailingBytes = 0;
};

class TableSource {
public:
    // The game never reads the header, so by default the tool stamps it: a mark, the table
    // count and one checksum per table, which lets `validate` tell a damaged record from a
    // badly designed one. "zero" leaves it empty; an array of up to 100 integers is taken as is.
    static constexpr std::int32_t STAMP_MARK = 0x50524C43;  // "CLRP" in the file's byte order
    static constexpr std::int32_t STAMP_VERSION = 1;
    static constexpr int STAMP_FIRST_CHECKSUM = 4;
    static constexpr int STAMP_MAX_TABLES = ProbManage::HEADER_INTS - STAMP_FIRST_CHECKSUM;

    // A JSON source: {"header": ..., "tables": [{...}, ...]}; comments are allowed. Throws
    // ToolError naming the file, the table and the field.
    static TableSet ParseJson(std::string_view text, const std::string& origin);
    static TableSet ReadJson(const std::string& path);
    // Several sources into one file, tables in argument order. The header policy is the
    // first source's; a later source that asks for a different one is refused.
    static TableSet ReadJsonFiles(const std::vector<std::string>& paths);

    // The bytes of prob.sci. A stamped header is completed here (count and checksums).
    static std::vector<std::uint8_t> Compile(const TableSet& set);

    // Reads a compiled file; a short file is refused with the table and field where it ends.
    static TableSet ParseBinary(const std::vector<std::uint8_t>& bytes, const std::string& origin);
    // A .json source or a compiled file, whichever `path` is.
    static TableSet ReadAny(const std::string& path);

    static bool IsStamped(const std::array<std::int32_t, ProbManage::HEADER_INTS>& header);
    static std::vector<std::uint8_t> RecordBytes(const ProbManage::ProbInfo& table);
    static std::uint32_t Checksum32(const std::vector<std::uint8_t>& bytes);
    // What a simulation report quotes so that a run can be tied to the exact table.
    static std::string TableChecksum(const ProbManage::ProbInfo& table);

    // "table 2 (gentle)" and the like.
    static std::string TableLabel(const TableSet& set, std::size_t index);

    static std::vector<std::uint8_t> ReadBytes(const std::string& path);
};

}  // namespace coral
