#pragma once

#include "generation/ZLStyleParams.h"
#include "generation/ZLXorShiftRandom.h"

#include <vector>

/** The step templates of the "Guitar" style and the transforms that make its two bar patterns:
    simplification, accent steps, and fills with bar endings. Draws are on the Guitar source. */
class ZLGuitarPatterns
{
public:
    /** One step of a bar pattern. */
    struct Step
    {
        int32_t start = 0;    // step within the bar, 0..15
        int32_t length = 1;   // in steps
        int32_t interval = 0; // semitones above the root pitch
        int32_t code = 4;     // articulation code
        uint8_t accent = 0;
        uint8_t optional = 0; // simplification may drop it
        uint8_t fillable = 0; // fills may change it
        uint8_t slide = 0;

        bool operator== (const Step& o) const noexcept
        {
            return start == o.start && length == o.length && interval == o.interval && code == o.code &&
                   accent == o.accent && optional == o.optional && fillable == o.fillable && slide == o.slide;
        }
    };

    using Steps = std::vector<Step>;

    /** Templates 0..4 by index, template 5 for any other index. */
    static Steps makeGuitarTemplate (int index);

    /** Simplifies a template for low energy and drops optional steps by chance. */
    static Steps simplifyGuitarSteps (Steps steps, const ZLStyleParams& params, ZLXorShiftRandom& rng);

    /** Adds the accent steps of high energy, one step per start. */
    static void addGuitarAccentSteps (Steps& steps, const ZLStyleParams& params, ZLXorShiftRandom& rng);

    /** The filled variant with its bar ending, one step per start. */
    static Steps makeGuitarFillSteps (const Steps& steps, const ZLStyleParams& params, ZLXorShiftRandom& rng);
};
