#pragma once

#include <cstdint>
#include <string_view>

namespace vorn
{
/** 32-bit FNV-1a over the bytes of a name; element, parameter and command ids
    are this hash of their names, evaluated at compile time. */
constexpr uint32_t fnv1a (std::string_view name) noexcept
{
    uint32_t hash = 0x811C9DC5u;
    for (char c : name)
    {
        hash ^= static_cast<uint8_t> (c);
        hash *= 0x01000193u;
    }
    return hash;
}
} // namespace vorn
