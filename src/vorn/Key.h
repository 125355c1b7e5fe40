#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace vorn
{
/** A path of element ids from the current element down to a value: the last id names the value,
    the ones before it the nested elements on the way. Built as constants by the callers. */
class Key
{
public:
    /** The most ids a key holds. */
    static constexpr size_t maxIds = 16;

    /** An empty key; every operation that takes a key refuses it. */
    constexpr Key() = default;

    /** A key of the given ids, outermost first. */
    constexpr Key (std::initializer_list<uint32_t> idList)
    {
        if (idList.size() > maxIds)
            throw std::length_error ("vorn::Key holds at most 16 ids");

        for (auto id : idList)
            ids[count++] = id;
    }

    /** Number of ids. */
    constexpr size_t size() const noexcept { return count; }

    /** True when the key holds no id. */
    constexpr bool empty() const noexcept { return count == 0; }

    /** The id at a level, 0 being the outermost. */
    constexpr uint32_t operator[] (size_t level) const noexcept { return ids[level]; }

    /** The id that names the value itself. */
    constexpr uint32_t last() const noexcept { return count == 0 ? 0 : ids[count - 1u]; }

private:
    std::array<uint32_t, maxIds> ids{};
    uint8_t count = 0;
};
} // namespace vorn
