// The 24 remix slots: store, recall, clear, lock, move and generation.
#include "midi/ZLPerformanceManager.h"

#include "app/platform/ZLThreadRole.h"
#include "engine/ZLManager.h"
#include "engine/ZLNotificationDeferral.h"
#include "engine/ZLUndoHistory.h"
#include "generation/ZLDice.h"
#include "midi/ZLGategridBlockMerge.h"
#include "midi/ZLRemixGategrid.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>
#include <random>

namespace
{
bool validSlot (int slot) noexcept
{
    return slot >= 0 && slot < ZLPerformanceManager::numRemixSlots;
}

bool onMessageThread()
{
    return ZLThreadRole::isMessageThread();
}

using Snapshots = std::array<ZLRiffSnapshot, 6>;

/** Into the records' own room: with room for a riff's most bends this takes no memory. */
void captureAll (const ZLManager& manager, Snapshots& into)
{
    for (int r = 0; r < 6; ++r)
        ZLRiffSnapshot::captureInto (manager, manager.getRiff (r), into[static_cast<size_t> (r)]);
}

bool sameStepsAndNotes (const ZLRiffSnapshot& a, const ZLRiffSnapshot& b)
{
    if (a.steps != b.steps || a.notes.size() != b.notes.size())
        return false;
    for (size_t i = 0; i < a.notes.size(); ++i)
        if (!(a.notes[i] == b.notes[i]))
            return false;
    return true;
}
} // namespace

void ZLPerformanceManager::storeRemix (uint32_t slot)
{
    if (slot >= static_cast<uint32_t> (numRemixSlots))
        return;

    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        auto& target = (*remixes)[slot];
        if (target.locked)
            return;
        // Captured straight into the slot's own room while the audio thread waits: six copies, no
        // memory taken or given back.
        captureAll (manager, target.snapshots);
        target.active = true;
        target.user = true;
        target.fullState = true;
    }
    listeners.call (&Listener::remixStored, manager.getSelectedRiff(), static_cast<int> (slot));
}

void ZLPerformanceManager::recallRemix (int slot)
{
    const uint32_t press = ++recallPresses;
    auto& staged = stagedRecalls[press % stagedRecalls.size()];
    {
        // The slot is copied at the press: a store or a move before the step does not change what
        // the press recalls.
        const juce::ScopedLock sl (manager.getCallbackLock());
        staged.content = (*remixes)[static_cast<size_t> (slot)];
    }
    staged.slot = slot;
    staged.press = press;

    auto& riff = manager.getRiff (manager.getSelectedRiff());
    if (!quantizeRemixes.load() || !riff.running)
    {
        applyStagedRecall (press);
        return;
    }

    // At the selected riff's next step; a later press replaces it unrun. The step only hands the
    // recall over: applying six snapshots with an undo step is far more than a block may take.
    riff.setPendingStepAction (
        [&m = manager, press]
        {
            m.postToMessageThread ([press] (ZLManager& owner)
                                   { owner.getPerformanceManager().applyStagedRecall (press); });
        });
}

void ZLPerformanceManager::applyStagedRecall (uint32_t press)
{
    const auto& staged = stagedRecalls[press % stagedRecalls.size()];
    // A later press already took effect, or two more presses reused this one's room.
    if (press <= appliedPress || staged.press != press)
        return;
    appliedPress = press;
    applyRecall (staged.content, staged.slot);
}

void ZLPerformanceManager::applyRecall (const ZLRemixSlot& content, int slot)
{
    // All six under one hold of the callback lock: a block plays the remix whole or not yet, and the
    // audio thread waits once for six copies (10 to 25 µs) instead of meeting the message thread at its
    // riff calls, which incoming keys split into dozens a block. The riffs' listeners (panels, host
    // parameters) hear of it after the locks.
    const ZLNotificationDeferral deferral;
    auto& undo = manager.getUndoHistory();
    undo.push();
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        for (int r = 0; r < 6; ++r)
            ZLRiffSnapshot::apply (manager, manager.getRiff (r), content.snapshots[static_cast<size_t> (r)],
                                   !content.fullState);
    }
    selectedRemix = slot;
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
    undo.endTransaction();
}

bool ZLPerformanceManager::emptySlot (int slot)
{
    auto& s = (*remixes)[static_cast<size_t> (slot)];
    if (!s.active)
        return false;
    s.active = false;
    s.user = false;
    s.fullState = false;
    for (auto& snapshot : s.snapshots)
    {
        // Default content, but the room stays for the next store.
        auto room = std::move (snapshot.bends);
        room.clear();
        snapshot = ZLRiffSnapshot{};
        snapshot.bends = std::move (room);
    }
    if (selectedRemix.load() == slot)
        selectedRemix = -1;
    return true;
}

void ZLPerformanceManager::clearRemix (int slot)
{
    if (!validSlot (slot))
        return;

    bool unlocked = false, cleared = false;
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        auto& s = (*remixes)[static_cast<size_t> (slot)];
        if (s.locked)
        {
            s.locked = false;
            unlocked = true;
        }
        else
        {
            cleared = emptySlot (slot);
        }
    }

    if (unlocked)
        listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
    else if (cleared)
        listeners.call (&Listener::remixCleared, manager.getSelectedRiff(), slot);
}

void ZLPerformanceManager::clearUnlockedRemixes()
{
    if (!onMessageThread())
    {
        // The MIDI command runs on the audio thread; the slots are the message thread's.
        manager.postToMessageThread ([] (ZLManager& m) { m.getPerformanceManager().clearUnlockedRemixes(); });
        return;
    }
    emptyUnlockedSlots();
}

void ZLPerformanceManager::emptyUnlockedSlots()
{
    for (int slot = 0; slot < numRemixSlots; ++slot)
    {
        bool cleared = false;
        {
            const juce::ScopedLock sl (manager.getCallbackLock());
            if (!(*remixes)[static_cast<size_t> (slot)].locked)
                cleared = emptySlot (slot);
        }
        if (cleared)
            listeners.call (&Listener::remixCleared, manager.getSelectedRiff(), slot);
    }
}

void ZLPerformanceManager::toggleRemixLock (int slot)
{
    if (!validSlot (slot))
        return;
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        auto& s = (*remixes)[static_cast<size_t> (slot)];
        s.locked = !s.locked;
    }
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
}

void ZLPerformanceManager::moveRemix (int from, int to)
{
    if (!validSlot (from) || !validSlot (to) || from == to)
        return;

    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        auto& source = (*remixes)[static_cast<size_t> (from)];
        auto& target = (*remixes)[static_cast<size_t> (to)];
        // A locked slot is protected: nothing may land on it.
        if (!source.active || target.locked)
            return;

        // Copied into the target's room and the source emptied in place: no memory changes hands
        // under the lock.
        target = source;
        const int selected = selectedRemix.load();
        emptySlot (from);
        source.locked = false;
        if (selected == from)
            selectedRemix = to;
    }
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
}

void ZLPerformanceManager::setQuantizeRemixes (bool on)
{
    if (quantizeRemixes.load() == on)
        return;
    quantizeRemixes = on;
    listeners.call (&Listener::remixesQuantizeChanged, on);
}

bool ZLPerformanceManager::isRemixCurrent (int slot) const
{
    if (!validSlot (slot) || selectedRemix.load() != slot)
        return false;

    ZLRiffSnapshot live;
    live.bends.reserve (ZLSequencerBase::numSteps); // no memory is taken under the lock
    const juce::ScopedLock sl (manager.getCallbackLock());
    const auto& s = (*remixes)[static_cast<size_t> (slot)];
    if (!s.active)
        return false;

    for (int r = 0; r < 6; ++r)
    {
        ZLRiffSnapshot::captureInto (manager, manager.getRiff (r), live);
        const auto& stored = s.snapshots[static_cast<size_t> (r)];
        if (s.fullState ? live != stored : !sameStepsAndNotes (live, stored))
            return false;
    }
    return true;
}

bool ZLPerformanceManager::isRemixLocked (int slot) const
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    return validSlot (slot) && (*remixes)[static_cast<size_t> (slot)].locked;
}

ZLRemixSlot::Flags ZLPerformanceManager::getRemixFlags (int slot) const
{
    if (!validSlot (slot))
        return {};
    const juce::ScopedLock sl (manager.getCallbackLock());
    return (*remixes)[static_cast<size_t> (slot)].getFlags();
}

ZLPerformanceManager::RemixesPicture ZLPerformanceManager::takeRemixesPicture() const
{
    RemixesPicture picture;
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        for (size_t s = 0; s < picture.flags.size(); ++s)
            picture.flags[s] = (*remixes)[s].getFlags();
    }
    const auto selected = selectedRemix.load();
    picture.currentSlot = isRemixCurrent (selected) ? selected : -1;
    return picture;
}

ZLRemixSlot ZLPerformanceManager::getRemix (int slot) const
{
    if (!validSlot (slot))
        return {};
    const juce::ScopedLock sl (manager.getCallbackLock());
    return (*remixes)[static_cast<size_t> (slot)];
}

//==============================================================================
void ZLPerformanceManager::generateRemixes()
{
    if (!onMessageThread())
    {
        // Twenty-three remixes of six riffs are far too much work for one audio block.
        manager.postToMessageThread ([] (ZLManager& m) { m.getPerformanceManager().generateRemixes(); });
        return;
    }

    auto base = std::make_unique<Snapshots>();
    for (auto& snapshot : *base)
        snapshot.bends.reserve (ZLSequencerBase::numSteps);
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        captureAll (manager, *base);
    }

    std::array<int, numRemixSlots> order{};
    for (int i = 0; i < numRemixSlots; ++i)
        order[static_cast<size_t> (i)] = i;
    {
        juce::Random seeder (1);
        seeder.setSeedRandomly();
        std::mt19937 engine (static_cast<std::mt19937::result_type> (seeder.nextInt()));
        std::shuffle (order.begin(), order.end(), engine);
        for (size_t i = 1; i < order.size(); ++i)
            if (order[i] < order[0])
                std::swap (order[i], order[0]);
    }

    juce::Random blockRandom (1);
    blockRandom.setSeedRandomly();
    const bool randomLink = manager.getRandomLink();
    const int blockCount = std::min<int> (manager.getGategridBlockCount(), 16);
    const std::weak_ptr<ZLPerformanceManager*> token = liveness;

    for (const int s : order)
    {
        if (isRemixLocked (s))
            continue;
        if (selectedRemix.load() == s)
            selectedRemix = -1;

        auto work = std::make_shared<Snapshots> (*base);
        if (s != 0)
        {
            for (int r = 0; r < 6; ++r)
            {
                auto& snap = (*work)[static_cast<size_t> (r)];
                const auto savedSteps = snap.steps;
                const auto savedNotes = snap.notes;
                auto steps = snap.steps;
                auto notes = snap.notes;
                manager.getRiff (r).getDice().remix (steps, notes);

                bool anyManual = false;
                for (int b = 0; b < blockCount; ++b)
                    anyManual = anyManual || snap.gategridLocks[static_cast<size_t> (b)] != 0;
                if (anyManual)
                {
                    ZLGategridBlockMerge::copyStepsInSelectedBlocks (
                        steps, savedSteps, snap.gategridLocks.data(), snap.stepsCount,
                        static_cast<uint8_t> (blockCount));
                    ZLGategridBlockMerge::mergeNotesInSelectedBlocks (
                        notes, savedNotes, snap.gategridLocks.data(), snap.stepsCount,
                        static_cast<uint8_t> (blockCount));
                }
                snap.steps = steps;
                snap.notes = notes;
            }
            if (randomLink)
                ZLRemixGategrid::randomizeSnapshotGategridBlocks (manager, *work, blockRandom);
        }

        juce::Timer::callAfterDelay (s * 15,
                                     [token, s, work]
                                     {
                                         if (auto alive = token.lock())
                                             (*alive)->completeGeneratedRemix (s, *work);
                                     });
    }
}

void ZLPerformanceManager::completeGeneratedRemix (int slot, Snapshots& content)
{
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        auto& s = (*remixes)[static_cast<size_t> (slot)];
        // Locked while the remix was on its way: the slot keeps what it has.
        if (s.locked)
            return;
        // Copied into the slot's room; the generated copy is freed after the lock.
        s.snapshots = content;
        s.active = true;
        s.user = false;
        s.fullState = true;
    }
    listeners.call (&Listener::remixStored, manager.getSelectedRiff(), slot);
}
