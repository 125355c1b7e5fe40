#pragma once

#include "vorn/SerializationError.h"

namespace vorn
{
/** An element has another type than the operation needs, or a value has a size its reader refuses. */
class SerializationElementTypeError : public SerializationError
{
public:
    /** The text for a stored element of the wrong type. */
    static constexpr const char* elementTypeMessage = "element type error";
    /** The text for a value whose stored size its reader does not accept. */
    static constexpr const char* wrongPropertySizeMessage = "wrong property size";
    /** The text for a compressed-length read asked to read an uncompressed length. */
    static constexpr const char* compressedAsUncompressedMessage = "reading compressed as uncompressed";

    /** Creates the error with one of the three messages above. */
    explicit SerializationElementTypeError (const char* message = elementTypeMessage)
        : SerializationError (message)
    {
    }
};
} // namespace vorn
