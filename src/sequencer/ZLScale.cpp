/*
 * Resolves scale ids to sets of pitch classes, tests notes against the current set and moves notes
 * onto it. Setters store the new value first and then call the listeners, so a listener that reads
 * the scale back gets the new state. Every pitch test goes through the resolved set pointer, not
 * through the id.
 */
#include "sequencer/ZLScale.h"

#include "engine/ZLManager.h"
#include "engine/ZLScaleDefinition.h"

#include <algorithm>

ZLScale::ZLScale (uint8_t index)
    : riffIndex (index)
{
    pitchClasses = findPitchClasses (4);
}

const std::set<uint8_t>* ZLScale::findPitchClasses (uint16_t id)
{
    // Ids count from 1 and the table from 0, so id 1 reads entry 0.
    if (id >= 1 && id <= kNumBuiltInScales)
        return &kBuiltInScales[static_cast<size_t> (id - 1)].degrees;
    if (id >= kFirstCustomScaleId)
    {
        for (const auto& custom : ZLManager::getUserScales())
            if (custom.id == id)
                return &custom.degrees;
    }
    return nullptr;
}

void ZLScale::setRoot (uint8_t newRoot)
{
    if (newRoot == root.load())
        return;
    root = newRoot;
    listeners.call (&Listener::scaleRootChanged, riffIndex, newRoot);
}

bool ZLScale::setType (uint16_t newType)
{
    const auto* set = findPitchClasses (newType);
    // An unknown id leaves before either store, so the set and the id keep matching each other.
    if (set == nullptr)
        return false;
    pitchClasses = set;
    type = newType;
    listeners.call (&Listener::scaleTypeChanged, riffIndex, static_cast<uint8_t> (newType));
    return true;
}

bool ZLScale::contains (int note) const noexcept
{
    const auto* set = pitchClasses.load();
    if (set == nullptr)
        return false;
    // Same as (note - root + 12) mod 12 for notes 0..127, and never negative.
    const int pc = ((note - getRoot()) % 12 + 12) % 12;
    return set->count (static_cast<uint8_t> (pc)) != 0;
}

void ZLScale::snapNoteToScale (const ZLScale& scale, int& note, const juce::Range<int>* limits, bool upFirst)
{
    if (scale.getPitchClasses() == nullptr)
        return;

    int lo = 0, hi = 127;
    if (limits != nullptr)
    {
        lo = juce::jlimit (0, 127, limits->getStart());
        // An end below the start collapses to one pitch: 60..50 becomes 60..60.
        hi = std::max (lo, juce::jlimit (0, 127, limits->getEnd()));
    }

    note = juce::jlimit (lo, hi, note);
    if (scale.contains (note))
        return;

    // The longer way to either limit, so the search reaches every allowed pitch. If none is in the
    // scale, the note keeps its limited value.
    const int reach = std::max (note - lo, hi - note);
    for (int d = 1; d <= reach; ++d)
    {
        const int first = upFirst ? note + d : note - d;
        const int second = upFirst ? note - d : note + d;
        for (int candidate : {first, second})
        {
            if (candidate >= lo && candidate <= hi && scale.contains (candidate))
            {
                note = candidate;
                return;
            }
        }
    }
}
