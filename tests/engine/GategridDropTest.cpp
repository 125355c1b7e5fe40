/*
 * Drops one gategrid block onto another through ZLManager::dropGategridBlock and checks which
 * flags and notes end up where. A new fixture clears the flags, locks and notes of the riffs, so a
 * test starts from a bare grid and sets up just the blocks it needs. Flags and locks are written
 * straight into the riffs, notes through fillBlock; after the drop, isGategridBlockActive and
 * pitchesIn read the result back.
 */
#include <gtest/gtest.h>

#include "sequencer/ZLRiffSnapshot.h"
#include "support/engine/ProcessorHarness.h"

using kestro::test::ProcessorHarness;

namespace
{
struct GategridDropTest : ::testing::Test
{
    ProcessorHarness harness;
    // Bound to the harness's manager, so harness has to be declared above it: members are
    // initialised in the order of their declaration.
    ZLManager& m = harness.manager();

    GategridDropTest()
    {
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = m.getRiff (r);
            riff.gategridBlocks.fill (0);
            riff.gategridLocks.fill (0);
            riff.locked = false;
            riff.clearNotesAndSilence();
        }
    }

    // A one-step note at each step of a block (4 steps per block at 32 steps and 8 blocks).
    void fillBlock (int riff, int block, uint8_t pitch)
    {
        // A step is 100 units long, so block 5 gets notes at 2000, 2100, 2200 and 2300.
        for (int s = 0; s < 4; ++s)
            m.getRiff (riff).addNote (static_cast<uint16_t> ((block * 4 + s) * 100), 100, pitch, 0, 0);
    }

    // Picks notes by their start alone, in a half-open range: block 5 takes 2000 up to but not
    // including 2400, so a note at 2400 counts for block 6.
    static std::vector<uint8_t> pitchesIn (ZLSequencer& riff, int block)
    {
        std::vector<uint8_t> pitches;
        for (const auto& n : riff.notes)
            if (n.start >= block * 400 && n.start < (block + 1) * 400)
                pitches.push_back (n.pitch);
        return pitches;
    }
};
} // namespace

TEST_F (GategridDropTest, MonoCopyMovesTheActiveBlockToTheTarget)
{
    m.setGategridMode (ZLManager::GategridMode::mono);
    m.getRiff (1).gategridBlocks[5] = 1;
    fillBlock (1, 5, 64);

    ASSERT_TRUE (m.dropGategridBlock (1, 5, 5, 5));

    EXPECT_TRUE (m.getRiff (5).isGategridBlockActive (5));
    EXPECT_FALSE (m.getRiff (1).isGategridBlockActive (5));
    EXPECT_EQ (pitchesIn (m.getRiff (5), 5), std::vector<uint8_t> (4, 64));
    EXPECT_EQ (pitchesIn (m.getRiff (1), 5), std::vector<uint8_t> (4, 64)) << "a copy leaves the source's notes";

    // The active block moves even out of a riff that is locked as a whole, which the Mono rule alone
    // would let keep it.
    m.getRiff (2).gategridBlocks[6] = 1;
    // A lock on the whole source riff does not refuse the drop, unlike a lock on the source block
    // itself, which RefusedDropsChangeNothing expects to fail.
    m.getRiff (2).locked = true;
    ASSERT_TRUE (m.dropGategridBlock (2, 6, 0, 6));
    EXPECT_TRUE (m.getRiff (0).isGategridBlockActive (6));
    EXPECT_FALSE (m.getRiff (2).isGategridBlockActive (6));
}

TEST_F (GategridDropTest, PolyCopyToAnotherColumnKeepsTheSource)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    m.getRiff (0).gategridBlocks[2] = 1;
    fillBlock (0, 2, 60);

    ASSERT_TRUE (m.dropGategridBlock (0, 2, 0, 6));

    EXPECT_TRUE (m.getRiff (0).isGategridBlockActive (2));
    EXPECT_TRUE (m.getRiff (0).isGategridBlockActive (6));
    EXPECT_EQ (pitchesIn (m.getRiff (0), 6), std::vector<uint8_t> (4, 60));
}

TEST_F (GategridDropTest, SwapModeExchangesBothBlocks)
{
    m.setGategridDragCopies (false);
    m.getRiff (2).gategridBlocks[1] = 1;
    fillBlock (2, 1, 50);
    fillBlock (3, 4, 70);

    ASSERT_TRUE (m.dropGategridBlock (2, 1, 3, 4));

    EXPECT_TRUE (m.getRiff (3).isGategridBlockActive (4));
    EXPECT_FALSE (m.getRiff (2).isGategridBlockActive (1));
    EXPECT_EQ (pitchesIn (m.getRiff (3), 4), std::vector<uint8_t> (4, 50));
    EXPECT_EQ (pitchesIn (m.getRiff (2), 1), std::vector<uint8_t> (4, 70));
}

TEST_F (GategridDropTest, RefusedDropsChangeNothing)
{
    m.getRiff (0).gategridBlocks[0] = 1;
    fillBlock (0, 0, 60);
    m.getRiff (4).gategridLocks[3] = 1;
    m.getRiff (1).gategridLocks[2] = 1;
    const auto before = m.getRiff (4).captureSnapshot();

    struct Case
    {
        uint8_t sourceRiff, sourceBlock, targetRiff, targetBlock;
        const char* why;
    };
    // Each row breaks one rule. Riffs run from 0 to 5 and blocks from 0 to 7 here, so 6 and 8 are
    // the first values out of range.
    const Case cases[] = {
        {0, 0, 4, 3, "locked target block"},   {1, 2, 4, 0, "locked source block"},
        {0, 0, 0, 0, "a block onto itself"},   {6, 0, 4, 0, "source riff out of range"},
        {0, 0, 9, 0, "target riff out of range"}, {0, 8, 4, 0, "source block past the count"},
        {0, 0, 4, 8, "target block past the count"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE (m.dropGategridBlock (c.sourceRiff, c.sourceBlock, c.targetRiff, c.targetBlock)) << c.why;

    // Compared once after the loop, so a change made by one of the drops shows here, but not which
    // drop made it.
    EXPECT_TRUE (m.getRiff (4).captureSnapshot() == before);
    EXPECT_TRUE (m.getRiff (0).isGategridBlockActive (0));
}
