#pragma once

#include "generation/ZLGeneratedNote.h"

#include <array>
#include <vector>

/** The generation records of the six riffs' notes, entry i describing note i of the riff.
    Process-wide and unguarded: each riff's list is touched only under that riff's lock. */
struct ZLGeneratedNoteTables
{
    static constexpr int numRiffs = 6;

    /** The list of a riff (index 0..5; larger indices share the last riff's list). */
    static std::vector<ZLGenerationInfo>& forRiff (int riffIndex);
};
