/*
 * Keeps one sink for the whole process and an atomic flag that tells whether it is set, so Enabled
 * never touches the sink.
 */
#include "platform/Console.h"

#include <cstdio>
#include <utility>

namespace coral {

namespace {
// Built on first use, so it is ready even during static initialisation.
Console::Sink& CurrentSink() {
    static Console::Sink sink;
    return sink;
}
}  // namespace

void Console::Write(std::string_view line) {
    if (auto& sink = CurrentSink()) sink(line);
}

Console::Sink Console::SetSink(Sink sink) {
    s_bEnabled.store(static_cast<bool>(sink), std::memory_order_relaxed);
    return std::exchange(CurrentSink(), std::move(sink));
}

Console::Sink Console::Stderr() {
    return [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
}

}  // namespace coral
