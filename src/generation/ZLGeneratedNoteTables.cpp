#include "generation/ZLGeneratedNoteTables.h"

#include <algorithm>

std::vector<ZLGenerationInfo>& ZLGeneratedNoteTables::forRiff (int riffIndex)
{
    static std::array<std::vector<ZLGenerationInfo>, numRiffs> tables;
    return tables[(size_t) std::clamp (riffIndex, 0, numRiffs - 1)];
}
