/*
 * Builds SVG pictures by string concatenation and writes them to disk. WriteSchedule copies the
 * engine's schedule entries, SchedulePage turns them into a cumulative chart and a histogram, Page
 * stacks the two and Write stores the result. Panels are drawn in their own coordinates, WIDTH by
 * HEIGHT with the origin at the top left, and only Page moves them into place. There is no shared
 * state, so the drawing functions depend on their arguments alone.
 */
#include "tool/SvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/Files.h"
#include "tool/TableCheck.h"
#include "tool/ToolError.h"

namespace coral {

namespace {

// Margins around the plot area, in SVG units. With a 900 by 420 panel they leave 790 by 330 for
// the data; the left one holds the value labels, the bottom one the axis labels.
constexpr double kLeft = 90;
constexpr double kRight = 20;
constexpr double kTop = 40;
constexpr double kBottom = 50;

// One decimal is finer than a line is wide and keeps long polylines short.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// 12345678 -> "12.3M": axis labels must stay short.
std::string Short(double v) {
    char buf[32];
    // The magnitude picks the unit, so a negative value gets the same suffix as its positive twin
    // and keeps its sign.
    const double a = std::fabs(v);
    if (a >= 1e9)
        std::snprintf(buf, sizeof buf, "%.3gG", v / 1e9);
    else if (a >= 1e6)
        std::snprintf(buf, sizeof buf, "%.3gM", v / 1e6);
    else if (a >= 1e3)
        std::snprintf(buf, sizeof buf, "%.3gk", v / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

// Types from 100 up carry their whole payout in nPoint; below that nPoint is the pay of one hit
// and nAllot multiplies it. The product is widened to 64 bits before multiplying.
std::int64_t EntryValue(const ProbManage::Allot& a) {
    if (a.nType >= 100) return a.nPoint;
    return std::int64_t{a.nPoint} * a.nAllot;
}

// The white background comes first because SVG paints in document order and would otherwise cover
// what the panel adds later.
std::string Frame(const std::string& title) {
    std::string s;
    s += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(SvgPlot::WIDTH) + "\" height=\"" + std::to_string(SvgPlot::HEIGHT) +
         "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + Num(kLeft) + "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" + SvgPlot::Escape(title) + "</text>\n";
    return s;
}

}  // namespace

// Works character by character on the input, so the ampersands it inserts are not escaped again.
// Text from outside must pass through here before it goes into the markup.
std::string SvgPlot::Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string SvgPlot::SchedulePanel(const std::vector<ProbManage::Allot>& schedule, const ProbManage::ProbInfo& table,
                                   const std::string& title) {
    const double w = WIDTH - kLeft - kRight;
    const double h = HEIGHT - kTop - kBottom;
    const auto n = static_cast<std::int64_t>(schedule.size());
    std::string s = Frame(title);
    // Returning here keeps the later divisions by n away from zero.
    if (n == 0) return s + "<text x=\"" + Num(kLeft) + "\" y=\"80\">empty schedule</text>\n";

    // cumulative[i] is what was paid before entry i, hence one element more than there are
    // entries. Payouts 0, 5000, 200 give 0, 0, 5000, 5200.
    std::vector<std::int64_t> cumulative(static_cast<std::size_t>(n) + 1, 0);
    for (std::int64_t i = 0; i < n; ++i)
        cumulative[static_cast<std::size_t>(i) + 1] = cumulative[static_cast<std::size_t>(i)] + EntryValue(schedule[static_cast<std::size_t>(i)]);
    // m_nForceProb is points per entry: 95 over 20000 entries makes a target of 1900000.
    const double target = static_cast<double>(table.m_nForceProb) * static_cast<double>(n);
    // The floor of 1.0 keeps Y from dividing by zero when nothing is paid and the target is 0. The
    // factor leaves five percent of headroom above the highest line.
    const double top = std::max({static_cast<double>(cumulative.back()), target, 1.0}) * 1.05;
    auto X = [&](double i) { return kLeft + w * i / static_cast<double>(n); };
    // SVG's y axis grows downwards, so values are subtracted: 0 lands at 370 and top at 40.
    auto Y = [&](double v) { return kTop + h - h * v / top; };

    // Axes and grid.
    s += "<g stroke=\"#cccccc\" stroke-width=\"1\">\n";
    for (int k = 0; k <= 4; ++k) {
        const double v = top * k / 4.0;
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(Y(v)) + "\" x2=\"" + Num(kLeft + w) + "\" y2=\"" + Num(Y(v)) + "\"/>\n";
    }
    s += "</g>\n<g font-size=\"11\" fill=\"#333333\">\n";
    for (int k = 0; k <= 4; ++k) {
        const double v = top * k / 4.0;
        s += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(Y(v) + 4) + "\" text-anchor=\"end\">" + Short(v) + "</text>\n";
        const double i = static_cast<double>(n) * k / 4.0;
        s += "<text x=\"" + Num(X(i)) + "\" y=\"" + Num(kTop + h + 16) + "\" text-anchor=\"middle\">" + Short(i) + "</text>\n";
    }
    s += "<text x=\"" + Num(kLeft + w / 2) + "\" y=\"" + Num(HEIGHT - 12.0) + "\" text-anchor=\"middle\">schedule entry</text>\n";
    s += "<text x=\"16\" y=\"" + Num(kTop + h / 2) + "\" transform=\"rotate(-90 16 " + Num(kTop + h / 2) +
         ")\" text-anchor=\"middle\">points paid so far</text>\n</g>\n";

    // Window cuts: within each window the big wins alone must reach the cut; the dashed step
    // shows where the window's payout had to get to.
    const std::int64_t window = std::int64_t{table.m_nForceMoney} * 100;
    const std::int32_t cut = TableCheck::WindowCut(table);
    // Beyond 400 windows, less than about two units of width would be left for one, and the dashes
    // would run together.
    if (window > 0 && n / window <= 400) {
        s += "<g stroke=\"#d08000\" stroke-width=\"1.2\" stroke-dasharray=\"5,4\" fill=\"none\">\n";
        // The last window is clipped to n when the schedule doesn't divide evenly.
        for (std::int64_t k = 0; k * window < n; ++k) {
            const std::int64_t a = k * window;
            const std::int64_t b = std::min(n, a + window);
            const double base = static_cast<double>(cumulative[static_cast<std::size_t>(a)]);
            // The dashed line climbs from what was paid before the window to that sum plus the
            // cut, then drops to the axis to mark the window's end.
            s += "<polyline points=\"" + Num(X(static_cast<double>(a))) + "," + Num(Y(base)) + " " + Num(X(static_cast<double>(b))) + "," +
                 Num(Y(base + cut)) + " " + Num(X(static_cast<double>(b))) + "," + Num(Y(0)) + "\"/>\n";
        }
        s += "</g>\n";
    }
    // Target line.
    s += "<line x1=\"" + Num(X(0)) + "\" y1=\"" + Num(Y(0)) + "\" x2=\"" + Num(X(static_cast<double>(n))) + "\" y2=\"" + Num(Y(target)) +
         "\" stroke=\"#2060c0\" stroke-width=\"1.5\"/>\n";
    // Cumulative payout, at most about one point per pixel.
    const std::int64_t step = std::max<std::int64_t>(1, n / 1600);
    s += "<polyline fill=\"none\" stroke=\"#c02030\" stroke-width=\"1.5\" points=\"";
    // With 200000 entries the step is 125, which gives 1601 points. The step may jump over n, so
    // the final total is added separately below to make the line end at the right place.
    for (std::int64_t i = 0; i <= n; i += step) s += Num(X(static_cast<double>(i))) + "," + Num(Y(static_cast<double>(cumulative[static_cast<std::size_t>(i)]))) + " ";
    s += Num(X(static_cast<double>(n))) + "," + Num(Y(static_cast<double>(cumulative.back()))) + "\"/>\n";
    // Surprise wins.
    s += "<g fill=\"#d08000\">\n";
    // At most 500 dots are drawn, counted from the start of the schedule; surprise wins after that
    // stay unmarked.
    int marks = 0;
    for (std::int64_t i = 0; i < n && marks < 500; ++i)
        if (schedule[static_cast<std::size_t>(i)].nSurp == 1) {
            // The index i + 1 puts the dot at the total that already includes this win.
            s += "<circle cx=\"" + Num(X(static_cast<double>(i))) + "\" cy=\"" + Num(Y(static_cast<double>(cumulative[static_cast<std::size_t>(i) + 1]))) +
                 "\" r=\"3\"/>\n";
            ++marks;
        }
    s += "</g>\n";
    // Legend.
    const double ly = kTop + 8;
    s += "<g font-size=\"12\">\n";
    s += "<line x1=\"" + Num(kLeft + 10) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(kLeft + 34) + "\" y2=\"" + Num(ly) +
         "\" stroke=\"#c02030\" stroke-width=\"2\"/><text x=\"" + Num(kLeft + 40) + "\" y=\"" + Num(ly + 4) + "\">paid (" +
         Short(static_cast<double>(cumulative.back()) / static_cast<double>(n)) + " per entry)</text>\n";
    s += "<line x1=\"" + Num(kLeft + 10) + "\" y1=\"" + Num(ly + 18) + "\" x2=\"" + Num(kLeft + 34) + "\" y2=\"" + Num(ly + 18) +
         "\" stroke=\"#2060c0\" stroke-width=\"2\"/><text x=\"" + Num(kLeft + 40) + "\" y=\"" + Num(ly + 22) + "\">target (" +
         std::to_string(table.m_nForceProb) + " per entry)</text>\n";
    s += "<line x1=\"" + Num(kLeft + 10) + "\" y1=\"" + Num(ly + 36) + "\" x2=\"" + Num(kLeft + 34) + "\" y2=\"" + Num(ly + 36) +
         "\" stroke=\"#d08000\" stroke-width=\"2\" stroke-dasharray=\"5,4\"/><text x=\"" + Num(kLeft + 40) + "\" y=\"" +
         Num(ly + 40) + "\">window cut (" + Short(cut) + " per " + Short(static_cast<double>(window)) + " entries), dots: surprise wins</text>\n";
    s += "</g>\n";
    return s;
}

std::string SvgPlot::BarsPanel(const std::vector<PlotBar>& bars, const std::string& title, const std::string& unit) {
    const double w = WIDTH - kLeft - kRight;
    const double h = HEIGHT - kTop - kBottom;
    std::string s = Frame(title);
    if (bars.empty()) return s;
    double top = 0;
    for (const auto& b : bars) top = std::max(top, b.value);
    // Wins span orders of magnitude: a logarithmic scale shows the rare ones at all.
    const double logTop = std::log10(std::max(top, 1.0)) + 0.3;
    // Adding 1 to the logarithm gives a count of 1 a visible bar; values of 0.1 or less get none.
    // With a top of 1000, logTop is 3.3, so 1000 is drawn 330 * 4 / 4.3 = 307 high and 1 is drawn
    // 77 high.
    auto H = [&](double v) { return v <= 0 ? 0.0 : h * std::max(0.0, std::log10(v) + 1.0) / (logTop + 1.0); };
    const double slot = w / static_cast<double>(bars.size());
    s += "<g font-size=\"11\" fill=\"#333333\">\n";
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double x = kLeft + slot * static_cast<double>(i);
        const double bh = H(bars[i].value);
        // A bar fills the middle 70 percent of its slot, leaving 15 percent free on either side.
        s += "<rect x=\"" + Num(x + slot * 0.15) + "\" y=\"" + Num(kTop + h - bh) + "\" width=\"" + Num(slot * 0.7) + "\" height=\"" +
             Num(bh) + "\" fill=\"#2a8a8a\"/>\n";
        s += "<text x=\"" + Num(x + slot / 2) + "\" y=\"" + Num(kTop + h - bh - 4) + "\" text-anchor=\"middle\">" + Short(bars[i].value) +
             "</text>\n";
        s += "<text x=\"" + Num(x + slot / 2) + "\" y=\"" + Num(kTop + h + 16) + "\" text-anchor=\"middle\">" + Escape(bars[i].label) +
             "</text>\n";
    }
    s += "<text x=\"" + Num(kLeft + w / 2) + "\" y=\"" + Num(HEIGHT - 12.0) + "\" text-anchor=\"middle\">" + Escape(unit) + "</text>\n";
    s += "</g>\n<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop + h) + "\" x2=\"" + Num(kLeft + w) + "\" y2=\"" + Num(kTop + h) +
         "\" stroke=\"#333333\"/>\n";
    return s;
}

std::string SvgPlot::Page(const std::vector<std::string>& panels) {
    const auto height = HEIGHT * static_cast<int>(panels.size());
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(WIDTH) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(WIDTH) +
                    " " + std::to_string(height) + "\" font-family=\"sans-serif\">\n";
    for (std::size_t i = 0; i < panels.size(); ++i)
        s += "<g transform=\"translate(0," + std::to_string(HEIGHT * static_cast<int>(i)) + ")\">\n" + panels[i] + "</g>\n";
    return s + "</svg>\n";
}

std::string SvgPlot::SchedulePage(const std::vector<ProbManage::Allot>& schedule, const ProbManage::ProbInfo& table,
                                  const std::string& title) {
    // Entries by what they pay, in stakes of 100 points (one entry's stake).
    static constexpr double kEdges[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 5000};
    std::vector<PlotBar> bars;
    // Bar 0 is for entries that pay nothing. The eleven edges then give twelve ranges, so range i
    // sits at bars[i + 1].
    bars.push_back({"0", 0});
    char label[32];
    for (std::size_t i = 0; i <= std::size(kEdges); ++i) {
        if (i == 0)
            std::snprintf(label, sizeof label, "(0,%g)", kEdges[0]);
        else if (i < std::size(kEdges))
            std::snprintf(label, sizeof label, "[%g,%g)", kEdges[i - 1], kEdges[i]);
        else
            std::snprintf(label, sizeof label, "[%g,inf)", kEdges[i - 1]);
        bars.push_back({label, 0});
    }
    for (const auto& e : schedule) {
        const double stakes = static_cast<double>(EntryValue(e)) / 100.0;
        if (stakes <= 0) {
            bars[0].value += 1;
            continue;
        }
        // Counts the edges at or below the win. An entry paying 250 points is 2.5 stakes, passes
        // the edges 1 and 2, stops at i = 2 and is counted in bars[3], labelled [2,5).
        std::size_t i = 0;
        while (i < std::size(kEdges) && stakes >= kEdges[i]) ++i;
        bars[i + 1].value += 1;
    }
    return Page({SchedulePanel(schedule, table, title + ": payout of the schedule"),
                 BarsPanel(bars, title + ": entries by what they pay", "win of the entry in stakes of 100 points (entries, logarithmic)")});
}

void SvgPlot::WriteSchedule(const std::string& path, const ProbManage& engine, const std::string& title) {
    const ProbManage::ProbInfo* table = engine.ChosenTable();
    // ChosenTable gives null when there is no table; the target and cuts couldn't be drawn without
    // one.
    if (table == nullptr) throw ToolError("no table to plot");
    std::vector<ProbManage::Allot> schedule;
    schedule.reserve(static_cast<std::size_t>(engine.ScheduleLength()));
    for (int i = 0; i < engine.ScheduleLength(); ++i) schedule.push_back(engine.Entry(i));
    Write(path, SchedulePage(schedule, *table, title));
}

void SvgPlot::Write(const std::string& path, const std::string& svg) {
    std::filesystem::path out(path);
    // A bare file name has an empty parent path, which stands for the current directory.
    std::filesystem::path folder = out.parent_path().empty() ? std::filesystem::path(".") : out.parent_path();
    try {
        DataFolder(folder).WriteText(out.filename().string(), svg);
    } catch (const FileError& e) {
        // Callers need to handle only ToolError, and the message names the full path as the user
        // gave it.
        throw ToolError("cannot write " + path + ": " + e.what());
    }
}

}  // namespace coral
