/*
 * Checks how the riff view turns notes, riff settings and the visible pitch range into pixels.
 * Most tests change the model or the view, call record() and look for fills by colour and size, so
 * the colours and minimum sizes are what tell cells, keys, notes and markers apart. The later
 * tests paint the same state twice, once through the cached picture and once straight through
 * paintImpl, and count the pixels that differ. The expected numbers rest on a 98 px keyboard
 * margin, 100 px per step and 370 px of height, which gives 10 px rows for the 37 pitches 48 to
 * 84. A recording is a snapshot, so it has to be taken again after each change.
 */
#include "RiffViewFixture.h"
#include "ui/look/ZLFonts.h"
#include "ui/riffeditor/ZLPitchNames.h"

#include <functional>

using kestro::test::PaintImplProbe;
using kestro::test::PaintRecording;
using kestro::test::RiffViewFixture;

namespace
{
// Start and length are in hundredths of a step, so note (300, 100, 60) fills step 3. The narrowing
// casts do no range check, so arguments must fit the fields.
ZLNote note (int start, int length, int pitch, int locked = 0)
{
    return {(uint16_t) start, (uint16_t) length, (uint8_t) pitch, 0, (uint8_t) locked, 0};
}

bool near (float a, float b, float tolerance = 0.5f)
{
    return std::abs (a - b) <= tolerance;
}

/** The fills of one colour whose bounds are at least this big. */
std::vector<PaintRecording::Op> fillsOf (const PaintRecording& rec, juce::Colour colour, float minWidth = 0.0f,
                                         float minHeight = 0.0f)
{
    std::vector<PaintRecording::Op> result;
    for (const auto& op : rec.fills (colour))
        if (op.bounds.getWidth() >= minWidth && op.bounds.getHeight() >= minHeight)
            result.push_back (op);
    return result;
}

/** The colour of the grid cell under a point: the first cell-sized fill that holds it. */
juce::Colour cellColourAt (const PaintRecording& rec, juce::Point<float> p)
{
    // The order of the operations matters: a cell-sized tint laid over a cell later is passed
    // over, because the earliest match returns. The size test leaves out note bodies, which are
    // 2.6 px smaller each way. When nothing matches, the result is the default transparent colour,
    // which equals none of the expected ones.
    for (const auto& op : rec.ops)
        if (op.kind == PaintRecording::Op::Kind::fill && near (op.bounds.getWidth(), 99.6f, 0.6f) &&
            near (op.bounds.getHeight(), 9.6f, 0.6f) && op.bounds.contains (p))
            return op.colour;
    return {};
}

/** The flat bodies of the notes in one riff colour (the rounded fill inside each note's shaded edge). */
std::vector<PaintRecording::Op> noteBodies (const PaintRecording& rec, juce::Colour colour)
{
    // The height limit is tight. In a 9.6 px row the body is 0.8 * 9.6 - 2.6 = 5.08 px high, so
    // rows any lower than this would drop every note from the result.
    return fillsOf (rec, colour, 1.0f, 5.0f);
}
} // namespace

class RiffViewPaint : public RiffViewFixture
{
protected:
    /** The grid and notes drawn straight into an image, as the reference. */
    juce::Image direct()
    {
        // The software image type keeps both paintings in JUCE's own renderer, so that they can be
        // compared level by level on any platform.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // paintImpl is given an image without a background here, so the fill must come first or
        // the gaps between cells would stay transparent and differ from the cached picture.
        g.fillAll (juce::Colour (ZLRiffView::backgroundColour));
        view->paintImpl (g, {0, 32}, 0, true);
        return image;
    }

    /** The view's own paint, through its cached picture. */
    juce::Image cached()
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view->paint (g);
        return image;
    }

    /** Pixels that differ by more than the given levels in any channel. */
    static int mismatches (const juce::Image& a, const juce::Image& b, int levels)
    {
        // The images must be of equal size, since b is read at a's coordinates. Alpha is not
        // compared. With levels at 0 a single step in one channel already counts; with 2, a
        // difference of 3 is the first to count.
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const auto d = std::max ({std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue())});
                count += d > levels ? 1 : 0;
            }
        return count;
    }

    // Records paintImpl through the probe instead of paint, so that cells, keys and notes appear
    // as separate operations with their own bounds and colours.
    PaintRecording record()
    {
        PaintImplProbe probe (*view);
        return kestro::test::recordPaint (probe);
    }

    // Takes a zero-based riff index and does not check it against the size of the colour table.
    static juce::Colour riffColour (int riff) { return juce::Colour (ZLRiffView::noteColours[(size_t) riff]); }
};

TEST (PitchNames, NamesCountOctavesFromMinusTwo)
{
    // Octaves follow pitch / 12 - 2: 60 gives 3, and 127 gives 10 - 2 = 8 with remainder 7, a G.
    // The last two rows are outside 0 to 127 and take the name of the nearest valid pitch.
    const struct
    {
        int pitch;
        const char* name;
    } table[] = {{60, "C3"}, {0, "C-2"}, {127, "G8"}, {61, "C#3"}, {71, "B3"}, {-4, "C-2"}, {300, "G8"}};
    for (const auto& row : table)
        EXPECT_EQ (ZLPitchNames::noteName (row.pitch), row.name);

    EXPECT_EQ (ZLPitchNames::octaveLabel (60), "C3");
    EXPECT_EQ (ZLPitchNames::octaveLabel (0), "C-2");

    // Indexed by pitch class from C, so the true entries are C#, D#, F#, G# and A#.
    const bool black[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (ZLPitchNames::isBlackKey (60 + pc), black[pc]) << pc;
}

TEST_F (RiffViewPaint, WithoutARangeTheRowsAreTheEnabledRiffsWindowsOr48To84)
{
    // A view of its own is needed because this test is about the state before any call to
    // setVisiblePitchRange.
    ZLRiffView fresh (manager(), &wheel);
    fresh.setBounds (0, 0, width, height);

    // With no riff enabled there is no window to join, which leaves the fallback of 48 to 84.
    for (int r = 0; r < 6; ++r)
        riff (r).setEnabled (false);
    EXPECT_EQ (fresh.getVisiblePitchRange(), juce::Range<int> (48, 84));
    // The end of the range is itself a visible pitch, unlike the usual reading of a juce::Range:
    // 84 - 48 + 1 = 37 rows, with indices 0 to 36. Past that, getRow returns an empty rectangle.
    EXPECT_FALSE (fresh.getRow (36).isEmpty()) << "37 rows";
    EXPECT_TRUE (fresh.getRow (37).isEmpty());

    riff (1).setEnabled (true);
    riff (1).getDice().setPitchRange (40, 60);
    riff (4).setEnabled (true);
    riff (4).getDice().setPitchRange (55, 90);
    // The two windows 40 to 60 and 55 to 90 are joined from the lowest start to the highest end.
    EXPECT_EQ (fresh.getVisiblePitchRange(), juce::Range<int> (40, 90));

    // juce::Range lifts an end that lies below the start up to the start, so {90, 80} arrives as
    // {90, 90}. The second call is cut to the valid pitches 0 to 127.
    fresh.setVisiblePitchRange ({90, 80});
    EXPECT_EQ (fresh.getVisiblePitchRange(), juce::Range<int> (90, 90));
    fresh.setVisiblePitchRange ({-5, 300});
    EXPECT_EQ (fresh.getVisiblePitchRange(), juce::Range<int> (0, 127));
}

TEST_F (RiffViewPaint, AOnePitchRangeIsOneRowOverTheWholeHeight)
{
    // A range of width 0 still divides the height into one row.
    view->setVisiblePitchRange ({90, 90});
    // Points above and below the view count as well: they are held to the nearest row, and here
    // there is just one.
    for (const auto y : {-3, 0, 1, 185, 369, 370, 900})
        EXPECT_EQ (view->yToPitch (y), 90) << y;

    // A row is 0.4 px lower than its share of the height: 370 - 0.4 = 369.6. The note takes 0.8 of
    // that, less 1.3 px of edge on each side, about 293 px.
    EXPECT_TRUE (near (view->getRow (0).getHeight(), 369.6f));
    setNotes (0, {note (300, 100, 90)});
    const auto bodies = noteBodies (record(), riffColour (0));
    ASSERT_EQ (bodies.size(), 1u);
    EXPECT_TRUE (near (bodies[0].bounds.getHeight(), 0.8f * 369.6f - 2.6f, 1.0f));
}

TEST_F (RiffViewPaint, StepsAndPitchesMapToTheColumnsAndRows)
{
    // These two values carry all the x coordinates in this suite. A cell starts 0.2 px into its
    // column and is 99.6 px wide, so step 3 spans 398.2 to 497.8.
    EXPECT_EQ (view->getLeftMargin(), 98);
    EXPECT_FLOAT_EQ (view->getPixelsPerStep(), 100.0f);

    const struct
    {
        int x, step;
        // The inverse of the column layout: (248 - 98) / 100 = 1.5. Points over the keyboard are
        // held at 0 and points past the end just below 32, so that the step stays a valid index
        // from 0 to 31.
        float position;
    } columns[] = {{0, 0, 0.0f}, {60, 0, 0.0f}, {248, 1, 1.5f}, {348, 2, 2.5f}, {3297, 31, 31.99f}, {9000, 31, 31.99f}};
    for (const auto& row : columns)
    {
        EXPECT_EQ (view->xToStep (row.x), row.step) << row.x;
        EXPECT_NEAR (view->xToStepPosition (row.x), row.position, 0.01f) << row.x;
    }

    // 98 + 250 + 0.2 = 348.2. Between earlier columns a whole step moves x by 100 px, but the last
    // column has no successor, so there half a step is half of 99.6 px and step 32 lands on
    // 3297.8.
    EXPECT_NEAR (view->xForStep (2.5f, 0), 348.2f, 0.01f);
    EXPECT_NEAR (view->xForStep (32.0f, 0), 3297.8f, 0.01f) << "the end is the last column's right edge";
    EXPECT_NEAR (view->xForStep (31.5f, 0), 3198.2f + 49.8f, 0.01f) << "the last column moves by its own width";

    const struct
    {
        // The highest pitch is at the top: y = 185 is in the 19th row of 10 px, so 84 - 18 = 66.
        // From 370 on, y is held to the lowest row.
        int y, pitch;
    } rows[] = {{0, 84}, {5, 84}, {11, 83}, {185, 66}, {365, 48}, {370, 48}, {999, 48}};
    for (const auto& row : rows)
        EXPECT_EQ (view->yToPitch (row.y), row.pitch) << row.y;
}

TEST_F (RiffViewPaint, TheKeyboardHasWhiteAndBlackKeysAndLabelsTheCs)
{
    const auto rec = record();
    const auto keyWidth = view->getKeyboardWidth();

    // The width limit keeps only fills that span the keyboard. Three octaves have 3 * 7 white and
    // 3 * 5 black keys, and the closing C at 84 makes the 22nd white one.
    const auto white = fillsOf (rec, juce::Colour (0xFFEEEEEE), keyWidth - 1.0f, 5.0f);
    const auto black = fillsOf (rec, juce::Colour (0xFF232832), keyWidth - 1.0f, 5.0f);
    EXPECT_EQ (white.size(), 22u) << "the white keys of 48..84";
    EXPECT_EQ (black.size(), 15u);
    for (const auto& key : black)
    {
        const auto pitch = view->yToPitch ((int) key.bounds.getCentreY());
        EXPECT_TRUE (ZLPitchNames::isBlackKey (pitch)) << pitch;
    }

    // A set, because each label has several glyphs that fall in the same row. A glyph's y is taken
    // one pixel higher before the lookup so that it lies inside the row of its key.
    std::set<int> labelled;
    for (const auto& glyph : rec.glyphs (juce::Colour (0xFF1A1A1A)))
    {
        EXPECT_LT (glyph.bounds.getX(), keyWidth);
        EXPECT_NEAR (glyph.fontHeight, ZLFonts::getScaledHeight (0.68f * 9.6f), 0.01f);
        labelled.insert (view->yToPitch ((int) glyph.bounds.getY() - 1));
    }
    EXPECT_EQ (labelled, (std::set<int>{48, 60, 72, 84}));
}

TEST_F (RiffViewPaint, CellsAlternateByBeatGroupAndRowKindAndFadeOutsideThePlayingRange)
{
    // The end of a step range is the last step that plays, so step 15 is inside and step 16 is the
    // first to fade.
    riff (0).setStepRange ({0, 15});
    auto rec = record();

    // Steps 0 to 3 are dark, 4 to 7 light, and 8 starts over. A light cell in a black-key row has
    // the same colour as a dark one in a white-key row, so the expected value depends on both.
    // Step 16 keeps its colour and takes alpha 0x80.
    const struct
    {
        int step, pitch;
        juce::uint32 colour;
    } table[] = {{0, 60, 0xFF383B4F}, {4, 60, 0xFF4C4E69}, {0, 61, 0xFF2E3142},
                 {5, 61, 0xFF383B4F}, {8, 60, 0xFF383B4F}, {16, 60, 0x80383B4F}};
    for (const auto& row : table)
        EXPECT_EQ (cellColourAt (rec, {xAt (row.step * 100 + 50), yOf (row.pitch)}), juce::Colour (row.colour))
            << row.step << " " << row.pitch;

    // Triplet lengths group the beats in threes.
    riff (0).setNoteLength (static_cast<ZLNoteLength> (4));
    rec = record();
    // Steps 3 and 6 are the ones that tell the groupings apart: in fours, step 3 would be dark and
    // step 6 light, and in threes it is the reverse.
    EXPECT_EQ (cellColourAt (rec, {xAt (350), yOf (60)}), juce::Colour (0xFF4C4E69));
    EXPECT_EQ (cellColourAt (rec, {xAt (650), yOf (60)}), juce::Colour (0xFF383B4F));
}

TEST_F (RiffViewPaint, ShowScaleTintsTheRowsOfTheShownRiffsScale)
{
    riff (0).setShowScale (true);
    // The low alpha makes this colour distinct from the other fills of the riff, so the search
    // finds the tints alone.
    const auto tints = fillsOf (record(), juce::Colour (ZLRiffView::riffColours[0]).withAlpha ((juce::uint8) 0x26));

    std::set<int> tinted;
    for (const auto& cell : tints)
        tinted.insert (view->yToPitch ((int) cell.bounds.getCentreY()));
    const auto& scale = riff (0).getScale();
    for (int pitch = 48; pitch <= 84; ++pitch)
        EXPECT_EQ (tinted.count (pitch) == 1, scale.contains (pitch)) << pitch;
    // One tint for each of the 32 steps in a tinted row, with no cell tinted twice and none left
    // out.
    EXPECT_EQ (tints.size(), tinted.size() * 32);
}

TEST_F (RiffViewPaint, OnlyAudibleRiffsAreDrawn)
{
    // Each riff gets its own step and pitch, so no note covers another and a missing body can only
    // come from mute or solo.
    for (int r = 0; r < 3; ++r)
        setNotes (r, {note (100 * (r + 1), 100, 60 + r)});

    // Records again on every call, so each count sees the mute and solo state at that moment.
    auto count = [this] (int r) { return noteBodies (record(), riffColour (r)).size(); };
    EXPECT_EQ (count (0) + count (1) + count (2), 3u);

    riff (1).setRiffMute (true);
    EXPECT_EQ (count (1), 0u) << "muted";
    EXPECT_EQ (count (0), 1u);

    // Riff 1 is unmuted first. Otherwise its silence below could come from the mute and would
    // prove nothing about solo.
    riff (1).setRiffMute (false);
    riff (2).setRiffSolo (true);
    EXPECT_EQ (count (0), 0u) << "while a riff is soloed, the others are silent";
    EXPECT_EQ (count (1), 0u);
    EXPECT_EQ (count (2), 1u);
}

TEST_F (RiffViewPaint, ANoteIsDrawnOnlyOverActiveBlocks)
{
    manager().setGategridBlockCount (16);
    auto& r = riff (0);
    for (uint8_t b = 0; b < 16; ++b)
        r.setGategridBlockActive (b, true, true, false, true);
    // With 16 blocks over 32 steps a block is two steps wide, so block 1 is steps 2 and 3. The
    // first note covers steps 1 to 6 and is left with step 1 and steps 4 to 6; the second lies
    // wholly on steps 2 and 3.
    r.setGategridBlockActive (1, false, true, false, true);

    setNotes (0, {note (100, 600, 60), note (200, 200, 64)});
    const auto bodies = noteBodies (record(), riffColour (0));
    ASSERT_EQ (bodies.size(), 2u) << "two bars for the first note, none for the one inside block 1";
    // The 1.3 px is the shaded edge around a body. The outer shape of the first bar runs from
    // 198.2 to 297.8, which is exactly the cell of step 1.
    EXPECT_NEAR (bodies[0].bounds.getX(), 198.2f + 1.3f, 0.1f);
    EXPECT_NEAR (bodies[0].bounds.getRight(), 297.8f - 1.3f, 0.1f);
    EXPECT_NEAR (bodies[1].bounds.getX(), 498.2f + 1.3f, 0.1f);
    EXPECT_NEAR (bodies[1].bounds.getRight(), 797.8f - 1.3f, 0.1f) << "the last covered column's right edge";
}

TEST_F (RiffViewPaint, NotesPastThePlayingRangeAreDimmedAndShortNotesKeepAVisibleWidth)
{
    riff (0).setStepRange ({0, 15});
    // The three notes lie on step 15, on step 16 and within step 20, so just the first is inside
    // the range. Different pitches keep them in separate rows.
    setNotes (0, {note (1500, 100, 60), note (1600, 100, 62), note (2005, 5, 64)});
    const auto rec = record();

    EXPECT_EQ (noteBodies (rec, riffColour (0)).size(), 1u) << "the last step of the range is inside it";
    const auto dimmed = noteBodies (rec, riffColour (0).withAlpha ((juce::uint8) 204));
    ASSERT_EQ (dimmed.size(), 2u);

    // The 5-hundredths note is drawn a quarter column wide.
    EXPECT_NEAR (dimmed[1].bounds.getWidth(), 0.25f * 99.6f - 2.6f, 0.1f);
}

TEST_F (RiffViewPaint, TheSelectedNoteIsOutlinedAndLockedNotesGetBarsAtTheColumnEnds)
{
    setNotes (0, {note (300, 200, 60, 1), note (800, 100, 62)});
    view->selectNote (0, 1);
    const auto rec = record();

    // The keyboard's white keys use the same grey at full alpha, so the 0.95 is what singles out
    // the outline.
    const auto outline = rec.fills (juce::Colour (0xFFEEEEEE).withAlpha (0.95f));
    ASSERT_FALSE (outline.empty());
    EXPECT_TRUE (PaintRecording::unionOf (outline).intersects (juce::Rectangle<float> (xAt (800), yOf (62) - 4.0f, 99.0f, 8.0f)));

    // The bars belong to the columns and not to the note's row: one lies at the top of the view
    // and one at the bottom, each a hundredth of the height (3.7 px). The locked note covers steps
    // 3 and 4, hence 398.2 to 597.8.
    const auto bars = rec.fills (juce::Colour (ZLRiffView::lockMarkerColour));
    ASSERT_EQ (bars.size(), 2u);
    for (const auto& bar : bars)
    {
        EXPECT_NEAR (bar.bounds.getX(), 398.2f, 0.01f);
        EXPECT_NEAR (bar.bounds.getRight(), 597.8f, 0.01f) << "both of the note's columns";
        EXPECT_NEAR (bar.bounds.getHeight(), 3.7f, 0.01f);
    }
    EXPECT_NEAR (bars[0].bounds.getY(), 0.2f, 0.01f);
    EXPECT_NEAR (bars[1].bounds.getBottom(), 369.8f, 0.01f);
}

TEST_F (RiffViewPaint, DuringAMoveTheNotesItWouldRemoveFadeOrDisappear)
{
    // The drag carries the note from step 0 onto the two notes at step 10. One of them shares its
    // pitch, the other does not, and the view treats them differently while the button is down.
    setNotes (0, {note (0, 100, 60), note (1000, 200, 60), note (1000, 200, 64)});
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> down (xAt (50), yOf (60));
    view->mouseDown (event (*view, down, down, mods, false));
    view->mouseDrag (event (*view, {xAt (1100), yOf (60)}, down, mods, true));

    const auto rec = record();
    EXPECT_EQ (noteBodies (rec, riffColour (0)).size(), 1u) << "the dragged note; the same-pitch one is hidden";
    EXPECT_EQ (noteBodies (rec, riffColour (0).withAlpha ((juce::uint8) 102)).size(), 1u) << "the other pitch fades";

    // Until here the model still holds the other notes and only the picture has changed. Releasing
    // the button commits the move and removes both.
    view->mouseUp (event (*view, {xAt (1100), yOf (60)}, down, juce::ModifierKeys(), true));
    EXPECT_EQ (notesOf (0).size(), 1u);
}

TEST_F (RiffViewPaint, EveryNoteOfARowGetsAnEdgeLightAtTheTopAndDarkAtTheBottom)
{
    // Tall rows, so that the edge's sides run far from the corners; two notes share a row.
    view->setVisiblePitchRange ({58, 62});
    setNotes (0, {note (300, 100, 60), note (600, 200, 60), note (300, 100, 61)});
    const auto rec = record();

    // The sum of the three channels, from 0 to 765. It reads the recorded image, since a
    // gradient's shade at one point cannot be seen from the bounds of a fill.
    const auto brightness = [&rec] (int x, float y)
    {
        const auto c = rec.image.getPixelAt (x, (int) y);
        return c.getRed() + c.getGreen() + c.getBlue();
    };

    const struct
    {
        // Rows are counted from the lowest pitch: with 58 at index 0, pitch 60 is row 2 and 61 is
        // row 3.
        int start, rowIndex;
    } table[] = {{300, 2}, {600, 2}, {300, 3}};
    for (const auto& n : table)
    {
        const auto row = view->getRow (n.rowIndex);
        // The leftmost pixel column of the note, which belongs to the edge because the body begins
        // 1.3 px further in. The samples lie 0.3 of the row from its centre, within the 0.4 that
        // the note reaches.
        const auto edgeX = (int) std::floor (xAt (n.start) + 0.2f);
        const auto top = brightness (edgeX, row.getCentreY() - 0.3f * row.getHeight());
        const auto bottom = brightness (edgeX, row.getCentreY() + 0.3f * row.getHeight());
        const auto outside = brightness (edgeX - 2, row.getCentreY());
        EXPECT_GT (top, bottom + 60) << n.start << " " << n.rowIndex;
        EXPECT_GT (bottom, outside) << n.start << " " << n.rowIndex << ": the edge is drawn at all";
    }
}

TEST_F (RiffViewPaint, TheCachedPictureMatchesADirectPaintAfterAFullAndAPartialRender)
{
    for (int r = 0; r < 3; ++r)
        setNotes (r, {note (100, 100, 60 + r), note (150, 300, 64), note (800, 50, 70 - r), note (1200, 25, 55)});

    // Exact equality holds here, as nothing has been drawn before and no shape is cut at the
    // border of a partial area.
    EXPECT_EQ (mismatches (cached(), direct(), 0), 0) << "rendered in full";

    // The edit re-renders only the note's columns; the picture must still be the whole truth, but for the
    // renderer's rounding of a level where a shape is cut at the edge of the area.
    auto& r = riff (1);
    auto moved = notesOf (1)[0];
    moved.pitch = 75;
    // setNote announces the change, which is what lets the next paint update the picture without a
    // call to refresh().
    r.setNote (0, moved);
    EXPECT_EQ (mismatches (cached(), direct(), 2), 0) << "after a note moved";
}

TEST_F (RiffViewPaint, ARefreshRedrawsTheLayersWhoseSourcesChangedAndKeepsTheOthers)
{
    for (int r = 0; r < 4; ++r)
        setNotes (r, {note (100, 100, 60 + r), note (150, 300, 64 - r), note (800, 50, 70 - r), note (1200, 25, 55)});
    riff (0).setShowScale (true);
    // This paint also fills the cache. Without it the first case would be rendered from scratch
    // and would say nothing about refresh().
    ASSERT_EQ (mismatches (cached(), direct(), 0), 0);

    // Changes the view hears nothing about; the overlay refreshes it afterwards.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } table[] = {
        {"a note of the shown riff written in place",
         [this]
         {
             auto& r = riff (0);
             // The notes are written behind the riff's back, so its lock must be held for the
             // write; it is released before the view reads them.
             const ZLRiffLock::ScopedLockType sl (r.getLock());
             r.notes[1].pitch = 50;
         }},
        {"a note of another riff written in place",
         [this]
         {
             auto& r = riff (3);
             const ZLRiffLock::ScopedLockType sl (r.getLock());
             r.notes[2].start = 2000;
         }},
        {"the shown riff's scale root", [this] { riff (0).setScaleRoot (3); }},
        {"nothing", [] {}},
    };
    for (const auto& row : table)
    {
        row.change();
        view->refresh();
        EXPECT_EQ (mismatches (cached(), direct(), 0), 0) << row.what;
    }

    // An edit of a riff that is not shown, announced, then a range of rows of the same height.
    auto moved = notesOf (2)[0];
    moved.pitch = 80;
    riff (2).setNote (0, moved);
    EXPECT_EQ (mismatches (cached(), direct(), 2), 0) << "after an edit of another riff";
    view->refresh();
    // The two levels of tolerance apply only to the partly rendered picture. A refresh has to
    // bring it back to an exact match.
    EXPECT_EQ (mismatches (cached(), direct(), 0), 0) << "after the edit and a refresh";
    // From 50 to 86 is 37 rows again, so the row height stays at 10 px and only the pitches behind
    // the rows shift by two.
    view->setVisiblePitchRange ({50, 86});
    EXPECT_EQ (mismatches (cached(), direct(), 0), 0) << "after a change of range";
}

TEST_F (RiffViewPaint, TheCachedPictureMatchesADirectPaintWhereRowsStartBetweenPixels)
{
    // Sixteen rows in 370 px are 23.125 px each, so most rows start at a fraction of a pixel.
    view->setVisiblePitchRange ({55, 70});
    riff (0).setShowScale (true);
    riff (0).setStepRange ({2, 20});
    setNotes (0, {note (100, 100, 60, 1), note (150, 300, 64), note (800, 50, 70)});
    setNotes (4, {note (300, 200, 58), note (1205, 25, 66)});

    // Rows and their insides and edges fall on other pixel lines at two device pixels per point, and at a
    // size whose rows are not a whole number of pixels high.
    const struct
    {
        int w, h;
        float scale;
    } table[] = {{width, height, 2.0f}, {1024, 768, 1.0f}, {1000, 700, 1.5f}};
    for (const auto& row : table)
    {
        // The view stays the same object across the cases, so its picture must follow each new
        // size and scale and not reuse the one before.
        view->setBounds (0, 0, row.w, row.h);
        const auto render = [&row] (auto&& draw)
        {
            // The image is in device pixels while the view paints in points; the transform joins
            // the two. At 1000 x 700 and 1.5 a row is 700 / 16 * 1.5 = 65.625 device pixels high.
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) row.w * row.scale),
                               juce::roundToInt ((float) row.h * row.scale), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (row.scale));
            draw (g);
            return image;
        };
        const auto cachedImage = render ([this] (juce::Graphics& g) { view->paint (g); });
        const auto directImage = render (
            [this] (juce::Graphics& g)
            {
                g.fillAll (juce::Colour (ZLRiffView::backgroundColour));
                view->paintImpl (g, {0, 32}, 0, true);
            });
        EXPECT_EQ (mismatches (cachedImage, directImage, 0), 0) << row.w << " x " << row.h << " at " << row.scale;
    }
}

TEST_F (RiffViewPaint, TheCachedPictureMatchesADirectPaintWithEveryRiffsNotesOnEveryRow)
{
    // Rows shared by many notes of each riff, short notes widened into their neighbours, notes dimmed past
    // the playing range and a selected one: the cached picture draws their edges its own way.
    view->setBounds (0, 0, 1024, 768);
    view->setVisiblePitchRange ({48, 84});
    riff (0).setStepRange ({3, 27});
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& seq = riff (r);
        // Cleared first, so that the riff holds just the notes added below.
        seq.clearNotesAndSilence();
        for (int i = 0; i < 128; ++i)
            seq.addNote ((uint16_t) (i * 25), (uint16_t) (5 + (i % 5) * 25), (uint8_t) (48 + (i * 7 + r) % 37), 0,
                         (uint8_t) (i % 9 == 0 ? 1 : 0));
    }
    // Note 17 starts at 425, inside the playing range of steps 3 to 27, and is not locked, as 17 %
    // 9 is 8.
    view->selectNote (0, 17);

    for (const auto scale : {1.0f, 2.0f})
    {
        const auto render = [scale] (auto&& draw)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (1024.0f * scale), juce::roundToInt (768.0f * scale),
                               true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            draw (g);
            return image;
        };
        const auto cachedImage = render ([this] (juce::Graphics& g) { view->paint (g); });
        const auto directImage = render (
            [this] (juce::Graphics& g)
            {
                g.fillAll (juce::Colour (ZLRiffView::backgroundColour));
                view->paintImpl (g, {0, 32}, 0, true);
            });
        EXPECT_EQ (mismatches (cachedImage, directImage, 0), 0) << "at " << scale;
    }
}
