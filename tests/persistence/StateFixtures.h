#pragma once

#include "StateDocument.h"
#include "engine/ZLManager.h"
#include "engine/ZLProcessor.h"

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kestro::test
{
/** Gives every field the state holds a value that differs from the defaults, so that a field
    lost on the way shows. */
void fillWithDistinctValues (ZLManager& manager);

/** The processor's state blob. */
juce::MemoryBlock stateOf (ZLProcessor& processor);
/** A blob of the manager's saveState with the flag. */
juce::MemoryBlock writeState (ZLManager& manager, bool presetOnly);
/** Runs the manager's loadState on the blob; throws what it throws. */
void loadState (ZLManager& manager, const juce::MemoryBlock& blob, bool presetOnly);
/** Takes every queued popup. */
std::vector<std::pair<ZLPopupType, juce::String>> drainPopups (ZLManager& manager);

/** What a riff holds, as far as the stored state carries it. */
struct RiffFields
{
    ZLRiffSnapshot snapshot;
    ZLMode mode{};
    int32_t octaveOffset = 0;
    bool locked = false, staccatoAll = false, legatoAll = false, showScale = false, mute = false, solo = false;
    int8_t speedLevel = 0;
    size_t speedHistory = 0;
    uint8_t diceNoteLength = 0;
    std::array<ZLDice::ByteList, 6> tablesA;
    std::array<ZLDice::ByteList, 8> tablesB;

    static RiffFields of (ZLSequencer& riff);
    bool operator== (const RiffFields& o) const;
};

/** The manager-wide settings of the state. */
struct ManagerFields
{
    std::vector<double> values;
    static ManagerFields of (ZLManager& manager);
    bool operator== (const ManagerFields& o) const { return values == o.values; }
};

/** The performance manager's stored settings and slots. */
struct PerformanceFields
{
    std::vector<int> values;
    std::vector<ZLRemixSlot> slots;
    static PerformanceFields of (ZLPerformanceManager& performance);
    bool operator== (const PerformanceFields& o) const;
};

/** The MIDI routing and the mapping of every command of the table. */
struct MidiFields
{
    std::vector<int> values;
    std::vector<juce::String> names;
    std::map<uint32_t, std::pair<bool, int>> mappings;
    uint32_t learnTarget = 0;
    static MidiFields of (ZLMidiManager& midi);
    bool operator== (const MidiFields& o) const
    {
        return values == o.values && names == o.names && mappings == o.mappings && learnTarget == o.learnTarget;
    }
};

/** The names of the fields in which two riffs differ, for failure messages. */
std::string differences (const RiffFields& a, const RiffFields& b);

std::ostream& operator<< (std::ostream& out, const RiffFields& fields);
std::ostream& operator<< (std::ostream& out, const ManagerFields& fields);
std::ostream& operator<< (std::ostream& out, const PerformanceFields& fields);
std::ostream& operator<< (std::ostream& out, const MidiFields& fields);
} // namespace kestro::test
