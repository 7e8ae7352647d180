#pragma once
// The log panel's text: every part of the game writes its decisions here, newest line first,
// bounded, and copied to the developer console. It lives below everything that logs, so the
// probability engine can write before any scene exists; the shell shows it.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace coral {

class LogPanel {
public:
    // "[h:m:s] message" on top of the panel, and the same line to the developer console.
    static void Log(std::string_view log);
    // The message alone on top of the panel; nothing to the console.
    static void LogProb(std::string_view log);

    // Cheap test before formatting a line that nobody will read: inline, because the engine
    // asks it several times in every spin.
    static bool IsLogging() { return s_bLogging.load(std::memory_order_relaxed); }
    // Tools and simulations that walk millions of spins switch the panel off.
    static void SetLogging(bool on) { s_bLogging.store(on, std::memory_order_relaxed); }

    static const std::string& Text();
    static void Clear();

    static constexpr std::size_t LOG_LIMIT = 5000;  // UTF-16 code units
    static constexpr std::size_t LOG_KEEP = 1000;

private:
    static inline std::atomic<bool> s_bLogging{true};
};

}  // namespace coral
