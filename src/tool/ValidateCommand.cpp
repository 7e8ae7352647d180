// coral-prob validate: the checks of `build`, on a compiled prob.sci or on a source.
#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "tool/ProbTool.h"
#include "tool/TableCheck.h"
#include "tool/TableSource.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

struct ValidateOptions {
    std::string file;
    bool json = false;
};

// Gathers every finding first, prints the report, and throws last, so the output is complete even
// when the command fails.
void Validate(const ValidateOptions& o, ToolStreams io) {
    // The size test keeps size() - 5 from wrapping round on a short name. The match is
    // case-sensitive: "a.json" is a source, "A.JSON" is not.
    const bool source = o.file.size() >= 5 && o.file.compare(o.file.size() - 5, 5, ".json") == 0;
    std::vector<SetProblem> problems;
    TableSet set;
    // If ReadAny throws, set keeps its defaults, so the report still prints, with zero tables and
    // no note.
    try {
        set = TableSource::ReadAny(o.file);
        problems = TableCheck::CheckSet(set, o.file, !source);
    } catch (const ToolError& e) {
        // A file we cannot even read is one problem, reported like the others.
        problems.push_back({-1, 0, "", e.what()});
    }
    // A note is not a problem: trailing bytes alone leave the file valid and the command
    // successful.
    std::string note;
    if (!source && set.trailingBytes > 0)
        note = o.file + ": " + std::to_string(set.trailingBytes) + " bytes after the last table are not read";

    if (o.json) {
        nlohmann::ordered_json j;
        j["file"] = o.file;
        j["valid"] = problems.empty();
        j["tables"] = set.tables.size();
        j["problems"] = nlohmann::ordered_json::array();
        for (const auto& p : problems)
            j["problems"].push_back({{"table", p.table}, {"offset", p.offset}, {"field", p.field}, {"message", p.line}});
        j["notes"] = note.empty() ? nlohmann::ordered_json::array() : nlohmann::ordered_json::array({note});
        // With the replace handler, a file name that is not valid UTF-8 gets replacement
        // characters; the default handler would make dump throw.
        io.out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    } else {
        for (const auto& p : problems) io.out << p.line << "\n";
        if (!note.empty()) io.out << "note: " << note << "\n";
        if (problems.empty())
            io.out << o.file << ": " << set.tables.size() << (set.tables.size() == 1 ? " table" : " tables") << ", all valid\n";
    }
    // The exit code is ToolError's default, 1.
    if (!problems.empty())
        throw ToolError(o.file + ": " + std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems"));
}

}  // namespace

void AddValidateCommand(CLI::App& app, ToolStreams io) {
    auto* cmd = app.add_subcommand("validate", "Check every table of a prob.sci (or a .json source) against the engine's limits");
    // The callback runs after this function has returned, so the options are shared with it; a
    // local struct would leave the parser writing to a dead object.
    auto o = std::make_shared<ValidateOptions>();
    cmd->add_option("FILE", o->file, "A compiled prob.sci, or a .json source")->required();
    cmd->add_flag("--json", o->json, "Print JSON instead of text");
    cmd->callback([o, io] { Validate(*o, io); });
}

}  // namespace coral
