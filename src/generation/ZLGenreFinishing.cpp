/*
 * Adds decoration to a genre riff's working notes and then settles their final lengths. Ghost
 * notes and ratchets are drawn bar by bar from the caller's random state, so the order of the two
 * calls affects which notes appear. Both leave lengths provisional, and finalizeGenreNotes must
 * come after them because a length depends on where the next note starts. The main and accent
 * flags and the weight set earlier decide there which of two coinciding notes survives and how
 * long it sounds.
 */
#include "generation/ZLGenreFinishing.h"

#include "generation/ZLGenreRandom.h"
#include "generation/ZLGrooveRhythm.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSixteenth = 0.0625;

double roundToSixteenth (double beats) noexcept
{
    // Halves round away from zero: 0.3 beats is 4.8 sixteenths of a beat, so it becomes 5 and
    // gives 0.3125.
    return std::round (beats * 16.0) / 16.0;
}

void sortByStart (std::vector<ZLGenreWorkingNote>& notes)
{
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const ZLGenreWorkingNote& a, const ZLGenreWorkingNote& b)
                      { return a.start < b.start; });
}

bool startsAt (const std::vector<ZLGenreWorkingNote>& notes, double pos) noexcept
{
    return std::any_of (notes.begin(), notes.end(), [pos] (const ZLGenreWorkingNote& n)
                        { return std::abs (n.start - pos) < kGenrePositionTolerance; });
}
} // namespace

void sortGenreNotesByStartAndRatchet (std::vector<ZLGenreWorkingNote>& notes)
{
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const ZLGenreWorkingNote& a, const ZLGenreWorkingNote& b)
                      {
                          if (a.start != b.start)
                              return a.start < b.start;
                          return a.ratchetIndex < b.ratchetIndex;
                      });
}

void addGhostNotes (std::vector<ZLGenreWorkingNote>& notes, const ZLGenreParams& params, int32_t bars,
                    int32_t anchorPitch, uint64_t& state)
{
    if (! params.ghostNotes || params.energy < 0.55f || bars < 1)
        return;

    const double total = params.lengthBeats;
    // The chance per bar runs from 0.274 at energy 0.55 to 0.4 at full energy.
    const double ghostChance = double (params.energy) * 0.28 + 0.12;

    for (int32_t b = 0; b < bars; ++b)
    {
        if (! splitMixChance (state, ghostChance))
            continue;

        const double barStart = 4.0 * b;
        // A riff may end inside its last bar: with 6 beats in total, bar 1 offers 4.25 to 5.75,
        // seven places at most.
        const double end = std::min (barStart + 4.0, total) - kGenrePositionTolerance;

        std::vector<double> candidates;
        for (int k = 1; barStart + 0.25 * k < end; ++k)
            if (! startsAt (notes, barStart + 0.25 * k))
                candidates.push_back (barStart + 0.25 * k);

        // A bar without a free place is skipped only after its chance was tested.
        if (candidates.empty())
            continue;

        const double p = candidates[size_t (splitMixPick (state, candidates.size()))];

        ZLGenreWorkingNote ghost;
        ghost.start = p;
        // Provisional, as finalizeGenreNotes computes the length anew from the grid, gate and
        // weight.
        ghost.length = kSixteenth;
        ghost.pitch = anchorPitch;
        ghost.velocity = std::clamp (params.velocity / 2, 1, 127);
        ghost.channel = params.channel;
        ghost.articulation = genreArticulationGhost;
        // Neither main nor accented, so addRatchets passes it over and a main note at the same
        // start replaces it when the notes are finalized.
        ghost.main = false;
        ghost.accent = false;
        ghost.ratchetIndex = 0;
        ghost.step = int32_t (std::lround (p * 4.0));
        ghost.bend = 0;
        ghost.slide = false;
        ghost.slideFrom = 60;
        ghost.tie = false;
        ghost.longNotes = false;
        ghost.weight = 0.5;
        notes.push_back (ghost);
    }
}

void addRatchets (std::vector<ZLGenreWorkingNote>& notes, const ZLGenreParams& params,
                  const ZLGenreProfile& profile, uint64_t& state)
{
    if (! params.ratchets || params.energy < 0.68f || ! (profile.ratchet > 0.0))
        return;

    // The room after a note is read from its neighbour in the list, and ghost notes were appended
    // out of order.
    sortByStart (notes);

    const double total = params.lengthBeats;
    const int32_t bars = std::max (int32_t (std::ceil (total * 0.25)), 1);
    const double ratchetChance = (double (params.energy) * 0.65 + 0.35) * profile.ratchet;

    for (int32_t b = 0; b < bars; ++b)
    {
        if (! splitMixChance (state, ratchetChance))
            continue;

        // Only main notes with room for a repeat an eighth of a beat later.
        std::vector<size_t> candidates;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& n = notes[i];
            // The last note has no neighbour and is measured against the riff's end.
            const double next = i + 1 < notes.size() ? notes[i + 1].start : total;
            const bool inBar = std::floor (n.start * 0.25) == double (b);
            // A note at 1.0 qualifies when the next starts at 1.25, but not at 1.125, where the
            // repeat would land on it.
            const bool roomForRepeat = next - kGenrePositionTolerance > n.start + 0.125
                                       && total - kGenrePositionTolerance > n.start + 0.125;
            if (n.main && n.articulation != genreArticulationGhost && inBar && roomForRepeat)
                candidates.push_back (i);
        }

        if (candidates.empty())
            continue;

        auto& chosen = notes[candidates[size_t (splitMixPick (state, candidates.size()))]];
        chosen.articulation = genreArticulationRatchet;
        chosen.ratchetIndex = 0;
        chosen.tie = false;

        // Copied before push_back, which may reallocate the vector and leave the chosen reference
        // dangling. The repeat keeps the pitch and the step of the note it follows.
        auto repeat = chosen;
        repeat.start = roundToSixteenth (chosen.start + 0.125);
        repeat.ratchetIndex = 1;
        repeat.velocity = std::clamp (chosen.velocity - 7, 1, 127);
        notes.push_back (repeat);

        // The next bar's search reads neighbours again, so the appended repeat must be in its
        // place first.
        sortGenreNotesByStartAndRatchet (notes);
    }
}

void finalizeGenreNotes (std::vector<ZLGenreWorkingNote>& notes, const ZLGenreParams& params)
{
    const double total = params.lengthBeats;
    const double grid = params.gridBeats;
    const double gate = params.gate;

    // Needed even after addRatchets, which returns before sorting when ratchets are off.
    sortGenreNotesByStartAndRatchet (notes);

    // Of notes that start together, a main or accented one wins over a ghost; else the first stays.
    for (size_t k = 1; k < notes.size();)
    {
        const auto& a = notes[k - 1];
        const auto& b = notes[k];
        if (std::abs (b.start - a.start) < kGenrePositionTolerance)
        {
            const bool aWeak = ! a.main && ! a.accent;
            const bool bStrong = b.main || b.accent;
            // k stays put after an erase, so the survivor is compared with the note that follows
            // and a whole cluster shrinks to one.
            notes.erase (notes.begin() + std::ptrdiff_t (aWeak && bStrong ? k - 1 : k));
        }
        else
        {
            ++k;
        }
    }

    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& n = notes[i];
        const double next = i + 1 < notes.size() ? notes[i + 1].start : total;
        // Time to the next note or the riff's end, and never less than kSixteenth, even for notes
        // closer together.
        const double room = std::max (std::min (total, next) - n.start, kSixteenth);

        double length = grid;
        if (n.articulation == genreArticulationRatchet)
            length = 0.125;
        else if (! n.tie)
            length = n.longNotes ? std::min (grid * 1.5, room) : grid;
        else
            length = n.longNotes ? room : std::min (grid * 2.0, room);

        // With gate 0.5 and weight 1.0 the factor is 0.59, so a plain note on a 0.25 grid gets
        // 0.1475 beats, which rounds to 0.125.
        const double f = std::clamp (gate * 0.82 * n.weight + 0.18, 0.1, 1.0);

        // The lower limit matters for short notes: 0.125 beats times 0.18 would round to 0.
        length = std::max (roundToSixteenth (std::min (length, room) * f), kSixteenth);
        length = std::min (room, length);
        length = std::max (roundToSixteenth (std::min (total - n.start, length)), kSixteenth);

        if (n.start + length > total)
            length = std::max (roundToSixteenth (total - n.start), kSixteenth);

        if (params.mono && i + 1 < notes.size())
        {
            const double gap = notes[i + 1].start - n.start;
            if (length > gap)
                length = std::max (roundToSixteenth (gap), kSixteenth);
        }

        n.length = length;
    }

    // Notes outside the riff go last, so until here they still count as neighbours. A start
    // exactly at the end is outside.
    notes.erase (std::remove_if (notes.begin(), notes.end(),
                                 [total] (const ZLGenreWorkingNote& n)
                                 { return n.start < 0.0 || n.start >= total || n.length <= 0.0; }),
                 notes.end());
}
