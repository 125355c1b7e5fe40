/*
 * Builds a two-bar arpeggio and hands it to the riff as notes timed in beats. Control runs from
 * the step grid of barInfoFor, through the pattern, rhythm and degree choices of ZLArpRhythms, to
 * renderBar, which turns each bar's events into notes gathered in one Context. The notes are then
 * sorted and merged so that one note remains per start, and generate commits them. The random
 * choices share the caller's generator, so the order of the calls is part of the result for a
 * given seed.
 */
#include "generation/ZLLeadArpsGenerator.h"

#include "generation/ZLGenerationRandom.h"
#include "generation/ZLStyleScales.h"

#include <algorithm>
#include <cmath>

namespace
{
using R = ZLGenerationRandom;
using Note = ZLLeadArpsGenerator::Note;

// State shared by the render passes of one generateNotes call. The three pointers refer to the
// caller's objects, so a Context must not outlive that call.
struct Context
{
    const ZLStyleParams* params = nullptr;
    std::mt19937* rng = nullptr;
    const std::vector<int>* pitches = nullptr;
    std::vector<int> intervals;
    int anchor = 0;
    ZLArpRhythms::BarInfo info;
    int pattern = 0;
    int kind = 0;
    std::vector<Note> notes;
};

// Folds the degree into the scale, one octave per wrap, then takes the nearest available pitch.
// With seven intervals, degree 9 in octave 0 becomes degree 2 in octave 1, and degree -1 becomes
// degree 6 an octave lower. The early return for an empty scale also keeps the loops from running
// forever on a zero m.
int pitchOfDegree (const Context& ctx, int d, int octave)
{
    if (ctx.pitches->empty() || ctx.intervals.empty())
        return ctx.anchor;

    const int m = (int) ctx.intervals.size();
    while (d < 0)
    {
        d += m;
        --octave;
    }
    while (d >= m)
    {
        d -= m;
        ++octave;
    }

    const int target = ctx.intervals[(size_t) d] + 12 * octave + ctx.params->rootNote;
    return R::nearestPitch (*ctx.pitches, target);
}

void renderBar (Context& ctx, const ZLArpRhythms::Events& events, const std::vector<int>& degrees, int offset,
                bool secondBar)
{
    const auto& p = *ctx.params;
    auto& rng = *ctx.rng;
    const auto& info = ctx.info;

    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& e = events[i];
        const int abs = offset + e.start;
        if (abs >= info.totalSteps)
            continue;

        // Clips the event at the end of the phrase but leaves it at least one step; degrees repeat
        // when there are fewer of them than events.
        const int len = std::max (std::min (info.totalSteps - abs, e.length), 1);
        const int d = degrees.empty() ? 0 : degrees[i % degrees.size()];

        int octave = secondBar && (ctx.pattern == 8 || ctx.kind == 4 || ctx.kind == 9) ? 1 : 0;
        if (p.energy > 0.75f && R::chance (rng, p.variation * 0.3f))
            octave += 1;

        const int pitch = pitchOfDegree (ctx, d, octave);

        bool ratchet = false;
        // Two steps are the minimum so that each half still fills a whole step. At energy 0.8 and
        // variation 0.5 the chance is 0.8 * 0.25 * 0.5 + 0.1 = 0.2.
        if (p.allowRatchets && p.energy > 0.68f && len >= 2)
        {
            ratchet = R::chance (rng, p.energy * 0.25f * p.variation + 0.1f);
            // A ratchet would smear the phrase's closing slide; the draw is taken all the same.
            if (ratchet && secondBar && p.allowSlides && abs >= 2 * info.barSteps - 4)
                ratchet = false;
        }

        const int parts = ratchet ? 2 : 1;
        const double sub = len * info.stepBeats / parts;
        const double start = abs * info.stepBeats;
        const double noteLength = std::max ((double) p.gate * sub, 0.001);
        const int spread = std::clamp (p.velocitySpread, 0, 64);

        for (int k = 0; k < parts; ++k)
        {
            const double t = start + k * sub;
            const double length = std::min (info.totalBeats - t, noteLength);
            const bool accent = e.weight >= 0.86f;

            const int offsetVelocity = spread != 0 ? R::uniformInt (rng, -spread, spread) : 0;
            // The event weight lifts the velocity by up to 16 per unit: weight 0.86 at full
            // dynamics adds round (13.76) = 14.
            const int velocity = std::clamp (
                p.baseVelocity + offsetVelocity + (int) std::round (e.weight * p.dynamics * 16.0f), 1, 127);

            const char* articulation = ratchet ? ZLArticulation::ratchet : ZLArticulation::lead;

            if (secondBar && !ratchet && p.allowSlides && p.energy > 0.7f &&
                R::chance (rng, p.variation * 0.12f + 0.05f))
                articulation = ZLArticulation::slide;

            // The drawn value is discarded; the call only shifts the random sequence that later
            // notes read.
            if (p.extraVariation && p.energy > 0.82f && R::chance (rng, p.variation * 0.04f))
                rng();

            if (length > 0.0 && t >= 0.0 && t < info.totalBeats)
            {
                Note n;
                n.startBeats = t;
                n.lengthBeats = length;
                n.pitch = pitch;
                n.velocity = velocity;
                n.step = abs;
                n.subIndex = k;
                n.accent = accent ? 1 : 0;
                n.articulation = articulation;
                ctx.notes.push_back (n);
            }
        }
    }
}
} // namespace

ZLArpRhythms::BarInfo ZLLeadArpsGenerator::barInfoFor (const ZLStyleParams& p)
{
    ZLArpRhythms::BarInfo info;
    info.stepBeats = p.stepBeats > 0.0 ? p.stepBeats : 0.25;
    info.totalBeats = p.lengthBeats > 0.0 ? p.lengthBeats : 8.0;

    if (std::abs (info.totalBeats - 8.0) < 1e-9 && std::abs (info.stepBeats - 0.25) < 1e-9)
        info.totalSteps = 32;
    else
        info.totalSteps = (int) std::max (std::round (info.totalBeats / info.stepBeats), 1.0);

    // Halving rounds down, so 33 steps give bars of 16 with one step left over. A single step
    // still gets a bar of 1, and the second bar then falls outside the phrase.
    info.barSteps = info.totalSteps > 1 ? info.totalSteps / 2 : 1;
    return info;
}

std::vector<Note> ZLLeadArpsGenerator::generateNotes (const ZLStyleParams& p, std::mt19937& rng,
                                                      const std::vector<int>& pitches)
{
    Context ctx;
    ctx.params = &p;
    ctx.rng = &rng;
    ctx.pitches = &pitches;
    ctx.info = barInfoFor (p);
    ctx.intervals = ZLStyleScales::builtInIntervals (p.scaleType);

    // A root below the window gives its low end even when the bounds cross.
    int anchor = p.rootNote < p.pitchLow ? p.pitchLow : std::min (p.rootNote, p.pitchHigh);
    if (!pitches.empty())
        anchor = R::nearestPitch (pitches, anchor);
    ctx.anchor = anchor;

    // The pattern must come first because the rhythm kind, the rhythm and the shape depend on it.
    // Swapping calls that take rng changes the phrase a seed produces.
    ctx.pattern = ZLArpRhythms::pickArpPattern (p, rng);
    ctx.kind = ZLArpRhythms::pickArpRhythmKind (ctx.pattern, p, rng);

    const auto first = ZLArpRhythms::makeArpRhythm (ctx.pattern, ctx.info, p, rng);
    const auto second = ZLArpRhythms::makeArpAnswerRhythm (first, ctx.kind, ctx.info, p);
    const auto degreesA = ZLArpRhythms::makeArpShape (ctx.pattern, (int) first.size(), rng);
    const auto degreesB = ZLArpRhythms::makeArpAnswerDegrees (degreesA, ctx.kind, (int) second.size());

    ctx.notes.reserve (64);
    renderBar (ctx, first, degreesA, 0, false);
    renderBar (ctx, second, degreesB, ctx.info.barSteps, true);

    // An odd step count leaves one step after the two bars, which this short figure fills.
    const int tailSteps = ctx.info.totalSteps - 2 * ctx.info.barSteps;
    if (tailSteps > 0)
    {
        const auto tail = ZLArpRhythms::normalizeArpEvents ({{0, 2, 0.86f}, {4, 2, 0.78f}}, tailSteps);
        renderBar (ctx, tail, ZLArpRhythms::cycleFill ({4, 0}, (int) tail.size()), 2 * ctx.info.barSteps,
                   true);
    }

    auto& notes = ctx.notes;
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const Note& a, const Note& b)
                      {
                          if (std::abs (a.startBeats - b.startBeats) < 1e-9)
                              return a.subIndex < b.subIndex;
                          return a.startBeats < b.startBeats;
                      });

    std::vector<Note> merged;
    merged.reserve (notes.size());

    // Relies on the sorted order, comparing each note only with the last one kept. At equal starts
    // the louder note wins and a tie keeps the earlier one. Otherwise an overlapping note is cut
    // at the next start: a ratchet half of 0.375 beats followed 0.25 beats later shrinks to 0.25.
    for (const auto& n : notes)
    {
        if (!merged.empty())
        {
            auto& last = merged.back();
            if (std::abs (last.startBeats - n.startBeats) < 1e-9)
            {
                if (n.velocity > last.velocity)
                    last = n;
                continue;
            }
            if (last.startBeats + last.lengthBeats > n.startBeats)
                last.lengthBeats = std::max (n.startBeats - last.startBeats, 0.001);
        }
        merged.push_back (n);
    }

    return merged;
}

void ZLLeadArpsGenerator::generate (const ZLStyleParams& params, std::mt19937& rng,
                                    const std::vector<int>& pitches, ZLGeneratedRiff& out)
{
    for (const auto& n : generateNotes (params, rng, pitches))
    {
        // Written as a negated comparison so that a NaN length is dropped as well.
        if (!(n.lengthBeats > 0.0))
            continue;

        ZLGenerationInfo info;
        info.velocity = n.velocity;
        info.accent = n.accent;
        info.sounding = 1;
        info.subIndex = n.subIndex;
        info.step = n.step;
        info.articulation = n.articulation;
        out.commitBeats (n.startBeats, n.lengthBeats, n.pitch, info);
    }
}
