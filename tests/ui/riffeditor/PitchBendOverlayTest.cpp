/*
 * Drives the pitch bend overlay with hand-made drag sources, mouse events and button clicks, and
 * checks the bend list they leave in the manager. The lists are compared as text, and the number
 * of undo steps tells recorded edits from unrecorded ones. Cases therefore start from a known lane
 * and a cleared history, and call resized() before they touch the editors laid over the bends. The
 * last tests record what the editors paint and run the processor to look for pitch wheel messages.
 */
#include "RiffViewFixture.h"

#include "support/MessagePump.h"
#include "ui/riffeditor/ZLBendRangeEditor.h"
#include "ui/riffeditor/ZLBendShapeEditor.h"
#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"

#include <map>

using kestro::test::pumpUntil;
using kestro::test::recordPaint;
using kestro::test::RiffViewFixture;

namespace
{
ZLNote note (int start, int length, int pitch)
{
    ZLNote n;
    n.start = (uint16_t) start;
    n.length = (uint16_t) length;
    n.pitch = (uint8_t) pitch;
    return n;
}

// Writes each bend as {start,length,shape,depth} in list order, so the order counts in a
// comparison and a failed EXPECT_EQ prints both lists readably.
std::string show (const std::vector<ZLBend>& bends)
{
    std::string s;
    for (const auto& b : bends)
        s += "{" + std::to_string (b.start) + "," + std::to_string (b.length) + "," + std::to_string (b.shape) + "," +
             std::to_string (b.depth) + "}";
    return s;
}
} // namespace

/** The BEND lane's overlay over the fixture's view: 3200 x 100, one step every 100 px (step c from x = 100c),
    the range editors in the top 40 px. */
class PitchBendOverlay : public RiffViewFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first because the overlay is built on its view and manager.
        RiffViewFixture::SetUp();
        manager().clearPitchBends();
        riff (0).getDice().setBendRange ({1, 3});
        overlay = std::make_unique<ZLSequencerPitchBendOverlay> (view.get(), manager(), 0);
        overlay->setBounds (0, 0, 3200, 100);
        manager().clearUndoHistory();
    }

    void TearDown() override
    {
        // The overlay was handed a plain pointer to the view, so it goes before the base class
        // tears down.
        overlay.reset();
        RiffViewFixture::TearDown();
    }

    std::vector<ZLBend> bends() { return manager().getSharedBends(); }

    // Replaces the whole lane, then wipes the history, so that the clearing and adding do not
    // count as undo steps.
    void setBends (const std::vector<ZLBend>& list)
    {
        manager().clearPitchBends();
        for (const auto& b : list)
            manager().addPitchBend (b);
        manager().clearUndoHistory();
    }

    using Source = juce::DragAndDropTarget::SourceDetails;
    static Source shapeAt (const juce::var& description, int x, int y = 50) { return Source (description, nullptr, {x, y}); }

    // Makes the calls of a real drag in their order: interest, enter, drop. A failing ASSERT_TRUE
    // leaves only this helper, so the calling test still runs its own checks.
    void drop (int shape, int x)
    {
        const auto source = shapeAt ("bend shape " + juce::String (shape), x);
        ASSERT_TRUE (overlay->isInterestedInDragSource (source));
        overlay->itemDragEnter (source);
        overlay->itemDropped (source);
    }

    /** A left-button drag on a bend's shape editor from x to each of the points (editor coordinates). */
    void dragShape (size_t pair, float fromX, const std::vector<float>& toX)
    {
        auto& editor = overlay->getShapeEditor (pair);
        const juce::Point<float> down (fromX, 30.0f);
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The press point stays fixed, so each event carries the whole distance from the press,
        // not the distance since the last event. No mouseDown is sent: the first drag event has to
        // start the edit.
        for (const auto x : toX)
            overlay->mouseDrag (event (editor, {x, 30.0f}, down, mods, true));
        // The path must not be empty, since its last element is read here.
        overlay->mouseUp (event (editor, {*std::prev (toX.end()), 30.0f}, down, juce::ModifierKeys(), true));
    }

    std::unique_ptr<ZLSequencerPitchBendOverlay> overlay;
};

TEST_F (PitchBendOverlay, DroppingAShapeMakesOrChangesABendAsOneUndoStep)
{
    struct Case
    {
        const char* name;
        std::vector<ZLBend> before;
        std::vector<ZLNote> notes;
        juce::Range<int> diceRange;
        int shape, x;
        std::vector<ZLBend> after;
    };
    // The step is x / 100, so 750 lands on step 7. The depth is the middle of the dice range,
    // rounded down: 6..9 gives 15 / 2 = 7. A note of 250 from 200 reaches into a third step, so
    // its bend is 3 long; if a bend already sits on one of those steps, only the step under the
    // mouse is used. On an existing bend the shape and depth change, while start and length stay.
    const std::vector<Case> cases{
        {"a free step, dice range 1..3 gives 2", {}, {}, {1, 3}, 5, 750, {{7, 1, 5, 2}}},
        {"a free step, dice range 4..4 gives 4", {}, {}, {4, 4}, 5, 750, {{7, 1, 5, 4}}},
        {"a note of 2.5 steps that no bend touches", {}, {note (200, 250, 60)}, {1, 3}, 3, 350, {{2, 3, 3, 2}}},
        {"a note that another bend partly covers", {{4, 1, 0, 6}}, {note (200, 250, 60)}, {1, 3}, 3, 250,
         {{2, 1, 3, 2}, {4, 1, 0, 6}}},
        {"the first step of an existing bend", {{10, 3, 0, 5}}, {}, {1, 3}, 7, 1005, {{10, 3, 7, 2}}},
        {"the last step of an existing bend", {{10, 3, 0, 5}}, {note (1000, 300, 60)}, {6, 9}, 12, 1299,
         {{10, 3, 12, 7}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Notes go in before setBends, whose clearing of the history keeps them out of the undo
        // count.
        riff (0).clearNotesAndSilence();
        for (const auto& n : c.notes)
            riff (0).addNote (n.start, n.length, n.pitch, n.excluded, n.locked);
        setBends (c.before);
        riff (0).getDice().setBendRange (c.diceRange);
        const auto before = bends();

        drop (c.shape, c.x);
        EXPECT_EQ (show (bends()), show (c.after));
        EXPECT_EQ (show (riff (3).bends), show (c.after)) << "every riff plays the lane";
        EXPECT_EQ (undoSteps(), 1u);
        manager().undo();
        EXPECT_EQ (show (bends()), show (before));
    }
}

TEST_F (PitchBendOverlay, RefusesWhatIsNotAShapeDroppedOnIt)
{
    struct Case
    {
        juce::var description;
        bool interested;
        int number;
    };
    // The prefix must be there, but the number may be absent, which reads as 0, or negative. "riff
    // 2" ends in a number too and is still refused.
    const std::vector<Case> cases{
        {"bend shape 0", true, 0},     {"bend shape 12", true, 12}, {"bend shape", true, 0},
        {"bend shape -3", true, -3},   {"riff 2", false, 2},        {juce::var (7), false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description.toString());
        EXPECT_EQ (overlay->isInterestedInDragSource (shapeAt (c.description, 10)), c.interested);
        if (c.description.isString())
        {
            EXPECT_EQ (ZLSequencerPitchBendOverlay::trailingNumber (c.description.toString()), c.number);
        }
    }

    // itemDropped is called without asking for interest first, so it has to turn these down by
    // itself. The lane is 100 px high and starts at x = 0, which puts y = 140 and x = -5 outside.
    overlay->itemDropped (shapeAt (juce::var (7), 350));
    overlay->itemDropped (shapeAt ("bend shape 2", 350, 140)); // below the lane
    overlay->itemDropped (shapeAt ("bend shape 2", -5));
    EXPECT_TRUE (bends().empty());
    EXPECT_EQ (undoSteps(), 0u);
}

TEST_F (PitchBendOverlay, BendsSitOnTheirStepsAndADraggedShapeIsPreviewed)
{
    setBends ({{3, 2, 4, 5}});
    overlay->resized();
    auto& range = overlay->getRangeEditor (0);
    auto& shape = overlay->getShapeEditor (0);
    ASSERT_TRUE (range.isVisible());
    // Columns 3 and 4 of the view span 300.2 .. 499.8 (from y = 0.2) after its 98 px margin.
    EXPECT_EQ (range.getBounds(), juce::Rectangle<int> (301, 1, 198, 39)) << "steps 3 and 4, the upper 40 %";
    EXPECT_EQ (shape.getBounds(), juce::Rectangle<int> (301, 38, 198, 62));
    EXPECT_EQ (range.slider.getValue(), 5.0);
    EXPECT_EQ (shape.getShapeIndex(), 4);
    EXPECT_FALSE (overlay->getRangeEditor (1).isVisible());

    // Over a free step a translucent pair shows the bend a drop would make.
    overlay->itemDragEnter (shapeAt ("bend shape 9", 750));
    // The lane holds one bend, so the next pair, index 1, is free to be the preview. x = 750 is
    // over step 7, hence 701 to 799.
    auto& spare = overlay->getShapeEditor (1);
    ASSERT_TRUE (spare.isVisible());
    EXPECT_NEAR (spare.getAlpha(), 1.0f - 171.0f / 255.0f, 1e-4f);
    EXPECT_EQ (spare.getShapeIndex(), 9);
    EXPECT_EQ (spare.getBounds(), juce::Rectangle<int> (701, 40, 98, 60));
    EXPECT_EQ (overlay->getRangeEditor (1).getBounds(), juce::Rectangle<int> (701, 1, 98, 59));
    EXPECT_EQ (overlay->getRangeEditor (1).slider.getValue(), 2.0);

    // Over the bend its own editors show the dropped shape and range instead.
    overlay->itemDragMove (shapeAt ("bend shape 9", 420));
    // x = 420 is over step 4, the second step of the bend at 3, so no spare pair is needed.
    EXPECT_FALSE (spare.isVisible());
    EXPECT_EQ (shape.getShapeIndex(), 9);
    EXPECT_EQ (range.slider.getValue(), 2.0);

    // The preview replaced what the editors show, so leaving must bring back shape 4 and range 5
    // from the stored bend.
    overlay->itemDragExit (shapeAt ("bend shape 9", 420));
    EXPECT_EQ (shape.getShapeIndex(), 4);
    EXPECT_EQ (range.slider.getValue(), 5.0);
    EXPECT_EQ (show (bends()), show ({{3, 2, 4, 5}})) << "a preview changes nothing";
}

TEST_F (PitchBendOverlay, DraggingABendMovesOrResizesItWithinTheFreeSteps)
{
    // The shape editor of {4, 2} is 198 px wide and 62 high: its ends are the outer 9.3 px.
    struct Case
    {
        const char* name;
        float from;
        std::vector<float> path;
        std::vector<ZLBend> after;
    };
    // One step is 100 px. From 100 to 390 is 2.9 steps, which comes out as 3, so the bend goes
    // from 4 to 7. A pull of 5 steps stops at 8, where its 2 steps end against the bend at 10.
    // Pressing at 3 takes the left end and holds the other at 6: two steps left give {2, 4}, three
    // steps right stop at {5, 1}. Pressing at 195 takes the right end, which can grow to step 10,
    // a length of 6.
    const std::vector<Case> cases{
        {"the middle moves it", 100.0f, {160.0f, 260.0f, 390.0f}, {{7, 2, 1, 3}, {10, 2, 0, 2}}},
        {"not onto another bend", 100.0f, {200.0f, 300.0f, 400.0f, 500.0f, 600.0f}, {{8, 2, 1, 3}, {10, 2, 0, 2}}},
        {"not past the first step", 100.0f, {0.0f, -300.0f, -400.0f, -500.0f}, {{0, 2, 1, 3}, {10, 2, 0, 2}}},
        {"the left end moves its start", 3.0f, {-97.0f, -197.0f}, {{2, 4, 1, 3}, {10, 2, 0, 2}}},
        {"not down to nothing", 3.0f, {103.0f, 203.0f, 303.0f}, {{5, 1, 1, 3}, {10, 2, 0, 2}}},
        {"the right end moves its end", 195.0f, {295.0f, 395.0f}, {{4, 4, 1, 3}, {10, 2, 0, 2}}},
        {"the right end stops at the next bend", 195.0f, {295.0f, 395.0f, 495.0f, 595.0f, 695.0f},
         {{4, 6, 1, 3}, {10, 2, 0, 2}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setBends ({{4, 2, 1, 3}, {10, 2, 0, 2}});
        overlay->resized();
        const auto before = bends();
        dragShape (0, c.from, c.path);
        // Releasing the mouse must close the edit: the mode and the history's depth are both 0
        // afterwards.
        EXPECT_EQ (overlay->getEditMode(), 0);
        EXPECT_EQ (show (bends()), show (c.after));
        EXPECT_EQ (undoSteps(), 1u) << "the whole drag is one step";
        EXPECT_EQ (manager().getUndoHistory().getDepth(), 0);
        manager().undo();
        EXPECT_EQ (show (bends()), show (before));
    }

    // The lane has 32 steps, so a bend of 3 starts at 29 at the latest; this drag asks for 30.
    setBends ({{28, 3, 1, 3}});
    overlay->resized();
    dragShape (0, 150.0f, {250.0f, 350.0f});
    EXPECT_EQ (show (bends()), show ({{29, 3, 1, 3}})) << "not past the last step";
}

TEST_F (PitchBendOverlay, TheRangeEditorStepsTheRangeAndTheDeleteButtonRemovesTheBendWithoutUndo)
{
    // The range runs from 1 to 12. Starting one short of each end gives one click that works and
    // one that is held back.
    setBends ({{3, 2, 4, 11}});
    overlay->resized();
    auto& range = overlay->getRangeEditor (0);
    auto* up = range.getIncrementButton();
    auto* down = range.getDecrementButton();
    ASSERT_NE (up, nullptr);
    ASSERT_NE (down, nullptr);
    EXPECT_EQ (up->getButtonText(), "+");
    EXPECT_LT (down->getX(), up->getX()) << "wider than tall: down on the left, up on the right";

    // Each click's message is handled before the next, so that a click past the end is seen to do nothing.
    for (int expected : {12, 12})
    {
        up->triggerClick();
        kestro::test::pumpFor (30);
        EXPECT_EQ (bends()[0].depth, expected);
    }
    setBends ({{3, 2, 4, 2}});
    overlay->resized();
    for (int expected : {1, 1})
    {
        down->triggerClick();
        kestro::test::pumpFor (30);
        EXPECT_EQ (bends()[0].depth, expected);
    }
    EXPECT_EQ (undoSteps(), 0u) << "range changes are not undo steps";

    overlay->getShapeEditor (0).deleteButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return bends().empty(); }));
    EXPECT_TRUE (riff (0).bends.empty());
    EXPECT_EQ (undoSteps(), 0u);
    // No resized() call comes between, so the overlay has to hide the pair itself when the bend
    // goes.
    EXPECT_FALSE (overlay->getShapeEditor (0).isVisible());
}

TEST_F (PitchBendOverlay, EditorsDrawTheirStepsShapeAndRange)
{
    // Five steps from step 3 in groups of four: step 3 in the first group, 4..7 in the second.
    ZLSequencerPitchBendOverlay::BendShapeEditor shape (juce::Colour (ZLSequencerPitchBendOverlay::tintColour));
    shape.setBounds (0, 0, 500, 100);
    shape.setSteps (3, 1, 5, 6); // note length 1: groups of four
    auto rec = recordPaint (shape);
    // Keyed by the step's place in the editor, x / 100. The size and the two step colours filter
    // out the tint, the curve and the edges.
    std::map<int, juce::uint32> stepColour;
    for (const auto& op : rec.ops)
        if (op.bounds.getHeight() == 100.0f && op.bounds.getWidth() == 100.0f &&
            (op.colour == juce::Colour (0xFF2F3241) || op.colour == juce::Colour (0xFF343648)))
            stepColour[(int) op.bounds.getX() / 100] = op.colour.getARGB();
    EXPECT_EQ (stepColour, (std::map<int, juce::uint32>{
                               {0, 0xFF2F3241}, {1, 0xFF343648}, {2, 0xFF343648}, {3, 0xFF343648}, {4, 0xFF343648}}));
    EXPECT_EQ (rec.fills (juce::Colour (ZLSequencerPitchBendOverlay::tintColour)).size(), 10u) << "tint over steps and strip";
    EXPECT_FALSE (rec.find (kestro::test::PaintRecording::Op::Kind::fill, juce::Colour (0xFFEEEEEE)).empty())
        << "the curve";
    EXPECT_EQ (rec.fills (juce::Colour (0xFF00FFBE)).size(), 2u) << "both edges";

    const juce::Colour darker (0x4051B279); // the tint's red, green and blue times 0.8333333
    EXPECT_TRUE (rec.fills (darker).empty());
    shape.deleteButton.setState (juce::Button::buttonDown);
    EXPECT_EQ (recordPaint (shape).fills (darker).size(), 5u) << "the held delete strip darkens";

    shape.setSteps (3, 1, 5, -1);
    shape.deleteButton.setState (juce::Button::buttonNormal);
    rec = recordPaint (shape);
    EXPECT_TRUE (rec.find (kestro::test::PaintRecording::Op::Kind::fill, juce::Colour (0xFFEEEEEE)).empty())
        << "no curve for a negative index";

    // A one-step editor narrower than a fifth of its height turns its number.
    ZLSequencerPitchBendOverlay::BendRangeEditor range (juce::Colour (ZLSequencerPitchBendOverlay::tintColour));
    range.slider.setValue (12, juce::dontSendNotification);
    // A fifth of the height is 20 px, so 19 turns the number and 100 does not.
    for (const auto& [w, rotated] : {std::pair<int, bool>{19, true}, {100, false}})
    {
        SCOPED_TRACE (w);
        range.setBounds (0, 0, w, 100);
        const auto glyphs = recordPaint (range).glyphs (juce::Colour (0xFFEEEEEE));
        ASSERT_EQ (glyphs.size(), 2u);
        // The two glyphs are the digits of 12. Turned, the second stands above the first and y
        // falls; upright, it stands to the right and x grows.
        const auto step = glyphs[1].bounds.getPosition() - glyphs[0].bounds.getPosition();
        if (rotated)
            EXPECT_LT (step.y, -1.0f) << "the digits run upwards";
        else
            EXPECT_GT (step.x, 1.0f);
    }
}

TEST_F (PitchBendOverlay, ADroppedBendIsPlayedAsPitchWheelMessages)
{
    auto& r = riff (0);
    r.setBendBypass (false);
    setNotes (0, {note (400, 200, 60)});
    // x = 450 is step 4, where the note fills steps 4 and 5, so the bend takes its length of 2.
    drop (6, 450);
    ASSERT_EQ (show (bends()), show ({{4, 2, 6, 2}}));

    harness.playhead().setPlaying (true, false);
    const auto loopSamples = harness.playhead().getNoteLengthSamples (r.getNoteLength()) * (double) r.stepsCount;
    // The cast rounds down, so one more block makes the run cover the whole loop.
    const auto blocks = (int) (loopSamples / kestro::test::ProcessorHarness::blockSize) + 1;

    std::vector<int> wheel;
    for (const auto& e : harness.run (blocks))
        if (e.message.isPitchWheel() && e.message.getChannel() == r.getOutputChannel())
            wheel.push_back (e.message.getPitchWheelValue());

    // Tells missing messages apart from ones that stay at 8192, the wheel's centre; the next check
    // would fail on both.
    ASSERT_FALSE (wheel.empty());
    EXPECT_TRUE (std::any_of (wheel.begin(), wheel.end(), [] (int v) { return v != 8192; })) << "the bend moves the wheel";
}
