/*
 * Generates riffs from fixed parameters and compares them, as text, with riffs frozen in a table.
 * Each row passes through styleParams, runStyle and describe, and the resulting text must match
 * exactly, so a change in a single draw, gate or velocity shows up as a differing line. This works
 * only while the output depends on nothing but the row's own values.
 */
#include "GenerationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::test;

// The fields up to rangeLast are the input and notes is the expected output.
struct GoldenCase
{
    const char* style;
    // One Guitar row uses seed 0, so zero must also give a fixed riff, not a fresh random one.
    uint32_t seed;
    // A pitch class counted from C: root 9 in the second Pulse row gives the first note 57 = 4 *
    // 12 + 9.
    int root;
    uint16_t type;
    int low, high;
    // Steps, with both ends included: rows with 0 and 31 have notes on step 31, and the row ending
    // at 6 has one on step 6.
    uint8_t rangeFirst, rangeLast;
    // For example, "700/78/64 v102 A s1 @6 Ratchet" is an accented second part that starts at 700
    // but belongs to step 6. The step cannot always be derived from the start: in the row with
    // range 0 to 6, steps 4 and 6 start at 1829 and 2743, which fits 3200 / 7 = 457.14 units a
    // step. Each line ends with a line break, the last one included.
    const char* notes; // start/length/pitch, velocity, accent, ratchet part, step, articulation
};

// Reviewed once against the style rules (pitches, gates, accents and steps checked by hand), then frozen:
// any change here changes what users get for a saved seed.
const GoldenCase goldenCases[] = {
    {"Pulse", 1, 0, 3, 48, 84, 0, 31,
     R"(0/74/60 v119 A @0 Normal
300/74/67 v115 A @3 Normal
400/68/60 v105 @4 Normal
500/68/76 v103 @5 Normal
700/68/60 v88 @7 Normal
1000/74/67 v116 A @10 Normal
1200/68/72 v101 @12 Normal
1400/68/64 v92 @14 Normal
1600/74/67 v112 A @16 Normal
1900/68/55 v99 @19 Normal
2100/68/60 v95 @21 Normal
2300/74/76 v103 A @23 Normal
2600/68/60 v89 @26 Normal
2800/74/60 v109 A @28 Normal
3000/68/72 v88 @30 Normal
3100/68/60 v98 @31 Normal
)"},
    {"Pulse", 42, 9, 4, 36, 60, 0, 31,
     R"(0/68/57 v98 @0 Normal
300/68/50 v94 @3 Normal
500/68/45 v94 @5 Normal
700/74/48 v115 A @7 Normal
1000/68/57 v98 @10 Normal
1100/68/53 v89 @11 Normal
1200/68/50 v99 @12 Normal
1300/68/48 v99 @13 Normal
1400/68/45 v88 @14 Normal
1600/74/52 v115 A @16 Normal
1900/68/57 v95 @19 Normal
2100/68/48 v88 @21 Normal
2200/68/57 v94 @22 Normal
2300/68/52 v100 @23 Normal
2600/74/50 v111 A @26 Normal
2800/68/50 v98 @28 Normal
)"},
    {"Hook", 1, 0, 3, 48, 84, 0, 31,
     R"(0/78/60 v104 A @0 Lead
200/78/76 v101 @2 Normal
400/78/67 v93 @4 Normal
700/78/65 v104 @7 Normal
800/78/72 v115 A @8 Lead
1100/78/65 v90 @11 Normal
1200/78/67 v112 A @12 Lead
1400/78/71 v102 @14 Normal
1600/78/67 v100 A @16 Lead
2100/78/65 v95 @21 Normal
2200/78/65 v92 @22 Normal
2400/78/67 v96 A @24 Lead
2600/78/74 v92 @26 Normal
2800/156/72 v103 A @28 Lead
3100/78/72 v97 @31 Normal
)"},
    {"Hook", 7, 2, 5, 50, 74, 0, 15,
     R"(0/78/62 v116 A @0 Lead
200/78/64 v98 @2 Normal
400/78/59 v112 @4 Normal
800/78/62 v115 A @8 Lead
1200/78/69 v110 A @12 Lead
1400/78/60 v93 @14 Normal
)"},
    {"Guitar", 1, 4, 4, 40, 64, 0, 31,
     R"(0/78/52 v117 A @0 AccentPalm
200/78/59 v104 @2 Open
400/78/62 v98 @4 Lead
600/100/64 v98 A @6 Lead
700/78/52 v95 @7 PalmMute
900/78/52 v93 @9 PalmMute
1000/78/59 v109 @10 PalmMute
1200/78/57 v105 @12 Open
1400/156/55 v102 A @14 Lead
1600/78/52 v127 A @16 AccentPalm
1800/78/59 v95 @18 Open
2000/78/62 v110 @20 Lead
2200/100/64 v102 A @22 Lead
2300/78/52 v90 @23 PalmMute
2500/78/52 v90 @25 PalmMute
2600/78/57 v104 @26 PalmMute
2700/78/59 v100 A @27 Open
2800/78/57 v113 A @28 Lead
3000/78/55 v94 @30 Lead
3100/78/52 v102 A @31 AccentPalm
)"},
    {"Guitar", 0, 0, 3, 48, 84, 0, 31,
     R"(0/78/60 v118 A @0 Hybrid
300/78/72 v109 A @3 Open
500/78/69 v100 @5 Open
600/78/67 v108 @6 PalmMute
800/78/60 v107 A @8 Hybrid
1100/78/62 v105 @11 Open
1300/78/60 v92 @13 PalmMute
1400/78/65 v104 A @14 Hybrid
1600/78/60 v123 A @16 Hybrid
1900/78/72 v111 A @19 Open
2100/78/69 v98 @21 Open
2200/78/67 v95 @22 Open
2400/78/60 v113 A @24 Hybrid
2700/78/67 v106 A @27 Open
2800/78/65 v116 A @28 Lead
3000/78/62 v92 @30 Lead
3100/78/60 v111 A @31 AccentPalm
)"},
    {"Lead Arps", 1, 0, 3, 48, 84, 0, 31,
     R"(0/117/72 v100 @0 Ratchet
150/117/72 v114 s1 @0 Ratchet
300/234/67 v94 @3 Lead
600/78/64 v103 A @6 Ratchet
700/78/64 v102 A s1 @6 Ratchet
900/156/69 v112 @9 Lead
1100/78/67 v110 @11 Lead
1200/156/62 v109 A @12 Lead
1400/156/64 v103 @14 Lead
1600/234/72 v94 @16 Lead
1900/234/71 v101 @19 Lead
2200/156/67 v97 A @22 Lead
2500/156/65 v109 @25 Lead
2700/78/64 v109 @27 Lead
2800/156/74 v105 A @28 Lead
3000/156/60 v111 @30 Slide
)"},
    {"Lead Arps", 99, 7, 10, 55, 79, 0, 6,
     R"(0/713/67 v94 @0 Lead
1829/713/67 v98 @4 Lead
2743/357/74 v101 A @6 Lead
)"},
};

TEST (GenerationGolden, StylesGiveTheFrozenRiffs)
{
    for (const auto& c : goldenCases)
    {
        const auto params =
            styleParams (c.style, c.root, c.type, c.low, c.high, c.seed, c.rangeFirst, c.rangeLast);
        // The root and range go to runStyle as well as into the parameters, and both must come
        // from the same row. A mismatch does not stop the loop, so one run reports all rows that
        // changed.
        EXPECT_EQ (describe (runStyle (params, c.root, c.rangeFirst, c.rangeLast)), c.notes)
            << c.style << " seed " << c.seed;
    }
}
} // namespace
