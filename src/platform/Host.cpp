#include "platform/Host.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // from the sanitizer runtime
#elif defined(__GLIBC__) || defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif

namespace coral {

std::size_t Host::AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own books; malloc's would read near zero.
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#elif defined(__EMSCRIPTEN__)
    // What the WebAssembly heap holds in use (the heap itself only grows).
    const struct mallinfo info = mallinfo();
    return static_cast<std::size_t>(info.uordblks);
#else
    return 0;
#endif
}

namespace {
std::function<void()>& LastWords() {
    static std::function<void()> words;
    return words;
}
}  // namespace

void Host::SetLastWords(std::function<void()> words) { LastWords() = std::move(words); }

void Host::KillProcess(int code) {
    if (auto words = std::move(LastWords())) words();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace coral
