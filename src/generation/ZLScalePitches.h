#pragma once

#include <cstdint>
#include <vector>

class ZLScale;

/** Pitch lists and nearest in-scale pitches of a riff's scale, as the generators and the root fill use them.
 */
struct ZLScalePitches
{
    /** Every pitch of low..high (inside 0..127) in the scale, ascending; when there is none, the single
        pitch nearestInScaleWithin (low, low, high). */
    static std::vector<int> collectPitchesInRange (const ZLScale& scale, int32_t low, int32_t high);

    /** The in-scale pitch of low..high nearest to start (searching up to 24 semitones each way);
        the start clamped into the window when none is found. */
    static int32_t nearestInScaleWithin (const ZLScale& scale, int32_t start, int32_t low, int32_t high);
};
