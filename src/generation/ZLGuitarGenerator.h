#pragma once

#include "generation/ZLGeneratedRiff.h"
#include "generation/ZLGuitarPatterns.h"
#include "generation/ZLStyleParams.h"
#include "generation/ZLXorShiftRandom.h"

#include <vector>

/** The "Guitar" style: a one-bar pattern of palm-muted, open and accented steps above a low root pitch,
    a filled variant on every second bar, occasional ratchets and slides. Runs its own xorshift source
    from the style's seed and builds its own pitch list. */
class ZLGuitarGenerator
{
public:
    /** One note before the commit. */
    struct Note
    {
        double startBeats = 0.0;
        double lengthBeats = 0.0;
        int32_t pitch = 0;
        int32_t velocity = 0;
        int32_t step = 0;
        int32_t subIndex = 0;
        uint8_t accent = 0;
        uint8_t sounding = 1;
        int32_t code = 4;
    };

    /** The number of steps in one four-beat bar. */
    static int stepsPerBar (const ZLStyleParams& params);

    /** Generates the riff and appends its sounding notes to the riff's list. */
    static void generate (const ZLStyleParams& params, ZLGeneratedRiff& out);

    /** The cleaned-up notes before the commit (ghost notes included, marked not sounding). */
    static std::vector<Note> generateNotes (const ZLStyleParams& params);

    /** The window's pitches in the scale relative to the root, or the clamped root alone. */
    static std::vector<int> collectGuitarPitches (const ZLStyleParams& params);

    /** A step's velocity; one draw when the spread is above 0. */
    static int32_t guitarStepVelocity (const ZLGuitarPatterns::Step& step, const ZLStyleParams& params,
                                       ZLXorShiftRandom& rng);

    /** Plays barA on even bars and barB on odd bars from the root pitch; a single accented note at 0
        when the bars make no note. */
    static std::vector<Note> renderGuitarBars (const ZLGuitarPatterns::Steps& barA,
                                               const ZLGuitarPatterns::Steps& barB, int32_t root,
                                               const std::vector<int>& pitches, const ZLStyleParams& params,
                                               ZLXorShiftRandom& rng);

    /** One note per start, cut to the next note when monophonic, clamped into the window. */
    static void cleanupGuitarNotes (std::vector<Note>& notes, const ZLStyleParams& params);
};
