/*
 * Generates riffs for five styles from drawn scales, pitch windows and fill amounts, and checks
 * limits that hold for any input instead of exact notes. Each run sets the scale, window and fill
 * first, then builds the style parameters from the riff, and generates with the riff's lock held.
 * The same riff is used for all runs, so content left by one run must not leak into the next.
 */
#include "DiceRiffFixture.h"

#include "engine/ZLScaleDefinition.h"

#include <random>

using namespace kestro::test;

namespace
{
using StyleInvariants = DiceRiff;

std::string describeCase (int style, uint32_t seed, int root, int type, int low, int high)
{
    return getStyleName (style).toStdString() + " seed " + std::to_string (seed) + " root " +
           std::to_string (root) + " type " + std::to_string (type) + " window " + std::to_string (low) +
           ".." + std::to_string (high);
}
} // namespace

// A thousand riffs per style over random seeds, scales, windows and fill amounts: whatever the inputs,
// the riff must stay playable and inside what the user asked for.
TEST_F (StyleInvariants, ThousandRiffsPerStyleKeepTheirInvariants)
{
    // The fixed seed makes the cases repeat. The standard defines the output of mt19937 but not
    // that of uniform_int_distribution, so another standard library may draw other cases.
    std::mt19937 cases (20261216);
    const auto draw = [&cases] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (cases); };

    for (int style = 0; style < 5; ++style)
    {
        size_t emptyRiffs = 0;
        for (int run = 0; run < 1000; ++run)
        {
            const auto seed = (uint32_t) cases();
            const int root = draw (0, 11);
            const int type = draw (1, kNumBuiltInScales);
            const int low = draw (0, 100);
            // A low of 100 plus 48 is cut to 127. As low is at most 100, the window still spans at
            // least 12 semitones.
            const int high = std::min (127, low + draw (12, 48));
            const auto label = describeCase (style, seed, root, type, low, high);

            riff.getScale().setRoot ((uint8_t) root);
            riff.getScale().setType ((uint16_t) type);
            dice.setPitchRange (juce::Range<int> (low, high));
            // Two runs in three have no fill, so both paths are covered.
            dice.setRootGhostFill ((uint8_t) (run % 3 == 0 ? draw (1, 100) : 0));

            auto params = ZLSequencer::makeStyleParams (riff, getStyleName (style));
            // Set after makeStyleParams, so that the seed in the label is the one used.
            params.seed = seed;
            {
                const ZLRiffLock::ScopedLockType sl (riff.getLock());
                riff.generateFromStyle (params);
            }

            ASSERT_LE (riff.notes.size(), 128u) << label;
            emptyRiffs += riff.notes.empty() ? 1 : 0;
            // The table must hold one record per note, with none left from the previous run.
            ASSERT_EQ (ZLGeneratedNoteTables::forRiff (0).size(), riff.notes.size()) << label;
            for (size_t i = 0; i < riff.notes.size(); ++i)
            {
                const auto& n = riff.notes[i];
                ASSERT_LT (n.start, 3200) << label;
                ASSERT_GE (n.length, 1) << label;
                ASSERT_LE (n.start + n.length, 3200) << label;
                if (i > 0)
                {
                    ASSERT_LE (riff.notes[i - 1].start, n.start) << label << " note " << i;
                }
                ASSERT_GE (n.pitch, params.pitchLow) << label;
                ASSERT_LE (n.pitch, params.pitchHigh) << label;
                ASSERT_TRUE (riff.getScale().contains (n.pitch)) << label << " pitch " << (int) n.pitch;
                // Starts 0 to 3199 map to steps 0 to 31: 1250 / 100 = 12.
                const auto volume = riff.steps[(size_t) (n.start / 100)].volume;
                ASSERT_GE (volume, 1) << label;
                ASSERT_LE (volume, 127) << label;
            }
        }
        EXPECT_EQ (emptyRiffs, 0u) << getStyleName (style);
    }
}
