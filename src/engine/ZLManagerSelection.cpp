/*
 * Keeps which riffs are selected, as a bit mask in which 0 stands for all six, and which one of
 * them is the selected riff. A change settles the mask and the selected riff first, copies the
 * result into the riffs' own flags and then tells the listeners. While selectRiff or
 * toggleRiffInSelection runs, the selecting flag turns away calls to these two that the
 * notifications set off.
 */
#include "engine/ZLManager.h"

#include "vorn/Fnv1a.h"

namespace
{
constexpr uint32_t selectParameterId = vorn::fnv1a ("riff-1-select");
constexpr uint8_t allRiffsBits = 63;

uint8_t bitOf (int riff) noexcept
{
    // Riff 0 is the lowest bit, so riff 3 gives 8.
    return static_cast<uint8_t> (1u << riff);
}
} // namespace

void ZLManager::applySelectionToRiffs()
{
    const auto mask = selectionMask.load();
    for (int i = 0; i < numRiffs; ++i)
    {
        auto& riff = *riffs[static_cast<size_t> (i)];
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.selected = mask == 0 || (mask & bitOf (i)) != 0;
    }
}

// Callers pass the values from before their change, so that comparing shows what to announce;
// allMode follows from the mask.
void ZLManager::notifySelectionChanged (bool allModeBefore, uint8_t selectedBefore)
{
    const auto mask = selectionMask.load();
    applySelectionToRiffs();
    allMode = mask == 0;
    if (allMode != allModeBefore)
        listeners.call (&Listener::allModeChanged, allMode);
    listeners.call (&Listener::selectionMaskChanged, mask);

    const auto selected = getSelectedRiff();
    if (selected != selectedBefore)
    {
        listeners.call (&Listener::selectedRiffChanged, selected);
        notifyParameterChanged (selectParameterId);
    }
}

void ZLManager::selectRiff (uint8_t riff)
{
    if (selecting || riff >= numRiffs)
        return;
    // A riff that is selected within a wider mask goes on, to narrow the mask to it.
    if (getSelectedRiff() == riff && selectionMask.load() == bitOf (riff))
        return;

    selecting = true;
    selectionMask = bitOf (riff);
    riffSelected = riff;
    applySelectionToRiffs();

    const bool wasAll = allMode;
    allMode = false;
    if (wasAll)
        listeners.call (&Listener::allModeChanged, false);

    listeners.call (&Listener::selectedRiffChanged, riff);
    listeners.call (&Listener::selectionMaskChanged, selectionMask.load());
    notifyParameterChanged (selectParameterId);
    selecting = false;
}

void ZLManager::setRiffSelectionMask (uint8_t mask)
{
    // Bits above the six riffs are dropped and a full mask becomes 0, so that "all" has one form:
    // 255 becomes 63, then 0.
    auto m = static_cast<uint8_t> (mask & allRiffsBits);
    if (m == allRiffsBits)
        m = 0;
    if (m == selectionMask.load())
        return;

    const bool wasAll = allMode;
    const auto selectedBefore = getSelectedRiff();
    selectionMask = m;
    // A selected riff outside the new mask gives way to the lowest riff in it: with riff 0
    // selected, mask 40 selects riff 3.
    if (m != 0 && (m & bitOf (selectedBefore)) == 0)
        for (uint8_t i = 0; i < numRiffs; ++i)
            if ((m & bitOf (i)) != 0)
            {
                riffSelected = i;
                break;
            }

    notifySelectionChanged (wasAll, selectedBefore);
}

void ZLManager::toggleRiffInSelection (uint8_t riff)
{
    if (selecting || riff >= numRiffs)
        return;
    selecting = true;

    // Mask 0 is spelled out as 63 so that one bit can be cleared: taking out riff 2 leaves 59, and
    // adding it again gives 63, stored as 0.
    const auto current = selectionMask.load() == 0 ? allRiffsBits : selectionMask.load();
    uint8_t next = current;
    const bool member = (current & bitOf (riff)) != 0;
    if (member)
    {
        // The last selected riff cannot be taken out, since an empty mask would mean all riffs.
        if (current == bitOf (riff))
        {
            selecting = false;
            return;
        }
        next = static_cast<uint8_t> (current & ~bitOf (riff));
    }
    else
    {
        next = static_cast<uint8_t> (current | bitOf (riff));
    }

    next &= allRiffsBits;
    if (next == allRiffsBits)
        next = 0;

    const bool wasAll = allMode;
    const auto selectedBefore = getSelectedRiff();
    selectionMask = next;

    if (!member)
    {
        riffSelected = riff;
    }
    else if (selectedBefore == riff)
    {
        for (uint8_t i = 0; i < numRiffs; ++i)
            if (next == 0 || (next & bitOf (i)) != 0)
            {
                riffSelected = i;
                break;
            }
    }

    notifySelectionChanged (wasAll, selectedBefore);
    selecting = false;
}

void ZLManager::setAllMode (bool shouldBeAll, bool notifyOnly)
{
    if (allMode == shouldBeAll && !notifyOnly)
        return;
    allMode = shouldBeAll;

    // Announces the mode but leaves the mask, the links and the riffs' flags alone.
    if (notifyOnly)
    {
        listeners.call (&Listener::allModeChanged, allMode);
        listeners.call (&Listener::selectionMaskChanged, selectionMask.load());
        return;
    }

    selectionMask = shouldBeAll ? uint8_t{0} : bitOf (getSelectedRiff());
    for (auto& riff : riffs)
        riff->setRiffLink (shouldBeAll);
    applySelectionToRiffs();
    listeners.call (&Listener::allModeChanged, allMode);
    listeners.call (&Listener::selectionMaskChanged, selectionMask.load());
}

// Linked riffs outside the mask join in once a selected riff is linked. With mask 1 and riffs 0
// and 3 linked, fn gets both; if riff 0 is not linked, it gets riff 0 alone.
void ZLManager::forEachSelectedAndLinkedRiff (std::function<void (ZLSequencer&)> fn)
{
    const auto mask = selectionMask.load();
    bool selectedLinked = false;
    for (int i = 0; i < numRiffs; ++i)
        if ((mask == 0 || (mask & bitOf (i)) != 0) && riffs[static_cast<size_t> (i)]->isRiffLinked())
            selectedLinked = true;

    for (int i = 0; i < numRiffs; ++i)
    {
        auto& riff = *riffs[static_cast<size_t> (i)];
        const bool selected = mask == 0 || (mask & bitOf (i)) != 0;
        if (selected || (selectedLinked && riff.isRiffLinked()))
            fn (riff);
    }
}
