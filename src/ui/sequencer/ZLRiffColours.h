#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ZL
{
/** The colour of a riff's row (selector bar and number, row icons, active gate blocks): riff 1 in the
    accent colour, riffs 2 to 6 in their palette colours. Out-of-range indices are clamped. */
juce::Colour getRiffRowColour (int riff);

/** The riff's palette colour (riff 1 its own bright cyan): the MIDI meter and the "Drop MIDI" text. */
juce::Colour getRiffPaletteColour (int riff);

/** A copy of a cached interface image with its three greys replaced by one colour (the cache's
    placeholder when it has no drawable under the name). Message thread. */
std::unique_ptr<juce::Drawable> makeRecolouredImage (const juce::String& name, juce::Colour colour);

/** The cached drawable under the name, or the cache's placeholder when there is none; never null. */
juce::Drawable* findCachedImage (const juce::String& name);
} // namespace ZL
