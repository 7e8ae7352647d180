// The game recall: any bytes are either a recall that reads back the same once written, or refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reels/SpinRecall.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using coral::SpinRecall;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const SpinRecall::Data d = SpinRecall::Parse(text);
        if (d.spins.size() > SpinRecall::MAX_SPINS) __builtin_trap();
        if (!(SpinRecall::Parse(SpinRecall::Write(d)) == d)) __builtin_trap();
    } catch (const coral::RecallError& e) {
        if (std::string_view(e.what()).empty()) __builtin_trap();
    }
    return 0;
}
