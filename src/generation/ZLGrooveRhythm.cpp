/*
 * Builds the rhythm of one bar as a list of hits sorted by position. A pattern string is read onto
 * the grid, two hit lists can be blended, and a list is then thinned or filled, shifted and
 * perhaps given a pickup. The steps share one rule: no two hits lie on the same position within
 * the tolerance, so a hit is added or moved only after a check for one already there. Random
 * choices use the caller's state word, which makes the number and order of draws part of the
 * result.
 */
#include "generation/ZLGrooveRhythm.h"

#include "generation/ZLGenreRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isTaken (const std::vector<ZLGrooveHit>& hits, double pos) noexcept
{
    return std::any_of (hits.begin(), hits.end(), [pos] (const ZLGrooveHit& h)
                        { return std::abs (h.pos - pos) < kGenrePositionTolerance; });
}

ZLGrooveHit* findHit (std::vector<ZLGrooveHit>& hits, double pos) noexcept
{
    for (auto& h : hits)
        if (std::abs (h.pos - pos) < kGenrePositionTolerance)
            return &h;
    return nullptr;
}

void sortByPosition (std::vector<ZLGrooveHit>& hits)
{
    std::stable_sort (hits.begin(), hits.end(),
                      [] (const ZLGrooveHit& a, const ZLGrooveHit& b) { return a.pos < b.pos; });
}

// Adding the tolerance before the remainder lets a position a hair below a beat wrap to nearly 0
// instead of reading as nearly 1.
bool isOnBeat (double pos) noexcept
{
    return std::fmod (pos + kGenrePositionTolerance, 1.0) < 2.0 * kGenrePositionTolerance;
}

// On a 0.125 grid this accepts 0.25 up to 0.875 within the beat but not 0.125.
bool isOffBeatForFill (double pos) noexcept
{
    const double inBeat = std::fmod (pos + kGenrePositionTolerance, 1.0);
    return inBeat > 0.2 && inBeat < 0.95;
}

// NaN fails both comparisons and gives 0.
double clampUnit (float v) noexcept
{
    return v > 1.0f ? 1.0 : (v > 0.0f ? double (v) : 0.0);
}
} // namespace

bool isOnBarHalf (double pos) noexcept
{
    // Distance to the nearest multiple of two beats; a position a hair below beat 2 counts too.
    const double inHalf = std::fmod (std::abs (pos), 2.0);
    return inHalf <= kGenrePositionTolerance || 2.0 - inHalf <= kGenrePositionTolerance;
}

std::vector<ZLGrooveHit> parseGroovePattern (std::string_view pattern, double gridBeats)
{
    std::vector<ZLGrooveHit> hits;
    const bool gridUsable = gridBeats > 0.0 && std::isfinite (gridBeats);
    const size_t count = std::min<size_t> (pattern.size(), 16);

    for (size_t i = 0; i < count; ++i)
    {
        const char c = pattern[i];
        if (c != 'h' && c != 'H' && c != 'O' && c != 'o')
            continue;

        double pos = double (i) * 0.25;
        if (gridUsable)
        {
            // On a 0.5 grid, character 3 at 0.75 rounds to beat 1. Character 15 at 3.75 would
            // round to 4, which belongs to the next bar, so it is held at 3.5.
            pos = std::round (pos / gridBeats) * gridBeats;
            pos = std::min (pos, 4.0 - gridBeats);
        }
        pos = std::max (pos, 0.0);

        const bool accent = c == 'H' || c == 'O';
        const bool tie = c == 'O' || c == 'o';

        if (auto* existing = findHit (hits, pos))
        {
            // Merged hits keep an accent or tie from either character, and the step of the earlier
            // one.
            existing->accent = existing->accent || accent;
            existing->tie = existing->tie || tie;
        }
        else
        {
            hits.push_back ({ pos, int32_t (i), accent, tie });
        }
    }

    sortByPosition (hits);
    return hits;
}

std::vector<ZLGrooveHit> morphGroove (const std::vector<ZLGrooveHit>& a, const std::vector<ZLGrooveHit>& b,
                                      float amount, uint64_t& state)
{
    const double p = clampUnit (amount);
    auto result = a;

    for (size_t k = 0; k < result.size();)
    {
        // A draw is spent only on hits that b lacks. At amount 1 they all go and the whole of b
        // comes in; at 0 a non-empty a stays as it was.
        if (! isTaken (b, result[k].pos) && splitMixChance (state, p))
            result.erase (result.begin() + std::ptrdiff_t (k));
        else
            ++k;
    }

    for (const auto& h : b)
    {
        // Drawn for each hit of b before any test, so this loop advances the state by the size of
        // b whatever the outcome.
        const double r = splitMixUnit (state);
        if (! (p > r))
            continue;

        if (auto* existing = findHit (result, h.pos))
        {
            existing->accent = h.accent;
            existing->tie = h.tie;
            existing->step = h.step;
        }
        else
        {
            result.push_back (h);
        }
    }

    // Removals can empty the list while no hit of b is taken over, so a whole pattern steps in.
    if (result.empty())
        result = b.empty() ? a : b;

    sortByPosition (result);
    return result;
}

void fitGrooveDensity (std::vector<ZLGrooveHit>& hits, int32_t bar, bool oddBar, const ZLGenreParams& params,
                       const ZLGenreOptions& options, uint64_t& state)
{
    const double grid = params.gridBeats;
    const double energy = params.energy;
    const double density = params.density;
    const double syncopation = params.syncopation;

    // An empty bar would give a target computed from zero hits, so it first gets one accented hit:
    // on beat 0, or half a beat in for odd bars.
    if (hits.empty())
        hits.push_back ({ oddBar ? 0.5 : 0.0, oddBar ? 2 : 0, true, false });

    const auto maxHits = std::max<long> (long (std::floor (4.0 / grid)), 1);
    // Eight hits at density 0.5 and energy 0.5 give 8 * 0.9 = 7.2, so 7 remain. The upper limit is
    // the number of grid positions, 16 on a 0.25 grid.
    const long target = std::clamp<long> (
        std::lround (double (hits.size()) * (density * 0.72 + 0.45 + energy * 0.18)), 1, maxHits);

    // Thin: the weakest hit goes first; the first hit of the bar always stays.
    while (long (hits.size()) > target && hits.size() >= 2)
    {
        size_t weakest = 1;
        double weakestScore = 0.0;
        for (size_t i = 1; i < hits.size(); ++i)
        {
            const auto& h = hits[i];
            // With clamped syncopation an accented hit scores at least 5 and an unaccented one
            // less than 3.35, so accents go only when no unaccented hit is left behind the first.
            // The random part settles close scores.
            const double score = (h.accent ? 4.0 : 0.0) + 1.0 + (isOnBeat (h.pos) ? 1.5 : syncopation * 1.25)
                                 + (h.tie ? 0.5 : 0.0) + splitMixUnit (state) * 0.35;
            if (i == 1 || score < weakestScore)
            {
                weakest = i;
                weakestScore = score;
            }
        }
        hits.erase (hits.begin() + std::ptrdiff_t (weakest));
    }

    // Fill from the free grid positions, off-beat ones preferred when the groove is syncopated.
    while (long (hits.size()) < target)
    {
        std::vector<double> candidates;
        // The limit just under 4 keeps the next bar's first beat out despite rounding.
        for (int k = 0; double (k) * grid < 3.999999999; ++k)
            if (! isTaken (hits, double (k) * grid))
                candidates.push_back (double (k) * grid);

        if (candidates.empty())
            break;

        // This pick is made even if an off-beat one replaces it; skipping it would shift the later
        // draws.
        auto idx = size_t (splitMixPick (state, candidates.size()));

        if (params.syncopation > 0.55f)
        {
            std::vector<size_t> offBeat;
            for (size_t i = 0; i < candidates.size(); ++i)
                if (isOffBeatForFill (candidates[i]))
                    offBeat.push_back (i);
            if (! offBeat.empty())
                idx = offBeat[size_t (splitMixPick (state, offBeat.size()))];
        }

        const double c = candidates[idx];
        hits.push_back ({ c, int32_t (std::lround (c * 4.0)), isOnBarHalf (c), false });
    }

    // Shift: from the third bar on, hits other than the first may move by one grid.
    if (bar >= 2 && hits.size() > 1)
    {
        // Energy and variation of 0.5 give 0.3125 and one try; both at 1 give 1 and three tries,
        // each of which passes.
        const double s = (energy * 0.75 + 0.25) * params.variation;
        const int tries = int (std::floor (2.0 * s)) + 1;
        const double ps = std::clamp (s, 0.0, 1.0);

        for (int t = 0; t < tries; ++t)
        {
            if (! splitMixChance (state, ps))
                continue;

            // Index 0 is left out. Filled hits still sit at the back of the list here, so the
            // front entry is the one that was earliest before filling.
            const auto j = size_t (1 + splitMixPick (state, hits.size() - 1));
            const double dir = splitMixUnit (state) < 0.5 ? grid : -grid;
            const double np = std::round ((hits[j].pos + dir) / grid) * grid;

            // A move out of the bar or onto another hit is dropped, and the try is used up.
            if (np >= 0.0 && np < 4.0 && ! isTaken (hits, np))
            {
                hits[j].pos = np;
                hits[j].step = int32_t (std::lround (np * 4.0));
            }
        }
    }

    // Pickup: an unaccented hit an eighth of a beat before a hit.
    if (options.pickups && grid >= 0.249999999 && params.energy > 0.72f && params.density > 0.55f)
    {
        // Energy 0.8 gives a chance of about 0.065, and energy 1 about 0.195.
        const float pickupChance = (params.energy - 0.7f) * 0.65f;
        if (splitMixChance (state, double (pickupChance)))
        {
            std::vector<ZLGrooveHit> candidates;
            for (const auto& h : hits)
            {
                // A hit on beat 0 has no room for a pickup within the bar. The pickup keeps the
                // step of the hit it leads into.
                const double c = h.pos - 0.125;
                if (c >= 0.0 && ! isTaken (hits, c))
                    candidates.push_back ({ c, h.step, false, false });
            }
            if (! candidates.empty())
                hits.push_back (candidates[size_t (splitMixPick (state, candidates.size()))]);
        }
    }

    // Fills and pickups were appended and shifts may have crossed neighbours, so the order is
    // restored only here.
    sortByPosition (hits);
}
