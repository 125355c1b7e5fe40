#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** The input record of every style generator: the riff's tonal and time frame, the style's controls
    and the seed of the generator's random source. */
struct ZLStyleParams
{
    /** Makes the record with the defaults every style starts from. */
    ZLStyleParams() = default;

    juce::String styleName;
    int32_t rootNote = 60;
    uint16_t scaleType = 4;
    int32_t pitchLow = 48;
    int32_t pitchHigh = 84;
    double lengthBeats = 8.0;
    double stepBeats = 0.25;
    float energy = 0.55f;
    float density = 0.7f;
    float variation = 0.2f;
    float syncopation = 0.5f;
    float motion = 0.16f;
    float stability = 0.55f;
    float chordTones = 0.72f;
    float octaveJumps = 0.45f;
    float dynamics = 0.7f;
    float gate = 0.8f;
    float resolution = 0.78f;
    int32_t baseVelocity = 96;
    int32_t velocitySpread = 12;
    int32_t accentAmount = 14;
    int32_t channel = 1;
    bool monophonic = true;
    bool firstStepHit = true;
    bool resolveEnding = true;
    bool allowSlides = true;
    bool extraVariation = true;
    bool allowGhosts = false;
    bool allowRatchets = true;
    uint32_t seed = 1;
};

/** Style indices as the dispatcher numbers them. */
enum ZLStyleIndex
{
    zlStylePulse = 0,
    zlStyleHook = 1,
    zlStyleGuitar = 2,
    zlStyleLeadArps = 3,
    zlStyleBassHooks = 4,
    zlStyleHybrid = 5
};

/** Maps a style name (any letter case) to its style index; unknown names and "Hybrid" give 5. */
int getStyleId (const juce::String& name);

/** The display name of a style index ("Hybrid" for anything outside 0..4). */
juce::String getStyleName (int styleId);

/** What a riff contributes to its style parameters. */
struct ZLStyleFrame
{
    int scaleRoot = 0; // 0..11
    uint16_t scaleType = 4;
    int windowLow = 48; // the randomiser's pitch window
    int windowHigh = 84;
    uint8_t rangeFirst = 0; // the playing step range, inclusive
    uint8_t rangeLast = 31;
};

/** Builds the style parameters of a style name over a riff's frame; the seed stays 1. */
ZLStyleParams makeStyleParamsForFrame (const ZLStyleFrame& frame, const juce::String& styleName);
