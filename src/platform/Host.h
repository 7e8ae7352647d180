#pragma once
// The host process: its memory use for the developer line, and ending it at once.
#include <cstddef>
#include <functional>

namespace coral {

class Host {
public:
    // Bytes the allocator has handed out and not taken back.
    static std::size_t AllocatedBytes();
    // Ends the process now, without unwinding or saving: the game's saves are already on disk.
    // What the program has still to say (a run's summary) is said first.
    [[noreturn]] static void KillProcess(int code = 0);
    static void SetLastWords(std::function<void()> words);
};

}  // namespace coral
