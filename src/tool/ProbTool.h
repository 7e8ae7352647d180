#pragma once
// coral-prob, the table designer's tool. Each command is a function that adds itself to the
// command line; the program's main() only runs RunProbTool.
#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace coral {

struct ToolStreams {
    std::ostream& out;
    std::ostream& err;
};

// Runs the tool on `args` (without the program name); returns the process exit code.
int RunProbTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The commands, one source file each. Each registers its subcommand and sets *run to the
// action that the parsed options call.
void AddStripsCommand(CLI::App& app, ToolStreams io);
void AddInspectCommand(CLI::App& app, ToolStreams io);
void AddScheduleCommand(CLI::App& app, ToolStreams io);
void AddBuildCommand(CLI::App& app, ToolStreams io);
void AddValidateCommand(CLI::App& app, ToolStreams io);
void AddDiffCommand(CLI::App& app, ToolStreams io);
void AddSimulateCommand(CLI::App& app, ToolStreams io);
void AddTuneCommand(CLI::App& app, ToolStreams io);
void AddComposeCommand(CLI::App& app, ToolStreams io);

}  // namespace coral
