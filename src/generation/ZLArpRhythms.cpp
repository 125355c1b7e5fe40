/*
 * Builds the rhythms and scale-degree lines of an arpeggio figure and of an answer to it. A
 * pattern number from 0 to 8 leads to a rhythm, a degree shape and a kind from 0 to 9, and the
 * kind decides whether the answer is derived from the first figure or replaces it. Rhythms start
 * as fixed tables, and shifted or merged ones pass through normalizeArpEvents before they are
 * returned. No state is kept beyond constant tables; chance comes from the caller's generator, so
 * changing the number or order of draws changes what a seed produces.
 */
#include "generation/ZLArpRhythms.h"

#include "generation/ZLGenerationRandom.h"

#include <algorithm>

namespace
{
using R = ZLGenerationRandom;
using Events = ZLArpRhythms::Events;

// Entries are start, length and weight, within 16 steps in the long tables and 8 in the short
// ones; the caller fits them to the real bar. A name outside A to G gives H.
const Events& rawRhythm (char name, bool longBar)
{
    static const Events aLong{{0, 1, .72f}, {1, 1, .70f}, {2, 2, .86f},  {5, 1, .82f},  {6, 2, .74f},
                              {8, 1, .68f}, {9, 1, .76f}, {10, 1, .86f}, {12, 2, .94f}, {14, 2, .78f}};
    static const Events aShort{{0, 1, .74f}, {1, 1, .70f}, {2, 2, .86f}, {5, 1, .82f}, {6, 2, .90f}};
    static const Events bLong{{0, 3, .82f},  {3, 3, .76f},  {6, 2, .88f}, {9, 2, .76f},
                              {11, 1, .70f}, {12, 2, .86f}, {14, 2, .78f}};
    static const Events bShort{{0, 3, .84f}, {3, 2, .72f}, {6, 2, .88f}};
    static const Events cLong{{0, 2, .80f}, {4, 1, .66f}, {5, 1, .76f}, {8, 2, .88f}, {12, 2, .74f}};
    static const Events cShort{{0, 2, .80f}, {4, 2, .88f}, {6, 2, .72f}};
    static const Events dLong{{0, 3, .90f},  {3, 3, .94f},  {6, 2, .84f}, {8, 3, .86f},
                              {11, 1, .78f}, {12, 2, .80f}, {14, 2, .88f}};
    static const Events dShort{{0, 3, .88f}, {3, 3, .92f}, {6, 2, .82f}};
    static const Events eLong{{1, 1, .68f},  {2, 1, .72f},  {3, 1, .76f}, {4, 2, .88f},
                              {6, 1, .78f},  {7, 1, .72f},  {9, 1, .70f}, {10, 1, .76f},
                              {11, 1, .82f}, {12, 2, .78f}, {14, 2, .88f}};
    static const Events eShort{{1, 1, .70f}, {2, 1, .72f}, {3, 1, .80f},
                               {4, 2, .88f}, {6, 1, .74f}, {7, 1, .82f}};
    static const Events fLong{{0, 1, .96f}, {2, 1, .88f},  {4, 1, .90f},  {6, 1, .98f},
                              {8, 1, .78f}, {10, 1, .86f}, {12, 2, .92f}, {15, 1, .82f}};
    static const Events fShort{{0, 1, .94f}, {2, 1, .86f}, {4, 1, .92f}, {6, 1, .84f}};
    static const Events gLong{{0, 1, .96f}, {2, 1, .90f},  {4, 2, .94f},
                              {8, 1, .88f}, {10, 1, .82f}, {12, 2, .92f}};
    static const Events gShort{{0, 1, .96f}, {2, 1, .90f}, {4, 2, .94f}, {6, 2, .88f}};
    static const Events hLong{{0, 1, .74f},  {1, 1, .70f},  {3, 1, .84f},  {4, 2, .88f},
                              {7, 1, .72f},  {8, 1, .70f},  {10, 1, .68f}, {11, 1, .78f},
                              {13, 1, .92f}, {14, 1, .76f}, {15, 1, .78f}};
    static const Events hShort{{0, 1, .74f}, {1, 1, .70f}, {3, 1, .84f}, {4, 2, .88f}, {7, 1, .78f}};

    switch (name)
    {
        case 'A':
            return longBar ? aLong : aShort;
        case 'B':
            return longBar ? bLong : bShort;
        case 'C':
            return longBar ? cLong : cShort;
        case 'D':
            return longBar ? dLong : dShort;
        case 'E':
            return longBar ? eLong : eShort;
        case 'F':
            return longBar ? fLong : fShort;
        case 'G':
            return longBar ? gLong : gShort;
        default:
            return longBar ? hLong : hShort;
    }
}

const std::vector<int>& shapeForPattern (int32_t pattern)
{
    static const std::vector<int> shapes[9] = {
        {0, 2, 4, 7, 6, 4, 3, 4, 6, 7}, {0, 2, 4, 5, 4, 2, 1, 2, 4}, {0, 2, 4, 5, 4, 2, 1},
        {0, 4, 2, 5, 4, 1, 2, 0},       {0, 7, 4, 5, 2, 4, 0, 7},    {0, 2, 4, 2, 1, 0},
        {0, 2, 4, 6, 4, 5, 4, 2},       {0, 2, 4, 6, 7, 5, 4, 2},    {0, 0, 4, 6, 4, 7, 4, 0},
    };
    // Clamped, so pattern 12 reads the last shape instead of running past the array.
    return shapes[std::clamp (pattern, 0, 8)];
}
} // namespace

// Leaves ascending starts, one event per start, no overlaps and nothing outside the bar. Negative
// starts move to step 0, starts at or past the bar end are dropped, and a bar of no steps gives an
// empty list.
Events ZLArpRhythms::normalizeArpEvents (Events events, int steps)
{
    Events kept;
    kept.reserve (events.size());

    for (auto e : events)
    {
        e.start = std::max (e.start, 0);
        if (e.start >= steps)
            continue;
        // Start 15 with length 2 in 16 steps becomes length 1; the floor also lifts zero and
        // negative lengths to one step.
        e.length = std::max (std::min (steps - e.start, e.length), 1);
        kept.push_back (e);
    }

    // Weight breaks ties so that the strongest event of a shared start comes first and survives
    // the next pass; at equal weight the earlier entry wins.
    std::stable_sort (kept.begin(), kept.end(),
                      [] (const Event& a, const Event& b)
                      {
                          if (a.start != b.start)
                              return a.start < b.start;
                          return a.weight > b.weight;
                      });

    Events result;
    result.reserve (kept.size());

    for (const auto& e : kept)
    {
        if (!result.empty() && result.back().start == e.start)
        {
            if (e.weight > result.back().weight)
                result.back() = e;
            continue;
        }
        result.push_back (e);
    }

    // Starts are distinct by now, so the cut leaves at least one step. With E laid over D in 16
    // steps, D's event at 3 wins by .94 to .76, then shrinks from length 3 to 1 because E also
    // starts at 4.
    for (size_t i = 0; i + 1 < result.size(); ++i)
        if (result[i].start + result[i].length > result[i + 1].start)
            result[i].length = std::max (result[i + 1].start - result[i].start, 1);

    return result;
}

// Nothing wraps round: H moved one step later in a 16-step bar loses its event at 15, and the one
// at 14 lands there.
Events ZLArpRhythms::shiftArpEvents (Events events, int shift, int steps)
{
    for (auto& e : events)
        e.start += shift;

    return normalizeArpEvents (std::move (events), steps);
}

std::vector<int> ZLArpRhythms::cycleFill (const std::vector<int>& list, int count)
{
    std::vector<int> result;
    // An empty list would make the modulo below divide by zero.
    if (list.empty() || count <= 0)
        return result;

    result.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        result.push_back (list[(size_t) i % list.size()]);

    return result;
}

Events ZLArpRhythms::fixedRhythm (char name, int barSteps)
{
    // A 12-step bar takes the long table and loses its tail: B keeps the starts 0, 3, 6, 9 and 11.
    return normalizeArpEvents (rawRhythm (name, barSteps > 8), barSteps);
}

int32_t ZLArpRhythms::pickArpPattern (const ZLStyleParams& p, std::mt19937& rng)
{
    const float e = p.energy, d = p.density, v = p.variation, s = p.syncopation;
    // Entry i weighs pattern i, so the order must match the shapes and the pattern switches. The
    // constants keep each weight above zero for controls in 0..1; as energy goes from 0 to 1,
    // pattern 5 falls from 0.26 to 0.12 and pattern 8 rises from 0.08 to 0.22.
    const std::vector<float> weights{d * 0.08f + 0.10f, s * 0.05f + 0.12f, (1.0f - d) * 0.10f + 0.13f,
                                     s * 0.08f + 0.10f, e * 0.12f + 0.07f, (1.0f - e) * 0.14f + 0.12f,
                                     v * 0.06f + 0.08f, e * 0.06f + 0.10f, e * 0.14f + 0.08f};
    return R::pickWeighted (rng, weights);
}

// The result is one of the kinds that makeArpAnswerRhythm and makeArpAnswerDegrees switch on; give
// both the same kind so that rhythm and degrees belong together.
int32_t ZLArpRhythms::pickArpRhythmKind (int32_t pattern, const ZLStyleParams& p, std::mt19937& rng)
{
    switch (pattern)
    {
        case 0:
            return R::unitFloat (rng) < 0.5f ? 0 : 4;
        case 1:
            return R::chance (rng, 0.5f) ? 2 : 0;
        case 2:
            return R::chance (rng, 0.55f) ? 1 : 2;
        case 3:
            return R::chance (rng, 0.55f) ? 6 : 3;
        case 4:
            return R::chance (rng, p.energy * 0.2f + 0.55f) ? 8 : 4;
        case 5:
            return R::chance (rng, 0.5f) ? 7 : 2;
        case 6:
            return R::chance (rng, 0.55f) ? 1 : 3;
        case 7:
            return R::chance (rng, 0.55f) ? 3 : 5;
        default:
        {
            // Paired by index with the weights below: kind 9, for one, has 0.25.
            static const int32_t kinds[5] = {4, 9, 1, 6, 8};
            return kinds[R::pickWeighted (rng, {0.25f, 0.25f, 0.13f, 0.12f, 0.25f})];
        }
    }
}

Events ZLArpRhythms::makeArpRhythm (int32_t pattern, const BarInfo& info, const ZLStyleParams& p,
                                    std::mt19937& rng)
{
    const int bar = info.barSteps;
    auto fixed = [bar] (char name) { return fixedRhythm (name, bar); };

    std::vector<Events> candidates;
    switch (pattern)
    {
        case 0:
            candidates = {fixed ('A'), fixed ('B'), fixed ('G')};
            break;
        case 1:
            candidates = {fixed ('B'), fixed ('D'), fixed ('C')};
            break;
        case 2:
            candidates = {fixed ('C'), shiftArpEvents (fixed ('C'), 1, bar), fixed ('B')};
            break;
        case 3:
            candidates = {fixed ('D'), fixed ('B')};
            break;
        case 4:
            candidates = {fixed ('F'), fixed ('G')};
            break;
        case 5:
            candidates = {fixed ('C'), shiftArpEvents (fixed ('C'), 2, bar)};
            break;
        case 6:
            candidates = {fixed ('H'), fixed ('C')};
            break;
        case 7:
            candidates = {fixed ('A'), fixed ('B'), fixed ('C')};
            break;
        default:
            candidates = {fixed ('G'), fixed ('F'), fixed ('D')};
            break;
    }

    Events list = candidates[(size_t) R::uniformIndex (rng, (int32_t) candidates.size())];

    // Every second event goes, without lengthening the rest: the long A keeps the starts 0, 2, 6,
    // 9 and 12. Lists under five events stay whole, so at least three remain.
    if (p.density < 0.35f && list.size() >= 5)
    {
        Events thinned;
        for (size_t i = 0; i < list.size(); i += 2)
            thinned.push_back (list[i]);
        list = std::move (thinned);
    }
    else if (p.density > 0.8f && bar >= 8)
    {
        // Appending leaves the list unsorted with repeated starts, which the normalising at the
        // end resolves.
        const auto extra = fixed ('E');
        list.insert (list.end(), extra.begin(), extra.end());
    }

    // The draw happens only above the syncopation threshold, so crossing it also changes later
    // results of the same generator. The shift comes after the thickening and moves E too, leaving
    // step 0 silent.
    if (p.syncopation > 0.65f && R::unitFloat (rng) < std::clamp (p.energy, 0.0f, 1.0f))
        list = shiftArpEvents (std::move (list), 1, bar);

    return normalizeArpEvents (std::move (list), bar);
}

// Kinds 0, 3, 4 and 7 reuse the first rhythm, so their answers differ in degrees alone; B stands
// in when that rhythm is empty.
Events ZLArpRhythms::makeArpAnswerRhythm (const Events& first, int32_t kind, const BarInfo& info,
                                          const ZLStyleParams& p)
{
    const int bar = info.barSteps;

    switch (kind)
    {
        case 1:
            return fixedRhythm ('E', bar);
        case 2:
            return shiftArpEvents (first, 1, bar);
        case 5:
            return fixedRhythm (p.density > 0.5f ? 'E' : 'B', bar);
        case 6:
            return fixedRhythm ('D', bar);
        case 8:
            return fixedRhythm ('F', bar);
        case 9:
            return fixedRhythm ('G', bar);
        default:
            return first.empty() ? fixedRhythm ('B', bar) : first;
    }
}

std::vector<int> ZLArpRhythms::makeArpShape (int32_t pattern, int count, std::mt19937& rng)
{
    // A copy, because the rotation below would otherwise alter the shared table.
    std::vector<int> shape = shapeForPattern (pattern);

    if (shape.size() >= 5 && R::unitFloat (rng) < 0.25f)
    {
        const int k = R::uniformIndex (rng, 3);
        // Pattern 5 rotated by 2 starts 4, 2, 1, 0, 0, 2, so the figure need not open on degree 0.
        std::rotate (shape.begin(), shape.begin() + k, shape.end());
    }

    return cycleFill (shape, count);
}

// Kinds 1, 3, 6, 8 and 9 ignore the given degrees and cycle a fixed line; the others transform
// them, wrapping round when count exceeds their number.
std::vector<int> ZLArpRhythms::makeArpAnswerDegrees (const std::vector<int>& degrees, int32_t kind, int count)
{
    const int m = (int) degrees.size();
    auto g = [&] (int i) { return m == 0 ? 0 : degrees[(size_t) ((m + (i % m)) % m)]; };

    std::vector<int> result;
    switch (kind)
    {
        case 1:
            result = cycleFill ({2, 4, 6, 7, 6, 4, 3, 2, 4, 5, 4, 2, 0}, count);
            break;
        case 3:
            result = cycleFill ({7, 6, 4, 3, 2, 1, 0}, count);
            break;
        case 6:
            result = cycleFill ({0, 4, 7, 6, 4, 2, 0}, count);
            break;
        case 8:
            result = cycleFill ({0, 7, 4, 7, 6, 4, 0}, count);
            break;
        default:
            for (int i = 0; i < count; ++i)
            {
                int v = 0;
                switch (kind)
                {
                    case 0:
                        v = i % 3 == 0 ? g (i) + 1 : g (i);
                        break;
                    case 2:
                        // For a count of 8, positions 0 to 4 go up one and the later ones down
                        // one; a degree of 0 can become -1 here.
                        v = i > count / 2 ? g (i) - 1 : g (i) + 1;
                        break;
                    case 4:
                        v = g (i) + 7;
                        break;
                    case 5:
                        // Reads the degrees backwards and mirrors them as 4 minus the value,
                        // floored at 0: from 0, 2, 4, 7 come 0, 0, 2, 4, before the last is
                        // overwritten below. The added m keeps the index positive once i passes m
                        // - 1.
                        v = m == 0 ? 4 : std::max (0, 4 - degrees[(size_t) ((((m - 1 - i) % m) + m) % m)]);
                        break;
                    case 7:
                        v = std::max (0, 4 - g (i));
                        break;
                    default:
                    {
                        static const int tail[8] = {4, 7, 6, 4, 2, 4, 7, 0};
                        v = tail[i % 8];
                        break;
                    }
                }
                result.push_back (v);
            }
            break;
    }

    // Whatever the kind, the answer closes on degree 0; a count of 1 therefore gives just that.
    if (!result.empty())
        result.back() = 0;

    return result;
}
