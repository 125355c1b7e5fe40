#pragma once

#include "generation/ZLStyleParams.h"

#include <random>
#include <vector>

/** The rhythm and degree material of the "Lead Arps" style and the picks that choose and vary it.
    Every draw is on the caller's std::mt19937, in the order the functions take them. */
class ZLArpRhythms
{
public:
    /** One rhythm event: a start step in the bar, a length in steps and a weight (sets the velocity). */
    struct Event
    {
        int32_t start = 0;
        int32_t length = 1;
        float weight = 0.0f;

        bool operator== (const Event& o) const noexcept
        {
            return start == o.start && length == o.length && weight == o.weight;
        }
    };

    /** The time frame of one generation. */
    struct BarInfo
    {
        int32_t totalSteps = 32;
        int32_t barSteps = 16;
        double stepBeats = 0.25;
        double totalBeats = 8.0;
    };

    using Events = std::vector<Event>;

    /** Keeps the events inside the bar, one per start (the heaviest), each ending by the next start. */
    static Events normalizeArpEvents (Events events, int steps);

    /** Moves every event by shift steps, then normalises. */
    static Events shiftArpEvents (Events events, int shift, int steps);

    /** count entries repeating the list; empty for an empty list. */
    static std::vector<int> cycleFill (const std::vector<int>& list, int count);

    /** The fixed rhythm 'A'..'H' for the bar length, normalised. */
    static Events fixedRhythm (char name, int barSteps);

    /** The weighted pick of a pattern 0..8 (one draw). */
    static int32_t pickArpPattern (const ZLStyleParams& params, std::mt19937& rng);

    /** The rhythm kind 0..9 of a pattern. */
    static int32_t pickArpRhythmKind (int32_t pattern, const ZLStyleParams& params, std::mt19937& rng);

    /** The first bar's rhythm for a pattern. */
    static Events makeArpRhythm (int32_t pattern, const BarInfo& info, const ZLStyleParams& params,
                                 std::mt19937& rng);

    /** The second bar's rhythm answering the first (no draw). */
    static Events makeArpAnswerRhythm (const Events& first, int32_t kind, const BarInfo& info,
                                       const ZLStyleParams& params);

    /** count degrees of the pattern's shape, rotated now and then. */
    static std::vector<int> makeArpShape (int32_t pattern, int count, std::mt19937& rng);

    /** count degrees for the second bar, ending on degree 0 (no draw). */
    static std::vector<int> makeArpAnswerDegrees (const std::vector<int>& degrees, int32_t kind, int count);
};
