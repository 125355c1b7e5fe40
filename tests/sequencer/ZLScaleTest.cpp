#include "RiffFixture.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLScale.h"

using kestro::test::RiffFixture;

namespace
{
struct ScaleLog : ZLScale::Listener
{
    std::vector<std::pair<int, int>> roots, types;
    void scaleRootChanged (uint8_t r, uint8_t v) override { roots.push_back ({r, v}); }
    void scaleTypeChanged (uint8_t r, uint8_t v) override { types.push_back ({r, v}); }
};

// Registers a custom scale for one test and removes it again.
struct ScopedUserScale
{
    ScopedUserScale (uint16_t id, std::set<uint8_t> degrees)
    {
        ZLManager::getUserScales().push_back ({"test", std::move (degrees), id});
    }
    ~ScopedUserScale() { ZLManager::getUserScales().clear(); }
};
} // namespace

TEST (ZLScale, TypesAreTableIds)
{
    ZLScale s (2);
    ScaleLog log;
    s.addListener (&log);
    EXPECT_EQ (s.getTypeId(), 4); // "Minor": {0, 2, 3, 5, 7, 8, 10}
    EXPECT_TRUE (s.contains (63));
    EXPECT_FALSE (s.contains (64));

    EXPECT_TRUE (s.setType (1)); // "Chromatic", the first entry
    for (int n = 0; n < 12; ++n)
        EXPECT_TRUE (s.contains (n));
    EXPECT_TRUE (s.setType (67)); // the last built-in entry resolves too
    EXPECT_EQ (s.getTypeId(), 67);

    // Re-setting the same type still notifies: riffs use it to re-resolve.
    EXPECT_TRUE (s.setType (67));
    EXPECT_EQ (log.types, (std::vector<std::pair<int, int>>{{2, 1}, {2, 67}, {2, 67}}));
}

TEST (ZLScale, UnknownTypesChangeNothing)
{
    for (uint16_t type : {uint16_t{0}, uint16_t{68}, uint16_t{200}, uint16_t{65535}})
    {
        ZLScale s (0);
        ScaleLog log;
        s.addListener (&log);
        EXPECT_FALSE (s.setType (type)) << type;
        EXPECT_EQ (s.getTypeId(), 4);
        EXPECT_TRUE (log.types.empty());
    }
}

TEST (ZLScale, CustomTypesResolveFromTheUserList)
{
    const ScopedUserScale custom (300, {0, 4, 7});
    ZLScale s (0);
    EXPECT_TRUE (s.setType (300));
    EXPECT_EQ (s.getTypeId(), 300);
    EXPECT_EQ (s.getType(), 44); // low 8 bits
    EXPECT_TRUE (s.contains (64));
    EXPECT_FALSE (s.contains (62));
}

TEST (ZLScale, RootChangesNotifyOnlyWhenDifferent)
{
    ZLScale s (1);
    ScaleLog log;
    s.addListener (&log);
    s.setRoot (0);
    s.setRoot (2);
    s.setRoot (2);
    EXPECT_EQ (log.roots, (std::vector<std::pair<int, int>>{{1, 2}}));
    s.setType (3);
    EXPECT_TRUE (s.contains (62 + 4)); // D major holds F#
    EXPECT_FALSE (s.contains (65));
}

TEST (ZLScale, SnappingFindsTheNearestPitchWithinLimits)
{
    ZLScale major (0);
    major.setType (3);
    const juce::Range<int> high (100, 127), top (127, 127);
    struct Case
    {
        int note;
        const juce::Range<int>* limits;
        bool upFirst;
        int expected;
    };
    const Case cases[] = {
        {61, nullptr, true, 62},   {61, nullptr, false, 60}, {60, nullptr, true, 60},
        {130, nullptr, true, 127}, {-5, nullptr, true, 0},   {60, &high, true, 100},
    };
    for (const auto& c : cases)
    {
        int n = c.note;
        ZLScale::snapNoteToScale (major, n, c.limits, c.upFirst);
        EXPECT_EQ (n, c.expected) << c.note;
    }

    // G# major's 127 is not in the scale but 126 is; limits 127..127 leave no room.
    ZLScale s (0);
    s.setType (3);
    s.setRoot (8); // G# major: 126 (F#) is not in it, 127 (G) is in it
    int n = 127;
    ZLScale::snapNoteToScale (s, n, &high, true);
    EXPECT_TRUE (s.contains (n));

    ZLScale d (0);
    d.setType (3);
    d.setRoot (1); // C# major: 126 (F#) in, 127 (G) out
    n = 127;
    ZLScale::snapNoteToScale (d, n, &high, true);
    EXPECT_EQ (n, 126);
    n = 127;
    ZLScale::snapNoteToScale (d, n, &top, true);
    EXPECT_EQ (n, 127);
}

TEST_F (RiffFixture, FitToScaleSearchesUpwardFirst)
{
    const ScopedUserScale triad (68, {0, 4, 7});
    riff.setScaleType (68);
    setNotes ({{0, 100, 61}, {100, 100, 62}, {200, 100, 66}, {300, 100, 64}, {400, 100, 130}});
    log.events.clear();
    riff.fitToScale();
    std::vector<int> pitches;
    for (const auto& n : riff.notes)
        pitches.push_back (n.pitch);
    EXPECT_EQ (pitches, (std::vector<int>{60, 64, 67, 64, 127}));
    EXPECT_EQ (log.events, (std::vector<std::string>{"notes"}));
}

TEST_F (RiffFixture, ScaleTypeIdsSelectTableEntries)
{
    riff.setScaleType (3); // "Major"
    setNotes ({{0, 100, 61}});
    riff.fitToScale();
    EXPECT_EQ (riff.notes[0].pitch, 62);

    riff.setScaleType (0); // no scale has id 0: nothing changes
    EXPECT_EQ (riff.getScale().getTypeId(), 3);
    riff.setScaleType (99);
    EXPECT_EQ (riff.getScale().getTypeId(), 3);
}

TEST_F (RiffFixture, RootChangeMovesNotesInsideTheRangeAndSnapsDownFirst)
{
    riff.setScaleType (1); // chromatic: no snapping
    setNotes ({{0, 100, 60}, {3100, 100, 60}, {500, 100, 5}});
    riff.setScaleRoot (2);
    EXPECT_EQ (riff.notes[0].pitch, 62);
    EXPECT_EQ (riff.notes[1].pitch, 60); // on the range's last step: left alone
    EXPECT_EQ (riff.notes[2].pitch, 7);

    riff.setScaleType (3); // D major
    setNotes ({{0, 100, 61}});
    riff.setScaleRoot (3); // +1 gives 62, which D# major holds
    EXPECT_EQ (riff.notes[0].pitch, 62);

    // Wrapping below zero: 5 with the root going from 11 to 0 becomes 250, clamped to 127.
    riff.setScaleType (1);
    riff.setScaleRoot (11);
    setNotes ({{0, 100, 5}});
    riff.setScaleRoot (0);
    EXPECT_EQ (riff.notes[0].pitch, 127);
}

TEST_F (RiffFixture, FocusKeepsTheWindowOfAnEmptyRiff)
{
    const auto before = riff.getDice().getPitchRange();
    riff.setScaleType (5);
    riff.focusPitchRange (false);
    riff.focusPitchRange (true);
    EXPECT_EQ (riff.getDice().getPitchRange(), before);
}

TEST_F (RiffFixture, FocusMovesTheWindowOverTheNotes)
{
    auto& dice = riff.getDice();
    ASSERT_EQ (dice.getPitchRange(), juce::Range<int> (48, 84));

    setNotes ({{0, 100, 90}, {100, 100, 95}});
    riff.focusPitchRange (false); // above the window: moved up, size kept
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (59, 95));

    setNotes ({{0, 100, 20}});
    riff.focusPitchRange (false); // below: starts at the lowest note
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (20, 56));

    setNotes ({{0, 100, 30}, {0, 100, 40}});
    riff.focusPitchRange (true);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (30, 40));

    setNotes ({{0, 100, 10}, {0, 100, 100, 1}}); // excluded notes do not count
    EXPECT_EQ (riff.getNotePitchRange(), std::make_pair (10, 10));
}
