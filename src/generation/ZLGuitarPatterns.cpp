/*
 * Makes the two bar patterns a riff is rendered from. A fixed template is thinned and, at low
 * energy, tamed; high energy adds accent steps; a copy then gets changed intervals and a set
 * ending. Each transform leaves the steps sorted by start, and the last two also keep one step per
 * start. They share the caller's random source, so their order affects the result.
 */
#include "generation/ZLGuitarPatterns.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using Step = ZLGuitarPatterns::Step;
using Steps = ZLGuitarPatterns::Steps;

// start, length, interval, code, then the flags as letters: A accent, O optional, F fillable, S slide.
Step step (int start, int length, int interval, int code, const char* flags = "")
{
    Step s;
    s.start = start;
    s.length = length;
    s.interval = interval;
    s.code = code;
    for (const char* f = flags; *f != 0; ++f)
    {
        switch (*f)
        {
            case 'A':
                s.accent = 1;
                break;
            case 'O':
                s.optional = 1;
                break;
            case 'F':
                s.fillable = 1;
                break;
            case 'S':
                s.slide = 1;
                break;
            default:
                break;
        }
    }
    return s;
}

// Stability matters: among equal starts the step added last stays last, and the merges rely on
// that to let it win.
void sortByStart (Steps& steps)
{
    std::stable_sort (steps.begin(), steps.end(),
                      [] (const Step& a, const Step& b) { return a.start < b.start; });
}
} // namespace

// Each template has a non-optional step at 0, so thinning keeps the bar start.
Steps ZLGuitarPatterns::makeGuitarTemplate (int index)
{
    switch (index)
    {
        case 0:
            return {step (0, 1, 0, 5, "A"),   step (1, 1, 0, 4, "OF"),  step (2, 1, 0, 4, "OF"),
                    step (4, 1, 3, 6, "F"),   step (6, 1, 5, 6, "OF"),  step (8, 1, 0, 5, "A"),
                    step (10, 2, 7, 6, "AF"), step (13, 1, 0, 4, "OF"), step (14, 1, 3, 6, "OF")};
        case 1:
            return {step (0, 2, 0, 5, "A"),   step (3, 1, 0, 4, "OF"), step (5, 1, 3, 6, "F"),
                    step (6, 1, 5, 6, "OF"),  step (8, 1, 0, 4, "A"),  step (10, 1, 6, 7, "AOF"),
                    step (12, 2, 7, 6, "AF"), step (15, 1, 0, 4, "OF")};
        case 2:
            return {step (0, 1, 0, 5, "A"),   step (1, 1, 0, 4, "OF"),  step (3, 1, 0, 8, "OF"),
                    step (4, 1, 3, 6, "F"),   step (6, 1, 0, 8, "OF"),  step (7, 1, 5, 6, "F"),
                    step (8, 1, 0, 5, "A"),   step (10, 1, 0, 8, "OF"), step (11, 1, 7, 6, "AF"),
                    step (13, 1, 0, 4, "OF"), step (14, 1, 0, 8, "OF")};
        case 3:
            return {step (0, 1, 0, 9, "A"),   step (2, 1, 0, 4, "OF"),  step (3, 1, 12, 6, "AF"),
                    step (5, 1, 10, 6, "F"),  step (6, 1, 7, 4, "OF"),  step (8, 1, 0, 9, "A"),
                    step (11, 1, 3, 6, "OF"), step (13, 1, 0, 4, "OF"), step (14, 1, 6, 9, "AF")};
        case 4:
            return {step (0, 1, 0, 4),       step (2, 2, 3, 7, "FS"),  step (5, 1, 5, 7, "OF"),
                    step (6, 2, 7, 7, "AF"), step (10, 1, 0, 4, "OF"), step (11, 1, 0, 4, "OF"),
                    step (13, 1, 7, 6, "F"), step (14, 2, 10, 7, "AF")};
        default:
            return {step (0, 1, 0, 5, "A"),   step (2, 1, 7, 6, "F"),  step (4, 1, 10, 7, "F"),
                    step (6, 2, 12, 7, "AF"), step (9, 1, 0, 4, "OF"), step (10, 1, 7, 4, "OF"),
                    step (12, 1, 5, 6, "F"),  step (14, 2, 3, 7, "AF")};
    }
}

Steps ZLGuitarPatterns::simplifyGuitarSteps (Steps steps, const ZLStyleParams& p, ZLXorShiftRandom& rng)
{
    // Density 0.5 and energy 0.5 give 0.34 + 0.18 + 0.09 = 0.61.
    const float keep = std::clamp (p.density * 0.68f + 0.18f + p.energy * 0.18f, 0.0f, 1.0f);
    Steps kept;
    kept.reserve (steps.size() + 1);

    for (auto s : steps)
    {
        if (p.energy <= 0.34f)
        {
            // Pulls wide leaps in: 10 and 12 become 7, and -8 becomes -5.
            if (std::abs (s.interval) > 7)
                s.interval = s.interval < 1 ? -5 : 7;
            if (s.interval == 6)
                s.interval = 5;
            if (s.code == 7 || s.code == 9)
                s.code = s.accent ? 6 : 4;
            // Must come before the ghost check: at low energy a ghost becomes a code 4 step and
            // stays, even when ghosts are off.
            if (s.code == 8)
                s.code = 4;
            s.slide = 0;
        }

        if (s.code == 8 && !p.allowGhosts)
            continue;

        // Starts 0 and 8 and non-optional steps are kept without spending a draw.
        if (s.optional && s.start != 0 && s.start != 8 && !(rng.unit() < keep))
            continue;

        kept.push_back (s);
    }

    // Covers lists whose step at 0 is missing or was dropped as a ghost; the built-in templates
    // don't need it.
    if (std::none_of (kept.begin(), kept.end(), [] (const Step& s) { return s.start == 0; }))
        kept.push_back (step (0, 1, 0, 5, "A"));

    sortByStart (kept);
    return kept;
}

void ZLGuitarPatterns::addGuitarAccentSteps (Steps& steps, const ZLStyleParams& p, ZLXorShiftRandom& rng)
{
    // Energy is tested first, so no draw is spent at 0.62 or below. A syncopation of 0.5 gives a
    // chance of 0.425.
    if (p.energy > 0.62f && rng.unit() < std::clamp (p.syncopation * 0.35f + 0.25f, 0.0f, 1.0f))
        steps.push_back (step (7, 1, 0, 4, "OF"));

    if (p.energy > 0.72f)
        steps.push_back (step (15, 1, 7, 6, "AOF"));

    sortByStart (steps);

    Steps result;
    result.reserve (steps.size());
    for (const auto& s : steps)
    {
        if (!result.empty() && result.back().start == s.start)
        {
            // The new step wins unless only the old one is accented: the added 15 replaces the
            // unaccented 15 of template 1, and the added 7 replaces the plain 7 of template 2.
            if (!(result.back().accent && !s.accent))
                result.back() = s;
            continue;
        }
        result.push_back (s);
    }
    steps = std::move (result);
}

Steps ZLGuitarPatterns::makeGuitarFillSteps (const Steps& steps, const ZLStyleParams& p,
                                             ZLXorShiftRandom& rng)
{
    // 0, 5 and 7 appear twice, so they are twice as likely as 3, 10 and 12.
    static const int fillIntervals[9] = {0, 3, 5, 7, 10, 12, 7, 5, 0};
    const float fill = std::clamp (p.variation * 0.7f + p.energy * 0.35f, 0.0f, 1.0f);

    Steps result;
    result.reserve (steps.size() + 5);

    for (auto s : steps)
    {
        // Clears the last beat for the ending. At 0.24 or below the old steps stay, and the ending
        // replaces just those that share its starts.
        if (s.start >= 12 && p.energy > 0.24f)
            continue;

        if (s.fillable && rng.unit() < fill)
        {
            // In the first half of the bar a fill takes a table interval 45 percent of the time;
            // in the second half it always does, without the extra draw.
            const bool replaceInterval = s.start < 8 ? rng.unit() < 0.45 : true;
            if (replaceInterval)
                s.interval = fillIntervals[rng.next() % 9];

            if (p.energy > 0.55f && rng.unit() < 0.35)
                s.code = s.code == 4 ? 6 : 7;
        }

        if (s.start == 10 && p.energy > 0.5f)
            s.interval = 5;

        result.push_back (s);
    }

    if (p.energy < 0.35f)
    {
        result.push_back (step (12, 1, 5, 6, "F"));
        result.push_back (step (14, 1, 3, 6, "F"));
    }
    else
    {
        // Step 11 lies before the cleared beat, so it may meet a step already there; the merge
        // below resolves that.
        result.push_back (step (11, 1, 7, 6, "AF"));
        result.push_back (p.energy > 0.72f ? step (12, 1, 12, 7, "AF") : step (12, 1, 5, 7, "AF"));
        result.push_back (step (14, 1, 3, 7, "F"));
    }
    result.push_back (step (15, 1, 0, 5, "A"));

    if (!p.allowGhosts)
        for (auto& s : result)
            if (s.code == 8)
                s.code = 4;

    sortByStart (result);

    Steps unique;
    unique.reserve (result.size());
    // The later step wins here regardless of accents, unlike in addGuitarAccentSteps, so the
    // ending appended last takes precedence.
    for (const auto& s : result)
    {
        if (!unique.empty() && unique.back().start == s.start)
            unique.back() = s;
        else
            unique.push_back (s);
    }
    return unique;
}
