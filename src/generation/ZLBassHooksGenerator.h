#pragma once

#include "generation/ZLGeneratedRiff.h"
#include "generation/ZLGenreParams.h"
#include "generation/ZLStyleParams.h"

#include <cstdint>
#include <vector>

/** The "Bass Hooks" style: the genre engine writes a groove in beats, and this places its notes
    into the riff's playing range, each pitch moved to the nearest pitch of the scale list.
    All chance lies inside the genre engine, which follows from the seed alone. */
struct ZLBassHooksGenerator
{
    /** The engine's parameters for a style record; a custom scale (id 68 and above) or 0 becomes
        the chromatic scale 1, since the engine knows only the built-in scales. */
    static ZLGenreParams makeGenreParams (const ZLStyleParams& params);

    /** The options this style asks for: genre and groove picked by the engine, no zones. */
    static ZLGenreOptions makeGenreOptions();

    /** Commits the engine's notes that start inside the range [rangeStart, rangeStart + rangeLength)
        in steps, cut at the range end and the grid end. pitches is ascending; empty keeps the
        engine's pitches. Ghost notes are not placed. */
    static void generate (const ZLStyleParams& params, const std::vector<int>& pitches, uint8_t rangeStart,
                          uint8_t rangeLength, ZLGeneratedRiff& out);
};
