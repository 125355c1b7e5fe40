#include "sequencer/ZLMotion.h"
#include "sequencer/ZLSequencerBase.h"
#include "sequencer/ZLWholeNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The newer framework's rule: absolute for tiny differences, relative otherwise.
bool approximatelyEqual (double a, double b) noexcept
{
    const double diff = std::abs (a - b);
    return diff <= std::numeric_limits<double>::min() ||
           diff <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

int64_t wrapIndex (int64_t n, int len) noexcept
{
    return ((n % len) + len) % len;
}
} // namespace

bool ZLSequencerBase::isPlayingNow()
{
    return enabled && (isTransportRunning() || isTriggeredRiff());
}

void ZLSequencerBase::refreshSegmentState()
{
    // None of these change inside one call of process except through the step hook, after which
    // they are read again; asking them once per sample would cost most of the riff's time.
    segmentPlaying = isPlayingNow();
    segmentPairDuration = getStepPairDuration();
    segmentPositionBase = samplePositionOf (0);
    segmentTriggerActive = isTriggerActive();
}

void ZLSequencerBase::process (int numSamples, int blockStart)
{
    cycleEnded = false;
    if (numSamples <= 0)
        return;

    if (flush)
    {
        // The content changed under the held notes: end them before the new content plays.
        endAllNotes (0, blockStart);
        currentNote = noNote;
        noteFound = freshNote = false;
        stutterPosition = -1;
        flush = false;
    }

    if (restart)
    {
        endAllNotes (0, blockStart);
        currentNote = noNote;
        restart = false;
    }

    refreshSegmentState();
    if (blockStart == 0)
        invalidateNoteCache(); // the notes may have changed between blocks
    for (int i = 0; i < numSamples; ++i)
    {
        sendDueNoteOffs (i, blockStart);
        advanceTiming (i);
        emitStep (i, blockStart);
    }

    if (segmentPlaying && running)
    {
        const auto m = static_cast<ZLMotion> (motion);
        const bool backward = m == ZLMotion::backwards || (m == ZLMotion::pingPong && pingPongBackward);
        emittedStepPosition.store (currentStep + (backward ? 1.0 - lastPhase : lastPhase),
                                   std::memory_order_relaxed);
    }

    if (running && !isPlayingNow() && !resync)
    {
        const int last = numSamples - 1;
        if (soundingNote.active)
            sendNoteOff (soundingNote, false, last, blockStart);
        soundingNote.active = false;
        if (releasedNote.active)
            sendNoteOff (releasedNote, false, last, blockStart);
        releasedNote.active = false;
        running = isTransportRunning();
    }
}

void ZLSequencerBase::advanceTiming (int sampleOffset)
{
    newStep = positionChanged = started = ratchetDue = false;
    if (!segmentPlaying)
        return;

    const double t = (segmentPositionBase + sampleOffset) / segmentPairDuration;
    const double pair = ZL::floorOf (t);
    const double frac = t - pair;
    const double r = swingRatio;

    double phase = 0.0;
    int64_t n = 0;
    if (frac > r)
    {
        stepShare = 1.0 - r;
        phase = (frac - r) / (1.0 - r);
        n = static_cast<int64_t> (2.0 * pair) + 1;
    }
    else
    {
        stepShare = r;
        phase = frac / r;
        n = static_cast<int64_t> (2.0 * pair);
    }

    newStep = n != static_cast<int64_t> (lastStepCounter) && lastPhase > phase;

    const int len = std::max (1, static_cast<int> (static_cast<uint8_t> (range.end - range.start + 1)));
    // n changes once a step: its place in the range is kept instead of dividing at every sample.
    if (n != cachedCounter || len != cachedRangeLength)
    {
        cachedCounter = n;
        cachedRangeLength = len;
        cachedCounterIndex = static_cast<int> (wrapIndex (n, len));
    }
    const int k = cachedCounterIndex;
    const auto counted =
        static_cast<ZLMotion> (motion) == ZLMotion::backwards ? range.end - k : range.start + k;

    // On Ping Pong's backward leg the counted step runs the other way; the position must be that of
    // the step being played, or the notes of that leg would end early, hang on or fire mirrored.
    int a = counted;
    if (static_cast<ZLMotion> (motion) == ZLMotion::pingPong && running && pingPongBackward)
        a = currentStep;

    previousPosition = position;
    position = static_cast<uint16_t> (a * 100 + static_cast<int> (phase * 100.0));
    positionChanged = position != previousPosition;

    if (running && positionChanged)
        findOffGridStart();

    if (!running && t >= 0.0)
    {
        started = true;
        turned = noteFound = freshNote = false;
        stutterPosition = -1;
        takeAbsoluteStep (static_cast<uint8_t> (counted));
    }
    else if (newStep || resync)
    {
        turned = noteFound = freshNote = false;
        stutterPosition = -1;
        if (!running || resync)
            takeAbsoluteStep (static_cast<uint8_t> (counted));
        else
            advanceStep();
    }
    else
    {
        checkStutter (phase);
    }

    lastPhase = phase;
    lastStepCounter = static_cast<uint64_t> (n);
}

void ZLSequencerBase::invalidateNoteCache() noexcept
{
    offGridStep = -1;
}

void ZLSequencerBase::findOffGridStart()
{
    auto matches = [this] (const ZLNote& note)
    {
        return note.excluded == 0 && note.start % 100 != 0 && previousPosition < note.start &&
               note.start <= position;
    };

    // The position mostly moves by a hundredth inside one step: only that step's off-grid starts
    // can match then, so they are gathered once per step instead of scanning every note each time.
    const int step = position / 100;
    if (previousPosition < position && previousPosition / 100 == step)
    {
        if (offGridStep != step)
        {
            offGridStep = step;
            offGridCount = 0;
            for (size_t i = 0; i < notes.size(); ++i)
                if (notes[i].start / 100 == step && notes[i].start % 100 != 0)
                    offGridIndices[offGridCount++] = static_cast<uint8_t> (i);
        }
        for (size_t k = 0; k < offGridCount; ++k)
        {
            const auto& note = notes[offGridIndices[k]];
            if (matches (note))
            {
                currentNote = note;
                noteFound = freshNote = true;
                return;
            }
        }
        return;
    }

    for (const auto& note : notes)
    {
        if (matches (note))
        {
            currentNote = note;
            noteFound = freshNote = true;
            return;
        }
    }
}

void ZLSequencerBase::takeAbsoluteStep (uint8_t step)
{
    currentStep = step;
    if (static_cast<ZLMotion> (motion) == ZLMotion::pingPong)
    {
        pingPongBackward = false;
        increment = 1;
    }
    position = static_cast<uint16_t> (currentStep * 100);
    passEnded = false;
    updateBlockGate();
    resync = false;
    lookUpStepNote();
}

void ZLSequencerBase::advanceStep()
{
    const auto m = static_cast<ZLMotion> (motion);
    const int len = std::max (1, static_cast<int> (static_cast<uint8_t> (range.end - range.start + 1)));
    int c = static_cast<int8_t> (currentStep + increment);

    if (m == ZLMotion::backwards)
    {
        if (c < range.start || c > range.end)
            c = range.end;
        turned = c == range.end;
    }
    else if (m == ZLMotion::pingPong)
    {
        c = std::clamp (c, static_cast<int> (range.start), static_cast<int> (range.end));
        turned = c == range.start || c == range.end;
    }
    else
    {
        if (c < range.start || c > range.end)
            c = range.start;
        turned = c == range.start;
    }

    currentStep = static_cast<uint8_t> (c);
    position = static_cast<uint16_t> (c * 100);
    passEnded = turned;

    if (turned)
    {
        cycleEnded = true;
    }
    else if (len > 1)
    {
        auto point = [&] (double q)
        { return range.start + std::clamp (static_cast<int> (std::nearbyint (len * q)), 1, len - 1); };

        if (currentStep == point (0.5))
            ++halfwayCount;

        std::array<int, 3> quarters{point (0.25), point (0.5), point (0.75)};
        std::sort (quarters.begin(), quarters.end());
        const auto last = std::unique (quarters.begin(), quarters.end());
        if (std::find (quarters.begin(), last, static_cast<int> (currentStep)) != last)
            ++quarterCount;
    }

    updateBlockGate();

    if (m == ZLMotion::pingPong && turned)
    {
        if (increment != 0)
        {
            increment = 0;
            turned = false;
        }
        else
        {
            pingPongBackward = !pingPongBackward;
            increment = pingPongBackward ? -1 : 1;
        }
    }

    lookUpStepNote();
}

void ZLSequencerBase::updateBlockGate()
{
    previousBlockActive = blockActive;
    const auto block = static_cast<uint8_t> (std::min (255.0, currentStep / getStepsPerBlock()));
    blockActive = isGategridBlockActive (block);
}

void ZLSequencerBase::lookUpStepNote()
{
    const int p = currentStep * 100;
    for (const auto& note : notes)
    {
        if (note.excluded == 0 && note.start == p)
        {
            currentNote = note;
            noteFound = freshNote = true;
            break;
        }
    }
    if (!noteFound)
    {
        for (const auto& note : notes)
        {
            if (note.excluded == 0 && p < note.start && note.start < p + 100)
            {
                currentNote = note;
                noteFound = freshNote = true;
                break;
            }
        }
    }
    if (!noteFound && !freshNote)
    {
        const auto [found, note] = getNoteAtPosition (position);
        if (found)
        {
            currentNote = note;
            noteFound = true;
        }
    }
    running = true;
}

void ZLSequencerBase::checkStutter (double phase)
{
    if (!running || !segmentTriggerActive || !soundingNote.active || stutter <= 1 || bypassDensity)
        return;

    if (stutter != stutterDivisorOf)
    {
        stutterDivisorOf = stutter;
        stutterDivisor = 1.0 / stutter;
    }
    const double s = stutterDivisor;

    // lastPhase is the previous sample's phase: its quotient was worked out then.
    const bool known = lastPhase == stutterCeilPhase && s == stutterCeilDivisor;
    const double a = known ? stutterCeil : ZL::ceilOf (lastPhase / s);
    if (a > 0.0)
    {
        const double b = ZL::ceilOf (phase / s);
        stutterCeilPhase = phase;
        stutterCeilDivisor = s;
        stutterCeil = b;
        ratchetDue = !approximatelyEqual (a, b);
    }
}

double ZLSequencerBase::getPlayPositionInSteps (double samplePosition)
{
    const double d = getStepPairDuration();
    const int len = std::max (1, range.end - range.start + 1);
    if (d <= 0.0)
        return range.start;

    const double t = samplePosition / d;
    const double pair = std::floor (t);
    const double frac = t - pair;
    const double r = swingRatio;
    const bool second = frac > r;
    const double share = second ? 1.0 - r : r;
    const double phase = share > 0.0 ? (frac - (second ? r : 0.0)) / share : 0.0;
    const auto n = static_cast<int64_t> (std::floor (2.0 * pair + (second ? 1.0 : 0.0)));
    const auto k = static_cast<int> (wrapIndex (n, len));

    const auto m = static_cast<ZLMotion> (motion);
    if (m == ZLMotion::backwards || (m == ZLMotion::pingPong && pingPongBackward))
        return (range.end - k) + (1.0 - phase);
    return (range.start + k) + phase;
}
