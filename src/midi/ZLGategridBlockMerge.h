#pragma once

#include "sequencer/ZLSequencerBase.h"

#include <array>
#include <cstdint>

/** Gate-block merging: one version of a riff supplies the chosen blocks, the other the rest.
    Block b of n spans the steps round(b * steps / n) to round((b + 1) * steps / n), halves to
    even, n clamped to 1..16. Only the first min(blockCount, 16) mask entries are read. */
namespace ZLGategridBlockMerge
{
using StepTable = std::array<ZLStep, ZLSequencerBase::numSteps>;
using NoteList = ZLSequencerBase::NoteList;

/** Whether [start, max(end, start + 1)) meets a chosen block, positions in units of
    1 / unitsPerStep step (100 for hundredths). */
bool overlapsSelectedGategridBlock (int32_t start, int32_t end, const uint8_t* flags, uint8_t stepCount,
                                    uint8_t blockCount, uint32_t unitsPerStep);

/** Copies the step records of every chosen block from src to dst; nothing when none is chosen. */
void copyStepsInSelectedBlocks (StepTable& dst, const StepTable& src, const uint8_t* flags, uint8_t stepCount,
                                uint8_t blockCount);

/** dst becomes the src notes inside the chosen blocks plus its own notes outside them (those
    that meet no kept note of the same pitch), sorted stably by start, pitch and length. */
void mergeNotesInSelectedBlocks (NoteList& dst, const NoteList& src, const uint8_t* flags, uint8_t stepCount,
                                 uint8_t blockCount);
} // namespace ZLGategridBlockMerge
