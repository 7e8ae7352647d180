#pragma once
#include <stdexcept>
#include <string>

namespace coral {

// A failure the tool reports in one line and an exit code: 1 for a bad input file or an
// invalid table, 2 for a wrong command line.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& what, int exitCode = 1) : std::runtime_error(what), m_nExit(exitCode) {}
    int ExitCode() const { return m_nExit; }

private:
    int m_nExit;
};

}  // namespace coral
