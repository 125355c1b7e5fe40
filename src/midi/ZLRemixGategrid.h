#pragma once

#include "sequencer/ZLRiffSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>

class ZLManager;

/** Re-draws which gate blocks are active in the six snapshots of a generated remix, following the
    manager's gategrid mode and complexity. Only the block-active flags of the candidate riffs change;
    locked riffs and blocks set by hand keep theirs. The live riffs are not touched. */
namespace ZLRemixGategrid
{
using Snapshots = std::array<ZLRiffSnapshot, 6>;

/** Candidates are the selected riffs and, when a selected riff is linked, every linked riff (all riffs
    with no selection); locked riffs never are. */
void randomizeSnapshotGategridBlocks (const ZLManager& manager, Snapshots& snapshots, juce::Random& random);

/** Leaves at most one riff active in the block, besides locked riffs and riffs that set it by hand. */
void resolveMonoBlock (const ZLManager& manager, Snapshots& snapshots, uint8_t block, juce::Random& random);
} // namespace ZLRemixGategrid
