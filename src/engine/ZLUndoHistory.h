#pragma once

#include "sequencer/ZLRiffSnapshot.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

class ZLManager;

/** One undo step: the manager's scale-lock flag, its shared lanes and a snapshot of each of the six
    riffs. The shared lanes are what the lane views show and what the next lane write starts from, so
    they go back together with the riffs. */
struct ZLUndoEntry
{
    uint8_t scaleLock = 0;
    std::array<uint8_t, 128> sharedVolume{};
    std::array<uint8_t, 128> sharedStutter{};
    std::vector<ZLBend> sharedBends; // room for 128 is reserved, so a capture never allocates
    std::array<ZLRiffSnapshot, 6> riffs;

    bool operator== (const ZLUndoEntry& o) const noexcept
    {
        return scaleLock == o.scaleLock && sharedVolume == o.sharedVolume && sharedStutter == o.sharedStutter &&
               sharedBends == o.sharedBends && riffs == o.riffs;
    }
    bool operator!= (const ZLUndoEntry& o) const noexcept { return !(*this == o); }
};

/** The undo history of whole arrangements: each step is a copy of all six riffs taken just
    before a user action changed something.

    The lists and every capture are kept under the processor's callback lock (re-entrant), so the
    audio thread never processes a block while riffs are captured. push may also be called on the
    audio thread inside that lock (the performance keyboard). Undo and redo restore the riffs after
    that lock, each through the riff's own locks.
*/
class ZLUndoHistory
{
public:
    /** The most undo steps kept. */
    static constexpr size_t maxEntries = 64;

    /** The manager gives the riffs, the scale-lock flag and the processor's lock. */
    explicit ZLUndoHistory (ZLManager& manager);

    /** Opens an undoable transaction, or nests inside an open one; the outermost push captures
        the state that undo returns to. A capture equal to the previous step is dropped. */
    void push();
    /** Closes one level of the open transaction; without one it does nothing. */
    void endTransaction();
    /** Restores the newest undo step, keeping the current state for redo. Closes any transaction. */
    void undo();
    /** Restores the newest redo step, keeping the current state for undo. Closes any transaction. */
    void redo();
    /** Forgets both lists and closes any transaction. */
    void clear();

    /** Fills the entry from the live model. */
    void captureState (ZLUndoEntry& entry);

    /** Steps the history keeps ready: the undo list after a push, the redo list and the spares
        together never hold more, so a push needs no memory (the performance keyboard pushes on
        the audio thread). */
    static constexpr size_t preparedEntries = maxEntries + 2;

    bool canUndo() const noexcept { return !undoEntries.empty(); }
    bool canRedo() const noexcept { return !redoEntries.empty(); }
    size_t getNumUndoEntries() const noexcept { return undoEntries.size(); }
    size_t getNumRedoEntries() const noexcept { return redoEntries.size(); }
    /** The transaction nesting depth; 0 when none is open. */
    int32_t getDepth() const noexcept { return depth; }

private:
    void restore (const ZLUndoEntry& entry);
    /** Moves a prepared entry to the end of the list (a new one only when none is left). */
    ZLUndoEntry& takeEntryInto (std::list<ZLUndoEntry>& list);
    /** Gives the entries [first, last) of the list back to the spares. */
    void releaseEntries (std::list<ZLUndoEntry>& list, std::list<ZLUndoEntry>::iterator first,
                         std::list<ZLUndoEntry>::iterator last);

    ZLManager& manager;
    int32_t depth = 0;
    std::list<ZLUndoEntry> undoEntries;
    std::list<ZLUndoEntry> redoEntries;
    std::list<ZLUndoEntry> spareEntries; // entries move between the lists by splicing: no allocation
};
