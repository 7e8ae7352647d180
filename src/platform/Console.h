#pragma once
// The developer console: a second log channel for lines the operator never sees
// ("joker count : 2", "bingo : 20000"). Silent unless someone attaches a sink, and cheap to
// ask whether anyone listens before a line is formatted.
#include <functional>
#include <string_view>

namespace coral {

class Console {
public:
    using Sink = std::function<void(std::string_view)>;

    static void Write(std::string_view line);
    static bool Enabled();
    // Attaches a sink (nullptr detaches); returns the previous one.
    static Sink SetSink(Sink sink);
    // A sink that writes each line to standard error.
    static Sink Stderr();
};

}  // namespace coral
