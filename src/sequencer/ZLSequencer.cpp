/*
 * Carries out the edits of one riff: its settings, its notes, steps and bends, and the pitch
 * window that shows them. A typical edit takes the riff's lock, returns early when nothing would
 * change, stores the value, calls the listeners and, for some settings, reports a parameter to the
 * manager. Many of these methods call each other with the lock already held, so the lock has to be
 * one that the same thread can take again. Larger note edits are built in a work list and copied
 * back only when the result fits the riff's note limit. Work that touches other riffs is placed
 * before or after the locked part.
 */
#include "sequencer/ZLSequencer.h"

#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "sequencer/ZLRiffOrdering.h"
#include "vorn/Fnv1a.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The ids are hashes computed at compile time from these exact strings, so changing one letter
// changes the id that the manager receives.
constexpr uint32_t quantizationId = vorn::fnv1a ("quantization");
constexpr uint32_t shuffleId = vorn::fnv1a ("shuffle");
constexpr uint32_t motionId = vorn::fnv1a ("motion-direction");
constexpr uint32_t infinityModeId = vorn::fnv1a ("infinity-mode");
constexpr uint32_t infinityCounterId = vorn::fnv1a ("infinity-counter");
constexpr uint32_t infinityActiveId = vorn::fnv1a ("infinity-active");
constexpr uint32_t densityBypassId = vorn::fnv1a ("mode-density-bypass");
constexpr uint32_t bendBypassId = vorn::fnv1a ("mode-bend-bypass");
constexpr uint32_t scaleRootId = vorn::fnv1a ("scale-root");
// Passed to setFlag for switches that only the listeners hear about; the manager is then not
// called.
constexpr uint32_t noParameter = 0xFFFFFFFFu;

constexpr std::array<uint32_t, 6> muteIds{vorn::fnv1a ("riff-1-mute"), vorn::fnv1a ("riff-2-mute"),
                                          vorn::fnv1a ("riff-3-mute"), vorn::fnv1a ("riff-4-mute"),
                                          vorn::fnv1a ("riff-5-mute"), vorn::fnv1a ("riff-6-mute")};
constexpr std::array<uint32_t, 6> soloIds{vorn::fnv1a ("riff-1-solo"), vorn::fnv1a ("riff-2-solo"),
                                          vorn::fnv1a ("riff-3-solo"), vorn::fnv1a ("riff-4-solo"),
                                          vorn::fnv1a ("riff-5-solo"), vorn::fnv1a ("riff-6-solo")};
constexpr std::array<uint32_t, 6> linkIds{vorn::fnv1a ("riff-1-link"), vorn::fnv1a ("riff-2-link"),
                                          vorn::fnv1a ("riff-3-link"), vorn::fnv1a ("riff-4-link"),
                                          vorn::fnv1a ("riff-5-link"), vorn::fnv1a ("riff-6-link")};

uint32_t riffKey (const std::array<uint32_t, 6>& ids, uint8_t riff)
{
    // The tables have six entries; an index above 5 reads the last one instead of running past the
    // end.
    return ids[std::min<size_t> (riff, 5)];
}

// The newer framework's rule: absolute for tiny differences, relative otherwise.
bool approximatelyEqual (double a, double b) noexcept
{
    // The first test settles values at or next to zero, where a relative bound would shrink to
    // nothing. The second scales with the larger value: near 2.0 a difference of about 4.4e-16
    // still counts as equal.
    const double diff = std::abs (a - b);
    return diff <= std::numeric_limits<double>::min() ||
           diff <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

bool isTriplet (uint8_t length) noexcept
{
    return length == 4 || length == 6 || length == 8 || length == 10 || length == 12;
}

// The last step a note covers: (start + length - 1) / 100, its start step for length 0.
int lastCoveredStep (const ZLNote& n) noexcept
{
    // Positions and lengths are in hundredths of a step. A note at 150 with length 100 ends at 250
    // and covers steps 1 and 2, since 249 / 100 is 2. The minus one keeps a note that ends exactly
    // on a step border from claiming the next step.
    return n.length == 0 ? n.start / 100 : (n.start + n.length - 1) / 100;
}

// Room for a note list while an edit may pass 128 notes before it is checked.
using WorkList = boost::container::static_vector<ZLNote, 2 * ZLSequencerBase::maxNotes>;
} // namespace

ZLSequencer::ZLSequencer (ZLManager& m, ZLPlayhead& ph, ZLMidiManager* midi, uint8_t index)
    : ZLSequencerBase (index)
    , playhead (ph)
    , manager (m)
    , midiManager (midi)
    , scale (index)
    , dice (*this, m)
{
    // A new riff starts with all its gate blocks open.
    gategridBlocks.fill (1);
    random.setSeedRandomly();
    speedHistory.reserve (3); // at most three levels each way: never grows on the audio thread
    // Lane regeneration at loop ends writes the bends on the audio thread: room for them up front.
    bends.reserve (maxKeptBends);
}

ZLSequencer::~ZLSequencer() = default;

//==============================================================================
std::pair<bool, uint8_t> ZLSequencer::findNoteAtStep (uint8_t step)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    return findNoteAtStepUnlocked (step);
}

std::pair<bool, ZLNote> ZLSequencer::getNoteAtStep (uint8_t step)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    return ZLSequencerBase::getNoteAtStep (step);
}

uint8_t ZLSequencer::getGategridBlockCount()
{
    return manager.getGategridBlockCount();
}

void ZLSequencer::addMidiEvent (const juce::MidiMessage& message, int sampleOffset, int blockStart)
{
    // Without an output buffer the event is dropped. The offset counts from blockStart, so the two
    // are added to get the place in the buffer.
    if (outputBuffer != nullptr)
        addToOutput (message, blockStart + sampleOffset);
}

void ZLSequencer::onProcessMessagesNewStep()
{
    // The action runs once. It is moved out and the member emptied before the call, so an action
    // that registers a follow-up does not have it wiped afterwards. The lanes advance after it and
    // so see what the action changed.
    if (pendingStepAction)
    {
        auto action = std::move (pendingStepAction);
        pendingStepAction = nullptr;
        action();
    }
    advanceLaneInfinity();
}

void ZLSequencer::setPendingStepAction (std::function<void()> action)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // There is room for one action: a second call before the next step replaces the first, and an
    // empty function cancels it.
    pendingStepAction = std::move (action);
}

double ZLSequencer::getStepPairDuration()
{
    // Both speeds multiply, and the product is held at 0.25 or more, so the duration is at most
    // four times the playhead's. A manager speed of 0.25 with a riff speed of 0.5 gives 0.125 and
    // is raised to 0.25.
    const double divisor = std::max (manager.getPlaybackSpeed() * gategridPlaybackSpeed, 0.25);
    return playhead.getStepPairSamples (static_cast<ZLNoteLength> (quantization)) / divisor;
}

double ZLSequencer::samplePositionOf (int sampleOffset)
{
    return static_cast<double> (playhead.getPositionSamples()) + sampleOffset;
}

bool ZLSequencer::isTransportRunning()
{
    return playhead.isEffectivelyPlaying();
}

bool ZLSequencer::isTriggeredRiff()
{
    return playhead.isRiffTriggered (riffIndex);
}

uint8_t ZLSequencer::transposeForOutput (uint8_t pitch)
{
    // A manager shift of 2 is neutral, and 3 adds 12 semitones. The stored note is not changed,
    // only the pitch returned here, and it is limited rather than dropped: 120 shifted by 12 gives
    // 127.
    const int shifted = pitch + octaveOffset + (static_cast<int> (manager.getOctaveShift()) - 2) * 12;
    return static_cast<uint8_t> (juce::jlimit (0, 127, shifted));
}

//==============================================================================
void ZLSequencer::setMode (ZLMode newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    listeners.call (&Listener::modeChanged, riffIndex, newMode);
}

void ZLSequencer::setSteps (uint8_t)
{
    // The grid is 32 steps for good; nothing ever changes it.
    stepsCount = 32;
}

// Common end of the range setters, which have already turned away unchanged or inverted ranges.
// The turn of a ping-pong riff has to be settled against the old range, so the new one is stored
// only after that.
void ZLSequencer::applyStepRange (ZLSequencerRange newRange, bool allowStartTurn)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    const bool active = isTransportRunning() || isTriggeredRiff();

    // With increment 0, a riff standing on an edge that moves outward is sent on into the new
    // steps. On start 8 with a new start of 4 it goes backward; on end 15 with a new end of 20 it
    // goes forward. An edge that stays or moves inward leaves the direction alone.
    if (static_cast<ZLMotion> (motion) == ZLMotion::pingPong && increment == 0)
    {
        if (allowStartTurn && currentStep == range.start && newRange.start < range.start)
        {
            pingPongBackward = true;
            increment = -1;
        }
        else if (currentStep == range.end && newRange.end > range.end)
        {
            pingPongBackward = false;
            increment = 1;
        }
    }

    range = newRange;
    if (active)
    {
        // The old step counter means nothing in the new range: take the step from the position.
        resync = true;
        restart = true;
        flush = true;
    }
    listeners.call (&Listener::stepRangeChanged, riffIndex, range);
}

void ZLSequencer::setStepRange (const ZLSequencerRange& newRange)
{
    if (newRange == range)
        return;
    applyStepRange (newRange, true);
}

void ZLSequencer::setStepRangeStart (uint8_t first)
{
    // The start may equal the end, which leaves a range of one step. A start beyond the end is
    // ignored, not swapped.
    if (first == range.start || first > range.end)
        return;
    applyStepRange ({first, range.end}, true);
}

void ZLSequencer::setStepRangeEnd (uint8_t last)
{
    // Mirror of the start setter: an end before the start is ignored.
    if (last == range.end || last < range.start)
        return;
    applyStepRange ({range.start, last}, false);
}

void ZLSequencer::setNoteLength (ZLNoteLength length)
{
    const auto newLength = static_cast<uint8_t> (length);
    if (newLength == quantization)
        return;

    const ZLRiffLock::ScopedLockType sl (lock);
    const auto oldLength = quantization;
    quantization = newLength;

    // The step count matters only when the length changes between the two groups; a change inside
    // one group leaves the range alone.
    if (isTriplet (newLength) != isTriplet (oldLength))
    {
        const int m = isTriplet (newLength) ? 3 : 4;
        const int count = stepsCount;
        const int q = count / m, r = count % m;
        // Picks the nearest multiple of m, a tie going up. For 32 steps and m = 4 the remainder is
        // 0 and the target stays 32.
        const int target = r < m - r ? q * m : (q + 1) * m;

        if (target != count)
        {
            setSteps (static_cast<uint8_t> (target));
            if (range.end + 1 == count && target > count)
                setStepRangeEnd (static_cast<uint8_t> (target - 1));
        }
    }

    listeners.call (&Listener::noteLengthChanged, riffIndex, length);
    manager.notifyRiffParameterChanged (quantizationId, riffIndex);
}

void ZLSequencer::setShuffle (uint8_t amount)
{
    if (amount == shuffle)
        return;
    const ZLRiffLock::ScopedLockType sl (lock);
    shuffle = amount;
    // Maps 0 to 0.5, which is an even split, 50 to 0.625 and 100 to 0.75.
    swingRatio = amount * 0.25 * 0.01 + 0.5;
    listeners.call (&Listener::shuffleChanged, riffIndex, amount);
    manager.notifyRiffParameterChanged (shuffleId, riffIndex);
}

void ZLSequencer::setMotion (ZLMotion newMotion)
{
    if (static_cast<uint8_t> (newMotion) == motion)
        return;
    const ZLRiffLock::ScopedLockType sl (lock);
    motion = static_cast<uint8_t> (newMotion);

    // Switching to ping-pong while the transport runs keeps the direction the riff is moving in;
    // when stopped it starts forward. Forward and backwards set their direction at once in either
    // case, and pingPongBackward always changes together with increment.
    if (newMotion == ZLMotion::forward || (newMotion == ZLMotion::pingPong && !isTransportRunning()))
    {
        pingPongBackward = false;
        increment = 1;
    }
    else if (newMotion == ZLMotion::backwards)
    {
        pingPongBackward = true;
        increment = -1;
    }

    listeners.call (&Listener::motionChanged, riffIndex, newMotion);
    manager.notifyRiffParameterChanged (motionId, riffIndex);
}

void ZLSequencer::setOctave (uint8_t octave, bool transposeNotes)
{
    if (octave == octaveState)
        return;
    const ZLRiffLock::ScopedLockType sl (lock);
    // Going from octave 2 to 3 moves the notes by +12, and transpose drops those that would leave
    // 0..127. The product has to fit int8_t, so the two octaves may lie at most ten apart. Without
    // the flag only the stored octave changes.
    if (transposeNotes)
        transpose (static_cast<int8_t> ((octave - octaveState) * 12));
    octaveState = octave;
    listeners.call (&Listener::octaveChanged, riffIndex, octave);
}

void ZLSequencer::setOctaveOffset (int32_t semitones, bool notify)
{
    // Limited before the comparison, so asking for 30 when 24 is already set counts as no change
    // and notifies nobody. The value is applied on output in transposeForOutput; the stored notes
    // keep their pitch.
    const int32_t v = juce::jlimit (-24, 24, semitones);
    const ZLRiffLock::ScopedLockType sl (lock);
    if (v == octaveOffset)
        return;
    octaveOffset = v;
    if (notify)
        listeners.call (&Listener::octaveOffsetChanged, riffIndex, v);
}

void ZLSequencer::setEnabled (bool shouldBeEnabled)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (shouldBeEnabled == enabled)
        return;
    if (shouldBeEnabled && (isTransportRunning() || isTriggeredRiff()))
    {
        // While silent the riff kept no time: it must join at the transport's step, not where it left.
        resync = true;
        restart = true;
    }
    enabled = shouldBeEnabled;
    listeners.call (&Listener::enabledChanged, shouldBeEnabled);
}

void ZLSequencer::setInfinityMode (ZLInfinityMode newMode)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (newMode == infinityMode)
        return;
    infinityMode = newMode;
    listeners.call (&Listener::infinityModeChanged, riffIndex, newMode);
    manager.notifyRiffParameterChanged (infinityModeId, riffIndex);
}

void ZLSequencer::setInfinityCounter (uint8_t passes)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (passes == infinitySteps)
        return;
    infinitySteps = passes;
    listeners.call (&Listener::infinityCounterChanged, riffIndex, passes);
    manager.notifyRiffParameterChanged (infinityCounterId, riffIndex);
}

void ZLSequencer::setInfinityActive (bool active)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (active == infinityActive)
        return;
    infinityActive = active;

    // Only grow mode empties the riff, and only on switching on; a locked riff keeps its content.
    // The blocks' content has to be saved before the steps and notes are cleared, because
    // relayOverGategridBlocks runs on the emptied riff afterwards.
    if (infinityMode == ZLInfinityMode::grow && active && !locked)
    {
        // Grow starts from an empty riff; the emission ends what still sounds. Locked blocks keep theirs.
        keepForLockedBlocks();
        flush = true;
        steps.fill (ZLStep{});
        notes.clear();
        relayOverGategridBlocks();
    }

    // The pass count restarts on switching off as well as on, so both listeners are called in
    // either case.
    infinityPass = 0;
    listeners.call (&Listener::infinityActiveChanged, riffIndex, active);
    listeners.call (&Listener::infinityPassChanged, riffIndex, uint8_t{0});
    manager.notifyRiffParameterChanged (infinityActiveId, riffIndex);
}

void ZLSequencer::setPitchInfinityActive (bool active)
{
    if (active)
    {
        // Dice lock and riff lock one after the other, never both.
        const auto window = dice.getPitchRange();
        // The present window is recorded as the one the pitch passes work with, and only when it
        // differs. Switching off leaves the recorded window as it is. This comes before the test
        // for a change, so a repeated switch-on still picks up a window moved meanwhile.
        if (dice.getPitchInfinityRange() != window)
            dice.setPitchInfinityRange (window);
    }

    const ZLRiffLock::ScopedLockType sl (lock);
    if (active == pitchInfinity.active)
        return;
    pitchInfinity.active = active;
    pitchInfinity.counter = 0;
    listeners.call (&Listener::pitchInfinityActiveChanged, riffIndex, active);
    listeners.call (&Listener::pitchInfinityCounterChanged, riffIndex, uint8_t{0});
}

void ZLSequencer::setVolumeInfinityActive (bool active)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (active == volumeInfinity.active)
        return;
    volumeInfinity.active = active;
    // A fresh start counts its passes from 0, whatever an earlier run had reached.
    volumeInfinity.counter = 0;
    listeners.call (&Listener::volumeInfinityActiveChanged, riffIndex, active);
    listeners.call (&Listener::volumeInfinityCounterChanged, riffIndex, uint8_t{0});
}

void ZLSequencer::setBendInfinityActive (bool active)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (active == bendInfinity.active)
        return;
    bendInfinity.active = active;
    // As in the other two lanes, the count goes back to 0 on both switching on and off.
    bendInfinity.counter = 0;
    listeners.call (&Listener::bendInfinityActiveChanged, riffIndex, active);
    listeners.call (&Listener::bendInfinityCounterChanged, riffIndex, uint8_t{0});
}

void ZLSequencer::setVolumeInfinitySteps (uint8_t passes)
{
    // Limited to 1..16, so 0 becomes 1 and a lane cannot be given a cycle without passes.
    const auto v = static_cast<uint8_t> (juce::jlimit (1, 16, static_cast<int> (passes)));
    const ZLRiffLock::ScopedLockType sl (lock);
    if (v == volumeInfinity.passes)
        return;
    volumeInfinity.passes = v;
    // The count restarts with the new length. Otherwise a count of 9 could stand beyond a new
    // length of 4.
    volumeInfinity.counter = 0;
    listeners.call (&Listener::volumeInfinityCounterChanged, riffIndex, uint8_t{0});
    listeners.call (&Listener::volumeInfinityStepsChanged, riffIndex, v);
}

void ZLSequencer::setPitchInfinitySteps (uint8_t passes)
{
    // Same limits as the volume lane: 0 becomes 1 and 40 becomes 16. The comparison uses the
    // limited value, so 40 after 16 changes nothing and the count runs on.
    const auto v = static_cast<uint8_t> (juce::jlimit (1, 16, static_cast<int> (passes)));
    const ZLRiffLock::ScopedLockType sl (lock);
    if (v == pitchInfinity.passes)
        return;
    pitchInfinity.passes = v;
    pitchInfinity.counter = 0;
    listeners.call (&Listener::pitchInfinityCounterChanged, riffIndex, uint8_t{0});
    listeners.call (&Listener::pitchInfinityStepsChanged, riffIndex, v);
}

void ZLSequencer::setBendInfinitySteps (uint8_t passes)
{
    const auto v = static_cast<uint8_t> (juce::jlimit (1, 16, static_cast<int> (passes)));
    const ZLRiffLock::ScopedLockType sl (lock);
    if (v == bendInfinity.passes)
        return;
    bendInfinity.passes = v;
    // The counter is reset before either listener runs, so both read a matching pair of count and
    // length.
    bendInfinity.counter = 0;
    listeners.call (&Listener::bendInfinityCounterChanged, riffIndex, uint8_t{0});
    listeners.call (&Listener::bendInfinityStepsChanged, riffIndex, v);
}

//==============================================================================
void ZLSequencer::setRiffMute (bool shouldMute)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (shouldMute == mute)
        return;
    // The flag is set before setEnabled, so a listener called from there already reads the new
    // mute state. setEnabled takes the riff's lock a second time on this thread.
    mute = shouldMute;
    setEnabled (!shouldMute);
    listeners.call (&Listener::riffMuteChanged, riffIndex, shouldMute);
    // Mute and solo exclude each other and the later choice wins: muting a soloed riff ends its
    // solo. Unmuting does not bring the solo back.
    if (solo && mute)
    {
        solo = false;
        listeners.call (&Listener::riffSoloChanged, riffIndex, false);
    }
    manager.notifyParameterChanged (riffKey (muteIds, riffIndex));
}

void ZLSequencer::setRiffSolo (bool shouldSolo)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (shouldSolo == solo)
        return;
    solo = shouldSolo;
    listeners.call (&Listener::riffSoloChanged, riffIndex, shouldSolo);
    if (solo && mute)
    {
        // The sounding flag follows at the next block, derived from mute and solo.
        mute = false;
        listeners.call (&Listener::riffMuteChanged, riffIndex, false);
    }
    manager.notifyParameterChanged (riffKey (soloIds, riffIndex));
}

void ZLSequencer::setLocked (bool shouldLock)
{
    {
        // The inner scope ends before the listeners are called, so unlike most setters here this
        // one notifies without holding the riff's lock.
        const ZLRiffLock::ScopedLockType sl (lock);
        if (locked == shouldLock)
            return;
        locked = shouldLock;
    }
    listeners.call (&Listener::riffLockChanged, riffIndex, shouldLock);
}

void ZLSequencer::setRiffLink (bool shouldLink)
{
    if (shouldLink == link)
        return;
    const ZLRiffLock::ScopedLockType sl (lock);
    link = shouldLink;
    // An unlinked riff ends the all mode: the manager repeats its all-mode and selection state.
    if (!shouldLink)
        manager.setAllMode (false, true);
    listeners.call (&Listener::riffLinkChanged, riffIndex, shouldLink);
    manager.notifyParameterChanged (riffKey (linkIds, riffIndex));
}

//==============================================================================
void ZLSequencer::reanchorPitchWindow (int anchorNote)
{
    const auto& map = dice.getFoldMap();
    const auto window = dice.getPitchRange();
    const int size = window.getLength();
    const int count = static_cast<int> (map.getRowCount());

    int start = map.firstRowAtOrAbove (anchorNote);
    // A window that would run past the last row slides down: with 60 rows, a length of 24 and row
    // 50, the start becomes 36. With only 10 rows that gives -14, so the start is set to 0 and the
    // window stays longer than the map.
    if (start + size > count)
        start = count - size;
    if (start < 0)
        start = 0;
    dice.setPitchRange (start, start + size);
}

void ZLSequencer::setScaleRoot (uint8_t root)
{
    if (root == scale.getRoot())
        return;

    const ZLRiffLock::ScopedLockType sl (lock);
    // The difference wraps in 8 bits on purpose of the later sum: from root 5 to 3 it is 254, and
    // 60 + 254 = 314 is stored as 58, two semitones down.
    const auto delta = static_cast<uint8_t> (root - scale.getRoot());
    scale.setRoot (root);

    if (foldActive)
    {
        auto& map = dice.getFoldMap();
        // The anchor has to be read while the map still holds the rows of the old root. After
        // rebuild the same row number may stand for another note. An unfolded riff skips this
        // block.
        const int anchor = map.noteOfRowClamped (dice.getPitchRange().getStart());
        map.rebuild();
        dice.setPitchRange (map.mapWindowToRows (dice.getPitchRange(), anchor));
    }

    const int rangeLast = std::max (range.start, range.end);
    const bool hasSet = scale.getPitchClasses() != nullptr;
    for (auto& n : notes)
    {
        const int s = n.start / 100;
        const int e = std::max (s, (n.start + n.length) / 100);
        if (!(s < rangeLast && e > range.start))
            continue;

        n.pitch = static_cast<uint8_t> (n.pitch + delta);
        // Without a set there is nothing to snap to, so the shifted pitch stands.
        if (!hasSet)
            continue;

        const int p = std::min<int> (n.pitch, 127);
        n.pitch = static_cast<uint8_t> (p);
        // A note that was in the scale moves with the root and stays in it, so this normally ends
        // here. The search below serves notes that were outside the scale before, or that were
        // limited to 127.
        if (scale.contains (p))
            continue;
        const int reach = std::max (p, 127 - p);
        // Nearest pitch first, the lower one on a tie: in C major 61 goes to 60. fitToScale breaks
        // the same tie upward. The reach covers the longer way to 0 or 127, so a set with any
        // reachable pitch yields one.
        for (int d = 1; d <= reach; ++d)
        {
            if (p - d >= 0 && scale.contains (p - d))
            {
                n.pitch = static_cast<uint8_t> (p - d);
                break;
            }
            if (p + d <= 127 && scale.contains (p + d))
            {
                n.pitch = static_cast<uint8_t> (p + d);
                break;
            }
        }
    }

    listeners.call (&Listener::notesChanged);
    manager.notifyRiffParameterChanged (scaleRootId, riffIndex);
    focusPitchRange (false);
}

void ZLSequencer::setScaleType (uint16_t type)
{
    // An id that no scale carries leaves the riff exactly as it is.
    if (!scale.setType (type))
        return;

    auto& map = dice.getFoldMap();
    // Read before rebuild, while the rows still belong to the previous type. Here the map is
    // rebuilt whether or not the riff is folded. The notes keep their pitches; moving them onto
    // the new scale is the job of fitToScale.
    const int anchor = map.noteOfRowClamped (dice.getPitchRange().getStart());
    map.rebuild();
    reanchorPitchWindow (anchor);
    focusPitchRange (false);
}

void ZLSequencer::fitToScale()
{
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        // A scale without a set leaves the pitches alone, yet the listeners are still told.
        if (scale.getPitchClasses() != nullptr)
        {
            for (auto& n : notes)
            {
                const int p = std::min<int> (n.pitch, 127);
                int result = p;
                if (!scale.contains (p))
                {
                    const int reach = std::max (p, 127 - p);
                    // The upper pitch is tried first at each distance, so in C major 61 goes to
                    // 62. If no pitch from 0 to 127 is in the set, the note keeps its own.
                    for (int d = 1; d <= reach; ++d)
                    {
                        if (p + d <= 127 && scale.contains (p + d))
                        {
                            result = p + d;
                            break;
                        }
                        if (p - d >= 0 && scale.contains (p - d))
                        {
                            result = p - d;
                            break;
                        }
                    }
                }
                n.pitch = static_cast<uint8_t> (result);
            }
        }
    }
    listeners.call (&Listener::notesChanged);
}

// Moves the pitch window as little as needed to show the riff's notes. With force it is fitted to
// them exactly, even when they are already visible.
void ZLSequencer::focusPitchRange (bool force)
{
    const auto [lowest, highest] = getNotePitchRange();
    if (lowest > 127)
        return; // nothing to focus on: an empty riff keeps its window

    const auto& map = dice.getFoldMap();
    // A note may span several rows, so the lowest note contributes its first row and the highest
    // its last.
    const int lowRow = map.rowRangeOf (lowest).first;
    const int highRow = map.rowRangeOf (highest).first;
    const auto window = dice.getPitchRange();
    const int lo = window.getStart(), hi = window.getEnd();

    // Notes spread wider than the window make it grow to fit. Past this test they span no more
    // rows than the window has, so they can stick out on one side at most and the order of the
    // next two branches does not matter.
    if (force || highRow - lowRow > hi - lo)
    {
        dice.setPitchRange (lowRow, std::max (lowRow, highRow));
    }
    else if (highRow > hi)
    {
        // Slides up with the length kept: window 40..60 and a top row of 65 give 45..65. The
        // limits keep the start in 0..126 and the end in 1..127.
        const int start = juce::jlimit (0, 126, highRow - (hi - lo));
        const int end = highRow < 1 ? std::max (start, 1) : std::max (start, std::min (highRow, 127));
        dice.setPitchRange (start, end);
    }
    else if (lowRow < lo)
    {
        // Slides down in the same way: window 40..60 and a lowest row of 30 give 30..50.
        const int start = juce::jlimit (0, 126, lowRow);
        const int e = lowRow + (hi - lo);
        const int end = e < 1 ? std::max (start, 1) : std::max (start, std::min (e, 127));
        dice.setPitchRange (start, end);
    }
}

//==============================================================================
void ZLSequencer::unsilenceSteps (int firstStep, int lastStep)
{
    // Both ends are inclusive and cut to the grid. Only steps at volume 0 are raised to 80, so a
    // volume that was already set survives a new note.
    for (int s = std::max (0, firstStep); s <= lastStep && s < numSteps; ++s)
        if (steps[static_cast<size_t> (s)].volume == 0)
            steps[static_cast<size_t> (s)].volume = 80;
}

// The flags mark the pieces that shiftSequence cut at the grid end and will join again by pitch.
// Once an edit has changed such a piece, that join could pair the wrong notes, so the editing
// methods drop the flags of all notes together.
void ZLSequencer::clearSplitFlags() noexcept
{
    for (auto& n : notes)
        n.split = 0;
}

// Opens the closed block under a step ahead of a manual note. The result names the block only if
// this call opened it, which tells the caller whether other riffs have to give way. An already
// open block and a locked one both give no value. The callers hold the riff's lock.
std::optional<uint8_t> ZLSequencer::activateBlockForStep (uint8_t step)
{
    const auto block = blockIndexForStep (step);
    if (isGategridBlockActive (block))
        return std::nullopt;

    std::optional<uint8_t> opened;
    const auto count = getGategridBlockCount();
    if (block < count && gategridLocks[block] == 0 && gategridBlocks[block] != 1)
    {
        gategridBlocks[block] = 1;
        listeners.call (&Listener::gategridChanged, riffIndex);
        opened = block;
    }
    // The notes lying in the block while it was closed are cut out, so they do not start to sound
    // along with the note about to be placed.
    if (block < count && gategridBlocks[block] != 0)
        resolveBlockNotes (block);
    return opened;
}

// In mono mode, looks whether another riff already plays notes in the block that is about to open
// here, and switches to poly if so. To be called without this riff's lock, since forEachNote takes
// the lock of each riff it visits.
void ZLSequencer::prepareManualGategridBlockActivation (uint8_t block)
{
    if (manager.getGategridMode() != ZLManager::GategridMode::mono || isGategridBlockActive (block))
        return;

    bool played = false;
    manager.forEachRiff (
        [&] (ZLSequencer& other)
        {
            // A visit cannot be broken off from inside, so once a note is found the remaining
            // riffs return at once.
            if (played || &other == this || !other.isGategridBlockActive (block))
                return;

            // At least 1, to keep the divisions below from dividing by zero.
            const int n = std::max<int> (1, other.getGategridBlockCount());
            const double total = other.stepsCount * 100.0;
            // The block's span in hundredths of a step, rounded to the nearest: with 32 steps and
            // 12 blocks, block 1 runs from 267 to 533. The end of one block is computed like the
            // start of the next, so no gap opens between them.
            const int spanStart = static_cast<int> (std::nearbyint (block * total / n));
            const int spanEnd =
                std::max (spanStart, std::min (static_cast<int> (total),
                                               static_cast<int> (std::nearbyint ((block + 1) * total / n))));

            other.forEachNote (
                [&] (uint8_t, ZLNote& note)
                {
                    const int s = note.start;
                    const int e = std::max (s, s + note.length);
                    // Spans are half open, so a note that ends exactly where the block begins does
                    // not count. Excluded notes do not count either.
                    if (note.excluded == 0 && s < spanEnd && e > spanStart)
                        played = true;
                });
        });

    // Opening a block that another riff plays with notes would silence them: share the grid instead.
    if (played)
        manager.setGategridMode (ZLManager::GategridMode::poly);
}

void ZLSequencer::finishManualGategridBlockActivation (std::optional<uint8_t> opened)
{
    // The mode is asked again because the preparation may have switched to poly, and then the
    // other riffs keep their blocks. This runs after the riff's lock is released.
    if (opened.has_value() && manager.getGategridMode() == ZLManager::GategridMode::mono)
        manager.enforceMonoBlock (*opened, riffIndex);
}

// Cuts one block's span out of the notes and silences the steps left bare. Parts of a note outside
// the span survive: with a span of 800..1200, a note from 700 to 1300 becomes 700..800 and
// 1200..1300. The caller holds the lock.
void ZLSequencer::resolveBlockNotes (uint8_t block)
{
    const int n = std::max<int> (1, getGategridBlockCount());
    const int lo = getBlockBoundary (block, n);
    const int hi = std::min<int> (stepsCount, getBlockBoundary (block + 1, n));
    // A block that has no steps inside the grid has nothing to cut.
    if (hi <= lo)
        return;
    const int spanStart = lo * 100, spanEnd = hi * 100;

    // One note yields at most a head and a tail, so 128 notes need 256 places, which is just what
    // a work list holds.
    WorkList rebuilt;
    bool cutSplit = false;
    for (const auto& note : notes)
    {
        const int s = note.start, e = note.start + note.length;
        if (e <= spanStart || s >= spanEnd)
        {
            rebuilt.push_back (note);
            continue;
        }
        // Only noted here and acted on after the size check, so a refused cut leaves the flags as
        // they were.
        cutSplit = cutSplit || note.split != 0;
        if (s < spanStart)
        {
            auto head = note;
            head.length = static_cast<uint16_t> (spanStart - s);
            rebuilt.push_back (head);
        }
        if (e > spanEnd)
        {
            auto tail = note;
            tail.start = static_cast<uint16_t> (spanEnd);
            tail.length = static_cast<uint16_t> (e - spanEnd);
            rebuilt.push_back (tail);
        }
    }

    // A block that cannot be laid out within 128 notes keeps its notes.
    if (rebuilt.size() > maxNotes)
        return;

    notes.assign (rebuilt.begin(), rebuilt.end());
    if (cutSplit)
        clearSplitFlags();

    // Coverage is taken from the rebuilt list, and only steps from lo up to hi are silenced. Steps
    // under the surviving heads and tails lie outside that span and keep their volume.
    std::array<bool, numSteps> covered{};
    for (const auto& note : notes)
        for (int s = note.start / 100; s <= lastCoveredStep (note) && s < numSteps; ++s)
            covered[static_cast<size_t> (s)] = true;
    for (int s = lo; s < hi && s < numSteps; ++s)
        if (!covered[static_cast<size_t> (s)])
            steps[static_cast<size_t> (s)].volume = 0;
}

void ZLSequencer::addNote (uint16_t start, uint16_t length, uint8_t pitch, uint8_t excluded, uint8_t locked_)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // A full riff drops the new note without a notification. Unlike addNoteAtStep, this method
    // takes a free position in hundredths of a step and does not open a gate block.
    if (notes.size() >= maxNotes)
        return;
    unsilenceSteps (start / 100, (start + length) / 100);
    notes.push_back ({start, length, pitch, excluded, locked_, 0});
    listeners.call (&Listener::notesChanged);
}

void ZLSequencer::addNoteAtStep (uint8_t step, uint8_t lengthSteps, uint8_t pitch, uint8_t excluded,
                                 uint8_t locked_, bool activateBlock)
{
    // The mono check reads the other riffs under their own locks, before ours is taken.
    if (activateBlock)
        prepareManualGategridBlockActivation (blockIndexForStep (step));

    std::optional<uint8_t> opened;
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        if (activateBlock)
            opened = activateBlockForStep (step);
        // Checked after the block was opened, because cutting its old notes can free places or, by
        // splitting, use them up. A full riff still keeps the opened block.
        if (notes.size() < maxNotes)
        {
            // The last step is inclusive: step 4 with a length of 2 wakes steps 4 and 5.
            unsilenceSteps (step, step + lengthSteps - 1);
            notes.push_back ({static_cast<uint16_t> (step * 100), static_cast<uint16_t> (lengthSteps * 100),
                              pitch, excluded, locked_, 0});
            listeners.call (&Listener::notesChanged);
        }
    }
    // Outside the scope above, so our lock is released before the manager closes the block
    // elsewhere.
    finishManualGategridBlockActivation (opened);
}

void ZLSequencer::placeStepNote (uint8_t step, uint8_t pitch)
{
    // Same three phases as addNoteAtStep: check the other riffs unlocked, edit under our lock,
    // then settle mono mode unlocked. Here the new note replaces whatever sounds on the step, at
    // whatever pitch.
    prepareManualGategridBlockActivation (blockIndexForStep (step));

    std::optional<uint8_t> opened;
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        opened = activateBlockForStep (step);
        placeStepNoteLocked (step, pitch);
    }
    finishManualGategridBlockActivation (opened);
}

// Clears one step of all notes and puts a note of one step there. A longer note across it is
// split: for step 4, a note from 300 to 700 leaves 300..400 and 500..700 around the new 400..500.
// The caller holds the lock.
void ZLSequencer::placeStepNoteLocked (uint8_t step, uint8_t pitch)
{
    const int pos = step * 100, end = pos + 100;

    // Work on a copy so that a result beyond 128 notes leaves the riff untouched.
    WorkList result (notes.begin(), notes.end());
    // Tails are collected apart, because appending to the list while the loop walks it would
    // disturb the iteration.
    WorkList remainders;
    bool cutSplit = false;
    for (auto& n : result)
    {
        const int s = n.start;
        const int e = static_cast<uint16_t> (n.start + n.length);
        if (e <= pos || s >= end)
            continue;
        cutSplit = cutSplit || n.split != 0;
        if (e > end)
            remainders.push_back (
                {static_cast<uint16_t> (end), static_cast<uint16_t> (e - end), n.pitch, 0, 0, 0});
        // A note that begins before the step is shortened to end at it. One that begins inside
        // gets length 0, which marks it for the erase below; any tail it had is already in
        // remainders.
        n.length = static_cast<uint16_t> (s < pos ? pos - s : 0);
    }
    result.erase (
        std::remove_if (result.begin(), result.end(), [] (const ZLNote& n) { return n.length == 0; }),
        result.end());
    // The extra 1 is the new note. A refusal here happens before the riff's list, steps or flags
    // are touched.
    if (result.size() + remainders.size() + 1 > maxNotes)
        return;

    result.insert (result.end(), remainders.begin(), remainders.end());
    result.push_back ({static_cast<uint16_t> (pos), 100, pitch, 0, 0, 0});
    notes.assign (result.begin(), result.end());

    if (step < numSteps && steps[step].volume == 0)
        steps[step].volume = 80;
    if (cutSplit)
        clearSplitFlags();
    listeners.call (&Listener::notesChanged);
}

void ZLSequencer::setNote (uint8_t index, ZLNote note)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (index >= notes.size())
        return;
    // Done before the overwrite, so a split flag carried by the new note itself is kept.
    if (notes[index].split != 0)
        clearSplitFlags();
    notes[index] = note;
    // Steps under the new position are woken. Steps that only the old position covered keep their
    // volume.
    unsilenceSteps (note.start / 100, lastCoveredStep (note));
    listeners.call (&Listener::notesChanged);
}

void ZLSequencer::removeNote (uint8_t index)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (index >= notes.size())
        return;

    const auto removed = notes[index];
    // Each step of the note is silenced unless another note covers it too. Removing a note on
    // steps 2 to 5 while another lies on 4 and 5 silences only 2 and 3.
    for (int s = removed.start / 100; s <= lastCoveredStep (removed) && s < numSteps; ++s)
    {
        bool coveredByOther = false;
        for (size_t i = 0; i < notes.size() && !coveredByOther; ++i)
            if (i != index && notes[i].start / 100 <= s && s <= lastCoveredStep (notes[i]))
                coveredByOther = true;
        if (!coveredByOther)
            steps[static_cast<size_t> (s)].volume = 0;
    }
    // Last, because the loop above skips the note by its index and needs the list unshifted.
    notes.erase (notes.begin() + index);
    listeners.call (&Listener::notesChanged);
}

void ZLSequencer::removeNotesIf (const std::function<bool (ZLNote)>& predicate)
{
    // The predicate runs under the lock and three times for each note: to mark the steps that
    // stay, to silence the others, and to erase. It has to give the same answer each time, or the
    // steps and the notes no longer fit together.
    const ZLRiffLock::ScopedLockType sl (lock);

    // Collected over the whole list first, since a later note may cover a step of an earlier one
    // that goes.
    std::array<bool, numSteps> kept{};
    for (const auto& n : notes)
        if (!predicate (n))
            for (int s = n.start / 100; s <= lastCoveredStep (n) && s < numSteps; ++s)
                kept[static_cast<size_t> (s)] = true;

    bool removedSplit = false;
    for (const auto& n : notes)
    {
        if (!predicate (n))
            continue;
        removedSplit = removedSplit || n.split != 0;
        for (int s = n.start / 100; s <= lastCoveredStep (n) && s < numSteps; ++s)
            if (!kept[static_cast<size_t> (s)])
                steps[static_cast<size_t> (s)].volume = 0;
    }

    const auto before = notes.size();
    notes.erase (std::remove_if (notes.begin(), notes.end(), [&] (const ZLNote& n) { return predicate (n); }),
                 notes.end());
    // Nothing matched, so no step was touched and no listener is called.
    if (notes.size() == before)
        return;
    if (removedSplit)
        clearSplitFlags();
    listeners.call (&Listener::notesChanged);
}

std::pair<bool, uint8_t> ZLSequencer::findNoteIf (const std::function<bool (ZLNote)>& predicate)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    for (size_t i = 0; i < notes.size(); ++i)
        if (predicate (notes[i]))
            return {true, static_cast<uint8_t> (i)};
    // On failure the second value is the note count, one past the last valid index, so the flag
    // has to be checked first.
    return {false, static_cast<uint8_t> (notes.size())};
}

// The function receives each note by reference and may change it in place. No listener is told, so
// a caller that edits notes has to see to that itself. The lock is held for the whole walk, which
// makes long work in the function hold up whoever else wants the riff.
void ZLSequencer::forEachNote (const std::function<void (uint8_t, ZLNote&)>& function)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    for (size_t i = 0; i < notes.size(); ++i)
        function (static_cast<uint8_t> (i), notes[i]);
}

void ZLSequencer::clearNotesAndSilence()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // Only the volumes go to 0; the stutter counts and the bends stay, unlike in clearSequence.
    for (auto& s : steps)
        s.volume = 0;
    notes.clear();
    listeners.call (&Listener::notesChanged);
}

void ZLSequencer::eraseNotes (size_t first, size_t last)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // The span is half open and its end is cut to the list, so too large a last erases up to the
    // end and an empty span does nothing. Step volumes stay as they are and no listener is called.
    last = std::min (last, notes.size());
    if (first >= last)
        return;
    notes.erase (notes.begin() + static_cast<std::ptrdiff_t> (first),
                 notes.begin() + static_cast<std::ptrdiff_t> (last));
}

void ZLSequencer::setStepVolume (uint8_t step, uint8_t volume)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (step >= numSteps)
        return;
    steps[step].volume = volume;
    listeners.call (&Listener::stepsChanged);
}

void ZLSequencer::setAllStepVolumes (uint8_t volume)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    for (auto& s : steps)
        s.volume = volume;
    listeners.call (&Listener::stepsChanged);
}

void ZLSequencer::setAllStepStutters (uint8_t stutterCount)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    for (auto& s : steps)
        s.stutter = stutterCount;
    listeners.call (&Listener::stepsChanged);
}

void ZLSequencer::addPitchShape (ZLBend bend)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    bends.push_back (bend);
    // Sorted after each insertion, so the caller may add bends in any order.
    ZL::sortBendsByStart (bends);
    listeners.call (&Listener::pitchShapesChanged);
}

void ZLSequencer::clearPitchShapes()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    bends.clear();
    listeners.call (&Listener::pitchShapesChanged);
}

void ZLSequencer::stashNotes()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // Only the notes are copied, replacing an earlier stash; stash.steps is left as it was.
    stash.notes = notes;
}

void ZLSequencer::restoreStashedNotes()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // Copied, not moved, so the same stash can be restored again.
    notes = stash.notes;
    listeners.call (&Listener::notesChanged);
}

void ZLSequencer::restoreStashedSteps()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    steps = stash.steps;
    listeners.call (&Listener::stepsChanged);
}

//==============================================================================
void ZLSequencer::clearSequence()
{
    if (locked)
        return;
    const ZLRiffLock::ScopedLockType sl (lock);
    steps.fill (ZLStep{});
    notes.clear();
    // Clearing a vector keeps its capacity, so the room reserved in the constructor is still there
    // for the audio thread.
    bends.clear();
    manualVolumeOverrides.fill (0);
    // The listeners are called only after all the lanes are empty, so none of them sees a
    // half-cleared riff.
    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
}

void ZLSequencer::resetMode (ZLMode aspect)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    switch (aspect)
    {
        case ZLMode::pitch:
            // Only the notes go; step volumes, stutters and bends belong to the other cases.
            notes.clear();
            listeners.call (&Listener::notesChanged);
            break;
        case ZLMode::volume:
            // Takes the lock again while it is held here, and notifies on its own. A reset gives
            // 100, whereas a silent step woken by a new note gets 80.
            setAllStepVolumes (100);
            break;
        case ZLMode::density:
            for (auto& s : steps)
                s.stutter = 1;
            listeners.call (&Listener::stepsChanged);
            break;
        case ZLMode::bend:
            bends.clear();
            listeners.call (&Listener::pitchShapesChanged);
            break;
        case ZLMode::duration:
        case ZLMode::wholeRiff:
        default:
            break;
    }
}

void ZLSequencer::reverseSequence()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    const int gridLength = stepsCount * 100;
    // A note's old end becomes its new start: on a grid of 3200, a note at 0 with length 300 goes
    // to 2900. A note reaching past the grid end would give a negative start and is put at 0.
    for (auto& n : notes)
        n.start = static_cast<uint16_t> (std::max (0, gridLength - n.length - n.start));

    const int count = std::min<int> (stepsCount, numSteps);
    // Only the steps in use are mirrored; those past the step count stay in place.
    std::reverse (steps.begin(), steps.begin() + count);

    // Bends count in whole steps, not hundredths: start 0 and length 4 on 32 steps gives 28.
    for (auto& b : bends)
        b.start = static_cast<uint8_t> (std::max (0, stepsCount - b.length - b.start));

    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::pitchShapesChanged);
}

void ZLSequencer::transposeNotesLocked (int8_t semitones, bool& changed)
{
    changed = false;
    if (semitones == 0)
        return;
    // Notes that would leave 0..127 are dropped, not limited: 120 moved by 12 would be 132. They
    // go first, so the 8-bit store below cannot wrap. The caller holds the lock.
    notes.erase (std::remove_if (notes.begin(), notes.end(),
                                 [semitones] (const ZLNote& n)
                                 {
                                     const int p = n.pitch + semitones;
                                     return p < 0 || p > 127;
                                 }),
                 notes.end());
    for (auto& n : notes)
        n.pitch = static_cast<uint8_t> (n.pitch + semitones);
    changed = true;
}

void ZLSequencer::transpose (int8_t semitones)
{
    if (semitones == 0)
        return;
    const ZLRiffLock::ScopedLockType sl (lock);
    bool changed = false;
    transposeNotesLocked (semitones, changed);
    listeners.call (&Listener::notesChanged);
}

// Moves the notes and steps by one step around the grid. Only the sign counts: 1 or more goes
// right, anything else, 0 included, goes left. A note that would cross the grid end is kept as two
// pieces marked split, which the next shift joins before moving it, so repeated shifts do not chop
// it up.
void ZLSequencer::shiftSequence (int8_t direction)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    WorkList work (notes.begin(), notes.end());

    // Join the pieces an earlier shift cut at the grid end.
    for (size_t i = 0; i < work.size();)
    {
        if (work[i].split == 0)
        {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // The partner is the next split note of the same pitch. A piece without one stays as it
        // is.
        while (j < work.size() && !(work[j].split != 0 && work[j].pitch == work[i].pitch))
            ++j;
        if (j == work.size())
        {
            ++i;
            continue;
        }
        // The piece at position 0 is the tail and the other is the head. Head 3100 with length 100
        // and tail 0 with length 100 become one note at 3100 with length 200, which may briefly
        // reach past the grid end.
        const bool currentIsHead = work[i].start != 0;
        const size_t head = currentIsHead ? i : j;
        const size_t tail = currentIsHead ? j : i;
        work[head].length = static_cast<uint16_t> (work[head].length + work[tail].length);
        work[head].split = 0;
        work.erase (work.begin() + static_cast<std::ptrdiff_t> (tail));
        // When the current entry was the one erased, the next note has moved into its place, so
        // the index must not advance.
        if (tail != i)
            ++i;
    }

    WorkList pieces;
    for (auto& n : work)
    {
        // A locked note holds its position, whichever way the others move.
        if (n.locked != 0)
            continue;
        if (direction >= 1)
        {
            int start = n.start + 100;
            // Wraps to the front: 3100 moves to 3200 and from there to 0.
            if (start >= gridEnd)
                start -= gridEnd;
            n.start = static_cast<uint16_t> (start);
            if (start + n.length > gridEnd)
            {
                // Moving 3000 with length 200 right gives 3100, which is 100 too long. The note
                // keeps 3100..3200 and a piece of length 100 is put at 0.
                const int over = start + n.length - gridEnd;
                n.length = static_cast<uint16_t> (n.length - over);
                n.split = 1;
                pieces.push_back ({0, static_cast<uint16_t> (over), n.pitch, n.excluded, 0, 1});
            }
        }
        else
        {
            if (n.start >= 100)
            {
                n.start = static_cast<uint16_t> (n.start - 100);
                continue;
            }
            // One step left of a start below 100 wraps round the grid: minus 100 plus 3200 is plus
            // 3100. A note at 0 with length 100 lands whole at 3100.
            const int s = n.start + 3100;
            if (s + n.length <= gridEnd)
            {
                n.start = static_cast<uint16_t> (s);
                continue;
            }
            // A note at 0 with length 200 would run from 3100 to 3300. The new piece takes
            // 3100..3200, and the note itself stays at 0 with the remaining 100.
            const int headLength = gridEnd - s;
            pieces.push_back (
                {static_cast<uint16_t> (s), static_cast<uint16_t> (headLength), n.pitch, n.excluded, 0, 1});
            n.start = 0;
            n.length = static_cast<uint16_t> (n.length - headLength);
            n.split = 1;
        }
    }

    // A shift that cannot keep every piece within 128 notes is refused.
    if (work.size() + pieces.size() > maxNotes)
        return;
    work.insert (work.end(), pieces.begin(), pieces.end());
    notes.assign (work.begin(), work.end());

    const int count = std::min<int> (stepsCount, numSteps);
    // The steps turn along with the notes, so volumes and stutters stay under the notes they
    // belong to. Going right, the last step becomes the first. With fewer than two steps there is
    // nothing to turn.
    if (count > 1)
    {
        if (direction >= 1)
            std::rotate (steps.begin(), steps.begin() + count - 1, steps.begin() + count);
        else
            std::rotate (steps.begin(), steps.begin() + 1, steps.begin() + count);
    }

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
}

//==============================================================================
void ZLSequencer::setPlaybackSpeed (double speed)
{
    // A NaN from a damaged state or snapshot would pass the clamp and stall the riff's timing.
    const double v = std::isnan (speed) ? 1.0 : juce::jlimit (0.5, 2.0, speed);
    // Compared after limiting, so a speed of 3 when 2 is already set changes nothing.
    if (approximatelyEqual (v, gategridPlaybackSpeed))
        return;
    gategridPlaybackSpeed = v;
    listeners.call (&Listener::speedChanged, riffIndex, v);
}

void ZLSequencer::resetSpeedHistory()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // Level and history are reset together, since the next change relies on the history holding
    // the lists that lead back to level 0.
    speedLevel = 0;
    speedHistory.clear();
}

// Packs or stretches the notes by a factor and keeps the previous list, so that a change the other
// way brings it back exactly. speedLevel counts the steps from the original, above 0 for faster
// and below for slower. A change that cannot be carried out leaves the notes, level and history as
// they were.
void ZLSequencer::applySpeedChange (double factor)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (notes.empty() || factor <= 0.0 || approximatelyEqual (factor, 1.0))
        return;

    const bool up = factor > 1.0;
    const int newLevel = speedLevel + (up ? 1 : -1);
    // Three levels each way, which matches the room reserved for the history in the constructor.
    if (newLevel < -3 || newLevel > 3)
        return;

    // A step back toward level 0 takes the saved list instead of computing it, because rounding,
    // dropped notes and merged notes cannot be undone by arithmetic. Only the direction of the
    // factor counts here, and note edits made since that change are lost.
    if (!speedHistory.empty() && speedLevel != 0 && ((speedLevel < 0 && up) || (speedLevel > 0 && !up)))
    {
        notes = speedHistory.back();
        speedHistory.pop_back();
        speedLevel = static_cast<int8_t> (newLevel);
        if (newLevel == 0)
            speedHistory.clear();
        listeners.call (&Listener::notesChanged);
        return;
    }

    WorkList work (notes.begin(), notes.end());
    if (!up)
    {
        // When stretching, notes that would start past the grid end are removed first: with factor
        // 0.5 the cut is at 1600. Locked notes stay. If nothing would remain, the change is
        // refused.
        const double cut = factor * gridEnd;
        work.erase (std::remove_if (work.begin(), work.end(),
                                    [cut] (const ZLNote& n) { return n.locked == 0 && n.start >= cut; }),
                    work.end());
        if (work.empty())
            return;
    }

    for (auto& n : work)
    {
        if (n.locked != 0)
            continue;
        // Factor 2 turns start 800 and length 200 into 400 and 100; factor 0.5 turns them into
        // 1600 and 400. A note keeps a length of at least 1 and is cut at the grid end.
        const int start = juce::jlimit (0, gridEnd - 1, static_cast<int> (n.start / factor));
        const int length = std::min (static_cast<int> (std::max (n.length / factor, 1.0)), gridEnd - start);
        n.start = static_cast<uint16_t> (start);
        n.length = static_cast<uint16_t> (length);
    }

    if (up)
    {
        // A packed pattern leaves the rest of the grid empty, so it is repeated. Factor 2 gives a
        // period of 1600 and one copy, so a note at 400 is also placed at 2000. Factor 1.5
        // truncates to 1 and makes no copy.
        const int k = static_cast<int> (factor);
        const int period = static_cast<int> (gridEnd / factor);
        // Fixed before copies are added, so each round copies the original notes and not the
        // copies of the round before.
        const auto original = work.size();
        for (int c = 1; c < k; ++c)
        {
            for (size_t i = 0; i < original; ++i)
            {
                const auto n = work[i];
                const int start = n.start + c * period;
                // Locked notes are not repeated. The capacity test keeps push_back within the work
                // list; copies beyond it are left out.
                if (n.locked != 0 || start >= gridEnd || work.size() >= work.capacity())
                    continue;
                auto copy = n;
                copy.start = static_cast<uint16_t> (start);
                copy.length = static_cast<uint16_t> (std::min<int> (n.length, gridEnd - start));
                work.push_back (copy);
            }
        }
    }

    // The merge below compares each note only with the last one kept, so notes of one pitch have
    // to stand together in order of start.
    ZL::sortNotesByPitchThenStart (work.begin(), work.end());

    WorkList merged;
    for (const auto& n : work)
    {
        // Notes of one pitch that overlap or just touch become one: 0..100 and 100..200 give
        // 0..200. The merged note keeps the flags of the first.
        if (!merged.empty() && merged.back().pitch == n.pitch &&
            n.start <= merged.back().start + merged.back().length)
        {
            auto& last = merged.back();
            const int end = std::max (last.start + last.length, n.start + n.length);
            last.length = static_cast<uint16_t> (end - last.start);
            continue;
        }
        merged.push_back (n);
    }

    if (merged.size() > maxNotes)
        return;
    // Saved only now that the result is known to fit, so the history gains one entry for each
    // level away from 0.
    speedHistory.push_back (notes);
    notes.assign (merged.begin(), merged.end());
    speedLevel = static_cast<int8_t> (newLevel);
    listeners.call (&Listener::notesChanged);
}

//==============================================================================
void ZLSequencer::setFlag (bool& flag, bool value, void (Listener::*method) (uint8_t, bool),
                           uint32_t parameterId)
{
    // Shared body of the on/off setters: the field and the listener method come in as arguments.
    // Both notifications run under the lock and only on a real change.
    const ZLRiffLock::ScopedLockType sl (lock);
    if (flag == value)
        return;
    flag = value;
    listeners.call (method, riffIndex, value);
    if (parameterId != noParameter)
        manager.notifyRiffParameterChanged (parameterId, riffIndex);
}

void ZLSequencer::setStaccatoAll (bool on)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (on == staccatoAll)
        return;
    // Staccato and legato exclude each other. The other one goes off first, so no listener finds
    // both on.
    if (on && legatoAll)
        setFlag (legatoAll, false, &Listener::legatoAllChanged, noParameter);
    setFlag (staccatoAll, on, &Listener::staccatoAllChanged, noParameter);
}

void ZLSequencer::setLegatoAll (bool on)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (on == legatoAll)
        return;
    if (on)
        setStaccatoAll (false);
    setFlag (legatoAll, on, &Listener::legatoAllChanged, noParameter);
}

void ZLSequencer::setDensityBypass (bool on)
{
    setFlag (bypassDensity, on, &Listener::densityBypassChanged, densityBypassId);
}

void ZLSequencer::setUseOwnVelocities (bool on)
{
    // The switch is kept in bypassVolume; listeners hear of it as own velocities, and the manager
    // is not called.
    setFlag (bypassVolume, on, &Listener::ownVelocitiesChanged, noParameter);
}

void ZLSequencer::setBendBypass (bool on)
{
    setFlag (bypassBend, on, &Listener::bendBypassChanged, bendBypassId);
}

void ZLSequencer::setShowScale (bool on)
{
    if (on == showScaleActive)
        return;
    setFlag (showScaleActive, on, &Listener::showScaleChanged, noParameter);
}

void ZLSequencer::setFold (bool on)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (on == foldActive)
        return;

    auto& map = dice.getFoldMap();
    // The first visible note has to be read before the map changes, as its row number will not
    // mean the same note afterwards. The flag and the map are then switched, the rows rebuilt, and
    // the window set at the first row at or above that note. The order of these calls must stay.
    const int anchor = map.noteOfRowClamped (dice.getPitchRange().getStart());
    foldActive = on;
    map.setFolded (on);
    map.rebuild();
    reanchorPitchWindow (anchor);
    listeners.call (&Listener::foldChanged, riffIndex, on);
}

void ZLSequencer::storeStepVolumes()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // A silent step is stored as 80, so the stored lane holds a sounding volume even for steps
    // without a note.
    for (size_t s = 0; s < steps.size(); ++s)
        generatedVolumes[s] = steps[s].volume == 0 ? uint8_t{80} : steps[s].volume;
}

// Excluded notes do not count. Without any other note the result is 128 twice, a value no valid
// pitch has, and focusPitchRange tests for it. This method takes no lock of its own.
std::pair<int, int> ZLSequencer::getNotePitchRange() const
{
    int lowest = 128, highest = -1;
    for (const auto& n : notes)
    {
        if (n.excluded != 0)
            continue;
        lowest = std::min<int> (lowest, n.pitch);
        highest = std::max<int> (highest, n.pitch);
    }
    if (highest < 0)
        return {128, 128};
    return {lowest, highest};
}
