#include "tool/ProbTool.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "shell/Main.h"
#include "tool/ToolError.h"

namespace coral {

int RunProbTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"coral-prob: compile, check and measure Coral Reels probability tables", "coral-prob"};
    app.require_subcommand(1);
    app.set_version_flag("--version", CORAL_VERSION);
    ToolStreams io{out, err};
    AddStripsCommand(app, io);
    AddInspectCommand(app, io);
    AddScheduleCommand(app, io);
    AddBuildCommand(app, io);
    AddValidateCommand(app, io);
    AddDiffCommand(app, io);
    AddSimulateCommand(app, io);
    AddTuneCommand(app, io);
    AddComposeCommand(app, io);

    // The log panel has no reader here, and the schedule walks are long.
    Main::SetLogging(false);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Help and version are ParseErrors too; exit() prints the right help for a subcommand.
        int code = app.exit(e, out, err);
        if (code != 0) err << "Run 'coral-prob --help' for the commands, or 'coral-prob COMMAND --help'.\n";
        return code == 0 ? 0 : 2;
    } catch (const ToolError& e) {
        err << "coral-prob: " << e.what() << "\n";
        return e.ExitCode();
    } catch (const std::exception& e) {
        err << "coral-prob: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace coral
