// The one entry through which a riff's content is regenerated, the style dispatcher behind it, and the
// operations next to it: root-note fill, duration reshaping and the instant-random button.
#include "sequencer/ZLSequencer.h"

#include "app/ZLGlobalSettingsManager.h"
#include "app/platform/ZLThreadRole.h"
#include "engine/ZLManager.h"
#include "generation/ZLBassHooksGenerator.h"
#include "generation/ZLGeneratedNoteTables.h"
#include "generation/ZLScalePitches.h"
#include "generation/ZLStyleDispatcher.h"
#include "persistence/ZLPresetManager.h"
#include "sequencer/ZLRiffOrdering.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const char* const remixEmptyWarning =
    "it is not possible to remix an empty sequence, add new steps to be able to remix them.";
const char* const smartFolderEmptyWarning =
    "It looks like the SMART folder is empty which is required for this mode to do it's magic. \n Mark some of "
    "your presets as SMART and try again :)";


bool anyBlockMarked (const uint8_t* mask, uint8_t blockCount)
{
    const int marked = std::min<int> (blockCount, 16);
    return std::any_of (mask, mask + marked, [] (uint8_t m) { return m != 0; });
}

// The generation's seed mixing, applied per value.
uint32_t combineSeed (uint32_t h, uint32_t value)
{
    return h ^ (value + 0x9E3779B9u + (h << 6) + (h >> 2));
}

bool approximatelyEqual (float a, float b) noexcept
{
    return a == b ||
           std::abs (a - b) <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

int roundHalfEven (double x)
{
    return (int) std::nearbyint (x);
}
} // namespace

//==============================================================================
void ZLSequencer::generateBassHooks (const ZLStyleParams& params, const std::vector<int>& pitches,
                                     uint8_t rangeStart, uint8_t rangeLength)
{
    // The riff must be empty on entry: notes are appended while the table starts over, and a note
    // refused by addGeneratedNote gets no record, so both stay index for index.
    ZLGeneratedRiff generated;
    ZLBassHooksGenerator::generate (params, pitches, rangeStart, rangeLength, generated);

    const ZLRiffLock::ScopedLockType sl (lock);
    auto& table = generationTable();
    table.clear();
    for (const auto& g : generated.getNotes())
        if (addGeneratedNote (g.note.start, g.note.length, g.note.pitch, g.info.velocity))
            table.push_back (g.info);
}

void ZLSequencer::generateFromStyle (const ZLStyleParams& params)
{
    const ZLRiffLock::ScopedLockType sl (lock);

    std::mt19937 random (params.seed);
    const int style = ZLStyleDispatcher::resolveStyle (getStyleId (params.styleName), random);

    const auto pitches = ZLScalePitches::collectPitchesInRange (scale, params.pitchLow, params.pitchHigh);
    const uint8_t rangeStart = range.start;
    // Both ends belong to the range: 4 to 11 gives 8 steps.
    const auto rangeLength = (uint8_t) (range.end - range.start + 1);

    clearNotesAndSilence();
    generationTable().clear();

    switch (style)
    {
        case zlStylePulse:
            generatePulse (params);
            break;
        case zlStyleHook:
            generateHook (params, random, pitches, rangeStart, rangeLength);
            break;
        case zlStyleGuitar:
            generateGuitar (params);
            break;
        case zlStyleLeadArps:
            generateLeadArps (params, random, pitches);
            break;
        default:
            generateBassHooks (params, pitches, rangeStart, rangeLength);
            break;
    }

    // The order matters: the root fill is built from finished notes, the scale fitting then covers
    // the fill too, and the velocities are committed last, once no more notes are added.
    addRootFill (params, pitches);
    fitNotePitchesToScale (params);
    commitGeneratedVelocities (manager);
}

// Spreads the records' velocities to generatedVolumes, the manager's stored volumes, this riff's
// steps and the steps of the other riffs. Several notes may start in one step; the one with the
// highest index then decides its volume.
void ZLSequencer::commitGeneratedVelocities (ZLManager& m)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    const auto& table = generationTable();
    const size_t count = std::min (notes.size(), table.size());

    const auto writeStep = [] (ZLSequencer& riff, uint8_t step, uint8_t v)
    {
        // A step marked in manualVolumeOverrides keeps its volume, and a 16-step riff ignores step
        // 20, though generatedVolumes still receives it. The index is used before it is compared
        // with stepsCount, so callers must pass a step below numSteps.
        if (riff.manualVolumeOverrides[step] != 0 || step >= riff.stepsCount || riff.steps[step].volume == v)
            return;
        riff.steps[step].volume = v;
    };

    for (size_t i = 0; i < count; ++i)
    {
        const auto step = (uint8_t) (notes[i].start / 100);
        const auto v = (uint8_t) std::clamp (table[i].velocity, 1, 127);
        if (step >= numSteps)
            continue;

        generatedVolumes[step] = v;
        m.storeGeneratedVolume (step, v);
        writeStep (*this, step, v);

        m.forEachRiff (
            [&] (ZLSequencer& other)
            {
                // Not this riff, nor the riff whose double this is: it takes the double's steps.
                if (&other == this || (isWorkspace && other.riffIndex == riffIndex))
                    return;
                // Another riff may hold its lock while it waits for ours: never wait here.
                const ZLRiffLock::ScopedTryLockType tl (other.getLock());
                // A riff whose lock is taken just now keeps its old volume for this step.
                if (tl.isLocked())
                    writeStep (other, step, v);
            });
    }

    if (count > 0)
        m.sendHostDisplayUpdate();

    m.notifyVolumeLaneChanged();
}

//==============================================================================
void ZLSequencer::generateSequence (uint8_t what)
{
    if (locked || what > (uint8_t) ZLMode::wholeRiff)
        return;

    const bool pitchOrWhole = what == (uint8_t) ZLMode::pitch || what == (uint8_t) ZLMode::wholeRiff;
    if (pitchOrWhole && dice.getCustomPitchRange())
    {
        // A one-row window whose only pitch is outside the scale leaves nothing to pick from.
        const auto window = dice.getPitchRange();
        if (window.getStart() == window.getEnd())
        {
            // The window counts rows, so the fold map turns the row into a pitch first. With only
            // pitch 61 in C major the free snap moves it, and the call ends with the riff
            // untouched.
            const int pitch = dice.getFoldMap().noteOfRowClamped (window.getStart());
            int snapped = pitch;
            ZLScale::snapNoteToScale (scale, snapped, nullptr, true);
            if (snapped != pitch)
                return;
        }
    }

    // The listeners run once the locks are released.
    const ZLNotificationDeferral deferral;

    // The library path of a whole riff on the message thread reads preset files: it takes the riff's
    // lock only once they are read. The audio thread's pick is deferred by the path itself.
    const auto diceMode = manager.getDiceMode();
    // Dice modes 1 and 2 have branches of their own in generateHere, so they are kept out here. A
    // call from another thread goes on below and can reach the same library path in generateHere.
    if (!isWorkspace && what == (uint8_t) ZLMode::wholeRiff && diceMode != 1 && diceMode != 2 &&
        ZLGlobalSettingsManager::getInstance().randomizationEngine.load() != 0 &&
        manager.getPresetManager().getSmartTagSelection().count > 0 && ZLThreadRole::isMessageThread())
    {
        generateFromPresetLibrary();
        return;
    }

    if (generatesInWorkspace (what))
        generateInWorkspace (what);
    else
        generateHere (what);
}

// Captures the locked blocks, lets one branch change the riff, then puts the blocks back. The lock
// is held to the end, so the listener calls rely on the ZLNotificationDeferral that
// generateSequence keeps alive around this method.
void ZLSequencer::generateHere (uint8_t what)
{
    const ZLRiffLock::ScopedLockType sl (lock);

    const auto before = captureLockedBlockContent();
    // Read before a branch runs, so that the restore works on the grid the blocks were captured on
    // even if stepsCount changes.
    const uint8_t stepCount = stepsCount;
    const uint8_t blockCount = manager.getGategridBlockCount();

    // commitGeneratedVelocities skips overridden steps, so without this reset their old volumes
    // would outlive the new content. The remaining modes keep the overrides.
    if (what == (uint8_t) ZLMode::pitch || what == (uint8_t) ZLMode::volume ||
        what == (uint8_t) ZLMode::wholeRiff)
        manualVolumeOverrides.fill (0);

    bool stylePath = false;

    if (what < (uint8_t) ZLMode::wholeRiff)
    {
        dice.randomize (what);
    }
    else if (manager.getDiceMode() == 1)
    {
        if (riffIndex == manager.getSelectedRiff() && notes.empty())
        {
            manager.postWarningMessage (remixEmptyWarning);
            return;
        }
        dice.remix (steps, notes);
    }
    else if (manager.getDiceMode() == 2)
    {
        // "Smart" is a stored mode that the dice-mode setter never produces.
        if (riffIndex == manager.getSelectedRiff() && ZLThreadRole::isMessageThread() &&
            manager.getPresetManager().smartPresets.empty())
        {
            manager.postWarningMessage (smartFolderEmptyWarning);
            return;
        }
        dice.smartRandomize();
        applyDurationMode();
    }
    else if (ZLGlobalSettingsManager::getInstance().randomizationEngine.load() != 0)
    {
        if (manager.getPresetManager().getSmartTagSelection().count > 0)
        {
            if (generateFromPresetLibrary())
                applyDurationMode();
        }
        else
        {
            dice.randomize ((uint8_t) ZLMode::wholeRiff);
        }
    }
    else
    {
        const auto seed = (uint32_t) random.nextInt();

        auto styleName = manager.getSelectedStyle();
        // The style is settled here, ahead of generateFromStyle, because the pitch window drawn
        // below depends on it. Its resolved name then replaces the selected one, so the parameters
        // name the style the window was drawn for.
        const int style = ZLStyleDispatcher::resolveStyleFromSeed (getStyleId (styleName), seed);
        styleName = getStyleName (style);

        if (!dice.getCustomPitchRange())
        {
            const auto window = ZLStyleDispatcher::drawStyleWindow (style, random);
            // The custom range may be switched on from elsewhere while the window is drawn, so it
            // is asked again under the dice's lock; if it was, the drawn window is thrown away.
            bool stillFree = false;
            {
                const juce::ScopedLock dl (dice.getLock());
                stillFree = !dice.getCustomPitchRange();
            }
            if (stillFree)
                dice.setPitchRange (window);
        }

        // Has to follow setPitchRange, since makeStyleParams reads the window from the dice.
        auto params = makeStyleParams (*this, styleName);
        params.seed = seed;
        generateFromStyle (params);
        stylePath = true;
    }

    // Locked gategrid blocks get their old content back.
    restoreLockedBlockContent (before, stepCount, blockCount, true);

    // generateFromStyle has committed the fresh velocities, also for steps in locked blocks. With
    // the old content back there, a second commit takes the volumes from the notes as they now
    // stand.
    if (stylePath && anyBlockMarked (gategridLocks.data(), blockCount))
        commitGeneratedVelocities (manager);

    resetSpeedHistory();
    flush = true; // what still sounds belongs to the old content

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
}

void ZLSequencer::remixAsUndoStep()
{
    if (locked)
        return;

    manager.beginUndoTransaction();
    {
        // The listeners run once the locks are released.
        const ZLNotificationDeferral deferral;
        // Declared after the deferral, so it is destroyed first: the lock is released, then the
        // deferred listeners run, still before endUndoTransaction. Swapping the two lines would
        // run them under the lock.
        const ZLRiffLock::ScopedLockType sl (lock);

        const auto before = captureLockedBlockContent();
        manualVolumeOverrides.fill (0);
        dice.remix (steps, notes);
        restoreLockedBlockContent (before, stepsCount, manager.getGategridBlockCount(), true);
        resetSpeedHistory();
        flush = true; // what still sounds belongs to the old content

        listeners.call (&Listener::stepsChanged);
        listeners.call (&Listener::notesChanged);
        listeners.call (&Listener::pitchShapesChanged);
    }
    manager.endUndoTransaction();
}

// Strips the fill of an earlier call before laying a new one, so repeated calls do not pile fill
// upon fill. Locked blocks are put back before the velocities are committed, which makes the step
// volumes follow the final notes.
void ZLSequencer::applyRootNotes()
{
    if (locked)
        return;

    const ZLRiffLock::ScopedLockType sl (lock);

    const auto before = captureLockedBlockContent();

    const auto withoutFill = captureNonRootFillNotes();
    // Ends early when nothing but fill is left, or when there is no old fill to remove and none to
    // add. With an amount of 0 and old fill present it goes on: the fill is taken out and
    // addRootFill adds none.
    if (withoutFill.empty() || (withoutFill.size() == notes.size() && dice.getRootGhostFill() == 0))
        return;

    auto params = makeStyleParams (*this, manager.getSelectedStyle());

    // The same notes always give the same fill.
    uint32_t h = (uint32_t) (riffIndex + 1) ^ 0x811C9DC5u;
    for (const auto& g : withoutFill)
    {
        h = combineSeed (h, g.note.start);
        h = combineSeed (h, g.note.length);
        h = combineSeed (h, g.note.pitch);
        h = combineSeed (h, (uint32_t) std::clamp (g.info.velocity, 0, 127));
        h = combineSeed (h, (uint32_t) std::max (g.info.step, 0));
    }
    params.seed = h == 0 ? 1u : h;

    const auto pitches = ZLScalePitches::collectPitchesInRange (scale, params.pitchLow, params.pitchHigh);
    applyGeneratedNotes (withoutFill);
    addRootFill (params, pitches);
    fitNotePitchesToScale (params);

    const uint8_t stepCount = stepsCount;
    const uint8_t blockCount = manager.getGategridBlockCount();
    restoreLockedBlockContent (before, stepCount, blockCount, true);

    commitGeneratedVelocities (manager);
    flush = true;
}

// Reshapes lengths in two stages: the note-length amount shrinks or stretches a note, then a
// staccato factor scales the result unless articulation is bypassed. Notes are changed in place
// without taking the lock, so the caller must hold it.
void ZLSequencer::applyDurationMode()
{
    const size_t count = notes.size();
    if (count == 0)
        return;

    const int s = std::clamp<int> (dice.getStaccatoNotes(), 0, 100);
    // The factor range slides with s: 0 gives a fixed 0.25, 50 gives 0.25 to 1.25, 75 gives 0.75
    // to 1.25, and 100 a fixed 1.25.
    const float factorLow = s > 50 ? (float) (s - 50) / 50.0f + 0.25f : 0.25f;
    const float factorHigh = s > 50 ? 1.25f : (float) s / 50.0f + 0.25f;
    const int amount = dice.getNoteLength();
    const bool bypass = dice.getBypassArticulation();

    std::vector<uint64_t> order;
    std::array<int, maxNotes> nextStart{};
    std::array<int, maxNotes> nextSamePitch{};

    // The next later distinct start after each note.
    ZL::fillIndices (order, count);
    ZL::sortIndicesByStartPitchLength (order, notes.data());
    int laterStart = gridEnd;
    // Walking backwards, laterStart changes only where the start does, so the notes of a chord
    // share one value. Starts 0, 0 and 400 yield 400, 400 and gridEnd.
    for (size_t k = count; k-- > 0;)
    {
        const auto i = (size_t) order[k];
        if (k + 1 < count && notes[(size_t) order[k + 1]].start != notes[i].start)
            laterStart = notes[(size_t) order[k + 1]].start;
        nextStart[i] = laterStart;
    }

    // The start of the next note of the same pitch.
    ZL::fillIndices (order, count);
    ZL::sortIndicesByPitchStartLength (order, notes.data());
    for (size_t k = count; k-- > 0;)
    {
        const auto i = (size_t) order[k];
        const bool samePitchFollows = k + 1 < count && notes[(size_t) order[k + 1]].pitch == notes[i].pitch;
        nextSamePitch[i] = samePitchFollows ? notes[(size_t) order[k + 1]].start : gridEnd;
    }

    for (size_t i = 0; i < count; ++i)
    {
        auto& note = notes[i];
        if (note.excluded != 0 || note.start >= gridEnd)
            continue;

        const int start = note.start;
        const int length = note.length == 0 ? 1 : std::min<int> (note.length, gridEnd - start);
        const int gap = std::max (1, std::min (nextStart[i], (int) gridEnd) - start);
        const int maxLength = std::max (length, gap);

        int shaped = length;
        // Below 50 the length shrinks towards 1: 101 at amount 25 becomes 51. Above 50 it grows
        // towards maxLength: 100 with a gap of 400 becomes 250 at 75 and 400 at 100. At 50 it
        // stays.
        if (amount < 50)
            shaped = roundHalfEven ((double) (length - 1) * amount / 50.0 + 1.0);
        else if (amount > 50)
            shaped = roundHalfEven ((double) (amount - 50) / 50.0 * (maxLength - length) + length);
        if (shaped == 0)
            shaped = 1;
        shaped = std::min (shaped, maxLength);

        if (bypass)
        {
            note.length = (uint16_t) shaped;
            continue;
        }

        // The articulated note may run up to 25 units, a quarter step, past the next start, but
        // not into the next note of its own pitch. From start 0 with a note at 400 the cap is 425,
        // or 400 if the pitch is the same.
        int limit = nextStart[i] < gridEnd ? std::min (nextStart[i] + 25, (int) gridEnd) : (int) gridEnd;
        limit = std::min (limit, nextSamePitch[i]);
        // Two notes of one pitch and one start give a difference of 0; the lower bound of 1 keeps
        // the length from reaching zero.
        const int cap = std::max (1, limit - start);
        const float factor = approximatelyEqual (factorLow, factorHigh)
                                 ? factorLow
                                 : factorLow + random.nextFloat() * (factorHigh - factorLow);
        int articulated = roundHalfEven ((double) shaped * factor);
        if (articulated == 0)
            articulated = 1;
        note.length = (uint16_t) std::min (articulated, cap);
    }
}

void ZLSequencer::setInstantRandom (bool pressed)
{
    // Only the press is refused, so a riff locked while the button is down still gets its content
    // back on release.
    if (locked && pressed)
        return;

    const size_t stepCount = std::min<size_t> (stepsCount, numSteps);

    if (pressed)
    {
        std::copy_n (steps.begin(), stepCount, instantRandomSteps.begin());
        instantRandomNotes = notes;
        generateSequence ((uint8_t) ZLMode::wholeRiff);
    }
    else if (instantRandomPressed)
    {
        // Only a release that follows a press has a saved riff to put back.
        {
            const ZLRiffLock::ScopedLockType sl (lock);
            std::copy_n (instantRandomSteps.begin(), stepCount, steps.begin());
            notes = instantRandomNotes;
            flush = true;
        }
        listeners.call (&Listener::notesChanged);
        listeners.call (&Listener::stepsChanged);
    }

    // Set last because the release branch tests the state left by the previous call.
    instantRandomPressed = pressed;
    listeners.call (&Listener::instantRandomChanged, pressed);
}
