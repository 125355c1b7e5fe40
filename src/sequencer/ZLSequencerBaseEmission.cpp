/*
 * Turns a riff's timing state into note, controller and pitch wheel messages, one sample at a
 * time. For a sample, process first calls sendDueNoteOffs, which still sees the previous sample's
 * position, then advances the timing, then calls emitStep, which handles a new step, an off-grid
 * start, a stutter repeat and the bend in that order. Held notes live in three slots: the sounding
 * note, a legato tail, and a released note that briefly overlaps its successor. Messages go
 * through emitMidiMessage when a closed gategrid block may swallow them, and straight to
 * addMidiEvent when they must get out regardless.
 */
#include "sequencer/ZLMidiAppend.h"
#include "sequencer/ZLPitchShape.h"
#include "sequencer/ZLSequencerBase.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int centrePitchWheel = 8192;
constexpr int bendInterval = 64; // samples between two bend messages
constexpr float wheelRange = 12.0f;
constexpr uint16_t releaseOverlap = 25; // hundredths a released note may overlap its successor

// The note-off of a held note-on: its channel nibble and note number.
juce::MidiMessage noteOffFor (const juce::MidiMessage& noteOn)
{
    const auto* data = noteOn.getRawData();
    const int status = noteOn.getRawDataSize() > 0 ? data[0] : 0;
    // Status 0x93 gives nibble 3 and so channel 4 below; an empty or non-channel message falls
    // back to channel 1.
    const int nibble = status >= 0x80 && status < 0xF0 ? (status & 0x0F) : 0;
    return juce::MidiMessage::noteOff (nibble + 1, noteOn.getNoteNumber(), static_cast<uint8_t> (0));
}

} // namespace

int ZLSequencerBase::pitchWheelFor (float curve, int depth) noexcept
{
    // The wheel spans +-12 semitones; a deeper stored bend would wrap the 14-bit value.
    const auto d = static_cast<float> (std::clamp (depth, 0, static_cast<int> (wheelRange)));
    const float b = (2.0f * curve - 1.0f) * d;
    // The two halves scale differently because the centre 8192 has 8192 values below it but 8191
    // above. At depth 12, curve 1 gives 16383 and curve 0 gives 0; at depth 2, curve 1 gives 9557.
    const int value = b > 0.0f ? static_cast<int> (b * 8191.0f / wheelRange + 8192.0f)
                               : static_cast<int> ((b + wheelRange) * 8192.0f / wheelRange);
    return std::clamp (value, 0, 16383);
}

// Zero-based channel held to 0..15; callers add 1 again because JUCE counts channels from 1.
uint8_t ZLSequencerBase::channelByte()
{
    return static_cast<uint8_t> (std::clamp (getOutputChannel() - 1, 0, 15));
}

int ZLSequencerBase::heldNoteNumber() const noexcept
{
    return soundingNote.message.getNoteNumber();
}

void ZLSequencerBase::addToOutput (const juce::MidiMessage& message, int time)
{
    auto& buffer = *outputBuffer;
    const auto* data = message.getRawData();
    const int length = ZLMidiAppend::channelMessageLength (data, message.getRawDataSize());
    const int size = buffer.data.size();
    // The buffer still ends with the event added last, or is empty (a new block): the end is the place.
    const bool atEnd = size == 0 || (size == lastOutputEnd && time >= lastOutputTime &&
                                     ZLMidiAppend::timeAt (buffer, lastOutputOffset) == lastOutputTime);

    if (length > 0 && atEnd)
    {
        lastOutputOffset = ZLMidiAppend::appendEvent (buffer, data, length, time);
        lastOutputEnd = buffer.data.size();
        lastOutputTime = time;
        return;
    }

    buffer.addEvent (message, time);
    // With the end forgotten, no buffer size can match it, so later events also take addEvent
    // until the buffer is empty again.
    lastOutputOffset = lastOutputEnd = -1;
}

void ZLSequencerBase::emitMidiMessage (const juce::MidiMessage& message, int sampleOffset, int blockStart)
{
    if (blockActive)
        addMidiEvent (message, sampleOffset, blockStart);
}

void ZLSequencerBase::sendNoteOff (const ZLPendingNote& note, bool gated, int sampleOffset, int blockStart)
{
    // A slot that never held a note has nothing to end; its empty message would read as note 119.
    if (!note.message.isNoteOn())
        return;
    const auto off = noteOffFor (note.message);
    if (gated)
        emitMidiMessage (off, sampleOffset, blockStart);
    else
        addMidiEvent (off, sampleOffset, blockStart);
}

// Sends ungated, so the note-offs get out even while the block is closed.
void ZLSequencerBase::endAllNotes (int sampleOffset, int blockStart)
{
    for (auto* slot : {&soundingNote, &releasedNote, &tailNote})
    {
        if (slot->active)
            sendNoteOff (*slot, false, sampleOffset, blockStart);
        slot->active = false;
    }
}

// Moves a note to the released slot, leaving its own slot free for a successor. There is one
// released slot, so a note still in it is ended first.
void ZLSequencerBase::releaseNote (ZLPendingNote& note, uint16_t limit, int sampleOffset, int blockStart)
{
    if (releasedNote.active)
        sendNoteOff (releasedNote, true, sampleOffset, blockStart);
    releasedNote = note;
    releasedUntil = note.end;
    // The limit can only shorten the note: with end 400 and limit 325 it is held to 325, with end
    // 310 it still ends at 310.
    if (limit < note.end && !bypassDensity)
        releasedUntil = limit;
    note.active = false;
}

void ZLSequencerBase::sendDueNoteOffs (int sampleOffset, int blockStart)
{
    if (releasedNote.active && releasedUntil <= position)
    {
        sendNoteOff (releasedNote, false, sampleOffset, blockStart);
        releasedNote.active = false;
    }

    if (soundingNote.active)
    {
        // A negative gate marks a legato note, which is not ended by position here; startStep
        // moves it to the tail slot at its last step boundary.
        if (soundingNote.gate < 0 || position < soundingNote.end)
        {
            // Once no steps are left, a positive gate is a length in samples, counted here one per
            // call. passQuietSamples adds whole runs to the same counter and stops one short of
            // the gate, so both must keep the same counting rule.
            if (soundingNote.stepsLeft == 0 && soundingNote.gate >= 1)
            {
                ++soundingNote.counter;
                if (soundingNote.counter >= soundingNote.gate)
                {
                    sendNoteOff (soundingNote, false, sampleOffset, blockStart);
                    soundingNote.active = false;
                }
            }
        }
        else
        {
            sendNoteOff (soundingNote, false, sampleOffset, blockStart);
            soundingNote.active = false;
        }
    }

    if (tailNote.active && tailNote.stepsLeft == 0)
    {
        ++tailNote.counter;
        // The tail ends at whichever comes first, its sample count or its end position.
        if (tailNote.counter >= tailNote.gate || tailNote.end <= position)
        {
            sendNoteOff (tailNote, false, sampleOffset, blockStart);
            tailNote.active = false;
        }
    }
}

void ZLSequencerBase::emitStep (int sampleOffset, int blockStart)
{
    if (!segmentPlaying)
        return;

    if (newStep || started)
        startStep (sampleOffset, blockStart);

    startOffGridNote (sampleOffset, blockStart);

    // Inside a step, a crossed stutter slice repeats the held note as an off and an on at the same
    // sample.
    if (ratchetDue && soundingNote.active && stutter > 1 && !bypassDensity)
    {
        sendNoteOff (soundingNote, true, sampleOffset, blockStart);
        emitMidiMessage (soundingNote.message, sampleOffset, blockStart);
    }

    emitPitchBend (sampleOffset, blockStart);
}

void ZLSequencerBase::startStep (int sampleOffset, int blockStart)
{
    // The hook runs first because it may change what the cached segment state and the gathered
    // notes were taken from; both are renewed before anything below uses them.
    onProcessMessagesNewStep();
    refreshSegmentState();
    invalidateNoteCache(); // the step hook may replace the content

    // The first bend that has not ended before this step; it plays when it has begun.
    const auto bend = std::partition_point (
        bends.begin(), bends.end(), [this] (const ZLBend& b) { return b.start + b.length <= currentStep; });
    if (bend != bends.end() && bend->start <= currentStep && !bypassBend)
    {
        // A countdown of 0 makes emitPitchBend send the first wheel value at this same sample. The
        // search above relies on the bends being ordered by where they end.
        bendState = {true, 0, *bend};
    }
    else
    {
        bendState.active = false;
        emitMidiMessage (juce::MidiMessage::pitchWheel (channelByte() + 1, centrePitchWheel), sampleOffset,
                         blockStart);
    }

    const bool heldAtStart = soundingNote.active;
    if (heldAtStart)
    {
        // Counts step boundaries still to cross. Until it reaches 0 a non-zero gate is a
        // percentage of a step; at 0 it is turned into samples of the current step.
        soundingNote.stepsLeft = std::max (0, soundingNote.stepsLeft - 1);

        if (soundingNote.stepsLeft == 0)
        {
            if (soundingNote.gate == 0)
            {
                if (soundingNote.end <= position)
                {
                    sendNoteOff (soundingNote, true, sampleOffset, blockStart);
                    soundingNote.active = false;
                }
            }
            else if (soundingNote.gate < 0)
            {
                // The legato note leaves the sounding slot before the end check below, which would
                // otherwise cut it at the boundary. The slot receives the former tail, so the rest
                // of this block acts on that one if it is still active.
                std::swap (soundingNote, tailNote);
                const int overshoot = std::max (1, static_cast<int> (std::nearbyint (-tailNote.gate)) - 1);
                // A gate of -25 moves the end on by 24 hundredths, so that the position test
                // leaves room for the sample count to finish the tail.
                tailNote.end = static_cast<uint16_t> (std::min (tailNote.end + overshoot, 12800));
                const float share = static_cast<float> (-tailNote.gate) * 0.01f;
                // With a step pair of 12000 samples and a share of 0.5, a gate of -25 becomes 0.25
                // of a 6000-sample step, or 1500 samples.
                tailNote.gate = static_cast<int32_t> (segmentPairDuration * share * stepShare);
            }
            else
            {
                const float share = static_cast<float> (soundingNote.gate) * 0.01f;
                soundingNote.gate = static_cast<int32_t> (segmentPairDuration * share * stepShare);
            }
        }

        if (soundingNote.active)
        {
            // A note still held goes on only if it reaches past this position and the step found a
            // note.
            if (position >= soundingNote.end || !noteFound)
            {
                sendNoteOff (soundingNote, true, sampleOffset, blockStart);
                soundingNote.active = false;
            }
            else if (transposeForOutput (currentNote.pitch) != heldNoteNumber() && freshNote &&
                     currentNote.start <= position)
            {
                releaseNote (soundingNote, static_cast<uint16_t> (currentNote.start + releaseOverlap),
                             sampleOffset, blockStart);
            }
        }

        // checkStutter is not run on the sample that begins a step, so the repeat at the boundary
        // is sent here, with the stutter value the note had until now.
        if (soundingNote.active && stutter > 1 && !bypassDensity)
        {
            sendNoteOff (soundingNote, true, sampleOffset, blockStart);
            emitMidiMessage (soundingNote.message, sampleOffset, blockStart);
        }

        if (blockActive != previousBlockActive)
        {
            if (!blockActive)
            {
                // The gated messages above were dropped by the closed block: silence the note here.
                sendNoteOff (soundingNote, false, sampleOffset, blockStart);
                addMidiEvent (juce::MidiMessage::pitchWheel (channelByte() + 1, centrePitchWheel),
                              sampleOffset, blockStart);
            }
            else if (soundingNote.active)
            {
                // The note stayed active while its block was closed, so it can be struck again
                // when the block opens.
                addMidiEvent (soundingNote.message, sampleOffset, blockStart);
            }
        }
    }

    // If notes may not start now, freshNote stays set and startOffGridNote can still start this
    // note later in the step.
    if (segmentTriggerActive && noteFound && !soundingNote.active && currentNote.excluded == 0 &&
        currentNote.start == currentStep * 100)
    {
        startNote (currentStep, true, sampleOffset, blockStart);
        freshNote = false;
    }

    // A new step resets stutterPosition to -1, so a held note picks up the new step's stutter
    // here. A note just started has already set both and is passed over.
    if (soundingNote.active && segmentTriggerActive && position != stutterPosition)
    {
        stutter = bypassDensity ? 1 : steps[currentStep].stutter;
        stutterPosition = position;
    }
}

void ZLSequencerBase::startNote (uint8_t step, bool gridNote, int sampleOffset, int blockStart)
{
    stutter = step < numSteps && !bypassDensity ? steps[step].stutter : 1;

    uint8_t velocity = 80;
    if (step < numSteps)
        velocity =
            manualVolumeOverrides[step] == 0 && bypassVolume ? generatedVolumes[step] : steps[step].volume;
    // A silent step returns before the slot is touched, so nothing is held and no note-off will
    // follow.
    if (velocity == 0)
        return;

    velocity = std::min<uint8_t> (velocity, 127);
    auto& note = soundingNote;
    note.active = true;
    note.message =
        juce::MidiMessage::noteOn (channelByte() + 1, transposeForOutput (currentNote.pitch), velocity);
    note.counter = 0;
    note.start = currentNote.start;
    // The end is measured from the note's own start, not from the current position, so a late
    // start does not lengthen it: start 400, length 200 and scale 0.5 end at 500.
    note.end = static_cast<uint16_t> (
        note.start + static_cast<int> (static_cast<float> (currentNote.length) * getNoteLengthScale()));

    // The gate's sign picks the ending: 0 ends by position, a positive value by a part of the last
    // step, a negative one by a legato tail.
    if (gridNote)
    {
        note.stepsLeft = currentNote.length / 100;
        const int g = staccatoAll ? 10 : (legatoAll ? 125 : 100);
        if (bypassDensity || g == 100)
        {
            note.gate = 0;
        }
        else if (g < 100)
        {
            // Staccato shortens the last step, so that step is reached one boundary earlier: a
            // length of 300 holds two steps and then 10 percent of the third.
            note.stepsLeft -= 1;
            const float share = static_cast<float> (g) * 0.01f;
            note.gate =
                note.stepsLeft == 0 ? static_cast<int32_t> (segmentPairDuration * share * stepShare) : g;
        }
        else
        {
            note.gate = 100 - g;
        }
    }
    else
    {
        // A note from 150 to 325 crosses two boundaries and then sounds for 25 percent of step 3.
        note.stepsLeft = static_cast<uint8_t> (note.end / 100 - note.start / 100);
        note.gate = note.stepsLeft == 0 ? 0 : note.end % 100;
    }

    if (tailNote.active)
    {
        // A tail of the same pitch must end before the new note-on, or its later note-off would
        // silence the new note.
        if (tailNote.message.getNoteNumber() == note.message.getNoteNumber())
        {
            sendNoteOff (tailNote, true, sampleOffset, blockStart);
            tailNote.active = false;
        }
        else
        {
            releaseNote (tailNote, static_cast<uint16_t> (position + releaseOverlap), sampleOffset,
                         blockStart);
        }
    }

    emitMidiMessage (note.message, sampleOffset, blockStart);
    emitMidiMessage (juce::MidiMessage::controllerEvent (channelByte() + 1, 11, velocity), sampleOffset,
                     blockStart);
    stutterPosition = position;
}

void ZLSequencerBase::startOffGridNote (int sampleOffset, int blockStart)
{
    if (!positionChanged || !noteFound || !freshNote || currentNote.excluded != 0 || !segmentTriggerActive ||
        currentNote.start > position)
        return;

    const bool offGrid = currentNote.start % 100 != 0;
    // A note on the grid is started here only when it is late, with nothing sounding and its start
    // already passed, for instance when triggering became active at 437 for a note at 400.
    if (!offGrid && (soundingNote.active || position <= currentNote.start))
        return;

    const int pitch = transposeForOutput (currentNote.pitch);
    if (soundingNote.active)
    {
        if (soundingNote.end <= currentNote.start)
        {
            sendNoteOff (soundingNote, true, sampleOffset, blockStart);
            soundingNote.active = false;
        }
        else if (pitch != heldNoteNumber())
        {
            // This also clears the sounding slot, which lets the start below go ahead.
            releaseNote (soundingNote, static_cast<uint16_t> (currentNote.start + releaseOverlap),
                         sampleOffset, blockStart);
        }
        else if (soundingNote.start != currentNote.start)
        {
            // The same pitch with another start is a separate note and is struck again; with the
            // same start it is the note already sounding and is left alone.
            sendNoteOff (soundingNote, true, sampleOffset, blockStart);
            soundingNote.active = false;
        }
    }

    if (!soundingNote.active)
    {
        // Done before startNote because that returns early at velocity 0, and the tail must give
        // way in that case too.
        if (tailNote.active)
        {
            if (tailNote.message.getNoteNumber() == pitch)
            {
                sendNoteOff (tailNote, true, sampleOffset, blockStart);
                tailNote.active = false;
            }
            else
            {
                releaseNote (tailNote, static_cast<uint16_t> (position + releaseOverlap), sampleOffset,
                             blockStart);
            }
        }
        startNote (static_cast<uint8_t> (std::min (255, currentNote.start / 100)), false, sampleOffset,
                   blockStart);
    }

    // Cleared even if nothing was started, so the next position change does not try the same note
    // again.
    freshNote = false;
}

void ZLSequencerBase::emitPitchBend (int sampleOffset, int blockStart)
{
    if (!bendState.active)
        return;
    // passQuietSamples also lowers this countdown, stopping at 1 so that the sample where a
    // message is due comes through here.
    if (--bendState.countdown > 0)
        return;

    const auto& bend = bendState.bend;
    const auto& shape = kPitchShapes[std::min<size_t> (bend.shape, kPitchShapes.size() - 1)];

    // On the backward leg the phase is mirrored, so the curve is read from the step's end towards
    // its start.
    const double x = pingPongBackward ? 1.0 - lastPhase : lastPhase;
    const double u = currentStep + x;
    // In step 5 at phase 0.5, a bend with start 4 and length 2 gives (5.5 - 4) / 2 = 0.75. A
    // length of 0 counts as 1 to avoid dividing by zero.
    const double t = std::clamp ((u - bend.start) / std::max<int> (bend.length, 1), 0.0, 1.0);
    // A per-step shape restarts its curve in every step; the others stretch it over the whole
    // bend.
    const float c = shape.curve (static_cast<float> (shape.perStep ? x : t));
    emitMidiMessage (juce::MidiMessage::pitchWheel (channelByte() + 1, pitchWheelFor (c, bend.depth)),
                     sampleOffset, blockStart);
    bendState.countdown = bendInterval;
}
