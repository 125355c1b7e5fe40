#pragma once

#include "vorn/SerializationError.h"

namespace vorn
{
/** A nested element or array that must be there is missing. */
class SerializationElementNotFoundError : public SerializationError
{
public:
    /** Creates the error with its fixed message. */
    SerializationElementNotFoundError()
        : SerializationError ("element not found")
    {
    }
};
} // namespace vorn
