#pragma once

#include <stdexcept>
#include <string>

namespace vorn
{
/** Base of every error the serialization library raises; callers that load outside data catch this. */
class SerializationError : public std::runtime_error
{
public:
    /** Creates the error with its fixed message. */
    explicit SerializationError (const std::string& message)
        : std::runtime_error (message)
    {
    }
};
} // namespace vorn
