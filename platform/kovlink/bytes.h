// Little-endian words in the byte buffers of the device interface.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

namespace kovlink::sim {

inline void storeWord(void* buffer, int index, std::uint32_t value)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer) + 4 * index;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t loadWord(const void* buffer, int index = 0)
{
    const auto* bytes = static_cast<const std::uint8_t*>(buffer) + 4 * index;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

inline std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A text in a buffer of `size` bytes: its bytes, then zero bytes; a text of
// `size` bytes or more fills the whole buffer without a zero byte.
inline void storeText(void* buffer, int size, const std::string& text)
{
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    std::memcpy(buffer, text.data(), std::min(text.size(), static_cast<std::size_t>(size)));
}

// The bytes of a buffer up to its first zero byte, all of them without one.
inline std::string loadText(const void* buffer, int size)
{
    const auto* bytes = static_cast<const char*>(buffer);
    const void* zero = std::memchr(bytes, 0, static_cast<std::size_t>(size));
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes)
                                    : static_cast<std::size_t>(size);
    return std::string(bytes, length);
}

} // namespace kovlink::sim
