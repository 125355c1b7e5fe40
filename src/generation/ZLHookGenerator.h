#pragma once

#include "generation/ZLGeneratedRiff.h"
#include "generation/ZLStyleParams.h"

#include <random>
#include <vector>

/** The "Hook" style: a call motif over the first 16 steps of the playing range and an answer motif over
    the next 16, each motif note naming a scale role that becomes a pitch near a fixed point of the window.
    Draws from the caller's std::mt19937 and works directly in hundredths of a step. */
class ZLHookGenerator
{
public:
    /** One note of a motif. */
    struct MotifNote
    {
        int32_t step = 0;
        int32_t length = 1;
        int32_t velocityOffset = 0;
        bool anchor = false;
        bool lead = false;
        int32_t role = 0;
    };

    /** One event before the commit, in hundredths of a step. */
    struct Event
    {
        int32_t start = 0;
        int32_t length = 0;
        int32_t pitch = 0;
        int32_t velocity = 0;
        bool lead = false;
        int32_t subIndex = 0;
        int32_t step = 0;
        const char* articulation = nullptr;
    };

    /** Indices into the degree list that the motif roles use. */
    struct DegreeIndices
    {
        int32_t root = 0, second = 0, third = 0, fifth = 0, seventh = 0;
    };

    /** Generates the hook over the playing range and appends its notes to the riff's list. */
    static void generate (const ZLStyleParams& params, std::mt19937& rng, const std::vector<int>& pitches,
                          uint8_t rangeStart, uint8_t stepCount, ZLGeneratedRiff& out);

    /** The events of the hook before the commit, sorted by start and cut at the next start. */
    static std::vector<Event> generateEvents (const ZLStyleParams& params, std::mt19937& rng,
                                              const std::vector<int>& pitches, uint8_t rangeStart,
                                              uint8_t stepCount);

    /** The call motif (false) or the answer motif (true). */
    static const std::vector<MotifNote>& hookMotif (bool answer);

    /** The distinct pitch classes of the pitches relative to the root, ascending. */
    static std::vector<int> collectScaleDegrees (const std::vector<int>& pitches, int32_t rootNote);

    /** The role indices found in a degree list. */
    static DegreeIndices findDegreeIndices (const std::vector<int>& degrees);

    /** The pitch of a degree index and octave shift, placed near 62 % of the window. */
    static int32_t pitchForDegree (const ZLStyleParams& params, const std::vector<int>& pitches,
                                   const std::vector<int>& degrees, int32_t degreeIndex, int32_t octaveShift);
};
