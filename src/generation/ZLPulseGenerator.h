#pragma once

#include "generation/ZLGeneratedRiff.h"
#include "generation/ZLStyleParams.h"

#include <random>
#include <vector>

/** The "Pulse" style: an evenly spread 16-step rhythm, thinned or thickened toward a target fill,
    whose hits walk a fixed cycle of scale degrees. Works in beats and commits in hundredths of a step;
    it seeds its own std::mt19937 from the style's seed. */
class ZLPulseGenerator
{
public:
    /** The generator's working copy of the style parameters. */
    struct Config
    {
        int32_t root = 60;
        int32_t kind = 1;
        int32_t low = 48;
        int32_t high = 84;
        int32_t spanClass = 2;
        double lengthBeats = 8.0;
        double stepBeats = 0.25;
        float energy = 0.55f, density = 0.7f, syncopation = 0.5f, motion = 0.16f, stability = 0.55f,
              chordTones = 0.72f, octaveJumps = 0.45f, dynamics = 0.7f, gate = 0.8f, resolution = 0.78f;
        int32_t baseVelocity = 96, velocitySpread = 12, accentAmount = 14, channel = 1;
        bool firstStepHit = true, resolveEnding = true, allowSlides = true;
        uint32_t seed = 1;
    };

    /** One generated hit before the commit. */
    struct Event
    {
        int32_t pitch = 0;
        double startBeats = 0.0;
        double lengthBeats = 0.0;
        int32_t velocity = 0;
        int32_t channel = 1;
        int32_t code = 0; // 0 "Normal", 1 "Tie", 2 "Slide"
        bool accent = false;
        bool slide = false;
        int32_t step = 0;
        int32_t subIndex = 0;
    };

    /** Generates the style's notes for the parameters, appending them to the riff's list. */
    static void generate (const ZLStyleParams& params, ZLGeneratedRiff& out);

    /** Builds the working configuration from the style parameters. */
    static Config makeConfig (const ZLStyleParams& params);

    /** Orders and clamps the configuration's fields. */
    static void normalizeConfig (Config& config);

    /** Runs the whole rhythm and pitch walk and returns the hits sorted by start. */
    static std::vector<Event> generateEvents (const Config& config);

    /** The 16-step Euclidean pattern of the pulse count, rotated. */
    static std::vector<bool> euclideanPattern (int pulses, int rotation);

    /** The scale kind the generator uses for a scale type. */
    static int32_t kindForScaleType (uint16_t scaleType);

    /** The semitones of a scale kind. */
    static const std::vector<int>& intervalsForKind (int32_t kind);

    /** Every pitch of the window whose class relative to the root belongs to the kind. */
    static std::vector<int> collectKindPitches (int32_t root, int32_t kind, int32_t low, int32_t high);

    /** The pitch of a scale degree and octave, kept inside low..high near the centre. */
    static int32_t degreeToPitch (int32_t root, int32_t kind, int32_t degree, int32_t octave, int32_t low,
                                  int32_t high, int32_t center);
};
