#pragma once

#include "generation/ZLGenreParams.h"

#include <cstdint>
#include <string_view>
#include <vector>

/** One hit of a bar's rhythm. */
struct ZLGrooveHit
{
    double pos = 0.0;       // beats within the bar, 0 to below 4
    int32_t step = 0;       // the sixteenth the hit came from
    bool accent = false;
    bool tie = false;
};

/** Two positions closer than this are the same position. */
inline constexpr double kGenrePositionTolerance = 1e-9;

/** True when a position within a bar lies on beat 0 or beat 2, within the position tolerance. */
bool isOnBarHalf (double pos) noexcept;

/** Reads the first 16 characters of a pattern into hits on the grid, sorted by position.
    Hits that land on the same grid position merge. */
std::vector<ZLGrooveHit> parseGroovePattern (std::string_view pattern, double gridBeats);

/** Moves the hits of a towards those of b with probability amount per hit; sorted by position. */
std::vector<ZLGrooveHit> morphGroove (const std::vector<ZLGrooveHit>& a, const std::vector<ZLGrooveHit>& b,
                                      float amount, uint64_t& state);

/** Thins or fills a bar to the hit count its density asks for, shifts hits from the third
    bar on and may add a pickup. Expects clamped parameters; leaves the list sorted by position. */
void fitGrooveDensity (std::vector<ZLGrooveHit>& hits, int32_t bar, bool oddBar, const ZLGenreParams& params,
                       const ZLGenreOptions& options, uint64_t& state);
