#pragma once

#include "generation/ZLGenreParams.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

/** One rhythm groove of a genre. A pattern holds one character per sixteenth
    of a 4-beat bar: "H" accented hit, "h" hit, "O" accented tied hit,
    "o" tied hit, anything else a rest. */
struct ZLGroove
{
    int32_t genre = 0;              // 1 to 13
    std::string_view name;
    std::string_view patternA;      // the groove of even bars
    std::string_view patternB;      // the variant odd bars move towards
};

/** How a genre plays: note-length and articulation weights, and two interval motifs. */
struct ZLGenreProfile
{
    double legato = 0.0;
    double slide = 0.0;
    double ratchet = 0.0;
    double bend = 0.0;
    bool longNotes = false;
    std::vector<int32_t> motifA;    // intervals of even bars
    std::vector<int32_t> motifB;    // intervals of odd bars
};

/** The pitches one generation may use. */
struct ZLAllowedPitches
{
    std::vector<int32_t> pitches;                   // ascending MIDI pitches
    const std::vector<int32_t>* scaleSet = nullptr; // pitch classes of the scale, ascending
    int32_t anchor = 60;                            // the pitch intervals are counted from
};

/** Genres chosen from when a generation names none, by energy. The order matters. */
inline constexpr std::array<int32_t, 5> kLowEnergyGenres { 1, 5, 10, 9, 13 };
inline constexpr std::array<int32_t, 6> kMidEnergyGenres { 2, 3, 7, 8, 11, 12 };
inline constexpr std::array<int32_t, 5> kHighEnergyGenres { 3, 4, 6, 7, 11 };

/** The genre every unknown genre id falls back to. */
inline constexpr int32_t kFallbackGenre = 3;

/** All 52 grooves, four per genre, in genre order. Safe from any thread. */
const std::vector<ZLGroove>& grooveTable();

/** The grooves of one genre in table order; empty for an id no groove has. */
std::vector<const ZLGroove*> groovesOfGenre (int genre);

/** The profile of genres 1 to 13; any other id gives the fallback genre's profile. */
const ZLGenreProfile& genreProfile (int genre);

/** The pitch classes of a built-in scale type 1 to 67; any other id gives the chromatic set. */
const std::vector<int32_t>& scaleSetForType (int scaleType);

/** The pitches and the anchor of one generation; expects clamped parameters. */
ZLAllowedPitches buildAllowedPitches (const ZLGenreParams& params);
