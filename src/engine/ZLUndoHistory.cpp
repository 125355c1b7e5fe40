#include "engine/ZLUndoHistory.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLSequencer.h"

ZLUndoHistory::ZLUndoHistory (ZLManager& m)
    : manager (m)
{
    for (size_t i = 0; i < preparedEntries; ++i)
    {
        auto& entry = spareEntries.emplace_back();
        entry.sharedBends.reserve (ZLSequencerBase::numSteps);
        for (auto& riff : entry.riffs)
            riff.bends.reserve (ZLSequencerBase::numSteps);
    }
}

ZLUndoEntry& ZLUndoHistory::takeEntryInto (std::list<ZLUndoEntry>& list)
{
    if (spareEntries.empty())
        spareEntries.emplace_back();
    list.splice (list.end(), spareEntries, spareEntries.begin());
    return list.back();
}

void ZLUndoHistory::releaseEntries (std::list<ZLUndoEntry>& list, std::list<ZLUndoEntry>::iterator first,
                                    std::list<ZLUndoEntry>::iterator last)
{
    spareEntries.splice (spareEntries.end(), list, first, last);
}

void ZLUndoHistory::captureState (ZLUndoEntry& entry)
{
    entry.scaleLock = manager.getScaleLockForUndo() ? 1 : 0;
    manager.captureSharedLanesForUndo (entry);
    manager.forEachRiff (
        [&entry, this] (ZLSequencer& riff)
        {
            if (riff.riffIndex < entry.riffs.size())
                ZLRiffSnapshot::captureInto (manager, riff, entry.riffs[riff.riffIndex]);
        });
}

void ZLUndoHistory::push()
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    if (depth != 0)
    {
        ++depth;
        return;
    }

    releaseEntries (redoEntries, redoEntries.begin(), redoEntries.end());
    captureState (takeEntryInto (undoEntries));

    if (undoEntries.size() > 1 && *std::prev (undoEntries.end(), 2) == undoEntries.back())
        releaseEntries (undoEntries, std::prev (undoEntries.end()), undoEntries.end());

    while (undoEntries.size() > maxEntries)
        releaseEntries (undoEntries, undoEntries.begin(), std::next (undoEntries.begin()));

    ++depth;
}

void ZLUndoHistory::endTransaction()
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    if (depth > 0)
        --depth;
}

void ZLUndoHistory::restore (const ZLUndoEntry& entry)
{
    manager.restoreScaleLockFromUndo (entry.scaleLock != 0);
    manager.restoreSharedLanesFromUndo (entry);
    manager.forEachRiff (
        [&entry, this] (ZLSequencer& riff)
        {
            if (riff.riffIndex < entry.riffs.size())
                ZLRiffSnapshot::apply (manager, riff, entry.riffs[riff.riffIndex], false);
        });
}

// Undo and redo restore riff by riff through the riffs' own locks, after the callback lock: a block may
// play some riffs restored and the others not yet, each of them whole. A riff's undo restore takes
// some 15 µs, so six under the callback lock would keep the audio thread waiting about 100 µs (a
// remix recall's restores take a few µs each, and it holds the callback lock for all six).
void ZLUndoHistory::undo()
{
    const ZLNotificationDeferral deferral; // the restored riffs are told after the locks
    // The step being restored leaves the lists first, so that nothing reuses it while it is applied.
    std::list<ZLUndoEntry> restoring;
    {
        // Only the copy of the live state waits for the audio thread: six plain copies.
        const juce::ScopedLock sl (manager.getCallbackLock());
        depth = 0;
        if (undoEntries.empty())
            return;
        captureState (takeEntryInto (redoEntries));
        restoring.splice (restoring.end(), undoEntries, std::prev (undoEntries.end()));
    }

    restore (restoring.front());

    const juce::ScopedLock sl (manager.getCallbackLock());
    spareEntries.splice (spareEntries.end(), restoring);
}

void ZLUndoHistory::redo()
{
    const ZLNotificationDeferral deferral; // the restored riffs are told after the locks
    // The step being restored leaves the lists first, so that nothing reuses it while it is applied.
    std::list<ZLUndoEntry> restoring;
    {
        // Only the copy of the live state waits for the audio thread: six plain copies.
        const juce::ScopedLock sl (manager.getCallbackLock());
        depth = 0;
        if (redoEntries.empty())
            return;
        captureState (takeEntryInto (undoEntries));
        restoring.splice (restoring.end(), redoEntries, std::prev (redoEntries.end()));
    }

    restore (restoring.front());

    const juce::ScopedLock sl (manager.getCallbackLock());
    spareEntries.splice (spareEntries.end(), restoring);
}

void ZLUndoHistory::clear()
{
    const ZLNotificationDeferral deferral; // the restored riffs are told after the lock
    const juce::ScopedLock sl (manager.getCallbackLock());
    depth = 0;
    releaseEntries (undoEntries, undoEntries.begin(), undoEntries.end());
    releaseEntries (redoEntries, redoEntries.begin(), redoEntries.end());
}
