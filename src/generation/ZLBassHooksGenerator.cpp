/*
 * Turns a groove counted in beats into riff notes counted in hundredths of a step. The style
 * record is first translated into engine parameters and options, the engine runs once, and its
 * notes are then filtered, moved and clamped one by one. Nothing is kept between calls, and notes
 * are added to the caller's riff without clearing it here.
 */
#include "generation/ZLBassHooksGenerator.h"

#include "generation/ZLGenerationRandom.h"
#include "generation/ZLGenreGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
// Beats to hundredths of a step (four steps to the beat), halves to even.
int toHundredths (double beats)
{
    return (int) std::nearbyint (beats * 100.0 * 4.0);
}
} // namespace

ZLGenreParams ZLBassHooksGenerator::makeGenreParams (const ZLStyleParams& params)
{
    ZLGenreParams g;
    g.root = params.rootNote;
    g.scaleType = params.scaleType >= 1 && params.scaleType <= 67 ? (int32_t) params.scaleType : 1;
    g.lowNote = params.pitchLow;
    g.highNote = params.pitchHigh;
    g.lengthBeats = params.lengthBeats;
    g.gridBeats = params.stepBeats;
    g.energy = params.energy;
    g.density = params.density;
    g.variation = params.variation;
    g.syncopation = params.syncopation;
    g.accentAmount = params.dynamics;
    g.gate = params.gate;
    g.velocity = params.baseVelocity;
    g.velocitySpread = params.velocitySpread;
    g.channel = params.channel;
    g.mono = params.monophonic;
    g.slides = params.allowSlides;
    g.bends = params.extraVariation;
    g.ghostNotes = params.allowGhosts;
    // Fixed off, not taken from the style record. Ghost notes are passed on as asked, but generate
    // drops those that are not main hits.
    g.ratchets = false;
    g.seed = params.seed;
    return g;
}

ZLGenreOptions ZLBassHooksGenerator::makeGenreOptions()
{
    ZLGenreOptions o;
    o.genre = 0;
    o.responseAmount = 0.82f;
    o.octaveAmount = 0.70f;
    o.anchorAmount = 0.84f;
    o.grooveIndex = -1;
    o.pickups = true;
    o.zoneStrength = 0.0f;
    o.zones.clear();
    return o;
}

void ZLBassHooksGenerator::generate (const ZLStyleParams& params, const std::vector<int>& pitches,
                                     uint8_t rangeStart, uint8_t rangeLength, ZLGeneratedRiff& out)
{
    // A start of 4 and a length of 16 give 400 up to 2000, end excluded. A zero length leaves
    // before the engine runs.
    const int from = rangeStart * 100;
    const int to = (rangeStart + rangeLength) * 100;
    if (to <= from)
        return;

    const auto result = generateGenreGroove (makeGenreParams (params), makeGenreOptions());

    for (const auto& n : result.notes)
    {
        // Ghost notes are the engine's decoration; this style plays the groove's own hits.
        if (!n.main)
            continue;

        // The engine counts from beat zero: 0.75 beats in a range starting at step 4 gives 300 +
        // 400 = 700.
        const int s = toHundredths (n.start) + from;
        if (s < from || s >= to)
            continue;

        // A length that rounds to zero still becomes one hundredth; the test above leaves room for
        // it.
        const int len = std::min (to - s, std::max (toHundredths (n.length), 1));

        // The limits are applied after the snap, so they win even when the result then leaves the
        // list.
        int pitch = pitches.empty() ? n.pitch : ZLGenerationRandom::nearestPitch (pitches, n.pitch);
        if (pitch > params.pitchHigh)
            pitch = params.pitchHigh;
        if (pitch < params.pitchLow)
            pitch = params.pitchLow;

        // Start and length are bytes and can add up to 510 steps, so the grid end needs its own
        // test. It also keeps the remaining length below positive.
        if (s >= (int) ZLGeneratedRiff::gridEnd)
            continue;

        ZLGenerationInfo info;
        info.velocity = n.velocity;
        info.accent = n.accent ? 1 : 0;
        info.sounding = n.main ? 1 : 0;
        info.subIndex = n.ratchetIndex;
        info.step = n.step;
        info.articulation = ZLArticulation::forCode (n.articulation, ZLArticulation::normal);

        out.addGeneratedNote ((uint32_t) s, std::min (len, (int) ZLGeneratedRiff::gridEnd - s), pitch, info);
    }
}
