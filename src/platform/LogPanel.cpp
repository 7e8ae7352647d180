#include <atomic>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/LogPanel.h"

namespace coral {

namespace {

struct Panel {
    std::string text;       // UTF-8
    std::size_t units = 0;  // its length in UTF-16 code units, the unit the panel is cut in
    // The game writes from one thread, but the table tool runs engines on several; a stray
    // line from one of them must not tear the text.
    std::mutex lock;
};

Panel& GetPanel() {
    static Panel panel;
    return panel;
}

std::size_t Utf16Units(std::string_view s) {
    std::size_t units = 0;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0U) != 0x80U) units += (c >= 0xF0U) ? 2 : 1;  // four-byte forms are surrogate pairs
    }
    return units;
}

// Byte length of the longest prefix of `s` holding at most `limit` UTF-16 units; never splits
// a character, so a surrogate pair at the cut is dropped whole.
std::size_t PrefixBytes(std::string_view s, std::size_t limit) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80U ? 1 : c < 0xE0U ? 2 : c < 0xF0U ? 3 : 4;
        std::size_t w = len == 4 ? 2 : 1;
        if (units + w > limit) break;
        units += w;
        i += len;
    }
    return i;
}

void Prepend(std::string line) {
    Panel& panel = GetPanel();
    std::lock_guard guard(panel.lock);
    panel.units += Utf16Units(line) + 1;
    line += '\n';
    line += panel.text;
    panel.text = std::move(line);
    if (panel.units > LogPanel::LOG_LIMIT) {
        std::size_t bytes = PrefixBytes(panel.text, LogPanel::LOG_KEEP);
        panel.text.resize(bytes);
        panel.units = Utf16Units(panel.text);
    }
}

}  // namespace

void LogPanel::Log(std::string_view log) {
    if (!IsLogging()) return;
    WallTime t = Clock::Current().Now();
    std::string line;
    line.reserve(log.size() + 12);
    line.append(1, '[').append(std::to_string(t.hour)).append(1, ':').append(std::to_string(t.minute));
    line.append(1, ':').append(std::to_string(t.second)).append("] ").append(log);
    Console::Write(line);
    Prepend(std::move(line));
}

void LogPanel::LogProb(std::string_view log) {
    if (!IsLogging()) return;
    Prepend(std::string(log));
}

const std::string& LogPanel::Text() { return GetPanel().text; }

void LogPanel::Clear() {
    Panel& panel = GetPanel();
    std::lock_guard guard(panel.lock);
    panel.text.clear();
    panel.units = 0;
}

}  // namespace coral
