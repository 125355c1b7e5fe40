/*
 * Answers timing and lookup questions for a step sequence: which note covers a step or position,
 * how long a step pair lasts, and which block a step falls in. Note starts and lengths are in
 * hundredths of a step, so lookups by step divide by 100 while lookups by position compare raw
 * values. Block lookups all derive from one rounded boundary formula, so neighbouring blocks meet
 * without gaps or overlaps. The remaining methods mostly return constants or do nothing.
 */
#include "sequencer/ZLSequencerBase.h"

#include <algorithm>

namespace
{
constexpr std::array<double, 14> noteLengthFactors{4.0,        2.0,        1.0,        1.0 / 2.0,  1.0 / 3.0,
                                                   1.0 / 4.0,  1.0 / 6.0,  1.0 / 8.0,  1.0 / 12.0, 1.0 / 16.0,
                                                   1.0 / 24.0, 1.0 / 32.0, 1.0 / 48.0, 1.0 / 64.0};
} // namespace

ZLSequencerBase::ZLSequencerBase (uint8_t index)
    : riffIndex (index)
{
    steps.fill (ZLStep{});
    generatedVolumes.fill (80);
    manualVolumeOverrides.fill (0);
    gategridBlocks.fill (0);
}

ZLSequencerBase::~ZLSequencerBase() = default;

bool ZLSequencerBase::noteCoversStep (const ZLNote& note, int step) noexcept
{
    // Both ends round down, so a partly filled last step is not covered: start 250 with length 200
    // gives 2 and 4, covering steps 2 and 3. A note from 0 to 50 covers no step, yet
    // noteCoversPosition matches it at 0 to 49.
    const int first = note.start / 100;
    const int last = std::max (first, (note.start + note.length) / 100);
    return first <= step && step < last;
}

bool ZLSequencerBase::noteCoversPosition (const ZLNote& note, int p) noexcept
{
    // The end is exclusive and narrowed to 16 bits; if it wraps below the start, the max below
    // makes the range empty.
    const auto end = static_cast<uint16_t> (note.start + note.length);
    return note.start <= p && p < std::max<int> (note.start, end);
}

std::pair<bool, uint8_t> ZLSequencerBase::findNoteAtStepUnlocked (uint8_t step) const noexcept
{
    // The first match in storage order wins when notes overlap.
    for (size_t i = 0; i < notes.size(); ++i)
        if (noteCoversStep (notes[i], step))
            return {true, static_cast<uint8_t> (i)};
    // On a miss the index is one past the last note, so check the flag before indexing.
    return {false, static_cast<uint8_t> (notes.size())};
}

std::pair<bool, uint8_t> ZLSequencerBase::findNoteAtStep (uint8_t step)
{
    return findNoteAtStepUnlocked (step);
}

std::pair<bool, ZLNote> ZLSequencerBase::getNoteAtStep (uint8_t step)
{
    const auto [found, index] = findNoteAtStepUnlocked (step);
    return {found, found ? notes[index] : noNote};
}

std::pair<bool, ZLNote> ZLSequencerBase::getNoteAtPosition (uint16_t p)
{
    for (const auto& n : notes)
        if (noteCoversPosition (n, p))
            return {true, n};
    return {false, noNote};
}

uint8_t ZLSequencerBase::getGategridBlockCount()
{
    return gategridBlockCount;
}

bool ZLSequencerBase::isGategridBlockActive (uint8_t block)
{
    // The range test must come first, as it guards the array read.
    return block < maxBlocks && gategridBlocks[block] != 0;
}

void ZLSequencerBase::addMidiEvent (const juce::MidiMessage&, int, int) {}

void ZLSequencerBase::onProcessMessagesNewStep() {}

double ZLSequencerBase::noteLengthFactor (uint8_t noteLength) noexcept
{
    // Indexes above 13 use the last entry, 1/64.
    return noteLengthFactors[std::min<size_t> (noteLength, noteLengthFactors.size() - 1)];
}

double ZLSequencerBase::stepPairTicks (uint8_t noteLength) noexcept
{
    // Index 9 has factor 1/16, giving 480 ticks.
    return noteLengthFactor (noteLength) * 8.0 * 960.0;
}

double ZLSequencerBase::getStepPairDuration()
{
    return stepPairTicks (quantization);
}

double ZLSequencerBase::samplePositionOf (int sampleOffset)
{
    return sampleOffset;
}

bool ZLSequencerBase::isTransportRunning()
{
    return true;
}

bool ZLSequencerBase::isTriggeredRiff()
{
    return false;
}

bool ZLSequencerBase::isTriggerActive()
{
    return true;
}

uint8_t ZLSequencerBase::transposeForOutput (uint8_t pitch)
{
    return pitch;
}

int ZLSequencerBase::getOutputChannel()
{
    return 1;
}

float ZLSequencerBase::getNoteLengthScale()
{
    return 1.0f;
}

uint64_t ZLSequencerBase::lockHoldCount() const noexcept
{
    return 0;
}

void ZLSequencerBase::getEmissionParams (ZLBendState& out)
{
    out = ZLBendState{};
}

double ZLSequencerBase::getStepsPerBlock()
{
    // At least one block is assumed, which avoids dividing by zero.
    const auto count = std::max<uint8_t> (1, getGategridBlockCount());
    return static_cast<double> (static_cast<float> (stepsCount) / static_cast<float> (count));
}

int ZLSequencerBase::getBlockBoundary (int block, int blockCount) const noexcept
{
    return blockBoundary (block, stepsCount, blockCount);
}

int ZLSequencerBase::blockBoundary (int block, int stepCount, int blockCount) noexcept
{
    const int n = std::max (1, blockCount);
    // With 16 steps and 3 blocks the boundaries are 0, 5, 11 and 16, so block sizes can differ.
    return juce::roundToInt (static_cast<double> (block) * stepCount / static_cast<double> (n));
}

uint8_t ZLSequencerBase::blockIndexForStep (uint8_t step)
{
    return static_cast<uint8_t> (blockOfStep (step, stepsCount, getGategridBlockCount()));
}

int ZLSequencerBase::blockOfStep (int step, int stepCount, int blockCount) noexcept
{
    const int n = std::max (1, blockCount);
    // Steps past the end count as the last step: with 16 steps and 3 blocks, step 20 becomes 15
    // and lands in block 2.
    const int s = std::min (step, std::max (stepCount - 1, 0));
    for (int i = 0; i < n; ++i)
        if (blockBoundary (i, stepCount, n) <= s && s < blockBoundary (i + 1, stepCount, n))
            return i;
    // Reached when no range matches, for example with zero steps.
    return n - 1;
}
