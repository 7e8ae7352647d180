// The table designer's JSON sources: any text is either a set of tables or refused with a
// message; nothing else may escape the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tool/TableSource.h"
#include "tool/ToolError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        coral::TableSource::ParseJson(text, "fuzz.json");
    } catch (const coral::ToolError& e) {
        if (std::string_view(e.what()).empty()) __builtin_trap();
    }
    return 0;
}
