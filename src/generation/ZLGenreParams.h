#pragma once

#include <cstdint>
#include <vector>

/** The genre engine's main input. generateGenreRiff clamps a copy of it first
    (see clampGenreParams), so any values may be passed in. */
struct ZLGenreParams
{
    int32_t root = 60;          // its pitch class is the scale root
    int32_t scaleType = 1;      // ids outside 1 to 67 act as the chromatic scale
    int32_t lowNote = 0;
    int32_t highNote = 127;
    double lengthBeats = 8.0;   // riff length, four beats to a bar
    double gridBeats = 0.25;    // note grid: 1, 0.5, 0.25 or 0.125 after clamping
    float energy = 0.5f;
    float density = 0.5f;
    float variation = 0.5f;
    float syncopation = 0.5f;
    float accentAmount = 0.5f;
    float gate = 0.5f;
    int32_t velocity = 100;
    int32_t velocitySpread = 0;
    int32_t channel = 1;
    bool mono = false;          // trim a length to the gap before the next note
    bool slides = false;
    bool bends = false;
    bool ghostNotes = false;
    bool ratchets = false;
    uint32_t seed = 0;
};

/** A stretch of the riff in which the line is thinned and kept low. It counts
    only when start and length are finite and length is above 0. */
struct ZLGenreZone
{
    double start = 0.0;         // beats from the start of the riff
    double length = 0.0;        // beats
    int32_t ceiling = 127;      // a pitch, clamped into 0 to 127 where used
};

/** The genre engine's second input: how the genre and groove are chosen and
    how strongly the musical rules apply. The floats are clamped into 0 to 1. */
struct ZLGenreOptions
{
    int32_t genre = 0;              // 0: chosen by energy; ids outside 1 to 13 fall back to techno
    float responseAmount = 0.82f;   // how far odd bars move towards pattern B
    float octaveAmount = 0.7f;      // how readily octave jumps survive
    float anchorAmount = 0.84f;     // how strongly beats 0 and 2 return to root or fifth
    int32_t grooveIndex = -1;       // taken modulo the genre's groove count; negative: random
    bool pickups = true;
    float zoneStrength = 0.0f;      // 0 switches the zone rules off
    std::vector<ZLGenreZone> zones;
};
