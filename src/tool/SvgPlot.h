#pragma once
// Charts as SVG text, for people who would rather look than read: the cumulative payout of
// a schedule against its target and its window cuts, and a distribution of wins.
#include <cstdint>
#include <string>
#include <vector>

#include "prob/ProbManage.h"

namespace coral {

struct PlotBar {
    std::string label;
    double value = 0;
};

class SvgPlot {
public:
    static constexpr int WIDTH = 900;
    static constexpr int HEIGHT = 420;

    // One panel each; Page stacks panels into one picture.
    static std::string SchedulePanel(const std::vector<ProbManage::Allot>& schedule, const ProbManage::ProbInfo& table,
                                     const std::string& title);
    static std::string BarsPanel(const std::vector<PlotBar>& bars, const std::string& title, const std::string& unit);
    static std::string Page(const std::vector<std::string>& panels);
    // A built schedule on one page: its cumulative payout and its wins by size.
    static std::string SchedulePage(const std::vector<ProbManage::Allot>& schedule, const ProbManage::ProbInfo& table,
                                    const std::string& title);
    // The chosen table's current schedule of `engine`, written to `path` (for `schedule --plot`).
    static void WriteSchedule(const std::string& path, const ProbManage& engine, const std::string& title);

    // Writes the picture whole or not at all; throws ToolError naming the file.
    static void Write(const std::string& path, const std::string& svg);

    static std::string Escape(const std::string& text);
};

}  // namespace coral
