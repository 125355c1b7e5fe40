/*
 * Turns a seed and style parameters into a riff: a step template becomes a plain bar and a filled
 * bar, the two alternate over the length, and the tidied notes go to the riff. One random source
 * runs through template choice, simplification, accents, fills and rendering in that order, so an
 * added or moved draw changes what follows. Rendered notes may share a start or overlap until the
 * cleanup settles them.
 */
#include "generation/ZLGuitarGenerator.h"

#include "generation/ZLGenerationRandom.h"
#include "generation/ZLStyleScales.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using Note = ZLGuitarGenerator::Note;
using Step = ZLGuitarPatterns::Step;

// The low bound wins when the bounds cross.
int clampLowFirst (int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Shifts by whole octaves, with the +11 rounding the count up: against a low bound of 40, pitch 27
// gives 24 / 12 = 2 octaves and lands on 51. A window narrower than an octave may have no fit:
// between 40 and 45, 38 goes to 50, back to 38, and is then clamped to 40.
int foldIntoWindow (int v, const ZLStyleParams& p, const std::vector<int>& pitches)
{
    if (v < p.pitchLow)
        v += 12 * ((p.pitchLow - v + 11) / 12);
    if (v > p.pitchHigh)
        v -= 12 * ((v - p.pitchHigh + 11) / 12);

    v = clampLowFirst (v, p.pitchLow, p.pitchHigh);
    return ZLGenerationRandom::nearestPitch (pitches, v);
}

int rootPitch (const ZLStyleParams& p, const std::vector<int>& pitches)
{
    // Aims a third of the way up: 40 to 64 gives 47.92, so 48. For root class 4 the candidates 40,
    // 52 and 64 lie 8, 4 and 16 away, and 52 wins.
    const int target = (int) std::lround ((double) (p.pitchHigh - p.pitchLow) * 0.33 + p.pitchLow);
    int best = ZLGenerationRandom::nearestPitch (pitches, target);
    const int rootClass = (p.rootNote % 12 + 12) % 12;
    bool found = false;

    for (int candidate = p.pitchLow; candidate <= p.pitchHigh; ++candidate)
    {
        if ((candidate % 12 + 12) % 12 != rootClass)
            continue;

        const int d = std::abs (candidate - target);
        const int bestDistance = std::abs (best - target);
        // The first pitch of the root class replaces the nearest-pitch guess even if it lies
        // further off. On a tie the lower pitch stays, since candidates ascend.
        if (!found || d < bestDistance || (d == bestDistance && candidate < best))
            best = candidate;
        found = true;
    }

    return clampLowFirst (best, p.pitchLow, p.pitchHigh);
}

// The tolerance absorbs floating-point rounding in starts computed along different paths.
bool startsEqual (double a, double b)
{
    return std::abs (a - b) < 1e-9;
}
} // namespace

int ZLGuitarGenerator::stepsPerBar (const ZLStyleParams& p)
{
    const double stepBeats = p.stepBeats > 0.0 ? p.stepBeats : 0.25;
    // Steps of 0.25 beats give 16. The floor of 1 keeps the bar loop in renderGuitarBars
    // advancing.
    return (int) std::max (std::lround (4.0 / stepBeats), 1L);
}

std::vector<int> ZLGuitarGenerator::collectGuitarPitches (const ZLStyleParams& p)
{
    const auto intervals = ZLStyleScales::builtInIntervals (p.scaleType);
    std::vector<int> pitches;

    for (int candidate = p.pitchLow; candidate <= p.pitchHigh; ++candidate)
    {
        const int pc = ((candidate - p.rootNote) % 12 + 12) % 12;
        if (std::find (intervals.begin(), intervals.end(), pc) != intervals.end())
            pitches.push_back (candidate);
    }

    // The list is never empty, so the nearest-pitch searches have something to choose from.
    if (pitches.empty())
        pitches.push_back (clampLowFirst (p.rootNote, p.pitchLow, p.pitchHigh));

    return pitches;
}

int32_t ZLGuitarGenerator::guitarStepVelocity (const Step& step, const ZLStyleParams& p,
                                               ZLXorShiftRandom& rng)
{
    const int r = std::min (p.velocitySpread, 64);
    int offset = 0;
    // A spread of 8 gives -8 to 8. At 0 or below nothing is drawn, so turning the spread on also
    // shifts later random choices.
    if (r > 0)
        offset = (int) (rng.next() % (uint32_t) (2 * r + 1)) - r;

    // Bar start, beat, even step and odd step weigh less in that order. With full dynamics an
    // accented step at 0 weighs 1.65 and gains 29.7, rounded to 30.
    float w = step.start % 16 == 0 ? 1.0f : step.start % 4 == 0 ? 0.55f : step.start % 2 == 0 ? 0.22f : 0.0f;
    if (step.accent)
        w += 0.65f;

    int velocity =
        p.baseVelocity + (int) std::lround (std::clamp (p.dynamics, 0.0f, 1.0f) * w * 18.0f) + offset;
    // Applied after the accent and the offset, so neither lifts a ghost step above 48.
    if (step.code == 8)
        velocity = std::min (velocity, 48);

    return std::clamp (velocity, 1, 127);
}

void ZLGuitarGenerator::cleanupGuitarNotes (std::vector<Note>& notes, const ZLStyleParams& p)
{
    const double end = std::max (p.lengthBeats, 0.25);

    notes.erase (std::remove_if (notes.begin(), notes.end(),
                                 [end] (const Note& n) {
                                     return n.startBeats < 0.0 || n.startBeats >= end || n.lengthBeats <= 0.0;
                                 }),
                 notes.end());

    // The merge below compares a note with its predecessor only, so equal starts must be adjacent.
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const Note& a, const Note& b)
                      {
                          if (startsEqual (a.startBeats, b.startBeats))
                              return a.subIndex < b.subIndex;
                          return a.startBeats < b.startBeats;
                      });

    std::vector<Note> kept;
    kept.reserve (notes.size());
    for (const auto& n : notes)
    {
        if (!kept.empty() && startsEqual (kept.back().startBeats, n.startBeats))
        {
            // The later note wins, unless that would replace an accented note with an unaccented
            // one.
            if (!(kept.back().accent && !n.accent))
                kept.back() = n;
            continue;
        }
        kept.push_back (n);
    }

    if (p.monophonic)
        for (size_t i = 0; i < kept.size(); ++i)
        {
            // Ghost notes are still listed, so they cut the note before them too. A 0.4-beat note
            // at 1.0 before one at 1.25 shrinks to 0.25.
            const double next = i + 1 < kept.size() ? kept[i + 1].startBeats : end;
            kept[i].lengthBeats =
                std::min (kept[i].lengthBeats, std::max (next - kept[i].startBeats, 0.0001));
        }

    for (auto& n : kept)
    {
        n.pitch = clampLowFirst (n.pitch, p.pitchLow, p.pitchHigh);
        n.velocity = std::clamp (n.velocity, 1, 127);
        // The end outranks the minimum length, so nothing rings past it.
        n.lengthBeats = std::min (std::max (end - n.startBeats, 0.0), std::max (n.lengthBeats, 0.0001));
    }

    kept.erase (
        std::remove_if (kept.begin(), kept.end(), [] (const Note& n) { return n.lengthBeats <= 0.0; }),
        kept.end());
    notes = std::move (kept);
}

std::vector<Note> ZLGuitarGenerator::generateNotes (const ZLStyleParams& p)
{
    ZLXorShiftRandom rng (p.seed);
    const auto pitches = collectGuitarPitches (p);
    const int root = rootPitch (p, pitches);

    const uint32_t x = rng.next();
    int templateIndex;
    if (p.allowGhosts)
        templateIndex = (int) (x % 6);
    else
    {
        // Draws 0 to 4 become templates 0, 1, 3, 4 and 5.
        const int k = (int) (x % 5);
        templateIndex = k < 2 ? k : k + 1; // template 2 is the one with ghost steps
    }

    auto barA =
        ZLGuitarPatterns::simplifyGuitarSteps (ZLGuitarPatterns::makeGuitarTemplate (templateIndex), p, rng);
    ZLGuitarPatterns::addGuitarAccentSteps (barA, p, rng);
    // Works from the finished bar A, accent steps included.
    const auto barB = ZLGuitarPatterns::makeGuitarFillSteps (barA, p, rng);

    auto notes = renderGuitarBars (barA, barB, root, pitches, p, rng);
    cleanupGuitarNotes (notes, p);
    return notes;
}

std::vector<Note> ZLGuitarGenerator::renderGuitarBars (const ZLGuitarPatterns::Steps& barA,
                                                       const ZLGuitarPatterns::Steps& barB, int32_t root,
                                                       const std::vector<int>& pitches,
                                                       const ZLStyleParams& p, ZLXorShiftRandom& rng)
{

    const double stepBeats = p.stepBeats > 0.0 ? p.stepBeats : 0.25;
    const double lengthBeats = p.lengthBeats;
    // Rounds up to keep a partial last step: 1.1 / 0.25 = 4.4 gives 5.
    const int totalSteps = (int) std::max (std::ceil (lengthBeats / stepBeats), 1.0);
    const int barSteps = stepsPerBar (p);
    const double gateFraction = std::max ((double) std::clamp (p.gate, 0.0f, 1.0f), 0.05);

    std::vector<Note> notes;
    notes.reserve (64);

    for (int barStart = 0; barStart < totalSteps; barStart += barSteps)
    {
        const int bar = barStart / barSteps;
        const auto& pattern = bar % 2 == 1 ? barB : barA;

        for (const auto& s : pattern)
        {
            const int abs = barStart + s.start;
            if (abs >= totalSteps)
                continue;

            bool ratchet = false;
            // The draw sits behind these tests, so steps that can't ratchet spend none. The chance
            // runs from about 0.11 at the threshold to 0.135 at energy 1.
            if (p.allowRatchets && p.energy > 0.68f && s.code != 8 && s.code != 2 && s.start != 0 &&
                s.start != 8)
                ratchet = rng.unit() < std::clamp (p.energy * 0.08f + 0.055f, 0.0f, 1.0f);

            const int pitch = foldIntoWindow (root + s.interval, p, pitches);

            if (ratchet)
            {
                // Step 3 at 0.25 beats becomes hits at 0.75 and 0.875, each with its own velocity;
                // the second is never accented.
                const double half = stepBeats * 0.5;
                for (int k = 0; k < 2; ++k)
                {
                    const double t = abs * stepBeats + k * half;
                    if (t < 0.0 || t >= lengthBeats)
                        continue;

                    Note n;
                    n.startBeats = t;
                    n.lengthBeats = std::min (lengthBeats - t, gateFraction * half);
                    n.pitch = pitch;
                    n.velocity = guitarStepVelocity (s, p, rng);
                    n.accent = k == 0 ? s.accent : 0;
                    n.sounding = 1;
                    n.subIndex = k;
                    n.step = abs;
                    n.code = 3;
                    if (n.lengthBeats > 0.0)
                        notes.push_back (n);
                }
                continue;
            }

            const double t = abs * stepBeats;
            if (t < 0.0 || t >= lengthBeats)
                continue;

            const double noteLength = gateFraction * stepBeats * std::max (s.length, 1);
            const double rest = std::max (lengthBeats - t, 0.0);
            if (rest > 0.0)
            {
                Note n;
                n.startBeats = t;
                // The lowest gate gives a one-step note 0.05 of a step, which this raises to 0.1.
                n.lengthBeats = std::min (rest, std::max (noteLength, stepBeats * 0.1));
                n.pitch = pitch;
                n.velocity = guitarStepVelocity (s, p, rng);
                n.sounding = s.code != 8 ? 1 : 0;
                n.accent = s.accent;
                n.subIndex = 0;
                n.step = abs;
                // An allowed slide overrides the step's own code, except on ghosts.
                n.code = s.slide && p.allowSlides && s.code != 8 ? 2 : s.code;
                notes.push_back (n);
            }
        }
    }

    // simplifyGuitarSteps leaves a step at 0 in bar A, which makes a note for a positive length,
    // so this serves patterns passed in directly.
    if (notes.empty() && 0.0 < lengthBeats)
    {
        Step accented;
        accented.start = 0;
        accented.length = 1;
        accented.interval = 0;
        accented.code = 5;
        accented.accent = 1;

        Note n;
        n.startBeats = 0.0;
        n.pitch = foldIntoWindow (root, p, pitches);
        n.lengthBeats = std::min (lengthBeats, std::max (gateFraction * stepBeats, stepBeats * 0.1));
        n.velocity = guitarStepVelocity (accented, p, rng);
        n.accent = 1;
        n.sounding = 1;
        n.subIndex = 0;
        n.step = 0;
        n.code = 5;
        notes.push_back (n);
    }

    return notes;
}

void ZLGuitarGenerator::generate (const ZLStyleParams& params, ZLGeneratedRiff& out)
{
    for (const auto& n : generateNotes (params))
    {
        // Dropping ghosts before the cleanup would change the result, since there they cut or
        // replace other notes.
        if (!n.sounding)
            continue;

        ZLGenerationInfo info;
        info.velocity = n.velocity;
        info.accent = n.accent;
        info.sounding = n.sounding;
        info.subIndex = n.subIndex;
        info.step = n.step;
        info.articulation = ZLArticulation::forCode (n.code, ZLArticulation::palmMute);
        out.commitBeats (n.startBeats, n.lengthBeats, n.pitch, info);
    }
}
