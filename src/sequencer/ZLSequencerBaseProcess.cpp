#include "sequencer/ZLMotion.h"
#include "sequencer/ZLSequencerBase.h"
#include "sequencer/ZLWholeNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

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

// The step pair, swing half and phase of one sample. The quiet runs' tests work them out with the
// same operations, so that a run ends exactly where the per-sample timing would see a change.
template <typename Timing>
inline __attribute__ ((always_inline)) Timing timingOf (double base, double pairDuration, double r,
                                                        int sampleOffset) noexcept
{
    const double t = (base + sampleOffset) / pairDuration;
    const double pair = ZL::floorOf (t);
    const double frac = t - pair;

    if (frac > r)
        return {t, (frac - r) / (1.0 - r), 1.0 - r, static_cast<int64_t> (2.0 * pair) + 1};
    return {t, frac / r, r, static_cast<int64_t> (2.0 * pair)};
}

struct StretchEnd
{
    double to;
    bool known;
};

// The end of the unbroken stretch of samples that pass the test, from a sample that passes: the
// first sample after it that fails, tried first where it is guessed to be. Gives up past a bound
// (known false, to one past the last sample seen to pass).
template <typename Test>
StretchEnd findStretchEnd (const Test& passes, double from, double guess) noexcept
{
    constexpr double reach = 16777216.0; // samples; whole numbers stay exact far beyond
    const bool guessed = guess > from && guess - from <= reach; // false for NaN too
    double lo = from;
    double hi = 0.0;
    bool found = false;
    if (guessed && guess > from + 1.0)
    {
        if (passes (guess - 1.0))
            lo = guess - 1.0;
        else
            hi = guess - 1.0, found = true;
    }

    if (!found)
    {
        double probe = guessed && guess > lo ? guess : lo + 1.0;
        for (double stride = 1.0;; stride *= 2.0)
        {
            if (!passes (probe))
            {
                hi = probe;
                found = true;
                break;
            }
            lo = probe;
            if (lo - from >= reach)
                return {lo + 1.0, false};
            probe = lo + stride;
        }
    }

    while (hi - lo > 1.0)
    {
        const double mid = lo + ZL::floorOf ((hi - lo) * 0.5);
        (passes (mid) ? lo : hi) = mid;
    }
    return {hi, true};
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
    segmentWholeBase = std::fabs (segmentPositionBase) < 2251799813685248.0 && // 2^51
                       segmentPositionBase == ZL::floorOf (segmentPositionBase);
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
    // The notes may have changed since the last call: at a block's first call (some writers hold
    // only the processor's callback lock, between blocks), or when anyone else took the riff's lock
    // since then (the caller's own hold counts one). Otherwise the comparison of every note, at
    // every incoming event, would cost more than the rest of the call.
    const auto holds = lockHoldCount();
    if (blockStart == 0 || holds != holdsAtLastProcess + 1)
        invalidateNoteCache();
    holdsAtLastProcess = holds;
    for (int i = 0; i < numSamples; ++i)
    {
        // A quiet run that stops before the end of the call stops at a sample that does something
        // (or one it could not vouch for): that sample goes the whole way without asking again.
        i += passQuietSamples (i, numSamples);
        if (i == numSamples)
            break;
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

ZLSequencerBase::SampleTiming ZLSequencerBase::timingAt (int sampleOffset) const noexcept
{
    return timingOf<SampleTiming> (segmentPositionBase, segmentPairDuration, swingRatio, sampleOffset);
}

// Asked at every quiet run and every timed sample, and only in this file: inlined.
inline __attribute__ ((always_inline)) int ZLSequencerBase::countedStepFor (int64_t n) noexcept
{
    const int len = std::max (1, static_cast<int> (static_cast<uint8_t> (range.end - range.start + 1)));
    // n changes once a step: its place in the range is kept instead of dividing at every sample.
    if (n != cachedCounter || len != cachedRangeLength)
    {
        cachedCounter = n;
        cachedRangeLength = len;
        cachedCounterIndex = static_cast<int> (wrapIndex (n, len));
    }
    const int k = cachedCounterIndex;
    return static_cast<ZLMotion> (motion) == ZLMotion::backwards ? range.end - k : range.start + k;
}

inline __attribute__ ((always_inline)) int ZLSequencerBase::positionStepFor (int counted) const noexcept
{
    // On Ping Pong's backward leg the counted step runs the other way; the position must be that of
    // the step being played, or the notes of that leg would end early, hang on or fire mirrored.
    if (static_cast<ZLMotion> (motion) == ZLMotion::pingPong && running && pingPongBackward)
        return currentStep;
    return counted;
}

int ZLSequencerBase::passQuietSamples (int from, int to)
{
    // Most samples of a playing riff only count: the step and the stutter slice stay, the position
    // moves on only through hundredths where nothing starts or ends, and no bend is due. Such a run
    // is passed in one go: its samples are tested, and its last one's phase worked out, exactly as
    // advanceTiming would, so the first sample that does something still goes the whole way.
    if (!segmentPlaying || !running || resync)
        return 0;

    int limit = to - from;
    if (releasedNote.active && releasedUntil <= position)
        return 0;

    bool soundingCounts = false;
    if (soundingNote.active)
    {
        if (soundingNote.gate >= 0 && position >= soundingNote.end)
            return 0;
        if (soundingNote.stepsLeft == 0 && soundingNote.gate >= 1)
        {
            soundingCounts = true;
            limit = std::min (limit, soundingNote.gate - soundingNote.counter - 1);
        }
    }

    const bool tailCounts = tailNote.active && tailNote.stepsLeft == 0;
    if (tailCounts)
    {
        if (tailNote.end <= position)
            return 0;
        limit = std::min (limit, tailNote.gate - tailNote.counter - 1);
    }

    if (bendState.active)
        limit = std::min (limit, bendState.countdown - 1);
    if (limit <= 0)
        return 0;

    const auto n = static_cast<int64_t> (lastStepCounter);
    const int a = positionStepFor (countedStepFor (n));
    const bool stutterWatched = segmentTriggerActive && soundingNote.active && stutter > 1 && !bypassDensity;
    double slice = 0.0;
    if (stutterWatched)
    {
        if (stutter != stutterDivisorOf)
        {
            stutterDivisorOf = stutter;
            stutterDivisor = 1.0 / stutter;
        }
        // The previous sample's slice, when it was worked out already.
        const bool known = lastPhase == stutterCeilPhase && stutterDivisor == stutterCeilDivisor;
        slice = known ? stutterCeil : ZL::ceilOf (lastPhase / stutterDivisor);
    }

    // The position may move on through hundredths where nothing happens.
    const int lastPosition = lastUneventfulPosition (a);

    const double base = segmentPositionBase;
    const double pairDuration = segmentPairDuration;
    const double r = swingRatio;
    // The run stays in step n, so the pair and the swing half are known: timingOf's floor becomes two
    // comparisons, with every value that goes on worked out by the same operations.
    const bool secondHalf = (n & 1) != 0;
    const double pairStart = static_cast<double> (n >> 1);
    const double pairEnd = pairStart + 1.0;
    const double halfShare = secondHalf ? 1.0 - r : r;
    const auto phaseAt = [&] (double sample) noexcept
    {
        const double frac = sample / pairDuration - pairStart;
        return secondHalf ? (frac - r) / (1.0 - r) : frac / r;
    };
    // Whether the sample only counts. Every test is of a value that never falls as the sample grows,
    // so the samples that pass form one unbroken stretch: its end can be looked for, not walked to.
    const auto isQuiet = [&] (double sample) noexcept
    {
        const double t = sample / pairDuration;
        if (!(t >= pairStart && t < pairEnd))
            return false;
        const double frac = t - pairStart;
        if ((frac > r) != secondHalf)
            return false;
        const double stepPhase = secondHalf ? (frac - r) / (1.0 - r) : frac / r;
        if (const int at = static_cast<uint16_t> (a * 100 + static_cast<int> (stepPhase * 100.0));
            at < position || at > lastPosition)
            return false;
        if (stutterWatched)
        {
            // ceil (x) == slice, without the rounding call
            const double x = stepPhase / stutterDivisor;
            if (!(x <= slice && x > slice - 1.0))
                return false;
        }
        return true;
    };

    int quiet = 0;
    if (!segmentWholeBase)
    {
        // Sample i is base + i only approximately: walk, as advanceTiming would see each one.
        while (quiet < limit && isQuiet (base + (from + quiet)))
            ++quiet;
    }
    else
    {
        auto& q = quietStretch;
        const double first = base + from; // exact: a whole number of samples
        const bool sameState = q.pairDuration == pairDuration && q.ratio == r && q.counter == n &&
                               q.step == a && q.lastPosition == lastPosition && q.position <= position &&
                               q.stutterWatched == stutterWatched &&
                               (!stutterWatched || (q.slice == slice && q.stutterDivisor == stutterDivisor));
        if (!(sameState && first >= q.from && (first < q.to || q.endKnown)))
        {
            if (!isQuiet (first))
                return 0;
            // Where the hundredth (or the stutter slice) should end; the search makes it exact.
            double phaseEnd = (lastPosition - a * 100 + 1) / 100.0;
            if (stutterWatched)
                phaseEnd = std::min (phaseEnd, slice * stutterDivisor);
            const double fracEnd = secondHalf ? r + phaseEnd * (1.0 - r) : phaseEnd * r;
            const auto end = findStretchEnd (isQuiet, first, std::ceil ((pairStart + fracEnd) * pairDuration));
            q = {pairDuration, r, stutterDivisor, slice, n, a, position, lastPosition, stutterWatched, first, end.to,
                 end.known};
        }
        if (first >= q.to)
            return 0;
        quiet = static_cast<int> (std::min (static_cast<double> (limit), q.to - first));
    }

    if (quiet == 0)
        return 0;
    const double phase = phaseAt (base + (from + quiet - 1));
    const double share = halfShare;

    if (soundingCounts)
        soundingNote.counter += quiet;
    if (tailCounts)
        tailNote.counter += quiet;
    if (bendState.active)
        bendState.countdown -= quiet;
    newStep = positionChanged = started = ratchetDue = false;
    if (lastPosition != position)
        position = static_cast<uint16_t> (a * 100 + static_cast<int> (phase * 100.0));
    previousPosition = position;
    lastPhase = phase;
    stepShare = share;
    if (stutterWatched)
    {
        // Every sample of the run is in the slice: the next sample's check needs no division.
        stutterCeilPhase = phase;
        stutterCeilDivisor = stutterDivisor;
        stutterCeil = slice;
    }
    return quiet;
}

void ZLSequencerBase::advanceTiming (int sampleOffset)
{
    newStep = positionChanged = started = ratchetDue = false;
    if (!segmentPlaying)
        return;

    const auto timing = timingAt (sampleOffset);
    const double t = timing.t;
    const double phase = timing.phase;
    const int64_t n = timing.n;
    stepShare = timing.share;

    newStep = n != static_cast<int64_t> (lastStepCounter) && lastPhase > phase;

    const int counted = countedStepFor (n);
    const int a = positionStepFor (counted);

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
    gatheredNotesChecked = false;
}

// Compared byte by byte: a note has no padding.
static_assert (sizeof (ZLNote) == 8 && std::is_trivially_copyable_v<ZLNote>);

void ZLSequencerBase::checkGatheredNotes() noexcept
{
    gatheredNotesChecked = true;
    const auto count = notes.size();
    if (count == gatheredNoteCount &&
        (count == 0 || std::memcmp (gatheredNotes.data(), notes.data(), count * sizeof (ZLNote)) == 0))
        return;

    std::copy (notes.begin(), notes.end(), gatheredNotes.begin());
    gatheredNoteCount = count;
    offGridStep = -1;
}

void ZLSequencerBase::gatherOffGridNotes (int step) noexcept
{
    if (!gatheredNotesChecked)
        checkGatheredNotes();
    if (offGridStep == step)
        return;
    offGridStep = step;
    offGridCount = 0;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].start / 100 == step && notes[i].start % 100 != 0)
            offGridIndices[offGridCount++] = static_cast<uint8_t> (i);
}

int ZLSequencerBase::lastUneventfulPosition (int step) noexcept
{
    // Inside the step, up to the hundredth before the next off-grid start, or before a held or
    // released note ends; not at all while a note found here still waits to start.
    if (position / 100 != step || (noteFound && freshNote && currentNote.excluded == 0 && segmentTriggerActive))
        return position;

    int last = step * 100 + 99;
    if (releasedNote.active)
        last = std::min (last, releasedUntil - 1);
    if (soundingNote.active && soundingNote.gate >= 0)
        last = std::min (last, soundingNote.end - 1);
    if (tailNote.active && tailNote.stepsLeft == 0)
        last = std::min (last, tailNote.end - 1);
    gatherOffGridNotes (step);
    for (size_t k = 0; k < offGridCount; ++k)
        if (const auto& note = notes[offGridIndices[k]]; note.excluded == 0 && note.start > position)
            last = std::min (last, note.start - 1);
    return std::max<int> (position, last);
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
        gatherOffGridNotes (step);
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
