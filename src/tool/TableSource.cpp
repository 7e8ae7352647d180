/*
 * Reads tables from JSON sources or compiled files into a TableSet, and writes a set back as the
 * bytes of a compiled file. JSON goes through ParseJson, which checks the shape of the document,
 * its header and each table, and stops at the first problem with a ToolError naming the place.
 * Compiled bytes go through the engine's own reader in ParseBinary. Both paths set headerPolicy,
 * which later tells Compile whether to rebuild the header or write it as it stands. Limits on the
 * values themselves are not checked here, only type, range and shape.
 */
#include "tool/TableSource.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

using Json = nlohmann::json;
using Info = ProbManage::ProbInfo;

// A table source is a few kilobytes; anything near this is not one, and we would rather
// refuse it than hold it in memory.
constexpr std::uintmax_t kMaxFileBytes = 16U << 20U;

// Pairs a JSON key with the member it fills. ReadTable uses the list to know and read the keys,
// RecordBytes to write the values, so reordering kScalars changes the record layout and the
// checksums with it.
struct Scalar {
    const char* name;
    std::int32_t Info::*field;
};

// File order, which is also the order a designer reads them in.
constexpr Scalar kScalars[] = {
    {"m_nTotal", &Info::m_nTotal},           {"m_nForceMoney", &Info::m_nForceMoney},
    {"m_nForcePer", &Info::m_nForcePer},     {"m_nForceProb", &Info::m_nForceProb},
    {"m_nThunderMoney", &Info::m_nThunderMoney}, {"m_nThunderCount", &Info::m_nThunderCount},
    {"m_nNightMoney", &Info::m_nNightMoney}, {"m_nNightPer", &Info::m_nNightPer},
    {"m_nTurtleMoney", &Info::m_nTurtleMoney}, {"m_nTurtleCount", &Info::m_nTurtleCount},
    {"m_nJellyfishMoney", &Info::m_nJellyfishMoney}, {"m_nJeelyfishCount", &Info::m_nJeelyfishCount},
};

// The parser stores a non-negative integer as unsigned and a negative one as signed, hence the two
// branches. 2147483648 is refused as too large, while 100.0 is a floating-point value and is
// refused as not whole, even though it equals 100.
std::int32_t ReadInt(const Json& value, const std::string& where) {
    if (value.is_number_integer()) {
        // Unsigned and signed both land here; compare in the widest type to catch both ends.
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return static_cast<std::int32_t>(u);
        } else {
            auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                return static_cast<std::int32_t>(v);
        }
        throw ToolError(where + " " + value.dump() + " does not fit in a 32-bit integer");
    }
    throw ToolError(where + " must be a whole number, not " + value.dump());
}

// R and C come from the member passed in, so the shape demanded always follows the declaration in
// ProbInfo. Each row's length is checked before its cells are read, because row[c] must not go
// past the end of a const array.
template <std::size_t R, std::size_t C>
void ReadGrid(const Json& value, std::int32_t (&grid)[R][C], const std::string& where, const char* name) {
    const std::string shape = std::to_string(R) + " rows of " + std::to_string(C);
    if (!value.is_array() || value.size() != R)
        throw ToolError(where + ": " + name + " must be " + shape + " numbers");
    for (std::size_t r = 0; r < R; ++r) {
        const Json& row = value[r];
        if (!row.is_array() || row.size() != C)
            throw ToolError(where + ": " + name + "[" + std::to_string(r) + "] must be a row of " + std::to_string(C) +
                            " numbers (" + shape + " in all)");
        for (std::size_t c = 0; c < C; ++c)
            grid[r][c] = ReadInt(row[c], where + ": " + name + "[" + std::to_string(r) + "][" + std::to_string(c) + "]");
    }
}

SourceTable ReadTable(const Json& j, const std::string& where, const std::string& origin) {
    if (!j.is_object()) throw ToolError(where + " must be an object of fields");
    SourceTable t;
    t.origin = origin;
    // Every field must be written out: a default that nobody chose is not what a table of
    // money should run on, and a misspelt name must not fall back to one silently.
    std::set<std::string> known{"name", "note", "m_nSetting", "m_nLowSetting", "m_nLowMung"};
    for (const auto& s : kScalars) known.insert(s.name);
    // This runs before the required fields are looked up, so a misspelt key is reported under the
    // name the designer typed rather than as the correct name missing.
    for (const auto& [key, value] : j.items()) {
        (void)value;
        if (!known.contains(key)) throw ToolError(where + ": unknown field \"" + key + "\"");
    }
    // Returns a reference into j instead of a copy; j outlives every use of it in this function.
    auto need = [&](const char* name) -> const Json& {
        auto it = j.find(name);
        if (it == j.end()) throw ToolError(where + ": " + name + " is missing");
        return *it;
    };
    for (const auto& s : kScalars) t.info.*s.field = ReadInt(need(s.name), where + ": " + s.name);
    ReadGrid(need("m_nSetting"), t.info.m_nSetting, where, "m_nSetting");
    ReadGrid(need("m_nLowSetting"), t.info.m_nLowSetting, where, "m_nLowSetting");
    ReadGrid(need("m_nLowMung"), t.info.m_nLowMung, where, "m_nLowMung");
    // These two texts are the only optional keys: when absent they stay empty, but a number or
    // null in their place is refused.
    for (const char* text : {"name", "note"}) {
        auto it = j.find(text);
        if (it == j.end()) continue;
        if (!it->is_string()) throw ToolError(where + ": " + text + " must be a text");
        (std::string(text) == "name" ? t.name : t.note) = it->get<std::string>();
    }
    return t;
}

// Settles headerPolicy along with the numbers. A missing header counts as "stamp", and any string
// other than "stamp" or "zero" falls through to the final refusal.
void ReadHeader(const Json& doc, TableSet& set, const std::string& origin) {
    set.header.fill(0);
    auto it = doc.find("header");
    if (it == doc.end() || (it->is_string() && *it == "stamp")) {
        set.headerPolicy = "stamp";
        // Only the mark and version can be set now, since the tables have not been read yet;
        // Compile adds the count and checksums.
        set.header[0] = TableSource::STAMP_MARK;
        set.header[1] = TableSource::STAMP_VERSION;
        return;
    }
    if (it->is_string() && *it == "zero") {
        set.headerPolicy = "zero";
        return;
    }
    if (it->is_array()) {
        if (it->size() > set.header.size())
            throw ToolError(origin + ": header holds " + std::to_string(it->size()) + " numbers; it has room for 100");
        // A shorter array is allowed: the fill at the top leaves the remaining places at zero.
        for (std::size_t i = 0; i < it->size(); ++i)
            set.header[i] = ReadInt((*it)[i], origin + ": header[" + std::to_string(i) + "]");
        set.headerPolicy = "given";
        return;
    }
    throw ToolError(origin + ": header must be \"stamp\", \"zero\" or an array of up to 100 numbers");
}

// Writes the lowest byte first whatever the host's byte order: 258 becomes 02 01 00 00. Going
// through unsigned keeps the bit pattern of negatives, so -1 becomes four FF bytes.
void PutInt(std::vector<std::uint8_t>& bytes, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (unsigned shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

}  // namespace

// Looks at the mark and version alone; the count and checksums behind them are not compared here.
bool TableSource::IsStamped(const std::array<std::int32_t, ProbManage::HEADER_INTS>& header) {
    return header[0] == STAMP_MARK && header[1] == STAMP_VERSION;
}

// The size is asked for before the file is opened, so an oversized file is refused without loading
// any of it. The error_code overload turns a missing file into a ToolError instead of a filesystem
// exception.
std::vector<std::uint8_t> TableSource::ReadBytes(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) throw ToolError("cannot open " + path + ": " + ec.message());
    if (size > kMaxFileBytes)
        throw ToolError(path + " is " + std::to_string(size) + " bytes; a table file is far smaller, refusing to read it");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ToolError("cannot read " + path);
    return bytes;
}

namespace {

// Where byte `at` of a source stands, as an editor shows it: "line 3, column 17".
std::string Where(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A few characters of the source from byte `at` on, printable whatever the file holds.
std::string Near(std::string_view text, std::size_t at) {
    std::string out;
    // The limit of 24 is tested before each character, and an escape is added whole, so an escape
    // starting at length 23 brings the result to 27.
    for (std::size_t i = std::min(at, text.size()); i < text.size() && out.size() < 24; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') break;
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// The parser's refusals, in our words: where the source stops being JSON, or which number in
// it is too large to read at all.
[[noreturn]] void RefuseJson(std::string_view text, const std::string& origin, const Json::exception& e) {
    // parse_error carries a position of its own; other exceptions do not, and are told apart
    // further down by their id and message.
    if (const auto* parse = dynamic_cast<const Json::parse_error*>(&e)) {
        // The parser counts bytes from 1, so one is taken off to get an index. An index at or past
        // the end means the text ran out.
        const std::size_t at = parse->byte > 0 ? parse->byte - 1 : 0;
        if (at >= text.size()) throw ToolError(origin + ": not valid JSON: the text ends before the source is complete");
        throw ToolError(origin + ": not valid JSON at " + Where(text, at) + ", near \"" + Near(text, at) + "\"");
    }
    // A number too large for any number type: the parser names it between quotes.
    const std::string what = e.what();
    const auto open = what.find('\'');
    const auto close = open == std::string::npos ? std::string::npos : what.find('\'', open + 1);
    // 406 is the library's id for number overflow, raised for a value such as 1e999. Its text is
    // cut from between the quotes and searched for in the source, which gives the first place
    // those characters occur.
    if (e.id == 406 && close != std::string::npos) {
        const std::string number = what.substr(open + 1, close - open - 1);
        const auto at = text.find(number);
        std::string shown = Near(number, 0);
        if (number.size() > 24) shown += "...";
        throw ToolError(origin + ": " + (at == std::string_view::npos ? std::string() : Where(text, at) + ": ") + "the number " +
                        shown + " is too large to be read");
    }
    throw ToolError(origin + ": cannot be read as a table source");
}

}  // namespace

// Order matters for the messages: syntax first, then unknown top-level keys, then the header, then
// the tables. Table numbers in messages count from 0. An empty "tables" array is accepted here.
TableSet TableSource::ParseJson(std::string_view text, const std::string& origin) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) {
        RefuseJson(text, origin, e);
    }
    if (!doc.is_object()) throw ToolError(origin + ": the source must be an object with a \"tables\" array");
    for (const auto& [key, value] : doc.items()) {
        (void)value;
        if (key != "header" && key != "tables" && key != "note")
            throw ToolError(origin + ": unknown field \"" + key + "\" (expected header, tables, note)");
    }
    TableSet set;
    ReadHeader(doc, set, origin);
    auto tables = doc.find("tables");
    if (tables == doc.end() || !tables->is_array()) throw ToolError(origin + ": \"tables\" must be an array of tables");
    for (std::size_t i = 0; i < tables->size(); ++i)
        set.tables.push_back(ReadTable((*tables)[i], origin + ": table " + std::to_string(i), origin));
    return set;
}

TableSet TableSource::ReadJson(const std::string& path) {
    auto bytes = ReadBytes(path);
    return ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

// Joins the tables in the order of the paths, each keeping its own file as origin. The first
// file's header stands for all, and an empty list gives an empty set.
TableSet TableSource::ReadJsonFiles(const std::vector<std::string>& paths) {
    TableSet all;
    for (std::size_t f = 0; f < paths.size(); ++f) {
        TableSet one = ReadJson(paths[f]);
        if (f == 0) {
            all.header = one.header;
            // Policies are compared as well as numbers, so "zero" and a written-out array of zeros
            // count as different headers.
            all.headerPolicy = one.headerPolicy;
        } else if (one.headerPolicy != all.headerPolicy || one.header != all.header) {
            throw ToolError(paths[f] + ": its header (" + one.headerPolicy + ") differs from that of " + paths[0] + " (" +
                            all.headerPolicy + "); one file has one header");
        }
        for (auto& t : one.tables) all.tables.push_back(std::move(t));
    }
    return all;
}

// Lays out one record: the scalars in kScalars order, then the three grids row by row. Compile and
// both checksums depend on this order, so a change here alters the file layout and every stamp
// together.
std::vector<std::uint8_t> TableSource::RecordBytes(const Info& t) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(ProbManage::RECORD_BYTES);
    for (const auto& s : kScalars) PutInt(bytes, t.*s.field);
    for (const auto& row : t.m_nSetting)
        for (std::int32_t v : row) PutInt(bytes, v);
    for (const auto& row : t.m_nLowSetting)
        for (std::int32_t v : row) PutInt(bytes, v);
    for (const auto& row : t.m_nLowMung)
        for (std::int32_t v : row) PutInt(bytes, v);
    return bytes;
}

std::uint32_t TableSource::Checksum32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t h = 2166136261U;  // FNV-1a
    for (std::uint8_t b : bytes) {
        // The xor must come before the multiplication, or the result is no longer FNV-1a. The
        // product wraps modulo 2^32 by the rules of unsigned arithmetic.
        h ^= b;
        h *= 16777619U;
    }
    return h;
}

// Covers the record bytes only, so renaming a table or editing its note leaves the checksum
// unchanged.
std::string TableSource::TableChecksum(const Info& table) {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a, 64 bits
    for (std::uint8_t b : RecordBytes(table)) {
        h ^= b;
        h *= 1099511628211ULL;
    }
    char buf[32];
    // Padding to 16 digits gives every checksum the same length: 8 characters of prefix, 16 digits
    // and the terminator make 25, which fits in buf.
    std::snprintf(buf, sizeof buf, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Writes the 100 header numbers (400 bytes), the table count at byte 400, then the records from
// byte 404 on.
std::vector<std::uint8_t> TableSource::Compile(const TableSet& set) {
    // Works on a copy, as the set is const. Under "stamp" everything is rebuilt from the current
    // tables, so edits made after reading are covered; under other policies the header goes out
    // unchanged.
    auto header = set.header;
    if (set.headerPolicy == "stamp") {
        header.fill(0);
        header[0] = STAMP_MARK;
        header[1] = STAMP_VERSION;
        header[2] = static_cast<std::int32_t>(set.tables.size());
        // Tables from index STAMP_MAX_TABLES on get no checksum, though they still count in
        // header[2] and are written below.
        for (std::size_t i = 0; i < set.tables.size() && i < static_cast<std::size_t>(STAMP_MAX_TABLES); ++i)
            header[STAMP_FIRST_CHECKSUM + i] = static_cast<std::int32_t>(Checksum32(RecordBytes(set.tables[i].info)));
    }
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : header) PutInt(bytes, v);
    PutInt(bytes, static_cast<std::int32_t>(set.tables.size()));
    for (const auto& t : set.tables) {
        auto record = RecordBytes(t.info);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

TableSet TableSource::ParseBinary(const std::vector<std::uint8_t>& bytes, const std::string& origin) {
    TableSet set;
    // Two readers start at the same first byte: head keeps the header numbers for the set, while
    // reader takes the engine through the whole file and then shows how many bytes are left over.
    LittleEndianReader head(bytes);
    try {
        for (auto& v : set.header) v = head.ReadInt32();
    } catch (const ShortFileError& e) {
        throw ToolError(DescribeShortFile(origin, e.Offset(), bytes));
    }
    ProbManage engine;
    LittleEndianReader reader(bytes);
    try {
        engine.ReadFile(reader);
    } catch (const ShortFileError& e) {
        throw ToolError(DescribeShortFile(origin, e.Offset(), bytes));
    }
    set.headerPolicy = IsStamped(set.header) ? "stamp" : "given";
    // When the engine reports no tables, the count is read again from bytes 400 to 403, so that
    // the set holds the number the file states.
    set.declaredCount = engine.TableCount() == 0 ? LittleEndianReader(std::span(bytes).subspan(400, 4)).ReadInt32()
                                                 : engine.TableCount();
    set.trailingBytes = reader.Remaining();
    for (const auto& slot : engine.m_Prob) {
        SourceTable t;
        // The record is copied out because engine, which the slots belong to, is gone once this
        // function returns.
        t.info = *slot;
        t.origin = origin;
        set.tables.push_back(std::move(t));
    }
    return set;
}

TableSet TableSource::ReadAny(const std::string& path) {
    // The length test comes first so that size() - 5 cannot wrap around on a short path. The match
    // is case-sensitive: "a.JSON" is read as a compiled file.
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0) {
        TableSet set = ReadJsonFiles({path});
        return set;
    }
    return ParseBinary(ReadBytes(path), path);
}

// Gives "table 2 (gentle)" for a named table and plain "table 2" for an unnamed one or an index
// beyond the set, so it can be called with any index.
std::string TableSource::TableLabel(const TableSet& set, std::size_t index) {
    std::string label = "table " + std::to_string(index);
    if (index < set.tables.size() && !set.tables[index].name.empty()) label += " (" + set.tables[index].name + ")";
    return label;
}

}  // namespace coral
