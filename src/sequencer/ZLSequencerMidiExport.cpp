// The riff's notes as they sound, collected for a MIDI file; and the "reset-locks" command.
#include "sequencer/ZLSequencer.h"
#include "sequencer/ZLMidiExportSource.h"

#include <algorithm>
#include <cmath>

namespace
{
// A half-open span in hundredths of a step: `end` is the first position no longer covered, so two
// pieces touch when one's `start` equals the other's `end`.
struct Piece
{
    int start = 0;
    int end = 0;
};

// Whole-note ticks at 960 per quarter.
constexpr double ticksPerWholeNote = 3840.0;
} // namespace

// Copies all that `buildTrack` reads while holding the riff's lock, so the track is later built
// from one consistent state without the lock.
void ZLMidiExportSource::captureFrom (ZLSequencer& riff)
{
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    steps = riff.steps;
    generatedVolumes = riff.generatedVolumes;
    manualVolumeOverrides = riff.manualVolumeOverrides;
    notes.assign (riff.notes.begin(), riff.notes.end());
    std::copy (riff.gategridBlocks.begin(), riff.gategridBlocks.end(), gategridBlocks.begin());
    // The output key of each pitch is worked out here, because `buildTrack` has no access to the
    // riff.
    for (size_t p = 0; p < outputKeys.size(); ++p)
        outputKeys[p] = riff.transposeForOutput ((uint8_t) p);
    range = riff.range;
    quantization = riff.quantization;
    stepsCount = riff.stepsCount;
    // At least 1, since the block edges are divided by this count, and at most the size of the
    // gate table it indexes.
    blockCount = std::clamp<int> (riff.getGategridBlockCount(), 1, ZLSequencerBase::maxBlocks);
    channel = juce::jlimit (1, 16, riff.getOutputChannel());
    bypassVolume = riff.bypassVolume;
    bypassDensity = riff.bypassDensity;
    staccatoAll = riff.staccatoAll;
    legatoAll = riff.legatoAll;
}

void ZLSequencer::collectMidiExportNotes (juce::MidiMessageSequence& sequence)
{
    ZLMidiExportSource source;
    source.captureFrom (*this);
    source.buildTrack (sequence);
}

void ZLMidiExportSource::buildTrack (juce::MidiMessageSequence& sequence) const
{
    constexpr int numSteps = ZLSequencerBase::numSteps;
    // With a length factor of 1/16, a step is 240 ticks and a hundredth 2.4.
    const double ticksPerHundredth = ZLSequencerBase::noteLengthFactor (quantization) * ticksPerWholeNote / 100.0;
    // The range includes its last step: steps 4 to 7 give 400 up to, but excluding, 800.
    const int rangeStart = range.start * 100;
    const int rangeEnd = (range.end + 1) * 100;

    // Under `bypassVolume` the generated volume counts, except on steps with a manual override,
    // which keep the step's own volume.
    const auto velocityAt = [this] (int step)
    {
        const auto s = (size_t) std::min (step, numSteps - 1);
        return bypassVolume && manualVolumeOverrides[s] == 0 ? generatedVolumes[s] : steps[s].volume;
    };

    // Cuts a piece at the stutter points inside it and writes each slice as its own note-on and
    // note-off.
    const auto addEvents = [&] (Piece piece, uint8_t pitch, uint8_t velocity)
    {
        std::vector<int> bounds{piece.start, piece.end};
        if (!bypassDensity)
        {
            const int last = std::min ((piece.end - 1) / 100, numSteps - 1);
            for (int s = std::min (piece.start / 100, numSteps - 1); s <= last; ++s)
            {
                const int k = std::min<int> (steps[(size_t) s].stutter, 8);
                for (int i = 1; i < k; ++i)
                {
                    // A stutter of 3 on step 2 cuts at 233 and 266; 0 or 1 cuts nothing. Points
                    // outside the piece are dropped, so a note starting mid-step gets only the
                    // later ones.
                    const int point = s * 100 + i * 100 / k;
                    if (point > piece.start && point < piece.end)
                        bounds.push_back (point);
                }
            }
        }
        std::sort (bounds.begin(), bounds.end());
        bounds.erase (std::unique (bounds.begin(), bounds.end()), bounds.end());

        const auto key = (int) outputKeys[pitch];
        for (size_t i = 0; i + 1 < bounds.size(); ++i)
        {
            // Whole ticks, rounded as the file writer rounds: a short note at a coarse length must not
            // end on the tick it starts on, or the file loses it.
            const int on = juce::roundToInt ((bounds[i] - rangeStart) * ticksPerHundredth);
            const int off =
                std::max (juce::roundToInt ((bounds[i + 1] - rangeStart) * ticksPerHundredth), on + 1);
            sequence.addEvent (
                juce::MidiMessage::noteOn (channel, key, (juce::uint8) std::min<int> (velocity, 127)), on);
            sequence.addEvent (juce::MidiMessage::noteOff (channel, key, (juce::uint8) 0), off);
        }
    };

    const int gridHundredths = stepsCount * 100;
    const int blocks = blockCount;
    // Neighbouring blocks share a rounded edge, so no gap or overlap arises: 16 steps in 3 blocks
    // give 0, 533, 1067 and 1600.
    const auto blockEdge = [blocks, gridHundredths] (int b)
    { return (int) std::nearbyint ((double) b * gridHundredths / blocks); };

    for (const auto& note : notes)
    {
        const int startStep = note.start / 100;
        // The start step's volume holds for the whole note, however many steps it spans.
        const int velocity = velocityAt (startStep);
        if (note.excluded != 0 || note.start >= rangeEnd || velocity == 0)
            continue;

        int length = std::max<int> (note.length, 1);
        const int percent = legatoAll ? 125 : (staccatoAll ? 10 : 100);
        if (!bypassDensity)
        {
            // Staccato ends 9 hundredths into the note's last whole step (250 becomes 109, 100
            // becomes 9) and never lengthens it. Legato adds 24, so 100 becomes 124.
            if (percent < 100)
                length = std::clamp (std::max (percent - 1, 1) - 100 + std::max (length / 100, 1) * 100, 1,
                                     length);
            else if (percent > 100)
                length += std::max (percent - 100 - 1, 1);
        }

        // A note starting before the range still sounds from the range's first position if it
        // reaches that far.
        const Piece clipped{std::max<int> (note.start, rangeStart), std::min (note.start + length, rangeEnd)};
        if (clipped.end <= clipped.start)
            continue;

        const auto sendVelocity = (uint8_t) std::clamp (velocity, 1, 127);
        bool haveKept = false;
        Piece kept;
        for (int b = 0; b < blockCount; ++b)
        {
            if (gategridBlocks[(size_t) b] == 0)
                continue;
            const int blockStart = blockEdge (b);
            const int blockEnd = std::max (blockStart, std::min (gridHundredths, blockEdge (b + 1)));
            const Piece piece{std::max (clipped.start, blockStart), std::min (clipped.end, blockEnd)};
            if (piece.end <= piece.start)
                continue;

            // Pieces in adjoining open blocks are joined, so the note isn't struck again at the
            // edge. A closed block splits it: with edges every 400 and the second block closed,
            // 300 to 900 becomes 300 to 400 and 800 to 900.
            if (haveKept && piece.start == kept.end)
            {
                kept.end = piece.end;
                continue;
            }
            if (haveKept)
                addEvents (kept, note.pitch, sendVelocity);
            kept = piece;
            haveKept = true;
        }
        // The loop writes a piece only when a separate one follows, so the last is still pending
        // here.
        if (haveKept)
            addEvents (kept, note.pitch, sendVelocity);
    }

    // The track lasts the full range, even if its notes stop earlier.
    const double end = (rangeEnd - rangeStart) * ticksPerHundredth;
    sequence.addEvent (juce::MidiMessage::allNotesOff (1), end);
    sequence.addEvent (juce::MidiMessage::endOfTrack(), end);
    sequence.sort();
    // Pairing searches forward from each note-on, so the events must already be in time order.
    sequence.updateMatchedPairs();
}

// Clears the locks on notes and on step volumes and stutters; the riff's own lock flag and the
// gate block locks stay as they are.
void ZLSequencer::resetLocks()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    for (auto& n : notes)
        n.locked = 0;
    for (auto& s : steps)
    {
        s.volumeLock = false;
        s.stutterLock = false;
    }
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::stepsChanged);
}
