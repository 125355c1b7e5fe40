#pragma once

#include "generation/ZLGenreParams.h"
#include "generation/ZLGrooveTables.h"

#include <array>
#include <cstdint>
#include <vector>

/** Intervals a varied hit may take, indexed by a three-bit draw. */
inline constexpr std::array<int32_t, 8> kGenreIntervalPool { 0, 2, 3, 5, 7, 10, 12, 19 };

/** Picks the interval above (or below) the anchor for one hit, from the genre's motifs, the
    previous bars' intervals and the interval pool. first: the first hit of its bar; half: on
    beat 0 or 2 of the bar; last: the last hit of the riff. Expects clamped parameters and options. */
int32_t chooseGenreInterval (bool oddBar, bool first, bool half, bool last, uint64_t hitIndex, int32_t bar,
                             const std::vector<int32_t>& lastEven, const std::vector<int32_t>& lastOdd,
                             const ZLGenreProfile& profile, const ZLGenreParams& params,
                             const ZLGenreOptions& options, uint64_t& state);

/** Fits an interval to the scale's own third, seventh and second, and snaps anchor + interval
    to the nearest allowed pitch; on a tie the higher pitch wins when preferHigher is set. */
int32_t intervalToPitch (int32_t interval, bool preferHigher, const ZLAllowedPitches& allowed,
                         const ZLGenreParams& params);
