#include "engine/ZLUndoHistory.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLSequencer.h"

ZLUndoHistory::ZLUndoHistory (ZLManager& m)
    : manager (m)
{
}

void ZLUndoHistory::captureState (ZLUndoEntry& entry)
{
    entry.scaleLock = manager.getScaleLockForUndo() ? 1 : 0;
    manager.forEachRiff (
        [&entry, this] (ZLSequencer& riff)
        {
            if (riff.riffIndex < entry.riffs.size())
                entry.riffs[riff.riffIndex] = ZLRiffSnapshot::capture (manager, riff);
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

    redoEntries.clear();
    undoEntries.emplace_back();
    captureState (undoEntries.back());

    if (undoEntries.size() > 1 && *std::prev (undoEntries.end(), 2) == undoEntries.back())
        undoEntries.pop_back();

    while (undoEntries.size() > maxEntries)
        undoEntries.pop_front();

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
    manager.forEachRiff (
        [&entry, this] (ZLSequencer& riff)
        {
            if (riff.riffIndex < entry.riffs.size())
                ZLRiffSnapshot::apply (manager, riff, entry.riffs[riff.riffIndex], false);
        });
}

void ZLUndoHistory::undo()
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    depth = 0;
    if (undoEntries.empty())
        return;

    redoEntries.emplace_back();
    captureState (redoEntries.back());
    restore (undoEntries.back());
    undoEntries.pop_back();
}

void ZLUndoHistory::redo()
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    depth = 0;
    if (redoEntries.empty())
        return;

    undoEntries.emplace_back();
    captureState (undoEntries.back());
    restore (redoEntries.back());
    redoEntries.pop_back();
}

void ZLUndoHistory::clear()
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    depth = 0;
    undoEntries.clear();
    redoEntries.clear();
}
