/*
 * Decodes consecutive integers by moving a cursor four bytes per read, and throws once fewer than
 * four remain.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace coral {

class ShortFileError : public std::runtime_error {
public:
    explicit ShortFileError(std::size_t offset)
        : std::runtime_error("file ends at byte " + std::to_string(offset)), m_nOffset(offset) {}
    std::size_t Offset() const { return m_nOffset; }

private:
    std::size_t m_nOffset;
};

// Signed 32-bit little-endian integers from a block of bytes.
class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    std::int32_t ReadInt32() {
        // Checked before the cursor moves, so a failed read leaves it in place: with 6 bytes, the
        // second read throws with offset 4.
        if (Remaining() < 4) throw ShortFileError(m_nPos);
        // Widening to unsigned first keeps the top byte's shift out of a sign bit; FE FF FF FF
        // becomes -2.
        std::uint32_t v = std::uint32_t{m_Bytes[m_nPos]} | (std::uint32_t{m_Bytes[m_nPos + 1]} << 8U) |
                          (std::uint32_t{m_Bytes[m_nPos + 2]} << 16U) | (std::uint32_t{m_Bytes[m_nPos + 3]} << 24U);
        m_nPos += 4;
        return static_cast<std::int32_t>(v);
    }

    std::size_t Position() const { return m_nPos; }
    std::size_t Remaining() const { return m_Bytes.size() - m_nPos; }

private:
    // Not owned: the bytes must outlive the reader.
    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_nPos = 0;
};

}  // namespace coral
