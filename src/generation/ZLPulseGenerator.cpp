/*
 * Generates a pulsing line on a step grid from a Config that carries its own seed. generate turns
 * the style parameters into a Config, generateEvents builds a mask of hit steps, and each hit
 * passes through decideHit, which chooses degree, octave and articulation, and emitHit, which
 * makes pitch, length and velocity of them. The previous pitch is carried from hit to hit to limit
 * leaps. The events are in beats until generate rounds them to hundredths of a step. Many draws
 * depend on earlier outcomes, so adding or moving one changes everything after it.
 */
#include "generation/ZLPulseGenerator.h"

#include "generation/ZLGenerationRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using R = ZLGenerationRandom;

// The fixed profile of the style.
constexpr float targetOffset = -0.05f;
constexpr float offBeatWeight = 0.46f;
constexpr float chordWeight = 0.84f;
constexpr float gateShape = 0.6f;
constexpr float slideWeight = 0.0f;
constexpr float tieWeight = 0.02f;
constexpr float octaveWeight = 0.42f;
// Both cycles are indexed by the running count of hits, not by the step, so they drift against the
// bar when the mask changes.
constexpr int degreeCycle[8] = {0, 4, 0, 2, 0, 4, 3, 2};
constexpr int octaveCycle[8] = {0, 0, 0, 1, 0, 0, 1, 0};

struct Decision
{
    int32_t degree = 0;
    int32_t octave = 0;
    bool accent = false;
    bool slide = false;
    bool tie = false;
    float lengthFactor = 1.0f;
};

// A probability passes when one unit float does not exceed it.
bool passes (std::mt19937& rng, float p)
{
    // The draw is taken before the probability is looked at, so even a zero probability uses up
    // one random value.
    const float u = R::unitFloat (rng);
    return std::clamp (p, 0.0f, 1.0f) >= u;
}

int countSet (const std::vector<bool>& bits)
{
    return (int) std::count (bits.begin(), bits.end(), true);
}

// Starts from seven hits per 16 steps and nudges the fill towards the density. At density 0.8 over
// 16 steps the target is 0.75 and the fill 0.4375; with syncopation and motion at 0.5 the shape is
// 0.83, so add is about 0.26 and remove is 0.
std::vector<bool> buildHitMask (const ZLPulseGenerator::Config& c, int steps, std::mt19937& rng)
{
    // The top two bits give a rotation from 0 to 3.
    const int rotation = (int) ((uint32_t) rng() >> 30);
    const auto pattern = ZLPulseGenerator::euclideanPattern (7, rotation);

    std::vector<bool> mask ((size_t) steps);
    for (int i = 0; i < steps; ++i)
        mask[(size_t) i] = pattern[(size_t) (i % 16)];

    const float target = std::clamp (c.density + targetOffset, 0.04f, 0.96f);
    const float fill = (float) countSet (mask) / (float) (steps >= 2 ? steps : 1);
    const float shape = (1.0f - c.syncopation) * 0.4f + c.motion * 0.26f + 0.5f;
    const float add = std::max (target - fill, 0.0f) * shape;
    const float remove = std::max (fill - target, 0.0f) * shape;

    for (int i = 0; i < steps; ++i)
    {
        const bool onBeat = i % 4 == 0;

        if (!mask[(size_t) i])
        {
            const float w = onBeat ? 0.5f : offBeatWeight * 0.4f + 0.8f;
            if (passes (rng, w * add + c.motion * 0.04f))
                mask[(size_t) i] = true;
        }
        else if (!onBeat)
        {
            if (passes (rng, c.motion * 0.05f + remove))
                mask[(size_t) i] = false;
        }
    }

    // Guarantees at least one hit, so the event list cannot end up empty because of the mask.
    if (c.firstStepHit || countSet (mask) == 0)
        mask[0] = true;

    return mask;
}

// Gives degree 0 in 58 % of the draws, degree 4 in 27 % and degree 2 in the remaining 15 %.
int32_t pickChordDegree (std::mt19937& rng)
{
    const double u = R::unitDouble (rng) * 1.0;
    if (u <= 0.58)
        return 0;
    if (u <= 0.58 + 0.27)
        return 4;
    return 2;
}

int32_t pickOctaveOffset (const ZLPulseGenerator::Config& c, int k, std::mt19937& rng)
{
    int32_t o = octaveCycle[k % 8];

    if (passes (rng, std::clamp ((octaveWeight + 0.35f) * c.octaveJumps, 0.0f, 1.0f) * 0.35f))
    {
        const float u = R::unitFloat (rng);
        o += u <= 0.7f ? 1 : -1;
    }

    // The upper limit follows the window: in span class 0, which is at most 12 semitones, the
    // raised entries of the cycle fall back to octave 0.
    return std::clamp (o, -1, c.spanClass);
}

// Here k counts hits, i is the step and next is the step of the following hit, or -1 after the
// last one. Later choices overwrite earlier ones: cycle degree, chord tone on the beat, motion,
// then the ending.
Decision decideHit (const ZLPulseGenerator::Config& c, int k, int i, int next, int steps, std::mt19937& rng)
{
    Decision d;
    d.degree = degreeCycle[k % 8];
    d.octave = pickOctaveOffset (c, k, rng);

    const bool onBeat = i % 4 == 0;
    // The tail is the last eighth but at least two steps: it begins at step 14 of 16 and at step
    // 28 of 32.
    const int tailStart = steps - std::max (2, steps / 8);

    if (onBeat && passes (rng, c.chordTones * chordWeight * 0.55f))
        d.degree = pickChordDegree (rng);

    // Moves one degree up or down, or two when u2 exceeds 0.82. The degree can become negative,
    // which degreeToPitch handles.
    if (passes (rng, (1.0f - c.stability * 0.55f) * c.motion))
    {
        const float u1 = R::unitFloat (rng);
        const float u2 = R::unitFloat (rng);
        d.degree += (u2 > 0.82f ? 2 : 1) * (u1 <= 0.5f ? -1 : 1);
    }

    const bool last = next < 0;

    // When the resolution draw fails, the last hit still gets the weaker tail draw below.
    if (c.resolveEnding && last && passes (rng, c.resolution))
    {
        const float u = R::unitFloat (rng);
        d.degree = u <= 0.72f ? 0 : 4;
    }
    else if (i >= tailStart && passes (rng, c.resolution * 0.28f))
    {
        d.degree = pickChordDegree (rng);
    }

    d.accent = passes (rng, (onBeat ? 0.72f : offBeatWeight * 0.32f + 0.18f) * c.dynamics);

    // Slides and ties need a hit on the very next step to join to. The tie draw happens only when
    // the slide draw fails.
    if (next == i + 1)
    {
        d.slide = passes (rng, c.allowSlides ? (c.energy + 0.55f) * slideWeight : 0.0f);
        if (!d.slide)
            d.tie = passes (rng, (c.gate * 0.5f + 0.5f) * tieWeight);
    }

    d.lengthFactor = d.accent ? 1.08f : 1.0f;
    if (d.slide || d.tie)
        d.lengthFactor += 0.35f;

    return d;
}

void emitHit (const ZLPulseGenerator::Config& c, const Decision& d, int i, int next, int previousPitch,
              std::vector<ZLPulseGenerator::Event>& events, std::mt19937& rng)
{
    static const float centers[4] = {0.28f, 0.52f, 0.58f, 0.62f};
    static const int leapLimits[4] = {12, 14, 19, 24};

    const int span = c.high - c.low;
    // The wider the window, the higher the relative centre. A window from 36 to 60 has class 1 and
    // gives 36 + trunc (24 * 0.52) = 48.
    const int center = c.low + (int) std::trunc ((float) span * centers[c.spanClass]);
    const int placed =
        ZLPulseGenerator::degreeToPitch (c.root, c.kind, d.degree, d.octave, c.low, c.high, center);
    int pitch = placed;

    if (!events.empty())
    {
        const int limit = leapLimits[c.spanClass];
        // Moves by octaves towards the previous pitch, and returns to the placed pitch if that
        // would leave the window. Limits of at least 12 keep a step from overshooting to the other
        // side, so the loop ends.
        while (std::abs (pitch - previousPitch) > limit)
        {
            pitch += pitch > previousPitch ? -12 : 12;
            if (pitch < c.low || pitch > c.high)
            {
                pitch = placed;
                break;
            }
        }
    }

    const bool joined = d.slide || d.tie;
    const float cap = joined ? 1.35f : 1.0f;
    // At gate 1 a plain hit lasts 0.95 of a step. An accent would give 1.026 and is capped at 1,
    // while a joined hit reaches 1.28 and is held to 1.08, a slight overlap with the next step.
    float g = std::clamp ((gateShape * 0.45f + 0.68f) * c.gate * d.lengthFactor, 0.05f, cap);
    if (joined && next == i + 1)
        g = std::min (g, 1.08f);

    ZLPulseGenerator::Event e;
    e.pitch = pitch;
    e.startBeats = std::max (0.0, i * c.stepBeats);
    e.lengthBeats = (double) g * c.stepBeats;

    int velocity = c.baseVelocity;
    if (c.velocitySpread > 0)
        velocity += R::uniformInt (rng, -c.velocitySpread, c.velocitySpread);
    // The start of each 16 steps gets the full metric lift and the other beats 62 % of it. With
    // accentAmount 20 and dynamics 0.5 that is 10 and 6, and a drawn accent adds another 10.
    if (i % 16 == 0)
        velocity += (int) std::trunc ((float) c.accentAmount * c.dynamics);
    else if (i % 4 == 0)
        velocity += (int) std::trunc ((float) c.accentAmount * c.dynamics * 0.62f);
    if (d.accent)
        velocity += (int) std::trunc (c.dynamics * 20.0f);

    e.velocity = std::clamp (velocity, 1, 127);
    e.channel = c.channel;
    e.code = d.slide ? 2 : (d.tie ? 1 : 0);
    e.accent = d.accent;
    e.slide = d.slide;
    e.step = i;
    e.subIndex = 0;
    events.push_back (e);
}
} // namespace

int32_t ZLPulseGenerator::kindForScaleType (uint16_t scaleType)
{
    switch (scaleType)
    {
        case 2:
            return 8;
        case 3:
            return 0;
        case 4:
            return 1;
        case 5:
            return 4;
        case 6:
            return 6;
        case 7:
            return 5;
        case 10:
            return 2;
        case 11:
            return 3;
        case 13:
            return 7;
        // Other scale types use the kind with all twelve semitones, so no pitch is excluded.
        default:
            return 9;
    }
}

const std::vector<int>& ZLPulseGenerator::intervalsForKind (int32_t kind)
{
    static const std::vector<int> kinds[10] = {
        {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10},
        {0, 2, 3, 5, 7, 8, 11}, {0, 2, 3, 5, 7, 9, 11},
        {0, 2, 3, 5, 7, 9, 10}, {0, 1, 3, 5, 7, 8, 10},
        {0, 2, 4, 5, 7, 9, 10}, {0, 3, 5, 7, 10},
        {0, 3, 5, 6, 7, 10},    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    };
    // An index outside the table also selects the twelve-semitone kind. The table is static, so
    // the returned reference stays valid.
    return kinds[kind >= 0 && kind <= 9 ? kind : 9];
}

ZLPulseGenerator::Config ZLPulseGenerator::makeConfig (const ZLStyleParams& p)
{
    Config c;
    c.root = p.rootNote;
    c.kind = kindForScaleType (p.scaleType);
    c.low = p.pitchLow;
    c.high = p.pitchHigh;

    const int span = std::max (p.pitchHigh - p.pitchLow, 0);
    // The class indexes the centre and leap tables in emitHit and caps the octave offset.
    c.spanClass = span <= 12 ? 0 : span <= 24 ? 1 : span <= 43 ? 2 : 3;

    c.lengthBeats = p.lengthBeats;
    c.stepBeats = p.stepBeats;
    c.energy = p.energy;
    c.density = p.density;
    c.syncopation = p.syncopation;
    c.motion = p.motion;
    c.stability = p.stability;
    c.chordTones = p.chordTones;
    c.octaveJumps = p.octaveJumps;
    c.dynamics = p.dynamics;
    c.gate = p.gate;
    c.resolution = p.resolution;
    c.baseVelocity = p.baseVelocity;
    c.velocitySpread = p.velocitySpread;
    c.accentAmount = p.accentAmount;
    c.channel = p.channel;
    c.firstStepHit = p.firstStepHit;
    c.resolveEnding = p.resolveEnding;
    c.allowSlides = p.allowSlides;
    c.seed = p.seed;
    normalizeConfig (c);
    return c;
}

// Runs in makeConfig and again in generateEvents, so a Config filled by hand meets the same
// limits. Later code depends on them: ordered bounds for std::clamp, a positive step length for
// the division and a spanClass within the four-entry tables.
void ZLPulseGenerator::normalizeConfig (Config& c)
{
    if (c.low > c.high)
        std::swap (c.low, c.high);

    c.low = std::clamp (c.low, 0, 127);
    c.high = std::clamp (c.high, 0, 127);
    c.spanClass = std::clamp (c.spanClass, 0, 3);

    if (c.lengthBeats <= 0.0)
        c.lengthBeats = 4.0;
    if (c.stepBeats <= 0.0)
        c.stepBeats = 0.25;

    for (float* f : {&c.energy, &c.density, &c.syncopation, &c.motion, &c.stability, &c.chordTones,
                     &c.octaveJumps, &c.dynamics, &c.resolution})
        *f = std::clamp (*f, 0.0f, 1.0f);

    c.gate = std::clamp (c.gate, 0.05f, 1.5f);
    c.baseVelocity = std::clamp (c.baseVelocity, 1, 127);
    c.velocitySpread = std::clamp (c.velocitySpread, 0, 64);
    c.accentAmount = std::clamp (c.accentAmount, 0, 64);
    c.channel = std::clamp (c.channel, 1, 16);
}

std::vector<bool> ZLPulseGenerator::euclideanPattern (int pulses, int rotation)
{
    std::vector<bool> pattern (16, false);
    const int k = std::clamp (pulses, 0, 16);
    int a = 0;

    for (int i = 0; i < 16; ++i)
    {
        // A step is a hit when the running sum crosses a multiple of 16, which spreads the pulses
        // evenly. Seven pulses without rotation land on 2, 4, 6, 9, 11, 13 and 15. The double
        // modulo keeps a negative rotation in range.
        if ((a + k) / 16 != a / 16)
            pattern[(size_t) (((rotation + i) % 16 + 16) % 16)] = true;
        a += k;
    }

    return pattern;
}

std::vector<int> ZLPulseGenerator::collectKindPitches (int32_t root, int32_t kind, int32_t low, int32_t high)
{
    const auto& intervals = intervalsForKind (kind);
    std::vector<int> pitches;

    for (int p = std::min (low, high); p <= std::max (low, high); ++p)
    {
        const int pc = ((p % 12 - root % 12) % 12 + 12) % 12;
        if (std::find (intervals.begin(), intervals.end(), pc) != intervals.end())
            pitches.push_back (p);
    }

    return pitches;
}

int32_t ZLPulseGenerator::degreeToPitch (int32_t root, int32_t kind, int32_t degree, int32_t octave,
                                         int32_t low, int32_t high, int32_t center)
{
    const auto& intervals = intervalsForKind (kind);
    const int n = (int) intervals.size();
    // Rounding down instead of towards zero keeps r within the scale for negative degrees. With
    // seven intervals, degree -1 gives q = -1 and r = 6, the top interval one octave lower.
    const int q = (int) std::floor ((double) degree / n);
    const int r = degree - q * n;
    const int p = root + intervals[(size_t) r] + 12 * (q + octave);

    if (p >= low && p <= high)
        return p;

    // Outside the window the pitch class is kept and the octave given up: the candidate nearest
    // the centre wins, the lower one on a tie. A window without that class yields the clamped
    // centre, which may lie outside the scale.
    const int pitchClass = ((intervals[(size_t) r] + root) % 12 + 12) % 12;
    int best = -1;

    for (int candidate = low; candidate <= high; ++candidate)
    {
        if ((candidate % 12 + 12) % 12 != pitchClass)
            continue;
        if (best < 0 || std::abs (candidate - center) < std::abs (best - center))
            best = candidate;
    }

    return best >= 0 ? best : std::clamp (center, low, high);
}

std::vector<ZLPulseGenerator::Event> ZLPulseGenerator::generateEvents (const Config& config)
{
    Config c = config;
    normalizeConfig (c);

    // Seeding a local generator makes equal configs give equal events.
    std::mt19937 rng (c.seed);
    std::vector<Event> events;

    if (collectKindPitches (c.root, c.kind, c.low, c.high).empty())
        return events;

    const int steps = std::max (1, (int) std::round (c.lengthBeats / c.stepBeats));
    const auto mask = buildHitMask (c, steps, rng);

    events.reserve ((size_t) steps);
    // Only a starting value; emitHit ignores it while the event list is empty.
    int previousPitch = c.root;
    int k = 0;

    for (int i = 0; i < steps; ++i)
    {
        if (!mask[(size_t) i])
            continue;

        int next = -1;
        for (int j = i + 1; j < steps; ++j)
            if (mask[(size_t) j])
            {
                next = j;
                break;
            }

        const auto decision = decideHit (c, k, i, next, steps, rng);
        emitHit (c, decision, i, next, previousPitch, events, rng);
        previousPitch = events.back().pitch;
        ++k;
    }

    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.startBeats < b.startBeats; });
    return events;
}

void ZLPulseGenerator::generate (const ZLStyleParams& params, ZLGeneratedRiff& out)
{
    for (const auto& e : generateEvents (makeConfig (params)))
    {
        // One beat is 400 units, so a quarter-beat step is 100. Starts at or past the grid end are
        // dropped, and lengths are held between 1 and 65535.
        const double start = std::nearbyint (e.startBeats * 400.0);
        if (start >= (double) ZLGeneratedRiff::gridEnd)
            continue;

        const double length = std::max (1.0, std::nearbyint (e.lengthBeats * 400.0));

        ZLGenerationInfo info;
        info.velocity = e.velocity;
        info.accent = e.accent ? 1 : 0;
        info.sounding = 1;
        info.subIndex = e.subIndex;
        info.step = e.step;
        info.articulation = ZLArticulation::forCode (e.code, ZLArticulation::normal);
        out.addGeneratedNote ((uint32_t) start, (int32_t) std::min (length, 65535.0), e.pitch, info);
    }
}
