// menu.json: any bytes are either the six totals and settings or a refusal with a message; what
// is read writes back as compact JSON that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/Menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using coral::Menu;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Menu::MenuData d = Menu::MenuData::Parse(text);
        if (!(Menu::MenuData::Parse(d.ToJson()) == d)) __builtin_trap();
    } catch (const coral::MenuDataError& e) {
        if (std::string_view(e.what()).empty()) __builtin_trap();
    }
    return 0;
}
