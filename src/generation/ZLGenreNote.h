#pragma once

#include "generation/ZLGenreParams.h"

#include <cstdint>
#include <vector>

/** Articulation codes of genre notes; they match the style generators' articulation names. */
enum ZLGenreArticulation : int32_t
{
    genreArticulationNormal = 0,
    genreArticulationTie = 1,
    genreArticulationSlide = 2,
    genreArticulationRatchet = 3,
    genreArticulationGhost = 8
};

/** One note of a genre riff, in beats from the start of the riff. */
struct ZLGenreNote
{
    double start = 0.0;         // a multiple of 1/16 beat in a result
    double length = 0.0;        // a multiple of 1/16 beat, at least 1/16, in a result
    int32_t pitch = 60;
    int32_t velocity = 100;
    int32_t channel = 1;
    int32_t articulation = genreArticulationNormal;
    bool main = true;           // made from a groove hit; false for ghost notes
    bool accent = false;
    int32_t ratchetIndex = 0;   // 1 for the repeat note of a ratchet
    int32_t step = 0;           // sixteenth index from the start of the riff when the note was made
    int32_t bend = 0;           // 0, -100, -50, 50 or 100
    bool slide = false;
    int32_t slideFrom = 60;     // the previous note's pitch when sliding

    bool operator== (const ZLGenreNote& o) const noexcept
    {
        return start == o.start && length == o.length && pitch == o.pitch && velocity == o.velocity
               && channel == o.channel && articulation == o.articulation && main == o.main
               && accent == o.accent && ratchetIndex == o.ratchetIndex && step == o.step && bend == o.bend
               && slide == o.slide && slideFrom == o.slideFrom;
    }
    bool operator!= (const ZLGenreNote& o) const noexcept { return ! (*this == o); }
};

/** A genre note while the generator works on it; the result drops the extra fields. */
struct ZLGenreWorkingNote : ZLGenreNote
{
    bool tie = false;           // made from a tied hit
    bool longNotes = false;     // the genre holds its notes long
    double weight = 0.5;        // the genre's legato weight; 0.5 for ghost notes
};

/** What generateGenreRiff returns. */
struct ZLGenreResult
{
    ZLGenreParams params;       // the clamped parameters
    double lengthBeats = 0.0;   // equal to params.lengthBeats
    uint32_t seed = 0;
    std::vector<ZLGenreNote> notes; // by start, then ratchetIndex
};
