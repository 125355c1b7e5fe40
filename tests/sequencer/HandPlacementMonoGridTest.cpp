/*
 * Places notes by hand on block 2 in mono mode, where riff 3 owns the block, and checks whether
 * the grid turns poly or the block changes hands, which depends on whether riff 3 has a played
 * note inside it.
 */
#include "engine/ZLManager.h"
#include "engine/ZLProcessor.h"
#include "sequencer/ZLSequencer.h"

#include <gtest/gtest.h>

namespace
{
/** Eight blocks in mono mode; block 2 (steps 8 to 11) is played by riff 3 only. */
struct HandPlacementMonoGrid : ::testing::Test
{
    ZLProcessor processor;
    ZLManager& manager = processor.getManager();

    HandPlacementMonoGrid()
    {
        manager.setGategridBlockCount (8);
        manager.setGategridMode (ZLManager::GategridMode::mono);
        for (uint8_t r = 0; r < 6; ++r)
        {
            auto& riff = manager.getRiff (r);
            riff.gategridLocks.fill (0);
            riff.gategridBlocks[2] = r == 3 ? 1 : 0;
        }
        manager.getRiff (3).notes.clear();
    }

    ZLSequencer& riff (int r) { return manager.getRiff (r); }
};
} // namespace

TEST_F (HandPlacementMonoGrid, OpeningABlockAnotherRiffPlaysWithNotesSwitchesToPoly)
{
    // The note spans 1050 to 1150, inside the block's 800 to 1200, so taking the block from riff 3
    // would silence it.
    riff (3).notes.push_back ({1050, 100, 60, 0, 0, 0});

    riff (1).placeStepNote (9, 64);

    EXPECT_EQ (manager.getGategridMode(), ZLManager::GategridMode::poly);
    EXPECT_TRUE (riff (1).isGategridBlockActive (2));
    EXPECT_TRUE (riff (3).isGategridBlockActive (2));
}

TEST_F (HandPlacementMonoGrid, BlockWithoutPlayedNotesMovesToThePlacingRiff)
{
    struct Case
    {
        const char* what;
        ZLNote note;
    };
    const Case cases[] = {
        {"no note", {}},
        {"excluded note", {900, 100, 60, 1, 0, 0}},
        {"note ending at the block start", {700, 100, 60, 0, 0, 0}},
        {"note starting at the block end", {1200, 100, 60, 0, 0, 0}},
    };

    for (const auto& c : cases)
    {
        // The previous case moved the block to riff 1, so mode and ownership are set anew.
        SCOPED_TRACE (c.what);
        manager.setGategridMode (ZLManager::GategridMode::mono);
        riff (1).gategridBlocks[2] = 0;
        riff (3).gategridBlocks[2] = 1;
        riff (3).notes.clear();
        // Length 0 marks the case without a note.
        if (c.note.length > 0)
            riff (3).notes.push_back (c.note);

        riff (1).addNoteAtStep (10, 1, 64, 0, 0, true);

        EXPECT_EQ (manager.getGategridMode(), ZLManager::GategridMode::mono);
        EXPECT_TRUE (riff (1).isGategridBlockActive (2));
        EXPECT_FALSE (riff (3).isGategridBlockActive (2));
    }
}
