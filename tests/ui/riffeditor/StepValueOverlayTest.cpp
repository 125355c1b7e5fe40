/*
 * Checks what is painted over a single step column: a lollipop with its number at the step's
 * value, and bars for its locks. Each test puts notes and step records into riff 0, picks a mode
 * and records the overlay of one step in that overlay's own coordinates, with x running from 0 to
 * 100. The mode selects whether the volume or the stutter of the step is shown. The note written
 * in SetUp matters to nearly every case, because a step without an audible note paints nothing at
 * all.
 */
#include "RiffViewFixture.h"

#include "ui/riffeditor/ZLSequencerSlider.h"

#include <algorithm>

using kestro::test::recordPaint;
using kestro::test::RiffViewFixture;

namespace
{
// Fields not set here keep the defaults of ZLNote.
ZLNote note (int start, int length, int pitch)
{
    ZLNote n;
    n.start = (uint16_t) start;
    n.length = (uint16_t) length;
    n.pitch = (uint8_t) pitch;
    return n;
}

const juce::Colour lollipop (ZLSequencerSlider::lollipopColour);
const juce::Colour lollipopOutside (ZLSequencerSlider::lollipopOutsideColour);
} // namespace

/** The step overlays of the fixture's view: 100 px wide columns, 370 px high, showing riff 1. */
class StepValueOverlay : public RiffViewFixture
{
protected:
    void SetUp() override
    {
        // The base class must run first, since it provides the riffs that setNotes writes to. One
        // test also calls this again between its cases to start from a fresh state.
        RiffViewFixture::SetUp();
        setNotes (0, {note (200, 250, 60)}); // covers steps 2, 3 and 4
    }

    // Writes all four values of a step at once, so a lock that is not passed is cleared.
    void setStep (int s, uint8_t volume, uint8_t stutter, bool volumeLock = false, bool stutterLock = false)
    {
        riff (0).writeStepRecord ((uint8_t) s, ZLStep{volume, stutter, volumeLock, stutterLock}, false);
    }

    kestro::test::PaintRecording paintStep (int s) { return recordPaint (view->getStepOverlay (s)); }
};

TEST_F (StepValueOverlay, LollipopsStandAtTheValueOfTheLane)
{
    struct Case
    {
        const char* name;
        ZLMode mode;
        uint8_t volume, stutter;
        // The top edge of the dot. Volume maps 0 to 127 and stutter 1 to 8 onto the height from
        // the bottom up: volume 80 gives (1 - 80 / 127) * 370 = 136.9, and stutter 4 gives (1 - 3
        // / 7) * 370 = 211.4.
        float dotY;
        const char* number;
        // Whether the number has to stand beside the dot, because there is no room above it.
        bool atTop;
    };
    const float h = (float) height;
    const std::vector<Case> cases{
        {"volume 127 at the top", ZLMode::volume, 127, 1, 0.0f, "127", true},
        {"volume 0 at the bottom", ZLMode::volume, 0, 1, h, "0", false},
        {"volume 80", ZLMode::volume, 80, 1, (1.0f - 80.0f / 127.0f) * h, "80", false},
        {"stutter 1 at the bottom", ZLMode::density, 90, 1, h, "1", false},
        {"stutter 8 at the top", ZLMode::density, 90, 8, 0.0f, "8", true},
        {"stutter 4", ZLMode::density, 90, 4, (1.0f - 3.0f / 7.0f) * h, "4", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        riff (0).setMode (c.mode);
        setStep (3, c.volume, c.stutter);
        const auto rec = paintStep (3);

        // The dot is the d x d fill; the stick is the other one.
        const float d = h / 100.0f;
        auto dots = rec.fills (lollipop);
        ASSERT_EQ (dots.size(), 2u);
        // Stick and dot share a colour, so they are told apart by height: whatever is more than
        // half a pixel off d is the stick. A stick about as high as the dot is not found, and then
        // both fills stay in the list.
        const auto stick = std::find_if (dots.begin(), dots.end(), [d] (const auto& op) { return op.bounds.getHeight() > d + 0.5f || op.bounds.getHeight() < d - 0.5f; });
        if (stick != dots.end())
        {
            EXPECT_NEAR (stick->bounds.getBottom(), h + 0.5f, 1.0f) << "from the bottom";
            dots.erase (stick);
        }
        EXPECT_NEAR (dots[0].bounds.getCentreX(), 15.6f, 0.01f);
        EXPECT_NEAR (dots[0].bounds.getY(), c.dotY, 0.01f);
        EXPECT_NEAR (dots[0].bounds.getWidth(), d, 0.01f);

        const auto glyphs = rec.glyphs (juce::Colour (ZLSequencerSlider::numberColour));
        // One glyph is recorded per character, so the count shows that no digit is missing or cut
        // off.
        ASSERT_EQ (glyphs.size(), strlen (c.number));
        EXPECT_NEAR (glyphs[0].fontHeight, 0.02f * h, 0.01f);
        // The box begins at the whole pixel left of the dot: 15.6 - 1.85 = 13.75 becomes 13. At
        // the top it moves 24 px to the right, to 37.
        const float left = (float) (int) (15.6f - d / 2.0f) + (c.atTop ? 24.0f : 0.0f);
        EXPECT_GE (glyphs[0].bounds.getX(), left);
        EXPECT_LT (glyphs[0].bounds.getX(), left + 3.0f) << "left-justified in its box";
        // Above the dot the box starts 0.031 of the height higher, cut to a whole pixel: for
        // volume 80, 136.9 - 11.5 gives 125. For a dot at 0 that would be above the view, so the
        // box starts at 3 instead.
        const float top = c.atTop ? (float) (int) (0.01f * h) : (float) (int) (c.dotY - 0.031f * h);
        EXPECT_GT (glyphs[0].bounds.getY(), top) << "the baseline is below the box's top";
        EXPECT_LT (glyphs[0].bounds.getY(), top + 0.02f * h + 1.0f);
    }
}

TEST_F (StepValueOverlay, ShowsNothingWithoutAnAudibleNoteOnTheStepOrInPitchMode)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        int step;
    };
    const std::vector<Case> cases{
        {"pitch mode", [this] { riff (0).setMode (ZLMode::pitch); }, 3},
        {"no note on the step", [] {}, 6},
        {"the step after the note's end", [] {}, 5},
        {"an excluded note", [this] { setNotes (0, {ZLNote{300, 100, 60, 1, 0, 0}}); }, 3},
        {"an inactive block", [this] { riff (0).setGategridBlockActive (riff (0).blockIndexForStep (3), false, true, false, true); }, 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases change the mode, the notes or a block, so each needs the fixture built anew to
        // be independent of the one before.
        SetUp();
        riff (0).setMode (ZLMode::volume);
        for (int s = 0; s < 8; ++s)
            setStep (s, 100, 3, true, false);
        // Must come after the mode and the steps are set, or the pitch mode of the first case
        // would be overwritten.
        c.arrange();
        const auto rec = paintStep (c.step);
        EXPECT_TRUE (rec.ops.empty()) << rec.ops.size() << " operations";
    }

    // The counterpart to the cases above: without it, an overlay that painted nothing under any
    // conditions would pass them all.
    SetUp();
    riff (0).setMode (ZLMode::volume);
    setStep (3, 100, 3);
    EXPECT_FALSE (paintStep (3).ops.empty()) << "the same step with a note, in volume mode";
}

TEST_F (StepValueOverlay, LockBarsShowTheLocksAndThePlayingRange)
{
    struct Case
    {
        const char* name;
        ZLMode mode;
        bool volumeLock, stutterLock;
        ZLSequencerRange range;
        // The pitch window sets the thickness of the bars. The expected values fit h / (5 * width)
        // with h / 100 as the least: width 2 gives h / 10, width 0 counts as 1 and gives h / 5,
        // and width 36 would give 2.06 px, below the 3.7 px minimum.
        juce::Range<int> window;
        // One lock of the shown mode gives the lighter blue, both locks the stronger one, and a
        // step outside the playing range grey whatever its locks. 0 stands for no bars: it equals
        // none of the three colours tried below, so each of them must then be absent.
        juce::uint32 colour;
        float thickness;
        juce::Colour stick;
    };
    const float h = (float) height;
    const std::vector<Case> cases{
        {"one of two locks", ZLMode::volume, true, false, {0, 31}, {48, 84}, 0xFF04A1FF, h / 100.0f, lollipop},
        {"both locks", ZLMode::density, true, true, {0, 31}, {48, 84}, 0xFF0068FF, h / 100.0f, lollipop},
        {"outside the playing range", ZLMode::volume, true, true, {4, 31}, {48, 84}, 0xFF666666, h / 100.0f,
         lollipopOutside},
        {"a narrow pitch window", ZLMode::density, false, true, {0, 31}, {60, 62}, 0xFF04A1FF, h / 10.0f, lollipop},
        {"a pitch window of width 0 counts as 1", ZLMode::volume, true, false, {0, 31}, {60, 60}, 0xFF04A1FF, h / 5.0f,
         lollipop},
        {"no lock of this mode", ZLMode::volume, false, true, {0, 31}, {48, 84}, 0, 0.0f, lollipop},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        riff (0).setMode (c.mode);
        riff (0).setStepRange (c.range);
        riff (0).getDice().setPitchRange (c.window);
        setStep (3, 100, 3, c.volumeLock, c.stutterLock);
        const auto rec = paintStep (3);

        EXPECT_EQ (rec.fills (c.stick).size(), 2u) << "the stick and the dot in the range's colour";
        // All three colours are tried for every case, so that bars in a wrong colour are caught as
        // well as missing ones.
        for (const auto colour : {0xFF04A1FFu, 0xFF0068FFu, 0xFF666666u})
        {
            const auto bars = rec.fills (juce::Colour (colour));
            if (colour != c.colour)
            {
                EXPECT_TRUE (bars.empty()) << std::hex << colour;
                continue;
            }
            ASSERT_EQ (bars.size(), 2u);
            // The first recorded bar is the top one and the second ends at the bottom of the
            // column. Both begin 1 px in and run to the column's right edge at 100.
            for (const auto& [bar, top] : {std::pair{bars[0], 0.0f}, std::pair{bars[1], h - c.thickness}})
            {
                EXPECT_NEAR (bar.bounds.getX(), 1.0f, 1e-3f);
                EXPECT_NEAR (bar.bounds.getWidth(), 99.0f, 1e-3f);
                EXPECT_NEAR (bar.bounds.getY(), top, 1e-3f);
                EXPECT_NEAR (bar.bounds.getHeight(), c.thickness, 1e-3f);
            }
        }
    }
}

TEST_F (StepValueOverlay, TheLastColumnEndsInARoundedEdge)
{
    riff (0).setMode (ZLMode::volume);
    // One note over all 32 steps, so that the last column has something to show.
    setNotes (0, {note (0, 3200, 60)});
    for (int s = 0; s < 32; ++s)
        setStep (s, 100, 1, true, true);

    const auto last = paintStep (31).image;
    const auto before = paintStep (30).image;
    // Step 30 has the same values and serves as the reference: its corner pixel is painted. In
    // step 31 the same pixel is transparent while the middle of the bar is not, so the rounding is
    // the cause and not a missing bar.
    EXPECT_EQ (before.getPixelAt (99, 0).getARGB(), 0xFF0068FFu);
    EXPECT_EQ (last.getPixelAt (99, 0).getAlpha(), 0) << "outside the rounded corner";
    EXPECT_EQ (last.getPixelAt (50, 0).getARGB(), 0xFF0068FFu);
}
