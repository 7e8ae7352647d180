// coral-prob build: JSON table sources into the prob.sci the game reads. Nothing is written
// unless every table passes its checks.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/Files.h"
#include "tool/ProbTool.h"
#include "tool/TableCheck.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

// Filled by the command line parser and read by Build once parsing is done.
struct BuildOptions {
    std::vector<std::string> sources;
    std::string output;
    bool json = false;
};

// Reads all sources into one set, checks it, and only then compiles and writes it. Any failure
// leaves as an exception, so the report at the end describes a file that was written.
void Build(const BuildOptions& o, ToolStreams io) {
    TableSet set = TableSource::ReadJsonFiles(o.sources);
    // CheckSet starts its messages with this text. With several files it is a placeholder that the
    // loop below cuts off by length: "sources: x" becomes "a.json: x". Problems with a negative
    // table index belong to no single file and keep "sources".
    const std::string origin = o.sources.size() == 1 ? o.sources[0] : "sources";
    auto problems = TableCheck::CheckSet(set, origin, false);
    // Messages name each table by the file it came from.
    for (auto& p : problems)
        if (p.table >= 0 && o.sources.size() > 1)
            p.line = set.tables[static_cast<std::size_t>(p.table)].origin + p.line.substr(origin.size());
    if (!problems.empty()) {
        // The JSON goes to the output stream and the plain lines to the error stream, so the
        // output stays parseable.
        if (o.json) {
            nlohmann::ordered_json j;
            j["written"] = false;
            j["problems"] = nlohmann::ordered_json::array();
            for (const auto& p : problems)
                j["problems"].push_back({{"table", p.table}, {"field", p.field}, {"message", p.line}});
            // With the replace handler, invalid UTF-8 taken from a source file becomes a
            // replacement character; the default handler would throw.
            io.out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        }
        for (const auto& p : problems) io.err << p.line << "\n";
        throw ToolError(std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") + "; " +
                        o.output + " not written");
    }

    auto bytes = TableSource::Compile(set);
    std::filesystem::path out(o.output);
    // A bare "prob.sci" has an empty parent path, so "." stands in; "out/prob.sci" gives "out".
    std::filesystem::path folder = out.parent_path().empty() ? std::filesystem::path(".") : out.parent_path();
    try {
        // The game may be reading the old file: replace it whole or not at all.
        DataFolder(folder).WriteText(out.filename().string(),
                                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const FileError& e) {
        // Rethrown as the tool's own error type, with the output path added.
        throw ToolError(std::string("cannot write ") + o.output + ": " + e.what());
    }

    if (o.json) {
        nlohmann::ordered_json j;
        j["written"] = true;
        j["output"] = o.output;
        j["bytes"] = bytes.size();
        j["tables"] = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < set.tables.size(); ++i) {
            auto f = TableCheck::Figures(set.tables[i].info);
            j["tables"].push_back({{"index", i},
                                   {"name", set.tables[i].name},
                                   {"entries", f.entries},
                                   {"target", f.target},
                                   {"raw_return", f.rawReturn},
                                   {"win_entries", f.winEntries},
                                   {"checksum", TableSource::TableChecksum(set.tables[i].info)}});
        }
        io.out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        return;
    }
    io.out << "wrote " << o.output << ": " << set.tables.size() << (set.tables.size() == 1 ? " table, " : " tables, ")
           << bytes.size() << " bytes\n";
    for (std::size_t i = 0; i < set.tables.size(); ++i) {
        auto f = TableCheck::Figures(set.tables[i].info);
        char line[200];
        // winEntries is a fraction, so 0.125 prints as 12.50%; the JSON form keeps the fraction.
        // An overlong label is cut at the buffer's size.
        std::snprintf(line, sizeof line, "  %-24s %9lld entries, target %d per entry (%.2f before balancing), wins on %.2f%% of entries\n",
                      TableSource::TableLabel(set, i).c_str(), static_cast<long long>(f.entries), f.target, f.rawReturn,
                      100.0 * f.winEntries);
        io.out << line;
    }
}

}  // namespace

void AddBuildCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("build", "Check JSON table sources and compile them into a prob.sci");
    // Shared with the callback, because the parser fills the options and runs Build after this
    // function has returned.
    auto o = std::make_shared<BuildOptions>();
    cmd->add_option("SOURCES", o->sources, "Table sources (.json); their tables go into the file in this order")
        ->required()
        ->check(CLI::ExistingFile);
    cmd->add_option("-o,--output", o->output, "The prob.sci to write")->required();
    cmd->add_flag("--json", o->json, "Print JSON instead of text");
    cmd->callback([o, io] { Build(*o, io); });
}

}  // namespace coral
