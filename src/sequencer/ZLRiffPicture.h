#pragma once

#include "sequencer/ZLSequencerBase.h"

#include <array>
#include <cstdint>

/** What the views draw of one riff, copied from it in one go (`ZLSequencer::takePicture`), so that painting,
    hit tests and tooltips read the copy and never the riff or its lock. Message thread. */
struct ZLRiffPicture
{
    /** The riff's change count when the copy was taken (`ZLSequencer::getChangeCount`). */
    uint64_t version = 0;
    /** The copy was taken while this thread already held the riff's lock, in the middle of a change: the
        riff may change further before it lets go, so the copy is to be taken again afterwards. */
    bool provisional = false;
    /** False until the first copy. */
    bool taken = false;

    ZLSequencerBase::NoteList notes;
    std::array<ZLStep, ZLSequencerBase::numSteps> steps{};
    std::array<uint8_t, ZLSequencerBase::numSteps> generatedVolumes{};
    std::array<uint8_t, ZLSequencerBase::numSteps> manualVolumeOverrides{};
    /** The gate blocks' own flags, without a held riff key (which the views read from the keys). */
    std::array<uint8_t, ZLSequencerBase::maxBlocks> gategridBlocks{};
    std::array<uint8_t, ZLSequencerBase::maxBlocks> gategridLocks{};
    uint8_t stepsCount = 32;
    ZLSequencerRange range;
    uint8_t quantization = 9;
    bool usingOwnVelocities = true;

    /** Whether the block plays: its own flag, or any while the riff's key is held; false past the count. */
    bool isBlockActive (int block, int blockCount, bool keyHeld) const noexcept
    {
        if (block < 0 || block >= blockCount || block >= ZLSequencerBase::maxBlocks)
            return false;
        return keyHeld || gategridBlocks[(size_t) block] != 0;
    }

    /** Whether the block that holds the step plays. */
    bool isStepActive (int step, int blockCount, bool keyHeld) const noexcept
    {
        return isBlockActive (ZLSequencerBase::blockOfStep (step, stepsCount, blockCount), blockCount,
                              keyHeld);
    }
};
