/*
 * Builds inputs for the melodic style generators and runs them without a riff or a dispatcher. A
 * test makes parameters with styleParams, passes them to runStyle, and can turn the result into
 * text with describe to compare it or print it. The seed in the parameters is the source of
 * randomness, so the root and range given to runStyle should match those used for the parameters.
 */
#pragma once

#include "engine/ZLScaleDefinition.h"
#include "generation/ZLGeneratedRiff.h"
#include "generation/ZLGuitarGenerator.h"
#include "generation/ZLHookGenerator.h"
#include "generation/ZLLeadArpsGenerator.h"
#include "generation/ZLPulseGenerator.h"
#include "generation/ZLStyleParams.h"

#include <random>
#include <string>
#include <vector>

namespace kestro::test
{
/** The in-scale pitches of a built-in scale over a window, as the riff's scale lists them. */
inline std::vector<int> scalePitches (int root, uint16_t type, int low, int high)
{
    std::vector<int> pitches;
    // Scale types count from 1, so type 4 reads entry 3. Type 0 would wrap to a huge index and
    // must not be passed.
    const auto& degrees = kBuiltInScales[(size_t) type - 1].degrees;
    // The window is cut to the MIDI range 0 to 127. The double remainder keeps the degree positive
    // below the root: pitch 28 with root 36 gives -8, then 4.
    for (int p = std::max (low, 0); p <= std::min (high, 127); ++p)
        if (degrees.count ((uint8_t) (((p - root) % 12 + 12) % 12)) != 0)
            pitches.push_back (p);
    return pitches;
}

/** Style parameters for a riff with the default 32-step range. */
inline ZLStyleParams styleParams (const char* style, int root, uint16_t type, int low, int high,
                                  uint32_t seed, uint8_t rangeFirst = 0, uint8_t rangeLast = 31)
{
    ZLStyleFrame frame;
    frame.scaleRoot = root;
    frame.scaleType = type;
    frame.windowLow = low;
    frame.windowHigh = high;
    frame.rangeFirst = rangeFirst;
    frame.rangeLast = rangeLast;
    auto params = makeStyleParamsForFrame (frame, style);
    params.seed = seed;
    return params;
}

/** Runs one of the four melodic styles the way the dispatcher hands them their inputs. */
inline ZLGeneratedRiff runStyle (const ZLStyleParams& params, int root, uint8_t rangeFirst = 0,
                                 uint8_t rangeLast = 31)
{
    ZLGeneratedRiff riff;
    std::mt19937 rng (params.seed);
    const auto pitches = scalePitches (root, params.scaleType, params.pitchLow, params.pitchHigh);
    // Both ends belong to the range, so 0 to 31 gives 32. A full 0 to 255 would wrap to 0 in eight
    // bits.
    const auto rangeLength = (uint8_t) (rangeLast - rangeFirst + 1);

    switch (getStyleId (params.styleName))
    {
        case zlStylePulse:
            ZLPulseGenerator::generate (params, riff);
            break;
        case zlStyleHook:
            ZLHookGenerator::generate (params, rng, pitches, rangeFirst, rangeLength, riff);
            break;
        case zlStyleGuitar:
            ZLGuitarGenerator::generate (params, riff);
            break;
        case zlStyleLeadArps:
            ZLLeadArpsGenerator::generate (params, rng, pitches, riff);
            break;
        // Any other style leaves the riff empty.
        default:
            break;
    }
    return riff;
}

/** One line per note: start/length/pitch velocity accent sub step articulation. */
inline std::string describe (const ZLGeneratedRiff& riff)
{
    std::string s;
    for (const auto& n : riff.getNotes())
    {
        // A zero sub index and a missing accent are left out, so a plain note reads like "0/100/60
        // v100 @0" followed by its articulation.
        s += std::to_string (n.note.start) + "/" + std::to_string (n.note.length) + "/" +
             std::to_string (n.note.pitch) + " v" + std::to_string (n.info.velocity) +
             (n.info.accent ? " A" : "") +
             (n.info.subIndex != 0 ? " s" + std::to_string (n.info.subIndex) : "") + " @" +
             std::to_string (n.info.step) + " " + n.info.articulation + "\n";
    }
    return s;
}
} // namespace kestro::test
