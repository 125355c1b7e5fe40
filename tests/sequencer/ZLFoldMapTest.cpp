/*
 * Checks how pitch rows relate to note numbers, with and without folding to a scale. The fixture's
 * riff sets the scale and the fold switch, and the tests read the resulting map through the dice.
 * The dice's pitch range counts note numbers while unfolded and rows while folded, so a switch has
 * to convert it.
 */
#include "RiffFixture.h"

#include "sequencer/ZLFoldMap.h"

using kestro::test::RiffFixture;

TEST_F (RiffFixture, UnfoldedRowsAreNoteNumbers)
{
    const auto& map = riff.getDice().getFoldMap();
    EXPECT_FALSE (map.isFolded());
    EXPECT_EQ (map.getRowCount(), 128u);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ (map.rowRangeOf (n), std::make_pair (n, n + 1));
    EXPECT_EQ (map.mapWindowToRows ({0, 24}, 60), juce::Range<int> (60, 84));
    // Row 120 plus 24 would end at 144, past the 128 rows, so the window slides down with its
    // length kept.
    EXPECT_EQ (map.mapWindowToRows ({0, 24}, 120), juce::Range<int> (104, 128));
}

TEST_F (RiffFixture, FoldedOverCMajorKeepsTheScaleNotes)
{
    riff.setScaleType (3);
    riff.setFold (true);
    const auto& map = riff.getDice().getFoldMap();
    ASSERT_TRUE (map.isFolded());
    // Ten full octaves of 7 notes give 70 rows, and notes 120, 122, 124, 125 and 127 add 5. Five
    // octaves lie below note 60, hence row 35.
    EXPECT_EQ (map.getRowCount(), 75u);
    EXPECT_EQ (map.getRow (35), 60);
    EXPECT_EQ (map.rowRangeOf (60), std::make_pair (35, 36));
    // 61 is not in C major, so it gets an empty range at row 36, where 62 sits.
    EXPECT_EQ (map.rowRangeOf (61), std::make_pair (36, 36));
    EXPECT_EQ (map.rowRangeOf (127), std::make_pair (74, 75));
    for (uint32_t r = 1; r < map.getRowCount(); ++r)
        EXPECT_LT (map.getRow ((int) r - 1), map.getRow ((int) r));

    // A window longer than the map starts at row 0.
    EXPECT_EQ (map.mapWindowToRows ({0, 200}, 60), juce::Range<int> (0, 200));
    // A window near the top is moved down to end at the last row.
    EXPECT_EQ (map.mapWindowToRows ({0, 10}, 127), juce::Range<int> (65, 75));
}

TEST_F (RiffFixture, ChromaticFoldKeepsAllRows)
{
    riff.setScaleType (1);
    riff.setFold (true);
    EXPECT_EQ (riff.getDice().getFoldMap().getRowCount(), 128u);
}

TEST_F (RiffFixture, FoldingKeepsTheWindowOnItsAnchorNote)
{
    riff.setScaleType (3);
    auto& dice = riff.getDice();
    dice.setPitchRange (60, 72);
    log.events.clear();
    riff.setFold (true);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (35, 47)); // note 60 is row 35, size 12
    EXPECT_EQ (log.events, (std::vector<std::string>{"fold true"}));

    riff.setFold (true);
    EXPECT_EQ (log.events.size(), 1u);

    riff.setFold (false);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (60, 72));
}

TEST_F (RiffFixture, FoldingAWindowAtTheTopKeepsItsSize)
{
    riff.setScaleType (3);
    auto& dice = riff.getDice();
    dice.setPitchRange (100, 127);
    riff.setFold (true);
    // Note 100 is row 58, and 58 + 27 would be 85, so the window moves down to fit.
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (48, 75)); // ends at the 75th row
}

TEST_F (RiffFixture, ScaleTypeChangeReanchorsTheFoldedWindow)
{
    riff.setScaleType (3);
    riff.setFold (true);
    auto& dice = riff.getDice();
    dice.setPitchRange (35, 40); // C4 upward in C major rows
    // With 5 notes an octave, note 60 drops from row 35 to row 25. The window has to follow the
    // note, not the row number.
    riff.setScaleType (14);      // pentatonic major: 5 notes an octave
    const auto& map = dice.getFoldMap();
    EXPECT_EQ (map.getRow (dice.getPitchRange().getStart()), 60);
    EXPECT_EQ (dice.getPitchRange().getLength(), 5);
}
