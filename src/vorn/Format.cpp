/*
 * Computes the one-byte check stored with a nested element's header and finds the payload size in
 * a decoded header rest, whichever alternative it holds. The functions keep no state, and
 * ElementLookup's size query forwards to the free function, so both give the same answer for the
 * same rest.
 */
#include "vorn/Format.h"

#include <array>

namespace vorn::SerializationV2Detail
{
namespace
{
// A fixed permutation of 0..255; documents written anywhere carry check bytes made with it.
constexpr std::array<uint8_t, 256> pearsonTable{
    172, 232, 249, 117, 224, 109, 9,   35,  92,  184, 26,  205, 193, 176, 96,  88,  //
    169, 66,  175, 4,   216, 157, 56,  161, 147, 179, 229, 119, 70,  112, 214, 204, //
    125, 209, 245, 159, 90,  100, 196, 116, 78,  12,  27,  235, 104, 111, 226, 54,  //
    114, 79,  18,  247, 42,  243, 123, 197, 11,  87,  228, 75,  236, 199, 187, 0,   //
    36,  190, 218, 14,  165, 153, 3,   238, 158, 64,  29,  208, 5,   178, 185, 13,  //
    202, 93,  6,   181, 77,  52,  49,  200, 101, 210, 221, 99,  230, 174, 137, 34,  //
    2,   58,  25,  194, 140, 138, 145, 82,  233, 220, 186, 155, 22,  72,  60,  65,  //
    30,  222, 24,  51,  95,  180, 97,  19,  213, 133, 152, 59,  84,  76,  68,  241, //
    253, 63,  32,  255, 237, 135, 223, 231, 16,  81,  85,  167, 45,  41,  102, 53,  //
    240, 160, 173, 254, 107, 143, 132, 48,  17,  168, 250, 164, 151, 80,  61,  215, //
    130, 191, 89,  227, 198, 136, 38,  251, 86,  142, 192, 105, 83,  7,   67,  106, //
    108, 20,  57,  189, 10,  122, 244, 21,  154, 203, 212, 139, 127, 120, 177, 225, //
    170, 126, 28,  31,  124, 211, 149, 118, 44,  239, 115, 43,  15,  162, 47,  156, //
    74,  150, 217, 188, 248, 1,   110, 40,  134, 234, 219, 242, 252, 201, 131, 146, //
    73,  69,  91,  121, 62,  33,  144, 163, 113, 246, 206, 166, 195, 148, 23,  207, //
    183, 129, 171, 94,  71,  55,  141, 182, 128, 8,   50,  39,  46,  37,  98,  103, //
};
} // namespace

uint8_t computeCheckByte (uint32_t id, uint8_t type, uint64_t size) noexcept
{
    // The 4 id bytes, 1 type byte and 8 size bytes make 13. Building them by shifts keeps the
    // result the same on hosts of either byte order.
    uint8_t bytes[13];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t> (id >> (8 * i));
    bytes[4] = type;
    for (int i = 0; i < 8; ++i)
        bytes[5 + i] = static_cast<uint8_t> (size >> (8 * i));

    // The start value and the byte order are part of the stored format. Both operands of the XOR
    // are single bytes, so the index stays within 0..255.
    uint8_t hash = 13;
    for (auto b : bytes)
        hash = pearsonTable[static_cast<size_t> (hash ^ b)];
    return hash;
}

uint64_t payloadSizeOf (const HeaderRest& rest) noexcept
{
    if (auto* nested = std::get_if<NestedHeaderRest> (&rest))
        return nested->size;
    if (auto* shortProperty = std::get_if<ShortPropertyHeaderRest> (&rest))
        return shortProperty->length;
    if (auto* longProperty = std::get_if<LongPropertyHeaderRest> (&rest))
        return longProperty->length;
    // The variant's one remaining alternative, so the pointer is not null. A fifth alternative
    // would need its own test above this line.
    return std::get_if<ArrayHeaderRest> (&rest)->length;
}

uint64_t ElementLookup::payloadSize() const noexcept
{
    return payloadSizeOf (rest);
}
} // namespace vorn::SerializationV2Detail
