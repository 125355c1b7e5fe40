/*
 * Decides how far each hit lies from the anchor and turns that distance into a playable pitch.
 * chooseGenreInterval starts from a motif entry and lets later rules overwrite it, so a rule
 * further down wins over one above. intervalToPitch then adapts the result to the scale and snaps
 * it into the allowed pitches. Several draws happen only when an earlier condition holds, so
 * reordering conditions changes what later draws return for the same seed.
 */
#include "generation/ZLGenreIntervals.h"

#include "generation/ZLGenreRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The index wraps, so index 9 in an eight-entry motif reads entry 1; an empty list gives 0, the
// anchor itself.
int32_t valueAt (const std::vector<int32_t>& list, uint64_t index) noexcept
{
    return list.empty() ? 0 : list[size_t (index % list.size())];
}

// The strict comparison keeps the earlier entry on a tie: for target 3.5 the chromatic set gives
// 3, while a set with 4 but no 3 gives 4.
int32_t nearestMember (const std::vector<int32_t>& set, double target, int32_t fallback) noexcept
{
    if (set.empty())
        return fallback;

    int32_t best = set.front();
    for (auto m : set)
        if (std::abs (m - target) < std::abs (best - target))
            best = m;
    return best;
}
} // namespace

int32_t chooseGenreInterval (bool oddBar, bool first, bool half, bool last, uint64_t hitIndex, int32_t bar,
                             const std::vector<int32_t>& lastEven, const std::vector<int32_t>& lastOdd,
                             const ZLGenreProfile& profile, const ZLGenreParams& params,
                             const ZLGenreOptions& options, uint64_t& state)
{
    // The riff resolves to the anchor.
    if (last)
        return 0;

    const double energy = params.energy;
    // With octaveAmount 0.7 and energy 0.5 this is 0.7 * 0.65 = 0.455.
    const double q = double (options.octaveAmount) * (energy * 0.7 + 0.3);

    int32_t iv = valueAt (oddBar ? profile.motifB : profile.motifA, hitIndex);

    // An odd bar may answer with the previous even bar's interval.
    if (oddBar && ! lastEven.empty())
    {
        const double r = splitMixUnit (state);
        if (r > double (options.responseAmount))
            iv = valueAt (lastEven, hitIndex);
    }

    // From the third bar on, repeat the bar two back, now and then varied from the pool.
    if (bar >= 2)
    {
        // A non-empty source replaces both the motif value and the answer chosen above, though the
        // draw for that answer has already been spent.
        const auto& src = oddBar ? lastOdd : lastEven;
        if (! src.empty())
            iv = valueAt (src, hitIndex);
        if (splitMixChance (state, (energy * 0.65 + 0.2) * double (params.variation)))
            iv = kGenreIntervalPool[size_t (splitMixBits3 (state))];
    }

    if (first)
        iv = 0;
    else if (half && splitMixChance (state, double (options.anchorAmount) * (0.82 - energy * 0.22)))
        iv = splitMixChance (state, 0.76) ? 0 : 7;

    if (params.energy < 0.3f && iv != 0 && iv != 7 && iv != 12)
        iv = splitMixChance (state, 0.75) ? 0 : 7;

    // Octave jumps survive only with a chance that grows with energy.
    bool checkOctave = false;
    double base = 0.0;
    // The second hit of an odd bar may jump whatever was chosen so far. With q at 0.455 the jump
    // is tried with chance 0.65, then survives the check below with chance 0.635.
    if (oddBar && hitIndex == 1 && q > 0.26 && splitMixChance (state, q * 0.45 + 0.45))
    {
        const auto& motifB = profile.motifB;
        iv = (motifB.size() > 2 && motifB[2] >= 12) ? motifB[2] : 12;
        base = 0.18;
        checkOctave = true;
    }
    else if (iv >= 12)
    {
        base = oddBar ? 0.18 : 0.0;
        checkOctave = true;
    }

    // A failed check folds the jump into the first octave: 19 becomes 7 and 12 becomes 0.
    if (checkOctave && ! splitMixChance (state, base + q))
        iv = iv % 12;

    // An interval below the anchor is otherwise raised an octave, so -5 becomes 7.
    if (iv < 0 && ! splitMixChance (state, q * 0.5 + 0.3))
        iv += 12;

    return iv;
}

int32_t intervalToPitch (int32_t interval, bool preferHigher, const ZLAllowedPitches& allowed,
                         const ZLGenreParams& params)
{
    static const std::vector<int32_t> noSet;
    const auto& set = allowed.scaleSet != nullptr ? *allowed.scaleSet : noSet;

    const int32_t third = nearestMember (set, 3.5, 3);
    const int32_t seventh = nearestMember (set, 10.5, 10);
    const int32_t second = nearestMember (set, 2.0, 2);

    // The octave is split off so that only the degree is swapped: 15 is 12 plus a third, and
    // becomes 16 when the scale's third is 4. Negative intervals count from an octave below the
    // anchor.
    const int32_t base = interval >= 0 ? (interval / 12) * 12 : -12;
    int32_t pc = interval % 12;
    if (pc < 0)
        pc += 12;

    int32_t adapted = interval;
    if (pc == 3 || pc == 4)
        adapted = third + base;
    else if (pc == 10 || pc == 11)
        adapted = seventh + base;
    else if (pc == 1 || pc == 2)
        adapted = second + base;

    const int64_t target = int64_t (allowed.anchor) + adapted;

    int32_t pitch = allowed.anchor;
    if (! allowed.pitches.empty())
    {
        pitch = allowed.pitches.front();
        int64_t bestDistance = std::llabs (pitch - target);
        for (auto p : allowed.pitches)
        {
            const int64_t distance = std::llabs (p - target);
            if (distance < bestDistance || (distance == bestDistance && preferHigher && p > pitch))
            {
                pitch = p;
                bestDistance = distance;
            }
        }
    }

    // std::clamp needs its low bound not above its high one, so reversed notes are put in order
    // first.
    const auto low = std::min (params.lowNote, params.highNote);
    const auto high = std::max (params.lowNote, params.highNote);
    return std::clamp (pitch, low, high);
}
