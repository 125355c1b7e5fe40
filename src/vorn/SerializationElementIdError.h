#pragma once

#include "vorn/SerializationError.h"

namespace vorn
{
/** A key path without any id was given. */
class SerializationElementIdError : public SerializationError
{
public:
    /** Creates the error with its fixed message. */
    SerializationElementIdError()
        : SerializationError ("wrong element id")
    {
    }
};
} // namespace vorn
