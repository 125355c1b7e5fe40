#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ZL
{
/** What a riff drag asks of the row it is dropped on. */
enum class RiffDragKind
{
    none,
    /** "rs" + riff: a riff selector button; the two riffs swap their content. */
    swap,
    /** "rd" + riff: a riff lane of the library; its notes are copied. */
    copyNotes
};

/** A riff drag read from its description; riff is the trailing integer, which may lie anywhere. */
struct RiffDrag
{
    RiffDragKind kind = RiffDragKind::none;
    int riff = 0;
};

/** Reads "rs" / "rd" descriptions; anything else is RiffDragKind::none. */
RiffDrag parseRiffDrag (const juce::String& description);

/** A gate block drag: the riff and block of the grid it comes from. */
struct GategridDrag
{
    int riff = 0;
    int block = 0;
};

/** True when the description starts with "gategrid:". */
bool isGategridDrag (const juce::String& description);

/** Reads "gategrid:" + riff + ":" + block; each number from its leading digits (0 without any).
    Empty when the text has fewer than two parts or is no gate block drag. */
std::optional<GategridDrag> parseGategridDrag (const juce::String& description);

/** "gategrid:2:5" for riff index 2 and block 5. */
juce::String makeGategridDragDescription (int riff, int block);

/** "rs4" for riff index 4. */
juce::String makeRiffSwapDragDescription (int riff);
} // namespace ZL
