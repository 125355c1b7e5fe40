/*
 * Plays a fixed call phrase on the first 16 steps and a fixed reply on the next 16, varied by
 * chance. A motif note passes a keep test, has its role turned into an index into the scale's
 * degrees, may move by a degree or an octave, and then becomes a pitch from the given list. Events
 * are trimmed against each other before they reach the riff. The random source is the caller's,
 * and even draws whose result goes unused shape the later notes.
 */
#include "generation/ZLHookGenerator.h"

#include "generation/ZLGenerationRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using R = ZLGenerationRandom;

// Working state of one generateEvents call; the pointers borrow the caller's objects and must not
// outlive it.
struct Context
{
    int stepCount = 0;
    const ZLStyleParams* params = nullptr;
    std::mt19937* rng = nullptr;
    ZLHookGenerator::DegreeIndices indices;
    const std::vector<int>* pitches = nullptr;
    // Distinct pitch classes counted from the root, ascending; the indices above point into this
    // list.
    std::vector<int> degrees;
    int rangeStart = 0;
    std::vector<ZLHookGenerator::Event> events;
};

int32_t roleIndex (const ZLHookGenerator::DegreeIndices& d, int role)
{
    switch (role)
    {
        case 0:
            return d.root;
        case 1:
            return d.second;
        case 2:
            return d.third;
        case 3:
            // May run past the end of the degree list; pitchForDegree wraps it.
            return d.third + 1;
        case 4:
            return d.fifth;
        case 5:
            return d.seventh;
        default:
            return d.fifth + 1;
    }
}

int32_t mutateHookDegree (int32_t index, float energy, float variation, bool strong, std::mt19937& rng)
{
    // A strong note holds its degree unless this draw is at most energy * 0.35, and then still has
    // to pass the test below.
    if (strong && R::unitDouble (rng) > energy * 0.35f)
        return index;

    if ((energy * 0.7f + 0.2f) * variation > R::unitDouble (rng))
    {
        // A drawn 0 is settled by a coin toss, so a note that gets here moves one degree up or
        // down. The index may become negative.
        int d = R::uniformIntRange (rng, -1, 1);
        if (d == 0)
            d = R::unitDouble (rng) < 0.5 ? -1 : 1;
        index += d;
    }

    return index;
}

void consumeHookOrnamentDraws (const ZLStyleParams& p, std::mt19937& rng)
{
    // These draws change nothing but the source's position; later notes depend on it.
    if (p.extraVariation && p.variation * 0.1f + 0.06f > R::unitDouble (rng))
    {
        rng();
        rng();
    }
}

void renderHookPhrase (Context& ctx, const std::vector<ZLHookGenerator::MotifNote>& motif, int offset)
{
    const auto& p = *ctx.params;
    auto& rng = *ctx.rng;

    for (const auto& m : motif)
    {
        const int s = m.step + offset;
        if (s < 0 || s >= ctx.stepCount)
            continue;

        // With energy 0.5, density 0.8 and syncopation 0.5 this is 0.75 * 0.8 = 0.6, plus 0.04 off
        // the beat or 0.03 on it.
        float keep = (p.energy * 0.5f + 0.5f) * p.density;
        keep += m.step % 4 != 0 ? p.syncopation * 0.16f * p.energy : (1.0f - p.syncopation) * 0.06f;
        keep = keep < 0.05f ? 0.05f : std::min (keep, 0.98f);

        // The last beat of the reply is kept without a draw and counts as strong, so the phrase
        // keeps its ending.
        const bool late = offset >= 16 && m.step >= 12;

        if (!m.anchor && !late && keep <= R::unitDouble (rng))
            continue;

        int32_t index = roleIndex (ctx.indices, m.role);
        const bool barPoint = m.step == 0 || m.step == 8;
        const bool strong = m.lead || barPoint || late;

        // The draw is spent on each strong note, even on a lead elsewhere in the bar that can't
        // change here. At energy 0.5 about 72 percent of the bar points and late notes go to the
        // root, or to the fifth in the reply.
        if (strong && R::unitDouble (rng) > p.energy * 0.55f && (barPoint || late))
            index = offset < 16 ? ctx.indices.root : ctx.indices.fifth;

        index = mutateHookDegree (index, p.energy, p.variation, strong, rng);

        int shift = 0;
        // Between 14 and 30 percent of notes move an octave, about two thirds of them up.
        if (p.variation * 0.16f + 0.14f > R::unitDouble (rng))
            shift = R::unitDouble (rng) < 0.66 ? 1 : -1;

        const int pitch = ZLHookGenerator::pitchForDegree (p, *ctx.pitches, ctx.degrees, index, shift);

        const int spread = std::max (p.velocitySpread, 0);
        int velocity = p.baseVelocity + (int) std::nearbyint ((float) m.velocityOffset * p.dynamics);
        velocity += R::uniformInt (rng, -spread, spread);
        velocity = std::clamp (velocity, 1, 127);

        int lengthSteps = std::max (1, m.length);
        if (p.variation * 0.1f > R::unitDouble (rng))
            lengthSteps = 1;

        int duration = (int) std::nearbyint (p.gate * (float) lengthSteps * 100.0f);
        // A step is 100 units, so a gate of 0.8 gives one step 80. The ceiling cuts a full-gate
        // two-step note from 200 to 180.
        duration = std::clamp (std::max (duration, 1), 12, 180);

        ZLHookGenerator::Event e;
        // The start includes rangeStart, while the stored step is relative to it.
        e.start = (ctx.rangeStart + s) * 100;
        e.length = duration;
        e.pitch = pitch;
        e.velocity = velocity;
        e.lead = m.lead;
        e.subIndex = 0;
        e.step = s;
        e.articulation = m.lead ? ZLArticulation::lead : ZLArticulation::normal;
        ctx.events.push_back (e);

        consumeHookOrnamentDraws (p, rng);
    }
}

// Keeps the pitch class and picks the closest octave, the lower on a tie: 62 against 50 and 74
// gives 50. Returns -1 when the class is absent.
int32_t nearestOfClass (const std::vector<int>& pitches, int32_t target)
{
    const int pitchClass = (target % 12 + 12) % 12;
    int best = -1;

    for (auto p : pitches)
    {
        if ((p % 12 + 12) % 12 != pitchClass)
            continue;
        if (best < 0 || std::abs (p - target) < std::abs (best - target) ||
            (std::abs (p - target) == std::abs (best - target) && p < best))
            best = p;
    }

    return best;
}

// The first entry equal to one of the wanted values, else the first nearest to either of them.
int32_t findIndex (const std::vector<int>& degrees, int a, int b)
{
    for (size_t i = 0; i < degrees.size(); ++i)
        if (degrees[i] == a || degrees[i] == b)
            return (int32_t) i;

    int32_t best = 0;
    int bestDistance = 1000;

    for (size_t i = 0; i < degrees.size(); ++i)
    {
        const int d = std::min (std::abs (degrees[i] - a), std::abs (degrees[i] - b));
        // The strict comparison favours the earlier entry: looking for 3 or 4 in 0, 2, 5, 7, 9,
        // both 2 and 5 are 1 away, and index 1 is returned.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = (int32_t) i;
        }
    }

    return best;
}
} // namespace

// Both phrases count steps from 0; renderHookPhrase adds 16 for the reply.
const std::vector<ZLHookGenerator::MotifNote>& ZLHookGenerator::hookMotif (bool answer)
{
    static const std::vector<MotifNote> call{
        {0, 1, 18, true, true, 0},  {2, 1, -2, false, false, 2}, {4, 1, 8, true, false, 4},
        {7, 1, 2, false, false, 2}, {8, 1, 14, true, true, 0},   {11, 1, -5, false, false, 3},
        {12, 1, 12, true, true, 4}, {14, 1, 0, false, false, 5},
    };
    static const std::vector<MotifNote> reply{
        {0, 1, 14, true, true, 4},   {3, 1, 0, false, false, 5},   {5, 1, -4, false, false, 3},
        {6, 1, -2, false, false, 2}, {8, 1, 12, true, true, 4},    {10, 1, -2, false, false, 1},
        {12, 2, 18, true, true, 0},  {15, 1, -8, false, false, 0},
    };
    return answer ? reply : call;
}

std::vector<int> ZLHookGenerator::collectScaleDegrees (const std::vector<int>& pitches, int32_t rootNote)
{
    std::vector<int> degrees;

    for (auto p : pitches)
    {
        const int d = ((p - rootNote) % 12 + 12) % 12;
        if (std::find (degrees.begin(), degrees.end(), d) == degrees.end())
            degrees.push_back (d);
    }

    // Ascending order makes the next index the next higher degree, which roleIndex and
    // mutateHookDegree depend on.
    std::sort (degrees.begin(), degrees.end());
    return degrees;
}

ZLHookGenerator::DegreeIndices ZLHookGenerator::findDegreeIndices (const std::vector<int>& degrees)
{
    DegreeIndices d;
    if (degrees.empty())
        return d;

    d.root = 0;
    // When both wanted values exist the lower wins, since the list ascends: 1 before 2, 3 before
    // 4, 10 before 11.
    d.second = findIndex (degrees, 2, 1);
    d.third = findIndex (degrees, 3, 4);
    d.fifth = findIndex (degrees, 7, 7);
    d.seventh = findIndex (degrees, 10, 11);
    return d;
}

int32_t ZLHookGenerator::pitchForDegree (const ZLStyleParams& p, const std::vector<int>& pitches,
                                         const std::vector<int>& degrees, int32_t degreeIndex,
                                         int32_t octaveShift)
{
    if (degrees.empty())
        return pitches.empty() ? std::clamp (p.rootNote, 0, 127) : R::nearestPitch (pitches, p.rootNote);

    const int n = (int) degrees.size();
    int carry = 0;
    // Borrows an octave per wrap: -1 with 7 degrees becomes index 6 and carry -1.
    while (degreeIndex < 0)
    {
        degreeIndex += n;
        --carry;
    }

    const int q = degreeIndex / n + carry;
    const int r = degreeIndex % n;
    int target = degrees[(size_t) r] + 12 * q + p.rootNote;

    // Recentres at 62 percent of the window: 48 to 84 gives 70.32, so 60 moves by 0.86, rounded to
    // 1 octave, to 72. This also cancels the octave from wrapping, leaving the pitch class and
    // octaveShift to decide the target.
    const double anchor = (double) (p.pitchHigh - p.pitchLow) * 0.62 + p.pitchLow;
    const int octave = (int) std::round ((anchor - target) / 12.0) + octaveShift;
    target += 12 * octave;

    if (pitches.empty())
        return std::clamp (target, 0, 127);

    // The nearest pitch of another class is a last resort, since it changes the degree.
    const int sameClass = nearestOfClass (pitches, target);
    return sameClass >= 0 ? sameClass : R::nearestPitch (pitches, target);
}

std::vector<ZLHookGenerator::Event> ZLHookGenerator::generateEvents (const ZLStyleParams& params,
                                                                     std::mt19937& rng,
                                                                     const std::vector<int>& pitches,
                                                                     uint8_t rangeStart, uint8_t stepCount)
{
    Context ctx;
    ctx.stepCount = stepCount;
    ctx.params = &params;
    ctx.rng = &rng;
    ctx.pitches = &pitches;
    ctx.degrees = collectScaleDegrees (pitches, params.rootNote);
    ctx.indices = findDegreeIndices (ctx.degrees);
    ctx.rangeStart = rangeStart;
    ctx.events.reserve (32);

    // The call must be rendered first, since both phrases draw from one source. Steps from 32 on
    // stay empty.
    renderHookPhrase (ctx, hookMotif (false), 0);
    if (stepCount > 16)
        renderHookPhrase (ctx, hookMotif (true), 16);

    auto& events = ctx.events;
    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.start < b.start; });

    for (size_t i = 0; i + 1 < events.size(); ++i)
    {
        const int gap = events[i + 1].start - events[i].start;
        // A note can last 180 units while its neighbour starts 100 later: with starts at 700 and
        // 800 the first is cut to 100.
        if (gap >= 1 && events[i].length > gap)
            events[i].length = gap;
    }

    // A member of a local isn't moved implicitly, so without std::move this would copy the list.
    return std::move (ctx.events);
}

void ZLHookGenerator::generate (const ZLStyleParams& params, std::mt19937& rng,
                                const std::vector<int>& pitches, uint8_t rangeStart, uint8_t stepCount,
                                ZLGeneratedRiff& out)
{
    for (const auto& e : generateEvents (params, rng, pitches, rangeStart, stepCount))
    {
        ZLGenerationInfo info;
        info.velocity = e.velocity;
        info.accent = e.lead ? 1 : 0;
        info.sounding = 1;
        info.subIndex = e.subIndex;
        info.step = e.step;
        info.articulation = e.articulation;
        out.addGeneratedNote ((uint32_t) e.start, e.length, e.pitch, info);
    }
}
