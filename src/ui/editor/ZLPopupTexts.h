#pragma once

#include "engine/ZLPopupType.h"

#include <juce_core/juce_core.h>

namespace ZL
{
/** "Error" below the MIDI-import choice, "MIDI Import" for it, "Warning" above it. */
juce::String popupTitle (ZLPopupType type);

/** The message a box of this type shows, with the sender's text put in where the type takes one;
    empty for the unused values. */
juce::String popupMessage (ZLPopupType type, const juce::String& text);
} // namespace ZL
