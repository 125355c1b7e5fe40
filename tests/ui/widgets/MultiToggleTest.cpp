/*
 * Checks ZLMultiToggle, a row of picture or text options of which at most one is selected, with -1
 * for none. A fixture builds the row, puts it in a window and logs listener and onChange calls in
 * one list, so each test can compare the selection, the notifications and the painted result after
 * a click or a setSelectedIndex(). A click on a toggle with a highlight colour starts a slide: the
 * selected index changes at once, the previous index and the transition describe the movement, and
 * a timer ends it. Without that colour, or through setSelectedIndex(), the change lands
 * immediately. Other tests cover the layout by weights, segment fills and tooltips.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/widgets/ZLMultiToggle.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

namespace
{
std::unique_ptr<juce::Drawable> squareImage (juce::Colour colour)
{
    auto image = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    image->setPath (p);
    image->setFill (colour);
    return image;
}

// Three different colours, so that each fill in a recording can be traced to the off picture, the
// on picture or the highlight.
const juce::Colour offColour (0xFF102030);
const juce::Colour onColour (0xFF405060);
const juce::Colour highlightColour (0xFF5C627C);

// Records every change the toggle reports, listeners and onChange apart.
struct Recorder : ZLMultiToggle::Listener
{
    // The fixture's onChange writes to this list too, which makes the order of the two kinds of
    // notification testable.
    std::vector<juce::String> calls;
    void multiToggleChanged (ZLMultiToggle*, int index) override
    {
        calls.push_back ("listener " + juce::String (index));
    }
};

// The toggle is declared before the recorder and outlives it, so TearDown() takes the recorder off
// the listener list while both exist.
class MultiToggle : public ::testing::Test
{
protected:
    kestro::test::TestWindow window{500, 200};
    ZLMultiToggle toggle;
    Recorder recorder;
    std::unique_ptr<juce::Drawable> off = squareImage (offColour);
    std::unique_ptr<juce::Drawable> on = squareImage (onColour);

    // Appends the given number of equal options, connects the recorder and shows the toggle. A
    // test with options of its own adds them first and passes a count of 0. Call it once per test,
    // or the options and the listener are added again.
    void build (int count, bool animated, juce::Rectangle<int> bounds = {0, 0, 300, 40})
    {
        for (int i = 0; i < count; ++i)
            toggle.addDrawableOption (off.get(), on.get(), {ZLRelativeSize::height, 20.0f}, 1.0f, 0.0f,
                                      "option " + juce::String (i), {});
        // The highlight colour is what turns animation on; without it a click lands at once.
        if (animated)
            toggle.setSelectionStyle (highlightColour, juce::Colour (0x00000000), {});
        toggle.listeners.add (&recorder);
        toggle.onChange = [this] (int index)
        { recorder.calls.push_back ("onChange " + juce::String (index)); };
        window.show (toggle, bounds);
    }

    void click (int option)
    {
        kestro::test::MouseDriver mouse (window);
        mouse.click (toggle, toggle.getOptionBounds (option).getCentre());
    }

    void clickAt (juce::Point<float> p)
    {
        kestro::test::MouseDriver mouse (window);
        mouse.click (toggle, p);
    }

    // Hands the log over and leaves it empty, so each check sees only the calls made since the one
    // before.
    std::vector<juce::String> takeCalls() { return std::exchange (recorder.calls, {}); }

    // The expected log of one normal change: listeners are told first, then onChange.
    static std::vector<juce::String> changed (int index)
    {
        return {"listener " + juce::String (index), "onChange " + juce::String (index)};
    }

    // The two indices differ for as long as a slide runs and meet again when it ends.
    bool idle() const { return toggle.getPreviousIndex() == toggle.getSelectedIndex(); }

    void TearDown() override { toggle.listeners.remove (&recorder); }
};
} // namespace

TEST_F (MultiToggle, SegmentsShareTheInsetRowByWeight)
{
    // Each option has a weight and, after it, the weight of a gap; only the second option has a
    // gap here.
    toggle.addDrawableOption (off.get(), on.get(), {}, 1.0f, 0.0f, {}, {});
    toggle.addDrawableOption (off.get(), on.get(), {}, 1.0f, 1.0f, {}, {});
    toggle.addDrawableOption (off.get(), on.get(), {}, 2.0f, 0.0f, {}, {});
    toggle.contentInset = {ZLRelativeSize::height, 11.0f}; // 4.4 px, cut to whole pixels: 4
    toggle.setBounds (0, 0, 400, 40);

    // 392 px shared by weights 1, 1, (gap) 1, 2.
    const juce::Rectangle<float> expected[] = {
        {4.0f, 4.0f, 78.4f, 32.0f}, {82.4f, 4.0f, 78.4f, 32.0f}, {239.2f, 4.0f, 156.8f, 32.0f}};
    // The weights add up to 5, so one unit is 392 / 5 = 78.4 px. The gap runs from 160.8 to 239.2,
    // and the last option is 156.8 wide and ends at 396, the right edge of the inset row.
    for (int i = 0; i < 3; ++i)
    {
        const auto r = toggle.getOptionBounds (i);
        EXPECT_NEAR (r.getX(), expected[i].getX(), 1.0e-3f) << i;
        EXPECT_NEAR (r.getY(), expected[i].getY(), 1.0e-3f) << i;
        EXPECT_NEAR (r.getWidth(), expected[i].getWidth(), 1.0e-3f) << i;
        EXPECT_NEAR (r.getHeight(), expected[i].getHeight(), 1.0e-3f) << i;
    }
    // An index outside the row gives an empty rectangle, at both ends.
    EXPECT_TRUE (toggle.getOptionBounds (3).isEmpty());
    EXPECT_TRUE (toggle.getOptionBounds (-1).isEmpty());
}

TEST_F (MultiToggle, ANewToggleHasNothingSelectedAndIgnoresMinusOne)
{
    build (2, false);
    EXPECT_EQ (toggle.getSelectedIndex(), -1);
    // The selection is already -1, so even a call that asks for notification reports nothing.
    toggle.setSelectedIndex (-1, true);
    EXPECT_TRUE (takeCalls().empty());

    const auto rec = recordPaint (toggle);
    EXPECT_TRUE (rec.fills (onColour).empty());
    EXPECT_EQ (rec.fills (offColour).size(), 2u);
}

// Runs short click sequences for each combination of rules, once without and once with a
// highlight. Selection and notifications have to come out the same either way.
TEST_F (MultiToggle, ClickRules)
{
    struct Step
    {
        // The option that is clicked, which need not be the one selected afterwards: with cycling,
        // a click on the selected option 0 expects 1.
        int click;
        int expectedIndex;
        bool notifies;
    };

    struct Case
    {
        const char* name;
        int options;
        bool allowDeselect, cycleOnReselect;
        std::vector<Step> steps;
    };

    // A second click on the selected option does nothing in the plain case, moves on to the next
    // option when cycling, from the last one back to the first, and goes to -1 when deselecting is
    // allowed. With both rules on, deselecting comes first.
    const Case cases[] = {
        {"plain", 2, false, false, {{0, 0, true}, {0, 0, false}, {1, 1, true}, {1, 1, false}}},
        {"cycle", 2, false, true, {{0, 0, true}, {0, 1, true}, {1, 0, true}}},
        {"cycle wraps", 3, false, true, {{2, 2, true}, {2, 0, true}}},
        {"deselect", 1, true, false, {{0, 0, true}, {0, -1, true}, {0, 0, true}, {0, -1, true}}},
        {"deselect wins over cycle", 2, true, true, {{1, 1, true}, {1, -1, true}}},
    };

    for (const auto& c : cases)
    {
        for (const auto animated : {false, true})
        {
            SCOPED_TRACE (juce::String (c.name) + (animated ? " animated" : " immediate"));
            ZLMultiToggle fresh;
            for (int i = 0; i < c.options; ++i)
                fresh.addDrawableOption (off.get(), on.get(), {}, 1.0f, 0.0f, {}, {});
            // Set directly on the field here, which is enough to make clicks slide.
            if (animated)
                fresh.selectionColour = highlightColour;
            fresh.allowDeselect = c.allowDeselect;
            fresh.cycleOnReselect = c.cycleOnReselect;
            fresh.listeners.add (&recorder);
            fresh.onChange = [this] (int index)
            { recorder.calls.push_back ("onChange " + juce::String (index)); };
            window.show (fresh, {0, 50, 300, 40});
            kestro::test::MouseDriver mouse (window);

            for (const auto& step : c.steps)
            {
                mouse.click (fresh, fresh.getOptionBounds (step.click).getCentre());
                EXPECT_EQ (fresh.getSelectedIndex(), step.expectedIndex) << "click on " << step.click;
                const auto calls = takeCalls();
                const auto expected =
                    step.notifies ? changed (step.expectedIndex) : std::vector<juce::String>();
                EXPECT_EQ (calls, expected) << "click on " << step.click;
                // Let an animated change settle so that the next click starts from rest.
                EXPECT_TRUE (kestro::test::pumpUntil (
                    [&fresh] { return fresh.getPreviousIndex() == fresh.getSelectedIndex(); }, 3000));
            }

            // This toggle is a local of the loop body, so the recorder and the window let go of it
            // before it is destroyed.
            fresh.listeners.remove (&recorder);
            window.removeChildComponent (&fresh);
        }
    }
}

// The option is added with its notify flag set. Clicking it again while it is selected calls the
// listeners but leaves onChange out, since the selection has not changed.
TEST_F (MultiToggle, ReselectingANotifyingOptionTellsOnlyTheListeners)
{
    build (0, false);
    toggle.addTextOption ("HOLD", {ZLRelativeSize::height, 55.0f}, juce::Colour (0xFFA2A7C5),
                          juce::Colour (0xFFC9CCDB), 1.0f, 0.0f, true, {});
    // The option came after build() had given the toggle its bounds, so the row is laid out again
    // before click() asks where the option is.
    toggle.resized();

    click (0);
    EXPECT_EQ (takeCalls(), changed (0));
    click (0);
    EXPECT_EQ (takeCalls(), (std::vector<juce::String>{"listener 0"}));
    EXPECT_EQ (toggle.getSelectedIndex(), 0);
}

// With a 10 px inset the row runs from 10 to 320 and is shared by three equal parts of 103.3 px:
// option 0 up to 113.3, the gap up to 216.7, then option 1.
TEST_F (MultiToggle, ClicksInGapsAndInsetSelectNothing)
{
    toggle.addDrawableOption (off.get(), on.get(), {}, 1.0f, 1.0f, {}, {});
    toggle.addDrawableOption (off.get(), on.get(), {}, 1.0f, 0.0f, {}, {});
    toggle.contentInset = {ZLRelativeSize::height, 25.0f}; // 10 px
    build (0, false, {0, 0, 330, 40});

    clickAt ({165.0f, 20.0f}); // the gap after option 0
    clickAt ({5.0f, 20.0f});   // left inset border
    // x = 50 lies within option 0, but the row ends at y = 30, so height counts as well as
    // position along the row.
    clickAt ({50.0f, 35.0f});  // bottom inset border
    EXPECT_EQ (toggle.getSelectedIndex(), -1);
    EXPECT_TRUE (takeCalls().empty());

    clickAt ({300.0f, 20.0f});
    EXPECT_EQ (toggle.getSelectedIndex(), 1);
}

TEST_F (MultiToggle, AChangeSlidesInTenTicksOf15Milliseconds)
{
    build (3, true);
    // Silent and without a slide, so the click below starts from rest on option 0 with an empty
    // log.
    toggle.setSelectedIndex (0, false);

    click (2);
    // The selected index is already the target, while the previous one still names the place the
    // highlight comes from.
    EXPECT_EQ (toggle.getSelectedIndex(), 2);
    EXPECT_EQ (toggle.getPreviousIndex(), 0);
    EXPECT_EQ (toggle.getTransition(), 0.0f);
    EXPECT_EQ (takeCalls(), changed (2)); // told at once, not at the end of the slide
    ASSERT_TRUE (toggle.isSliding());
    EXPECT_EQ (toggle.getSlideIntervalMs(), 15);

    // The ticks are driven here, never by the clock: ten steps of 0.1, and the tick after reaching 1
    // ends the slide.
    for (int tick = 1; tick <= 10; ++tick)
    {
        toggle.timerCallback();
        EXPECT_NEAR (toggle.getTransition(), (float) tick / 10.0f, 1.0e-5f) << "tick " << tick;
        EXPECT_TRUE (toggle.isSliding()) << "tick " << tick;
        EXPECT_EQ (toggle.getPreviousIndex(), 0) << "tick " << tick;
    }
    EXPECT_EQ (toggle.getTransition(), 1.0f);

    // The eleventh tick. The one before it reached 1 but left the slide running, so that the final
    // position is still part of the movement.
    toggle.timerCallback();
    EXPECT_FALSE (toggle.isSliding());
    EXPECT_EQ (toggle.getPreviousIndex(), 2);
    EXPECT_EQ (toggle.getTransition(), 1.0f);
    // The end of a slide reports nothing; the change was already told when it began.
    EXPECT_TRUE (takeCalls().empty());
}

TEST_F (MultiToggle, TheHighlightMovesItsCentreAndFadesInAndOut)
{
    build (3, true);
    toggle.setSelectedIndex (0, false);

    // Compares colours with the alpha set to full, because fading changes only the alpha of the
    // highlight.
    auto highlightOf = [this]
    {
        const auto rec = recordPaint (toggle);
        std::vector<PaintRecording::Op> found;
        for (const auto& op : rec.ops)
            if (op.kind == PaintRecording::Op::Kind::fill &&
                op.colour.withAlpha ((juce::uint8) 255) == highlightColour)
                found.push_back (op);
        return found;
    };

    auto resting = highlightOf();
    ASSERT_EQ (resting.size(), 1u);
    EXPECT_EQ (resting[0].bounds, toggle.getOptionBounds (0));

    click (2);
    // Sample the slide a few times; each frame's highlight sits where the transition says.
    for (int frame = 0; frame < 4 && !idle(); ++frame)
    {
        // No messages are handled between reading the transition and painting, so both belong to
        // the same moment of the slide. For centres at 50 and 250, a transition of 0.3 puts the
        // highlight at 50 + 200 x 0.3 = 110.
        const auto t = toggle.getTransition();
        const auto found = highlightOf();
        ASSERT_EQ (found.size(), 1u);
        const auto a = toggle.getOptionBounds (0).getCentreX();
        const auto b = toggle.getOptionBounds (2).getCentreX();
        EXPECT_NEAR (found[0].bounds.getCentreX(), a + (b - a) * t, 0.01f);
        EXPECT_EQ (found[0].colour.getAlpha(), 255);
        // Lets the real timer run on between samples. The loop also stops when the slide is over,
        // so a slow machine only takes fewer samples.
        kestro::test::pumpFor (30);
    }
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return idle(); }, 3000));

    // A single option that switches off and on fades on its own place.
    toggle.options.clear();
    // Index 2 no longer exists once the options are cleared, so the selection goes back to none
    // before the single new option is added.
    toggle.setSelectedIndex (-1, false);
    toggle.addDrawableOption (off.get(), on.get(), {}, 1.0f, 0.0f, {}, {});
    toggle.allowDeselect = true;
    toggle.resized();
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return idle(); }, 3000));

    click (0);
    // Going from -1 to 0 there is no place to slide from, so the highlight stays on the option and
    // only its alpha grows with the transition.
    auto found = highlightOf();
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].colour.getAlpha(), 0); // fading in from nothing
    EXPECT_EQ (found[0].bounds, toggle.getOptionBounds (0));
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return toggle.getTransition() > 0.0f; }, 3000));
    // The timer may have finished the slide by now; the partial alpha is compared only when the
    // transition is really between 0 and 1. At 0.2 it is 51.
    if (!idle() && toggle.getTransition() < 1.0f)
    {
        const auto t = toggle.getTransition();
        found = highlightOf();
        ASSERT_EQ (found.size(), 1u);
        EXPECT_EQ (found[0].colour.getAlpha(), juce::roundToInt (t * 255.0f));
    }
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return idle(); }, 3000));
    EXPECT_EQ (highlightOf()[0].colour.getAlpha(), 255);

    click (0);
    EXPECT_EQ (toggle.getSelectedIndex(), -1);
    // Going to -1 there is no target to slide to. The highlight stays on the option it leaves and
    // fades by 1 - t, so a transition of 0.2 gives an alpha of 204.
    found = highlightOf();
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].colour.getAlpha(), 255); // fading out from full
    EXPECT_EQ (found[0].bounds, toggle.getOptionBounds (0));
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return toggle.getTransition() > 0.0f; }, 3000));
    if (!idle() && toggle.getTransition() < 1.0f)
    {
        const auto t = toggle.getTransition();
        found = highlightOf();
        ASSERT_EQ (found.size(), 1u);
        EXPECT_EQ (found[0].colour.getAlpha(), juce::roundToInt ((1.0f - t) * 255.0f));
    }
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return idle(); }, 3000));
    // With nothing selected, either no highlight fill or an empty one is accepted. The second half
    // is evaluated only when there is a fill to look at.
    EXPECT_TRUE (highlightOf().empty() || highlightOf()[0].bounds.isEmpty());
}

// A call is compared with the selected index, which is where the slide is going, and not with the
// place the highlight has reached.
TEST_F (MultiToggle, SetSelectedIndexDuringASlide)
{
    build (3, true);
    toggle.setSelectedIndex (0, false);
    click (2);
    takeCalls();

    toggle.setSelectedIndex (2, true); // where it goes: nothing
    EXPECT_EQ (toggle.getSelectedIndex(), 2);
    EXPECT_TRUE (takeCalls().empty());

    // Back to where the slide started, as a model change right after the click: it lands.
    toggle.setSelectedIndex (0, true);
    // Comparing with the previous index, still 0 during the slide, would have dropped this call
    // and left option 2 selected.
    EXPECT_EQ (toggle.getSelectedIndex(), 0);
    EXPECT_EQ (toggle.getPreviousIndex(), 0);
    EXPECT_EQ (takeCalls(), changed (0));

    click (2);
    takeCalls();

    toggle.setSelectedIndex (1, true);
    EXPECT_EQ (toggle.getSelectedIndex(), 1);
    // A third option, neither start nor target, also ends the slide at once: both indices meet and
    // the transition is at its end value.
    EXPECT_EQ (toggle.getPreviousIndex(), 1);
    EXPECT_EQ (toggle.getTransition(), 1.0f);
    EXPECT_EQ (takeCalls(), changed (1));

    toggle.setSelectedIndex (2, false);
    EXPECT_EQ (toggle.getSelectedIndex(), 2);
    // The change itself takes place; passing false only keeps it out of the log.
    EXPECT_TRUE (takeCalls().empty());
}

TEST_F (MultiToggle, WithoutHighlightTheSelectedOptionShowsItsOnImageAtOnce)
{
    build (2, false);
    click (1);
    EXPECT_EQ (toggle.getSelectedIndex(), 1);
    // No message loop has run since the click, so the change landed without any timer.
    EXPECT_TRUE (idle());

    const auto rec = recordPaint (toggle);
    const auto onFills = rec.fills (onColour);
    ASSERT_EQ (onFills.size(), 1u);
    // The picture sits in option 1, inset by 20 % of its height and centred.
    const auto b = toggle.getOptionBounds (1);
    EXPECT_TRUE (b.contains (onFills[0].bounds));
    // An inset of 20 % at the top and at the bottom leaves 60 % of the height.
    EXPECT_NEAR (onFills[0].bounds.getHeight(), b.getHeight() * 0.6f, 0.01f);
    EXPECT_NEAR (onFills[0].bounds.getCentreX(), b.getCentreX(), 0.01f);
    // No highlight is painted: nothing but the two pictures and the transparent fills.
    for (const auto& op : rec.ops)
    {
        // Fully transparent fills are skipped, since they leave nothing to see.
        if (op.kind == PaintRecording::Op::Kind::fill && op.colour.getAlpha() != 0)
        {
            EXPECT_TRUE (op.colour == onColour || op.colour == offColour) << op.colour.toDisplayString (true);
        }
    }
}

TEST_F (MultiToggle, TextOptionsDrawTheirLabelInTheSelectedColourInsideTheHighlight)
{
    const juce::Colour text (0xFFA2A7C5), selected (0xFFC9CCDB);
    toggle.addTextOption ("PLAY", {ZLRelativeSize::height, 50.0f}, text, selected, 1.0f, 0.0f, false, {});
    toggle.addTextOption ("KEYS", {ZLRelativeSize::height, 50.0f}, text, selected, 1.0f, 0.0f, false, {});
    // The options are already there, so build() adds none and only connects and shows the toggle.
    build (0, false, {0, 0, 200, 40});
    toggle.setSelectedIndex (1, false);

    const auto rec = recordPaint (toggle);
    // The two passes use different text colours, which is how the glyphs of each are told apart.
    const auto plain = rec.glyphs (text);
    const auto lit = rec.glyphs (selected);
    ASSERT_FALSE (plain.empty());
    ASSERT_FALSE (lit.empty());
    EXPECT_FLOAT_EQ (lit.front().fontHeight, 20.0f);
    // The off pass draws both labels; the on pass only the selected one, over option 1.
    EXPECT_TRUE (toggle.getOptionBounds (1).contains (PaintRecording::unionOf (lit).getTopLeft()));
    // Both labels have four letters, so the pass that draws the two of them has to yield more
    // glyphs than the one limited to the selected option.
    EXPECT_GT (plain.size(), lit.size());
}

TEST_F (MultiToggle, SegmentsAreFilledOnlyInAColourOfTheirOwn)
{
    build (3, false);
    toggle.setBackgroundStyle (juce::Colour (0xFF252835), {ZLRelativeSize::height, 10.0f});
    toggle.segmentColour = juce::Colour (0xFF252835);
    // A segment colour equal to the background would be invisible, so the segments are not filled
    // separately and one fill remains.
    EXPECT_TRUE (recordPaint (toggle).fills (juce::Colour (0xFF252835)).size() == 1u); // the background only

    toggle.segmentColour = juce::Colour (0xFF40455B);
    const auto rec = recordPaint (toggle);
    const auto segments = rec.fills (juce::Colour (0xFF40455B));
    ASSERT_EQ (segments.size(), 3u);
    // Only the outer corners of the row are curved.
    const auto r0 = toggle.getOptionBounds (0);
    const auto r1 = toggle.getOptionBounds (1);
    // A corner of 10 % on a 40 px row is 4 px. The point 0.3 px in from both edges is 3.7 x 1.41 =
    // 5.2 from the arc's centre and so outside it; the same distance in from a square corner is
    // filled.
    EXPECT_FALSE (segments[0].shape.contains (r0.getX() + 0.3f, r0.getY() + 0.3f));
    EXPECT_TRUE (segments[0].shape.contains (r0.getRight() - 0.3f, r0.getY() + 0.3f));
    EXPECT_TRUE (segments[1].shape.contains (r1.getX() + 0.3f, r1.getY() + 0.3f));
    EXPECT_TRUE (segments[1].shape.contains (r1.getRight() - 0.3f, r1.getBottom() - 0.3f));
}

// build() gives each option a tooltip of its own; the one set on the toggle as a whole is the
// fallback.
TEST_F (MultiToggle, TooltipsFollowTheOptionUnderTheMouse)
{
    build (2, false);
    toggle.setTooltip ("whole toggle");
    toggle.setOptionTooltip (1, "second");
    // Indices beyond either end of the two options have to be ignored without touching the
    // tooltips that exist.
    toggle.setOptionTooltip (5, "ignored");
    toggle.setOptionTooltip (-1, "ignored");

    kestro::test::MouseDriver mouse (window);
    mouse.move (toggle, toggle.getOptionBounds (0).getCentre());
    EXPECT_EQ (toggle.getTooltip(), "option 0");
    mouse.move (toggle, toggle.getOptionBounds (1).getCentre());
    EXPECT_EQ (toggle.getTooltip(), "second");
    // This point is in the window but outside the 300 x 40 toggle, so no option is under the mouse
    // any more.
    mouse.move (window, {450.0f, 150.0f});
    EXPECT_EQ (toggle.getTooltip(), "whole toggle");
}
