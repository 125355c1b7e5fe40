#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <random>

/** The choices the style dispatcher and the riff's generation share: which of the five styles
    "Hybrid" plays, and the pitch windows each style draws from. */
struct ZLStyleDispatcher
{
    /** The number of concrete styles ("Pulse" to "Bass Hooks"). */
    static constexpr int numStyles = 5;

    /** The style index (0..4) a style id plays: 0..4 stay, anything else is picked with one
        bounded draw over five from the source. */
    static int resolveStyle (int styleId, std::mt19937& random);

    /** The same pick from a seed, as the riff's generation makes it before it builds the parameters. */
    static int resolveStyleFromSeed (int styleId, uint32_t seed);

    /** Row 0..3 of a style's four pitch windows (MIDI notes, both ends inclusive). */
    static juce::Range<int> styleNoteRange (int style, int row);

    /** Draws a style's pitch window: a row, then for every style but "Pulse" a shift of -2..+2;
        clamped to 0..127 and ordered. */
    static juce::Range<int> drawStyleWindow (int style, juce::Random& random);
};
