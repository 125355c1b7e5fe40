#include "generation/ZLGeneratedNoteTables.h"

#include <algorithm>

std::vector<ZLGenerationInfo>& ZLGeneratedNoteTables::forRiff (int riffIndex)
{
    // Room for a full riff from the start: loop ends rewrite the lists on the audio thread.
    static std::array<std::vector<ZLGenerationInfo>, numRiffs> tables = []
    {
        std::array<std::vector<ZLGenerationInfo>, numRiffs> made;
        for (auto& table : made)
            table.reserve (128);
        return made;
    }();
    return tables[(size_t) std::clamp (riffIndex, 0, numRiffs - 1)];
}
