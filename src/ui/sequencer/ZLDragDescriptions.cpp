/*
 * Builds and reads the short texts that name what is being dragged, so that riff drags and gate
 * block drags can be told apart by their prefix. A maker and its parser must keep the same format.
 */
#include "ui/sequencer/ZLDragDescriptions.h"

#include <cstdlib>

namespace
{
const juce::String gategridPrefix ("gategrid:");
} // namespace

namespace ZL
{
RiffDrag parseRiffDrag (const juce::String& description)
{
    RiffDrag drag;
    if (description.startsWith ("rs"))
        drag.kind = RiffDragKind::swap;
    else if (description.startsWith ("rd"))
        drag.kind = RiffDragKind::copyNotes;
    else
        return drag;

    // "rs12" gives 12; without digits at the end the riff is 0.
    drag.riff = description.getTrailingIntValue();
    return drag;
}

bool isGategridDrag (const juce::String& description)
{
    return description.startsWith (gategridPrefix);
}

std::optional<GategridDrag> parseGategridDrag (const juce::String& description)
{
    if (!isGategridDrag (description))
        return std::nullopt;

    // "gategrid:2:5" leaves "2:5" and so the parts "2" and "5"; further parts are ignored, while
    // "gategrid:2" has one part and gives an empty result.
    const auto parts =
        juce::StringArray::fromTokens (description.fromFirstOccurrenceOf (gategridPrefix, false, false), ":", "");
    if (parts.size() < 2)
        return std::nullopt;

    // Leading digits only, as atoi reads them; the indices are checked by whoever uses them.
    return GategridDrag{std::atoi (parts[0].toRawUTF8()), std::atoi (parts[1].toRawUTF8())};
}

juce::String makeGategridDragDescription (int riff, int block)
{
    return gategridPrefix + juce::String (riff) + ":" + juce::String (block);
}

juce::String makeRiffSwapDragDescription (int riff)
{
    return "rs" + juce::String (riff);
}
} // namespace ZL
