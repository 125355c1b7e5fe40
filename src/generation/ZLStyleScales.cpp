/*
 * Copies a built-in scale's degrees into a new vector after a linear search on the scale id.
 */
#include "generation/ZLStyleScales.h"

#include "engine/ZLScaleDefinition.h"

std::vector<int> ZLStyleScales::builtInIntervals (uint16_t scaleType)
{
    for (const auto& scale : kBuiltInScales)
        if (scale.id == scaleType)
            return std::vector<int> (scale.degrees.begin(), scale.degrees.end());

    return {0, 2, 3, 5, 7, 8, 10};
}
