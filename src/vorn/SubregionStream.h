#pragma once

#include <juce_core/juce_core.h>

namespace vorn::SerializationV2Detail
{
/** A window of another input stream, seen as a stream of its own. It positions its source before
    every read, so several windows over one source (an array and the fields inside it) can be used
    alternately; none can read past its own bytes. */
class SubregionStream : public juce::InputStream
{
public:
    /** A window of `length` bytes starting at `start` in the source, which it does not own. */
    SubregionStream (juce::InputStream& source, juce::int64 start, juce::int64 length);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override;

    /** Takes any position; a position at or past the end makes reads return nothing. Negative
        positions are taken as 0 so no read can reach before the window. */
    bool setPosition (juce::int64 newPosition) override;

    void skipNextBytes (juce::int64 count) override;

private:
    juce::InputStream& source;
    juce::int64 start;
    juce::int64 length;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (SubregionStream)
};
} // namespace vorn::SerializationV2Detail
