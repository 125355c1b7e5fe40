/*
 * Builds a complete riff from parameters, options and a seed. Inputs are clamped first, then a
 * genre and one of its grooves are chosen, and each bar's groove hits become notes with an
 * interval, pitch, velocity and possibly a slide or bend. Ghost notes, ratchets and final lengths
 * follow once the main line is complete. One random state runs through the whole process, so
 * adding, removing or moving a draw changes what follows for the same seed.
 */
#include "generation/ZLGenreGenerator.h"

#include "generation/ZLGenreFinishing.h"
#include "generation/ZLGenreIntervals.h"
#include "generation/ZLGenreRandom.h"
#include "generation/ZLGrooveRhythm.h"
#include "generation/ZLGrooveTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{
float clampUnit (float v) noexcept
{
    // NaN counts as 0, like a value below the range
    return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
}

double roundToSixteenth (double beats) noexcept
{
    // Multiples of 1/16 are exact in a double, so starts rounded here can be compared with plain
    // equality when sorting.
    return std::round (beats * 16.0) / 16.0;
}

std::vector<ZLGenreZone> usableZones (const std::vector<ZLGenreZone>& zones)
{
    std::vector<ZLGenreZone> result;
    // Dropping infinite, NaN and empty zones here lets the zone tests below compare times without
    // further checks.
    for (const auto& z : zones)
        if (std::isfinite (z.start) && std::isfinite (z.length) && z.length > 0.0)
            result.push_back (z);
    return result;
}

bool isInZone (const ZLGenreZone& z, double t) noexcept
{
    // The start belongs to the zone and the end does not: a zone at 4 with length 2 holds 4.0 but
    // not 6.0.
    return z.start <= t + kGenrePositionTolerance && t < z.start + z.length - kGenrePositionTolerance;
}

bool isInAnyZone (const std::vector<ZLGenreZone>& zones, double t) noexcept
{
    return std::any_of (zones.begin(), zones.end(), [t] (const ZLGenreZone& z) { return isInZone (z, t); });
}

int32_t nearestAllowedPitch (const ZLAllowedPitches& allowed, int32_t value) noexcept
{
    // Reads front(), so the list must hold at least one pitch. On a tie the pitch listed first
    // stays.
    int32_t best = allowed.pitches.front();
    for (auto p : allowed.pitches)
        if (std::abs (p - value) < std::abs (best - value))
            best = p;
    return best;
}
} // namespace

// Changes the caller's object in place and returns a copy of the result.
ZLGenreParams clampGenreParams (ZLGenreParams& p)
{
    p.root = std::clamp (p.root, 0, 127);

    // A reversed range is turned round: 140 and 20 end as 20 and 127. Later std::clamp calls with
    // these limits need the low one not to exceed the high one.
    if (p.lowNote > p.highNote)
        std::swap (p.lowNote, p.highNote);
    p.lowNote = std::clamp (p.lowNote, 0, 127);
    p.highNote = std::clamp (p.highNote, 0, 127);
    if (p.lowNote > p.highNote)
        std::swap (p.lowNote, p.highNote);

    double length = p.lengthBeats;
    // An unusable length falls back to 8 beats, while a tiny positive one is raised to 0.0625.
    if (! std::isfinite (length) || length <= 0.0)
        length = 8.0;
    length = std::max (roundToSixteenth (length), 0.0625);
    p.lengthBeats = std::min (length, kGenreMaxLengthBeats);

    if (! std::isfinite (p.gridBeats) || p.gridBeats <= 0.0)
    {
        p.gridBeats = 0.25;
    }
    else
    {
        // Snaps to the nearest of 1, 0.5, 0.25 and 0.125. The strict comparison keeps the coarser
        // grid on a tie, so 0.375 becomes 0.5.
        double best = 1.0;
        for (double candidate : { 0.5, 0.25, 0.125 })
            if (std::abs (candidate - p.gridBeats) < std::abs (best - p.gridBeats))
                best = candidate;
        p.gridBeats = best;
    }

    p.energy = clampUnit (p.energy);
    p.density = clampUnit (p.density);
    p.variation = clampUnit (p.variation);
    p.syncopation = clampUnit (p.syncopation);
    p.accentAmount = clampUnit (p.accentAmount);
    p.gate = clampUnit (p.gate);

    p.velocity = std::clamp (p.velocity, 1, 127);
    p.velocitySpread = std::clamp (p.velocitySpread, 0, 126);
    p.channel = std::clamp (p.channel, 1, 16);
    return p;
}

int32_t pickGenre (const int32_t* requestedGenre, const ZLGenreParams& params, uint64_t& state)
{
    // A null pointer and genre 0 both mean no request. A real request returns before the draw.
    if (requestedGenre != nullptr && *requestedGenre != 0)
        return *requestedGenre;

    const auto drawFrom = [&state] (const auto& list)
    { return list[size_t (splitMixPick (state, list.size()))]; };

    // Energies of exactly 0.35f and 0.72f belong to the middle list.
    if (params.energy < 0.35f)
        return drawFrom (kLowEnergyGenres);
    if (params.energy > 0.72f)
        return drawFrom (kHighEnergyGenres);
    return drawFrom (kMidEnergyGenres);
}

ZLGenreResult generateGenreRiff (const ZLGenreParams& params, const ZLGenreOptions& options)
{
    // Clamping works on a copy, which is also returned in the result so the caller can see the
    // values really used.
    ZLGenreParams c = params;
    clampGenreParams (c);

    ZLGenreOptions opt = options;
    opt.responseAmount = clampUnit (opt.responseAmount);
    opt.octaveAmount = clampUnit (opt.octaveAmount);
    opt.anchorAmount = clampUnit (opt.anchorAmount);
    opt.zoneStrength = clampUnit (opt.zoneStrength);

    uint64_t state = splitMixSeedState (c.seed);

    const int32_t genre = pickGenre (&opt.genre, c, state);
    const auto& profile = genreProfile (genre);

    const ZLGroove* groove = nullptr;
    const auto grooves = groovesOfGenre (genre);
    if (! grooves.empty())
    {
        const auto count = uint64_t (grooves.size());
        // A fixed index wraps round, so 7 with three grooves selects 1, and it skips the draw that
        // a negative index makes.
        const auto index = opt.grooveIndex >= 0 ? uint64_t (opt.grooveIndex) % count
                                                : splitMixPick (state, count);
        groove = grooves[size_t (index)];
    }
    else
    {
        // The fallback genre must own at least one groove, since front() is read unchecked.
        groove = groovesOfGenre (kFallbackGenre).front();
    }

    const auto allowed = buildAllowedPitches (c);
    const double total = c.lengthBeats;
    // A partial bar counts as a whole one: 9 beats give 3 bars.
    const int32_t bars = std::max (int32_t (std::ceil (total * 0.25)), 1);
    const auto zones = usableZones (opt.zones);
    const double energy = c.energy;

    // Parsing takes no draws, so both patterns are read once for every bar.
    const auto patternA = parseGroovePattern (groove->patternA, c.gridBeats);
    const auto patternB = parseGroovePattern (groove->patternB, c.gridBeats);

    int32_t prevPitch = allowed.anchor;
    bool havePrev = false;
    // Intervals of the latest finished even and odd bar, handed to chooseGenreInterval. They are
    // replaced only when a bar is done, so a bar sees those of two bars earlier, or an empty list
    // at first.
    std::vector<int32_t> lastEven, lastOdd;
    std::vector<ZLGenreWorkingNote> notes;

    for (int32_t bar = 0; bar < bars; ++bar)
    {
        const double barStart = bar * 4.0;
        if (barStart >= total - kGenrePositionTolerance)
            break;

        const bool odd = (bar % 2) == 1;
        // Bars count from 0, so the second bar is the first to mix in pattern B.
        auto hits = odd ? morphGroove (patternA, patternB, opt.responseAmount, state) : patternA;
        fitGrooveDensity (hits, bar, odd, c, opt, state);

        // Zones thin the line; the bar's first hit and accented hits always stay.
        if (opt.zoneStrength > 0.0f && ! zones.empty() && hits.size() >= 2)
        {
            // Starts at 1 to spare the first hit. After an erase the next hit moves into position
            // k, so k is not advanced.
            for (size_t k = 1; k < hits.size();)
            {
                if (isInAnyZone (zones, barStart + hits[k].pos) && ! hits[k].accent
                    && splitMixChance (state, double (opt.zoneStrength) * 0.48))
                    hits.erase (hits.begin() + std::ptrdiff_t (k));
                else
                    ++k;
            }
        }

        std::vector<int32_t> intervals;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            const auto& hit = hits[i];
            const double q = roundToSixteenth (barStart + hit.pos);
            // With 6 beats in total, a hit at 2.0 in bar 1 lands on 6.0 and is skipped, leaving no
            // interval behind.
            if (q < 0.0 || q >= total - kGenrePositionTolerance)
                continue;

            const bool last = bar == bars - 1 && i == hits.size() - 1;

            bool inZone = false;
            int32_t ceiling = 127;
            for (const auto& z : zones)
            {
                if (isInZone (z, q))
                {
                    inZone = true;
                    // Where zones overlap, the lowest ceiling counts: 60 and 52 give 52.
                    ceiling = std::min (ceiling, std::clamp (z.ceiling, 0, 127));
                }
            }

            const bool half = isOnBarHalf (roundToSixteenth (hit.pos));

            int32_t interval = chooseGenreInterval (odd, i == 0, half, last, uint64_t (i), bar, lastEven,
                                                    lastOdd, profile, c, opt, state);

            // At full strength 82 of 100 hits in a zone lose their interval to 0, or off the bar's
            // halves to 7 in 22 of 100 such cases.
            if (inZone && splitMixChance (state, double (opt.zoneStrength) * 0.82))
                interval = half ? 0 : (splitMixChance (state, 0.78) ? 0 : 7);

            // Stored after the zone's replacement, so later bars are given the interval really
            // used.
            intervals.push_back (interval);

            int32_t pitch = intervalToPitch (interval, odd, allowed, c);

            // Inside a zone the line drops by octaves until it sits below the zone's ceiling.
            if (inZone && opt.zoneStrength > 0.0f)
            {
                // With a ceiling of 60 the limit is 55, so 62 tries the allowed pitch nearest 50.
                // Each pass must lower the pitch or stop, which guarantees an end, and the line
                // may stay above the limit when an octave down would leave the range.
                while (pitch > ceiling - 5)
                {
                    const int32_t lower = pitch - 12;
                    if (lower < c.lowNote)
                        break;
                    const int32_t n = nearestAllowedPitch (allowed, lower);
                    if (n >= pitch)
                        break;
                    pitch = n;
                }
                pitch = std::clamp (pitch, c.lowNote, c.highNote);
            }

            bool accent = false;
            // Other hits make no accent draw. The chance runs from 0.35 at accent amount 0 to 1 at
            // full amount.
            if (hit.accent || half || i == 0)
                accent = splitMixChance (state, double (c.accentAmount) * 0.65 + 0.35);

            int32_t v = c.velocity;
            // A spread of 10 picks one of 21 values and shifts it to -10..10.
            if (c.velocitySpread > 0)
                v += int32_t (splitMixPick (state, uint64_t (2 * c.velocitySpread + 1))) - c.velocitySpread;
            if (accent)
                v += int32_t (std::lround (double (c.accentAmount) * 20.0));
            else if (std::fmod (hit.pos + kGenrePositionTolerance, 1.0) > 0.2)
                v -= int32_t (std::lround (double (c.syncopation) * 5.0));
            v = std::clamp (v, 1, 127);

            ZLGenreWorkingNote note;
            note.start = q;
            note.length = c.gridBeats;
            note.pitch = pitch;
            note.velocity = v;
            note.channel = c.channel;
            note.articulation = hit.tie ? genreArticulationTie : genreArticulationNormal;
            note.main = true;
            note.accent = accent;
            note.ratchetIndex = 0;
            note.step = int32_t (std::lround (q * 4.0));
            note.bend = 0;
            note.slide = false;
            note.slideFrom = 60;
            note.tie = hit.tie;
            note.longNotes = profile.longNotes;
            // finalizeGenreNotes multiplies the gate by this weight, so a higher legato value
            // gives longer notes.
            note.weight = profile.legato;

            // Repeated pitches and single-semitone moves never slide, nor does the first note.
            const int32_t jump = havePrev ? std::abs (prevPitch - pitch) : 0;
            if (c.slides && havePrev && jump >= 2
                && splitMixChance (state, (energy * 0.75 + 0.25) * profile.slide))
            {
                // Replaces a tie's articulation, but note.tie stays set, so the note still gets a
                // tie's length.
                note.articulation = genreArticulationSlide;
                note.slide = true;
                note.slideFrom = prevPitch;
            }

            if (c.bends && splitMixChance (state, (energy * 0.8 + 0.2) * profile.bend))
            {
                // Both draws are always made once a bend is due: 50 either way in 35 of 100 cases
                // each, 100 either way in 15 each.
                const bool up = splitMixChance (state, 0.5);
                const bool small = splitMixChance (state, 0.7);
                note.bend = small ? (up ? 50 : -50) : (up ? 100 : -100);
            }

            notes.push_back (note);
            prevPitch = pitch;
            havePrev = true;
        }

        (odd ? lastOdd : lastEven) = std::move (intervals);
    }

    // Guarantees at least one main note at the start, even when no hit survived.
    if (notes.empty())
    {
        ZLGenreWorkingNote note;
        note.start = 0.0;
        note.length = std::min (c.gridBeats, total);
        note.pitch = allowed.anchor;
        note.velocity = c.velocity;
        note.channel = c.channel;
        note.articulation = genreArticulationNormal;
        note.main = true;
        note.accent = false;
        note.ratchetIndex = 0;
        note.step = 0;
        note.bend = 0;
        note.slide = false;
        note.slideFrom = 60;
        note.tie = false;
        note.longNotes = false;
        note.weight = profile.legato;
        notes.push_back (note);
    }

    // Ghosts come first so that ratchets find their room with the ghosts in place, and lengths are
    // set when no more notes will be added.
    addGhostNotes (notes, c, bars, allowed.anchor, state);
    addRatchets (notes, c, profile, state);
    finalizeGenreNotes (notes, c);

    ZLGenreResult result;
    result.params = c;
    result.lengthBeats = total;
    result.seed = c.seed;
    result.notes.reserve (notes.size());

    for (const auto& working : notes)
    {
        ZLGenreNote n = working;
        n.pitch = std::clamp (n.pitch, c.lowNote, c.highNote);
        n.velocity = std::clamp (n.velocity, 1, 127);
        n.channel = std::clamp (n.channel, 1, 16);
        n.start = std::max (roundToSixteenth (n.start), 0.0);
        n.length = std::max (roundToSixteenth (n.length), 0.0625);
        // A note at 7.75 with length 0.5 in an 8-beat riff is cut to 0.25.
        if (n.start + n.length > total)
            n.length = std::max (roundToSixteenth (total - n.start), 0.0625);
        result.notes.push_back (n);
    }

    std::stable_sort (result.notes.begin(), result.notes.end(),
                      [] (const ZLGenreNote& a, const ZLGenreNote& b)
                      { return a.start != b.start ? a.start < b.start : a.ratchetIndex < b.ratchetIndex; });
    return result;
}
