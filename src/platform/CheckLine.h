#pragma once
// The last line of a record the game keeps: "check " and the CRC-32 (the one of zip and PNG) of
// every byte before it, in hex. Every single-bit error and every burst up to 32 bits shows, so
// a damaged record is refused rather than trusted.
#include <cstdint>
#include <limits>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace coral {

std::uint32_t Crc32(std::string_view bytes);
// `body` followed by its check line.
std::string WithCheckLine(std::string body);
// The body of a text that ends in its own check line; nothing, and *why says what is wrong,
// for any other text.
std::optional<std::string_view> CheckedBody(std::string_view text, std::string* why);

// Money stops at the ends of its range rather than wrapping round.
inline std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace coral
