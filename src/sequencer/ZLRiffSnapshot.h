#pragma once

#include "sequencer/ZLBend.h"
#include "sequencer/ZLNote.h"
#include "sequencer/ZLSequencerRange.h"
#include "sequencer/ZLStep.h"

#include <boost/container/static_vector.hpp>
#include <juce_core/juce_core.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class ZLManager;
class ZLSequencer;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** A plain copy of one riff's content and settings: what one riff contributes to an
    undo step, a remix slot or a preset. Captured from a riff and applied back to one. */
struct ZLRiffSnapshot
{
    std::array<ZLStep, 128> steps{};
    boost::container::static_vector<ZLNote, 128> notes;
    std::vector<ZLBend> bends;
    std::array<uint8_t, 128> generatedVolumes{};
    std::array<uint8_t, 128> manualVolumeOverrides{};
    uint8_t quantization = 0;
    uint8_t stepsCount = 0;
    ZLSequencerRange range;
    uint8_t shuffle = 0;
    uint8_t motion = 0;
    uint8_t infinityMode = 0;
    uint8_t infinitySteps = 0;
    bool infinityActive = false;
    uint16_t scaleType = 0;
    uint8_t scaleKey = 0;
    uint8_t octave = 0;
    bool enabled = false;
    bool bypassVolume = false;
    bool bypassDensity = false;
    bool bypassBend = false;
    bool foldActive = false;
    std::array<uint8_t, 16> gategridBlocks{};
    std::array<uint8_t, 16> gategridLocks{};
    double gategridPlaybackSpeed = 1.0;
    bool lockPitch = false;
    bool lockVolume = false;
    bool lockDensity = false;
    bool lockBend = false;
    bool pitchRangeLocked = false;
    juce::Range<int> pitchRange;
    juce::Range<int> volumeRange;
    juce::Range<int> densityRange;
    juce::Range<int> bendRange;
    bool volumeRangeUseFull = false;
    uint8_t rootNotesPercent = 0;
    uint8_t rootGhostFillPercent = 0;
    uint8_t complexity = 0;
    bool repeatNotes = false;
    uint8_t staccatoStepsPercent = 0;
    uint8_t legatoStepsPercent = 0;
    uint8_t densityStepsPercent = 0;
    uint8_t bendStepsPercent = 0;
    std::bitset<13> selectedBendShapes;

    /** Member by member; the speed factor compares as a double (two NaNs differ). */
    bool operator== (const ZLRiffSnapshot& other) const noexcept;
    bool operator!= (const ZLRiffSnapshot& other) const noexcept { return !(*this == other); }

    /** Copies the riff's content and settings. Of the gate-block flags only the blocks below the
        manager's block count are copied; the rest stay 0. Takes no lock: the caller keeps the
        audio thread from writing the riff meanwhile. */
    static ZLRiffSnapshot capture (const ZLManager& manager, const ZLSequencer& riff);
    /** The same into an existing record, reusing its room: allocates nothing while the record's
        bends have room for the riff's (the undo history keeps such records ready). */
    static void captureInto (const ZLManager& manager, const ZLSequencer& riff, ZLRiffSnapshot& out);

    /** Writes the snapshot back through the riff's setters, each field under the riff's (or the
        randomiser's) lock with its notification. contentOnly applies only the steps, the two
        velocity lanes and the notes. */
    static void apply (ZLManager& manager, ZLSequencer& riff, const ZLRiffSnapshot& snapshot,
                       bool contentOnly);

    /** Writes the snapshot as one flat element into the writer's element. Takes no lock. */
    void serialize_V2 (vorn::Writer& writer) const;

    /** Reads such an element into this record; whatever the element lacks keeps its value here.
        Values outside the model are limited. Throws the serialization library's errors for
        malformed content. Takes no lock. */
    void deserialize_V2 (const vorn::Reader& reader);
};
