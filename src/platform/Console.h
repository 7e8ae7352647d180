#pragma once
// The developer console: a second log channel for lines the operator never sees
// ("joker count : 2", "bingo : 20000"). Silent unless someone attaches a sink, and cheap to
// ask whether anyone listens before a line is formatted.
#include <atomic>
#include <functional>
#include <string_view>

namespace coral {

class Console {
public:
    using Sink = std::function<void(std::string_view)>;

    static void Write(std::string_view line);
    // Inline: the engine asks it in the middle of every win it pays.
    static bool Enabled() { return s_bEnabled.load(std::memory_order_relaxed); }
    // Attaches a sink (nullptr detaches); returns the previous one.
    static Sink SetSink(Sink sink);
    // A sink that writes each line to standard error.
    static Sink Stderr();

private:
    static inline std::atomic<bool> s_bEnabled{false};  // a sink is attached
};

}  // namespace coral
