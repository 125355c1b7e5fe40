#pragma once

#include "vorn/SerializationError.h"

namespace vorn
{
/** The bytes are not a well-formed document: bad tag, bad root header, or a size that runs past
    the bytes that are there. */
class SerializationFormatError : public SerializationError
{
public:
    /** Creates the error with its fixed message. */
    SerializationFormatError()
        : SerializationError ("wrong format structure")
    {
    }
};
} // namespace vorn
