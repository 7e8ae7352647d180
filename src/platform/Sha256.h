#pragma once
// SHA-256, for the one secret the game keeps: the operator's menu code is stored as a salted
// hash, never as the code.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace coral {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace coral
