// The 24 remix slots: store, recall, clear, lock, move and generation.
#include "midi/ZLPerformanceManager.h"

#include "engine/ZLManager.h"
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
    return juce::MessageManager::existsAndIsCurrentThread();
}

using Snapshots = std::array<ZLRiffSnapshot, 6>;

void captureAll (const ZLManager& manager, Snapshots& into)
{
    for (int r = 0; r < 6; ++r)
        into[static_cast<size_t> (r)] = ZLRiffSnapshot::capture (manager, manager.getRiff (r));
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
        auto& target = remixes[slot];
        if (target.locked)
            return;
        // Captured straight into the slot while the audio thread waits: it reads slots when it recalls.
        captureAll (manager, target.snapshots);
        target.active = true;
        target.user = true;
        target.fullState = true;
    }
    listeners.call (&Listener::remixStored, manager.getSelectedRiff(), static_cast<int> (slot));
}

void ZLPerformanceManager::recallRemix (int slot)
{
    auto& riff = manager.getRiff (manager.getSelectedRiff());
    if (!quantizeRemixes.load() || !riff.running)
    {
        applyRemix (slot);
        return;
    }

    // At the selected riff's next step, on the audio thread; a later press replaces it unrun.
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        pendingRecall = remixes[static_cast<size_t> (slot)];
    }
    // The step only hands the recall over: applying six snapshots with an undo step allocates, which
    // the audio thread must not do.
    riff.setPendingStepAction (
        [&m = manager, slot]
        {
            m.postToMessageThread ([slot] (ZLManager& owner)
                                   { owner.getPerformanceManager().applyPendingRecall (slot); });
        });
}

void ZLPerformanceManager::applyPendingRecall (int slot)
{
    auto copy = std::make_unique<ZLRemixSlot>();
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        *copy = pendingRecall;
    }
    applyRecall (*copy, slot);
}

void ZLPerformanceManager::applyRemix (int slot)
{
    if (onMessageThread())
    {
        // Copied under the callback lock so the audio thread never sees a half-written slot; applied
        // through the riffs' own locks afterwards.
        auto copy = std::make_unique<ZLRemixSlot>();
        {
            const juce::ScopedLock sl (manager.getCallbackLock());
            *copy = remixes[static_cast<size_t> (slot)];
        }
        applyRecall (*copy, slot);
        return;
    }

    // Audio thread: the callback lock is held, so the slot stays as it is while it is applied.
    applyRecall (remixes[static_cast<size_t> (slot)], slot);
}

void ZLPerformanceManager::applyRecall (const ZLRemixSlot& content, int slot)
{
    auto& undo = manager.getUndoHistory();
    undo.push();
    for (int r = 0; r < 6; ++r)
        ZLRiffSnapshot::apply (manager, manager.getRiff (r), content.snapshots[static_cast<size_t> (r)],
                               !content.fullState);
    selectedRemix = slot;
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
    undo.endTransaction();
}

bool ZLPerformanceManager::emptySlot (int slot, ZLRemixSlot& old)
{
    auto& s = remixes[static_cast<size_t> (slot)];
    if (!s.active)
        return false;
    // The old content is freed by the caller, after the lock.
    std::swap (old, s);
    s.locked = old.locked;
    old.locked = false;
    if (selectedRemix.load() == slot)
        selectedRemix = -1;
    return true;
}

void ZLPerformanceManager::clearRemix (int slot)
{
    if (!validSlot (slot))
        return;

    auto old = std::make_unique<ZLRemixSlot>();
    bool unlocked = false, cleared = false;
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        auto& s = remixes[static_cast<size_t> (slot)];
        if (s.locked)
        {
            s.locked = false;
            unlocked = true;
        }
        else
        {
            cleared = emptySlot (slot, *old);
        }
    }

    if (unlocked)
        listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
    else if (cleared)
        listeners.call (&Listener::remixCleared, manager.getSelectedRiff(), slot);
}

void ZLPerformanceManager::clearUnlockedRemixes()
{
    for (int slot = 0; slot < numRemixSlots; ++slot)
    {
        bool cleared = false;
        auto old = std::make_unique<ZLRemixSlot>();
        {
            const juce::ScopedLock sl (manager.getCallbackLock());
            if (!remixes[static_cast<size_t> (slot)].locked)
                cleared = emptySlot (slot, *old);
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
        auto& s = remixes[static_cast<size_t> (slot)];
        s.locked = !s.locked;
    }
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
}

void ZLPerformanceManager::moveRemix (int from, int to)
{
    if (!validSlot (from) || !validSlot (to) || from == to)
        return;

    auto old = std::make_unique<ZLRemixSlot>();
    {
        const juce::ScopedLock sl (manager.getCallbackLock());
        auto& source = remixes[static_cast<size_t> (from)];
        auto& target = remixes[static_cast<size_t> (to)];
        // A locked slot is protected: nothing may land on it.
        if (!source.active || target.locked)
            return;

        std::swap (*old, target);
        target = std::move (source);
        source = ZLRemixSlot{};
        if (selectedRemix.load() == from)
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

    const juce::ScopedLock sl (manager.getCallbackLock());
    const auto& s = remixes[static_cast<size_t> (slot)];
    if (!s.active)
        return false;

    for (int r = 0; r < 6; ++r)
    {
        const auto live = ZLRiffSnapshot::capture (manager, manager.getRiff (r));
        const auto& stored = s.snapshots[static_cast<size_t> (r)];
        if (s.fullState ? live != stored : !sameStepsAndNotes (live, stored))
            return false;
    }
    return true;
}

bool ZLPerformanceManager::isRemixLocked (int slot) const
{
    const juce::ScopedLock sl (manager.getCallbackLock());
    return validSlot (slot) && remixes[static_cast<size_t> (slot)].locked;
}

ZLRemixSlot::Flags ZLPerformanceManager::getRemixFlags (int slot) const
{
    if (!validSlot (slot))
        return {};
    const juce::ScopedLock sl (manager.getCallbackLock());
    return remixes[static_cast<size_t> (slot)].getFlags();
}

ZLRemixSlot ZLPerformanceManager::getRemix (int slot) const
{
    if (!validSlot (slot))
        return {};
    const juce::ScopedLock sl (manager.getCallbackLock());
    return remixes[static_cast<size_t> (slot)];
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
        auto& s = remixes[static_cast<size_t> (slot)];
        // Locked while the remix was on its way: the slot keeps what it has.
        if (s.locked)
            return;
        std::swap (s.snapshots, content);
        s.active = true;
        s.user = false;
        s.fullState = true;
    }
    listeners.call (&Listener::remixStored, manager.getSelectedRiff(), slot);
}
