#include "platform/Console.h"

#include <cstdio>
#include <utility>

namespace coral {

namespace {
Console::Sink& CurrentSink() {
    static Console::Sink sink;
    return sink;
}
}  // namespace

void Console::Write(std::string_view line) {
    if (auto& sink = CurrentSink()) sink(line);
}

bool Console::Enabled() { return static_cast<bool>(CurrentSink()); }

Console::Sink Console::SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

Console::Sink Console::Stderr() {
    return [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
}

}  // namespace coral
