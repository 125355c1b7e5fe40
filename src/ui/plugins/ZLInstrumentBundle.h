#pragma once

#include <juce_core/juce_core.h>

/** True when the text names a ".vst3" bundle whose module information declares an instrument. The
    answer for a text is kept for the rest of the run. Message thread only. */
bool isInstrumentBundle (const juce::String& fileOrIdentifier);

/** True when "Contents/moduleinfo.json" below the bundle folder lists a class whose sub-categories
    contain "Instrument" or "Synth" (ignoring case). Missing, oversized, too deeply nested or malformed
    files give false. Safe from any thread. */
bool moduleInfoDeclaresInstrument (const juce::File& bundle);
