#pragma once
// The host process: its memory use for the developer line, and ending it at once.
#include <cstddef>

namespace coral {

class Host {
public:
    // Bytes the allocator has handed out and not taken back.
    static std::size_t AllocatedBytes();
    // Ends the process now, without unwinding or saving: the game's saves are already on disk.
    [[noreturn]] static void KillProcess(int code = 0);
};

}  // namespace coral
