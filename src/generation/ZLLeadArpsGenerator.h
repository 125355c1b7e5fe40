#pragma once

#include "generation/ZLArpRhythms.h"
#include "generation/ZLGeneratedRiff.h"
#include "generation/ZLStyleParams.h"

#include <random>
#include <vector>

/** The "Lead Arps" style: a two-bar arpeggiated phrase whose second bar answers the first, with octave
    jumps, two-part ratchets and slides. Draws from the caller's std::mt19937 and works in beats. */
class ZLLeadArpsGenerator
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
        const char* articulation = nullptr;
    };

    /** The time frame the parameters give: 32 steps of a quarter beat by default, two bars. */
    static ZLArpRhythms::BarInfo barInfoFor (const ZLStyleParams& params);

    /** Generates the phrase and appends its notes to the riff's list. */
    static void generate (const ZLStyleParams& params, std::mt19937& rng, const std::vector<int>& pitches,
                          ZLGeneratedRiff& out);

    /** The merged notes before the commit. */
    static std::vector<Note> generateNotes (const ZLStyleParams& params, std::mt19937& rng,
                                            const std::vector<int>& pitches);
};
