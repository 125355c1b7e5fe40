/*
 * Converts a generator's notes to the riff's integer grid and stores those that fit. Positions in
 * beats are rounded to hundredths of a step and handed to the integer entry point, which alone
 * appends to the list, so both routes obey the same limits.
 */
#include "generation/ZLGeneratedRiff.h"

#include <algorithm>
#include <cmath>

bool ZLGeneratedRiff::addGeneratedNote (uint32_t start, int32_t length, int32_t pitch,
                                        const ZLGenerationInfo& info)
{
    if (start >= gridEnd || notes.size() >= maxNotes)
        return false;

    ZLGeneratedNote n;
    n.note.start = (uint16_t) start;
    n.note.length = (uint16_t) (length < 1 ? 1 : std::min ((int32_t) (gridEnd - start), length));
    n.note.pitch = (uint8_t) std::clamp (pitch, 0, 127);
    n.note.excluded = 0;
    n.note.locked = 0;
    n.note.split = 0;
    n.info = info;
    notes.push_back (n);
    return true;
}

bool ZLGeneratedRiff::commitBeats (double startBeats, double lengthBeats, int32_t pitch,
                                   const ZLGenerationInfo& info)
{
    // Default rounding mode: halves to even.
    const double start100 = std::nearbyint (startBeats * 100.0 * 4.0);
    const double length100 = std::nearbyint (lengthBeats * 100.0 * 4.0);

    // The negated test also rejects NaN. Since rounding comes first, 7.999 beats becomes 3200 and
    // is refused.
    if (!(start100 >= 0.0) || start100 >= (double) gridEnd)
        return false;

    const auto start = (uint32_t) start100;
    const auto length = (int32_t) std::clamp (length100, -1.0, (double) gridEnd);
    return addGeneratedNote (start, std::min ((int32_t) (gridEnd - start), std::max (length, 1)), pitch,
                             info);
}
