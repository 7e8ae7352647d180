/*
 * Seals text with a checksum line and verifies it through the same CRC and hex formatting, so
 * changing either rejects records already written.
 */
#include "platform/CheckLine.h"

#include <cstdio>

namespace coral {

namespace {
std::string Hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}
}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // The subtraction gives all ones when the low bit is set, else zero, so the polynomial
        // goes in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// A non-empty body must end in a line feed, or CheckedBody refuses the result.
std::string WithCheckLine(std::string body) {
    const std::string check = "check " + Hex8(Crc32(body)) + "\n";
    return body + check;
}

std::optional<std::string_view> CheckedBody(std::string_view text, std::string* why) {
    auto refuse = [why](const char* what) {
        if (why != nullptr) *why = what;
        return std::nullopt;
    };
    const std::size_t at = text.rfind("check ");
    if (at == std::string_view::npos || (at > 0 && text[at - 1] != '\n')) return refuse("it has no check line");
    const std::string_view check = text.substr(at + 6);
    // Nine is eight hex digits plus the line feed.
    if (check.size() != 9 || check.back() != '\n') return refuse("its check line is cut short or runs on");
    const std::string_view body = text.substr(0, at);
    if (Hex8(Crc32(body)) != check.substr(0, 8)) return refuse("its check sum does not match: the file is damaged");
    // This views the caller's `text`, which must outlive it.
    return body;
}

}  // namespace coral
