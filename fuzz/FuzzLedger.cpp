// The machine's record: any bytes are either a record that reads back the same once written,
// or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reels/Ledger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using coral::Ledger;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Ledger::State s = Ledger::Parse(text);
        if (s.listRecall.size() > Ledger::MAX_RECALL) __builtin_trap();
        if (!(Ledger::Parse(Ledger::Write(s)) == s)) __builtin_trap();
    } catch (const coral::LedgerError& e) {
        if (std::string_view(e.what()).empty()) __builtin_trap();
    }
    return 0;
}
