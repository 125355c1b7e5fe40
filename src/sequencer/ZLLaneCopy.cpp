/*
 * Splits the lane into up to 16 blocks of nearly equal length and copies the steps of the flagged
 * ones, leaving the other destination steps as they were.
 */
#include "sequencer/ZLLaneCopy.h"

#include <juce_core/juce_core.h>

#include <algorithm>

void copyLaneOverActiveBlocks (uint8_t* destination, const uint8_t* source, const uint8_t* blockFlags,
                               uint8_t steps, uint8_t blockCount)
{
    const int flagsToCheck = std::min<int> (blockCount, 16);
    bool any = false;
    for (int i = 0; i < flagsToCheck; ++i)
        any = any || blockFlags[i] != 0;
    if (!any)
        return;

    const int n = juce::jlimit (1, 16, static_cast<int> (blockCount));
    // Neighbouring blocks share a rounded edge, so no step falls between them: 16 steps in 3
    // blocks split at 5 and 11.
    auto boundary = [steps, n] (int i) { return juce::roundToInt (static_cast<double> (i) * steps / n); };
    for (int i = 0; i < n; ++i)
    {
        if (blockFlags[i] == 0)
            continue;
        const int lo = boundary (i);
        const int hi = std::max (lo, std::min<int> (steps, boundary (i + 1)));
        for (int j = lo; j < hi && j < 128; ++j)
            destination[j] = source[j];
    }
}
