#pragma once

#include <cstdint>

/** Copies a 128-byte per-step lane block by block: only the steps of the blocks
    whose flag is set; nothing when no flag of the first blockCount is set. */
void copyLaneOverActiveBlocks (uint8_t* destination, const uint8_t* source, const uint8_t* blockFlags,
                               uint8_t steps, uint8_t blockCount);
