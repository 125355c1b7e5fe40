#pragma once

#include "generation/ZLGenreNote.h"
#include "generation/ZLGenreParams.h"

#include <cstdint>

/** The longest riff the genre engine writes, in beats; longer requests are cut to it. */
inline constexpr double kGenreMaxLengthBeats = 4096.0;

/** Writes a one-voice riff from a genre's groove: a pure function of its inputs, so equal
    inputs give equal notes. Notes come sorted by start, then ratchet index. Safe from any thread. */
ZLGenreResult generateGenreRiff (const ZLGenreParams& params, const ZLGenreOptions& options);

/** The same engine under the name the style generators use. */
inline ZLGenreResult generateGenreGroove (const ZLGenreParams& params, const ZLGenreOptions& options)
{
    return generateGenreRiff (params, options);
}

/** Brings every field into its working range in place and returns a copy. */
ZLGenreParams clampGenreParams (ZLGenreParams& params);

/** The requested genre when there is one (not null, not 0); otherwise one drawn from the energy's list. */
int32_t pickGenre (const int32_t* requestedGenre, const ZLGenreParams& params, uint64_t& state);
