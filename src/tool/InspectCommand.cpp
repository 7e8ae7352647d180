// coral-prob inspect: the tables of a prob.sci, field by field, and what is wrong with it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <ostream>

#include "prob/LittleEndianReader.h"
#include "prob/ProbFileError.h"
#include "prob/ProbManage.h"
#include "tool/ProbTool.h"
#include "tool/TableJson.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

// Reads a table file as far as it goes and shows the complete tables, even when the file ends too
// early. Inspect gathers the declared count, the whole tables and a description of the shortfall
// into one Inspection, which the callback prints as JSON or through PrintText. Only after printing
// does the callback throw the stored error, so the user gets both the readable part and a failing
// exit code.
struct Inspection {
    std::optional<std::int32_t> count;  // as declared in the file; none when the file ends before it
    std::vector<ProbManage::ProbInfo> tables;  // the complete ones
    std::string error;
};

Inspection Inspect(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    // The whole file is kept in memory because the bytes are needed again after the engine has
    // read them, for the error description and for the count.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Inspection result;
    ProbManage engine;
    LittleEndianReader reader(bytes);
    try {
        // A short file is caught here and not passed on, since the tables read before the end are
        // still wanted.
        engine.ReadFile(reader);
    } catch (const ShortFileError& e) {
        result.error = DescribeShortFile(path, e.Offset(), bytes);
    }
    // The count is read straight from bytes 400 to 403, apart from the engine's own pass. A file
    // of 403 bytes leaves it empty, while one of 404 bytes has a count but no table data.
    if (bytes.size() >= 404) {
        LittleEndianReader count(std::span<const std::uint8_t>(bytes).subspan(400, 4));
        result.count = count.ReadInt32();
    }
    // The engine's count includes a table that the file breaks off in. If it reports 3 and the
    // last is incomplete, 2 are copied; 0 with the flag unset gives -1, and the loop does not run.
    int complete = engine.TableCount() - (engine.m_bTableComplete ? 0 : 1);
    for (int i = 0; i < complete; ++i) result.tables.push_back(*engine.m_Prob[static_cast<std::size_t>(i)]);
    return result;
}

void PrintGrid(std::ostream& out, const char* name, const auto& grid) {
    out << "  " << name << "\n";
    int r = 0;
    for (const auto& row : grid) {
        // 24 bytes hold either format for any int, as the longest number takes 11 characters.
        char buf[24];
        std::snprintf(buf, sizeof buf, "    [%d]", r++);
        out << buf;
        for (int v : row) {
            std::snprintf(buf, sizeof buf, " %7d", v);
            out << buf;
        }
        out << "\n";
    }
}

void PrintText(const Inspection& r, std::ostream& out) {
    out << "tables: " << (r.count ? std::to_string(*r.count) : std::string("(file ends before the count)")) << "\n";
    for (std::size_t i = 0; i < r.tables.size(); ++i) {
        auto j = TableToJson(r.tables[i]);
        out << "\ntable " << i << "\n";
        for (auto& [key, value] : j.items()) {
            // Arrays are skipped here because the grids follow below with captions that explain
            // their rows and columns.
            if (!value.is_array()) out << "  " << key << " = " << value.dump() << "\n";
        }
        PrintGrid(out, "m_nSetting (weights of 1..5 hits, wins)", r.tables[i].m_nSetting);
        PrintGrid(out, "m_nLowSetting (middle four, middle three, top/bottom four, top/bottom three)",
                  r.tables[i].m_nLowSetting);
        PrintGrid(out, "m_nLowMung (4, 3, 2, 1 sea squirts; row 0 middle, row 1 top/bottom)", r.tables[i].m_nLowMung);
    }
    if (!r.error.empty()) out << "\nerror: " << r.error << "\n";
}

}  // namespace

void AddInspectCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("inspect", "Show the tables of a prob.sci file, field by field");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "The table file")->required();
    cmd->add_flag("--json", *json, "Print JSON instead of text");
    cmd->callback([io, file, json] {
        Inspection r = Inspect(*file);
        if (*json) {
            nlohmann::ordered_json j;
            // An absent count becomes null, which a reader can tell from a declared count of 0.
            j["count"] = r.count ? nlohmann::ordered_json(*r.count) : nlohmann::ordered_json(nullptr);
            j["tables"] = nlohmann::ordered_json::array();
            for (const auto& t : r.tables) j["tables"].push_back(TableToJson(t));
            j["error"] = r.error.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.error);
            io.out << j.dump() << "\n";
        } else {
            PrintText(r, io.out);
        }
        // This has to follow the output: thrown earlier, it would lose the tables that were read.
        if (!r.error.empty()) throw ToolError(r.error);
    });
}

}  // namespace coral
