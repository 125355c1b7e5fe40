/*
 * Fills the bare steps of a riff with short root notes. The captured notes are copied, one root
 * pitch and one average velocity are derived from them, and then the steps of the range are
 * walked, each drawing its chance and being tested for cover before a note is appended. Appended
 * notes join the same list that the cover test reads, and a final sort and cut give that list its
 * order and size.
 */
#include "generation/ZLRootFill.h"

#include "generation/ZLGenerationRandom.h"

#include <algorithm>
#include <random>

std::vector<ZLGeneratedNote> ZLRootFill::build (const std::vector<ZLGeneratedNote>& captured,
                                                const Frame& frame, const ZLStyleParams& params,
                                                const std::vector<int>& pitches)
{
    using R = ZLGenerationRandom;

    if (frame.amount == 0 || captured.empty())
        return captured;

    std::vector<ZLGeneratedNote> list;
    list.reserve (captured.size() + 32);
    list = captured;

    int64_t velocitySum = 0;
    for (const auto& n : list)
        velocitySum += n.info.velocity;

    // A range whose last step lies before its first shrinks to the first step alone: 20..10 fills
    // step 20 only.
    const int first = std::min<int> (frame.rangeFirst, 31);
    const int last =
        std::min<int> (frame.rangeLast, 31) >= first ? std::min<int> (frame.rangeLast, 31) : first;
    const int rootClass = ((frame.scaleRoot % 12) + 12) % 12;

    // The lowest unexcluded captured note of the root's pitch class wins, then the first such
    // entry of pitches, then the frame's fallback.
    int root = -1;
    for (const auto& n : list)
        if (n.note.excluded == 0 && n.note.pitch % 12 == rootClass && (root < 0 || n.note.pitch < root))
            root = n.note.pitch;
    if (root < 0)
        for (auto p : pitches)
            if ((p % 12 + 12) % 12 == rootClass)
            {
                root = p;
                break;
            }
    if (root < 0)
        root = frame.fallbackRoot;

    const int average = list.empty() ? params.baseVelocity : (int) (velocitySum / (int64_t) list.size());

    std::mt19937 steps (params.seed ^ 0x8DA6B343u);
    std::mt19937 octaves (params.seed ^ 0x3B92F47Du);
    const bool octaveAllowed = root + 12 <= params.pitchHigh &&
                               std::find (pitches.begin(), pitches.end(), root + 12) != pitches.end();

    for (int s = first; s <= last; ++s)
    {
        // The chance is drawn before the cover test, so a covered step still uses up one number of
        // the sequence.
        if (R::uniformInt (steps, 1, 100) > frame.amount)
            continue;

        const int pos = s * 100;
        // A note starting at 150 with length 100 covers step 2, since 150 <= 200 < 250.
        const bool covered = std::any_of (list.begin(), list.end(),
                                          [pos] (const ZLGeneratedNote& n)
                                          {
                                              return n.note.excluded == 0 && n.note.start < 3200 &&
                                                     n.note.start <= pos &&
                                                     pos < (uint16_t) (n.note.start + n.note.length);
                                          });
        if (covered)
            continue;

        if (list.size() >= 128)
            break;

        // The top two bits of a draw pick the entry, so 100 comes up half the time.
        static const int lengths[4] = {75, 88, 100, 100};
        const int length = std::max (1, std::min (lengths[(uint32_t) steps() >> 30], 3200 - pos));
        // An average of 90 gives 72 to 94.
        const int velocity = std::clamp (average - 4 + R::uniformInt (steps, -14, 8), 1, 127);

        int pitch = root;
        if (octaveAllowed && R::unitDouble (octaves) < 0.125)
            pitch = root + 12;

        ZLGeneratedNote n;
        n.note.start = (uint16_t) pos;
        n.note.length = (uint16_t) length;
        n.note.pitch = (uint8_t) std::clamp (pitch, 0, 127);
        n.note.excluded = 0;
        n.note.locked = 0;
        n.note.split = 0;
        n.info.velocity = velocity;
        n.info.accent = 0;
        n.info.sounding = 1;
        n.info.subIndex = 0;
        n.info.step = s;
        n.info.articulation = ZLArticulation::rootFill;
        list.push_back (n);
    }

    // Sorting comes before the cut so that the records dropped are the latest ones.
    std::stable_sort (list.begin(), list.end(),
                      [] (const ZLGeneratedNote& a, const ZLGeneratedNote& b)
                      {
                          if (a.note.start != b.note.start)
                              return a.note.start < b.note.start;
                          if (a.note.pitch != b.note.pitch)
                              return a.note.pitch < b.note.pitch;
                          return a.note.length < b.note.length;
                      });

    if (list.size() > 128)
        list.resize (128);

    return list;
}
