/*
 * Checks the bar that lies over the window and puts a small box on each registered control, so
 * that a press on a box makes its command learn the next MIDI message. The fixture registers plain
 * components through the static addMappingBox(), which needs a live bar, then places the bar above
 * them. Presses set or clear the learn target in the shared mapping, and the boxes' toggle states
 * and the hint text follow it. MIDI reaches the mapping through the harness's block processing,
 * and removal is tried by hold, double click, remove button and the clear button.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"

#include "engine/ZLManager.h"
#include "midi/ZLMidiCommand.h"
#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/editor/ZLMidiMappingPanel.h"

#include <gtest/gtest.h>

#include <thread>

using kestro::test::pumpFor;

namespace
{
const ZLMidiCommand& command (ZLMidiCommandId id)
{
    return findMidiCommand (id);
}

// Both outlines are told apart by their exact colour, alpha included, in the recorded fills.
const juce::Colour learnOutline (0xffff5a50);
const juce::Colour idleOutline (0xb24c4f58);

/** A bar over a window with a few controls registered as panels do. */
class MidiLearn : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the registrations below, since addMappingBox() makes no box while no
        // bar exists.
        bar = std::make_unique<ZLMidiMappingPanel> (mapping());
        for (auto* c : {&modeA, &modeB, &range, &active, &hidden, &plain})
            content.addAndMakeVisible (*c);
        modeA.setBounds (100, 100, 200, 40);
        modeB.setBounds (100, 200, 200, 40);
        range.setBounds (400, 100, 200, 40);
        active.setBounds (400, 200, 200, 40);
        hidden.setBounds (400, 300, 100, 40);
        // Hidden after being added, so this control has a parent but does not show.
        hidden.setVisible (false);
        plain.setBounds (100, 300, 100, 40);

        // Two controls share this command, while range and active each carry two commands; the
        // layout test depends on both arrangements.
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::infinityMode), &modeA);
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::infinityMode), &modeB);
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::stepRangeStart), &range);
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::stepRangeEnd), &range);
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::infinityActive), &active);
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::infinityCounter), &active);
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::triggerMode), &hidden);
        // A second box for this command, with no control to sit on. It is registered later, so
        // boxOf() still returns the one over the active component.
        ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::infinityActive), nullptr);

        // Added last so that it lies in front of the controls and receives the presses.
        content.addAndMakeVisible (*bar);
        window.show (content, {0, 0, 800, 600});
        // Sized once every control has its bounds and its boxes, so that this layout places them
        // all.
        bar->setBounds (0, 0, 800, 600);
    }

    void TearDown() override
    {
        // The bar goes while its controls, the window and the mapping still exist. The pump then
        // delivers what is still queued before they are destroyed too.
        bar.reset();
        pumpFor (10);
    }

    ZLMidiMapping& mapping() { return harness.manager().getMidiManager().getMapping(); }

    // Keeps the order of the bar's own list, which the layout test expects to be the order of
    // registration.
    std::vector<ZLMidiMappingBox*> boxesOf (ZLMidiCommandId id)
    {
        std::vector<ZLMidiMappingBox*> result;
        for (auto& [key, box] : bar->mappingBoxes)
            if (key == id)
                result.push_back (box.get());
        return result;
    }

    // Needs at least one box for the command, because front() of an empty vector is undefined.
    ZLMidiMappingBox& boxOf (ZLMidiCommandId id) { return *boxesOf (id).front(); }

    // The default point is near the top-left corner, clear of the remove button at the top right.
    void press (juce::Component& c, juce::Point<float> at = {5.0f, 5.0f})
    {
        kestro::test::MouseDriver mouse (window);
        mouse.click (c, at);
    }

    juce::String hint() { return bar->getHintLabel().getText(); }

    kestro::test::ProcessorHarness harness;
    kestro::test::TestWindow window{800, 600};
    juce::Component content;
    juce::Component modeA, modeB, range, active, hidden, plain;
    std::unique_ptr<ZLMidiMappingPanel> bar;
};
} // namespace

TEST_F (MidiLearn, BoxesSitOverTheirControlsAsTheirCommandsAsk)
{
    const auto modes = boxesOf (ZLMidiCommandId::infinityMode);
    ASSERT_EQ (modes.size(), 2u);
    // The first registered sits at the right end of its control, the second at the left end.
    EXPECT_EQ (modes[0]->getBounds(), juce::Rectangle<int> (280, 100, 20, 40));
    // Both boxes are 20 px wide: the first starts at 300 - 20 = 280 and this one at its control's
    // left edge, 100.
    EXPECT_EQ (modes[1]->getBounds(), juce::Rectangle<int> (100, 200, 20, 40));

    // The two commands split the 200 px of their shared control into halves, starting at 400 and
    // 500.
    EXPECT_EQ (boxOf (ZLMidiCommandId::stepRangeStart).getBounds(), juce::Rectangle<int> (400, 100, 100, 40));
    EXPECT_EQ (boxOf (ZLMidiCommandId::stepRangeEnd).getBounds(), juce::Rectangle<int> (500, 100, 100, 40));
    // The infinity halves are each 19.5 high before rounding; the framework rounds 220.5 to 220.
    const auto top = boxesOf (ZLMidiCommandId::infinityActive);
    ASSERT_EQ (top.size(), 2u);
    // A tenth of the 200 px width is left free on each side, so the box starts at 420 and is 160
    // wide.
    EXPECT_EQ (top[0]->getBounds(), juce::Rectangle<int> (420, 200, 160, 20));
    EXPECT_EQ (boxOf (ZLMidiCommandId::infinityCounter).getBounds(),
               juce::Rectangle<int> (420, 220, 160, 20));
    // A box over a control that is not showing is empty; one without a control keeps its bounds.
    EXPECT_TRUE (boxOf (ZLMidiCommandId::triggerMode).getBounds().isEmpty());
    EXPECT_TRUE (top[1]->getBounds().isEmpty());

    hidden.setVisible (true);
    // The layout is run again by hand, and the box now gets the full bounds of its control because
    // that control is showing.
    bar->resized();
    EXPECT_EQ (boxOf (ZLMidiCommandId::triggerMode).getBounds(), juce::Rectangle<int> (400, 300, 100, 40));

    // Centred across the bar: (800 - 160) / 2 is 320.
    EXPECT_EQ (bar->getClearButton().getBounds(), juce::Rectangle<int> (320, 444, 160, 24));
    EXPECT_EQ (bar->getHintLabel().getBounds(), juce::Rectangle<int> (0, 288, 800, 120));
}

TEST_F (MidiLearn, APressLearnsAndTheHintFollowsTheCommandsKind)
{
    EXPECT_EQ (hint(), "Click a control to activate MIDI learn mode.");

    struct Case
    {
        ZLMidiCommandId id;
        const char* hint;
    };
    // The first two commands accept only controllers. The third is a button command that also
    // accepts a key, so its hint mentions both.
    const Case cases[] = {
        {ZLMidiCommandId::stepRangeStart, "Touch a controller on your MIDI device to assign "
                                          "it.\r\nDouble-click or long tap to remove the mapping."},
        {ZLMidiCommandId::infinityCounter, "Touch a controller on your MIDI device to assign "
                                           "it.\r\nDouble-click or long tap to remove the mapping."},
        {ZLMidiCommandId::infinityActive,
         "Touch a controller or press a key on your MIDI device to assign it.\r\n"
         "Double-click or long tap to remove the mapping."},
    };
    for (const auto& c : cases)
    {
        // Each press moves learning straight from the previous box to this one, without ending it
        // in between.
        press (boxOf (c.id));
        EXPECT_EQ (mapping().getLearnTarget(), c.id);
        EXPECT_EQ (hint(), c.hint);
        EXPECT_TRUE (boxOf (c.id).getToggleState());
    }
    // Only the latest target is lit.
    EXPECT_FALSE (boxOf (ZLMidiCommandId::stepRangeStart).getToggleState());

    // The same box again ends learning, and so does the bar's empty area.
    press (boxOf (ZLMidiCommandId::infinityActive));
    // The last case above left this command as the learn target, so this press switched it off.
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::none);
    EXPECT_EQ (hint(), ZLMidiMappingPanel::idleHint);
    press (boxOf (ZLMidiCommandId::stepRangeEnd));
    // This point is right of and above all the controls, so the press lands on the bar itself and
    // not on a box.
    press (*bar, {750.0f, 20.0f});
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::none);
    EXPECT_FALSE (boxOf (ZLMidiCommandId::stepRangeEnd).getToggleState());
}

TEST_F (MidiLearn, BoxesOfOneCommandLightUpAndGoDarkTogether)
{
    const auto modes = boxesOf (ZLMidiCommandId::infinityMode);
    press (*modes[1]);
    EXPECT_TRUE (modes[0]->getToggleState());
    EXPECT_TRUE (modes[1]->getToggleState());
    // Learning belongs to the command, not to the box, so a press on the other box of the pair
    // ends it.
    press (*modes[0]);
    EXPECT_FALSE (modes[0]->getToggleState());
    EXPECT_FALSE (modes[1]->getToggleState());
}

TEST_F (MidiLearn, AnAssignmentFromTheAudioThreadShowsOnTheBoxWithItsRemoveButton)
{
    auto& box = boxOf (ZLMidiCommandId::infinityActive);
    EXPECT_FALSE (box.removeButton->isVisible());
    press (box);

    // Learning runs in block processing; the box hears of it through a posted call.
    juce::MidiBuffer in;
    // Controller 1 on channel 3 with value 64; only the controller number shows in the text, as
    // "CC1".
    in.addEvent (juce::MidiMessage::controllerEvent (3, 1, 64), 0);
    // The block runs on its own thread, which is joined first, so the box can change only once
    // messages are pumped.
    std::thread ([&] { harness.runBlock (in); }).join();
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return box.removeButton->isVisible(); }));
    EXPECT_EQ (box.getMappingText(), "CC1");
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::infinityActive); // learning stays on

    // Top-right corner: s = min(60 % of 20, 2 % of 600) = 12, reduced by 1.
    EXPECT_EQ (box.removeButton->getBounds(), juce::Rectangle<int> (160 - 12 + 1, 1, 10, 10));
}

TEST_F (MidiLearn, LabelsOfControllersAndNotes)
{
    auto& box = boxOf (ZLMidiCommandId::infinityActive);
    struct Case
    {
        bool note;
        uint8_t number;
        const char* text;
    };
    // The octave is number / 12 - 2 and the remainder gives the note: 127 is 10 * 12 + 7, so G8,
    // and 61 is 5 * 12 + 1, so C#3.
    for (const auto& c : {Case{false, 1, "CC1"}, Case{false, 127, "CC127"}, Case{true, 61, "C#3"},
                          Case{true, 127, "G8"}, Case{true, 0, "C-2"}, Case{true, 60, "C3"}})
    {
        // Each case starts unmapped, so a label cannot be left over from the case before.
        mapping().clearMapping (box.commandId);
        if (c.note)
            mapping().learnNote (box.commandId, c.number);
        else
            mapping().learnController (box.commandId, c.number);
        EXPECT_EQ (box.getMappingText(), c.text);

        const auto rec = kestro::test::recordPaint (box);
        EXPECT_FALSE (rec.glyphs (juce::Colour (0xff59edfd)).empty()) << c.text;
        EXPECT_FALSE (rec.fills (juce::Colour (0x3300ffbe)).empty()) << c.text;
    }

    // Without a mapping the label is gone and the box is filled in another colour.
    mapping().clearMapping (box.commandId);
    const auto rec = kestro::test::recordPaint (box);
    EXPECT_TRUE (rec.glyphs (juce::Colour (0xff59edfd)).empty());
    EXPECT_FALSE (rec.fills (juce::Colour (0x5459edfd)).empty());
}

TEST_F (MidiLearn, TheOutlineShowsLearningAndVanishesUnderA500PixelParent)
{
    auto& box = boxOf (ZLMidiCommandId::stepRangeStart);
    // Paints the box afresh on each call and counts the fills in one colour, so 0 means that this
    // outline was not drawn.
    auto outlines = [&box] (juce::Colour colour)
    { return kestro::test::recordPaint (box).fills (colour).size(); };

    EXPECT_GT (outlines (idleOutline), 0u);
    EXPECT_EQ (outlines (learnOutline), 0u);
    press (box);
    EXPECT_GT (outlines (learnOutline), 0u);

    // One pixel below the limit. Learning is still on, so it is the parent's height and not the
    // state that removes the outline, and the idle one does not take its place.
    bar->setBounds (0, 0, 800, 499);
    EXPECT_EQ (outlines (learnOutline), 0u);
    EXPECT_EQ (outlines (idleOutline), 0u);
}

TEST_F (MidiLearn, AHoldRemovesAfterOneSecondAndAShorterOneOnlyToggles)
{
    auto& box = boxOf (ZLMidiCommandId::infinityActive);
    mapping().learnController (box.commandId, 20);
    kestro::test::MouseDriver mouse (window);

    // Released before the second is up (the timer never fired): learning toggled, mapping kept.
    mouse.down (box, {5.0f, 5.0f});
    EXPECT_TRUE (box.isHoldTimed());
    // The interval is read from the timer, so the test does not have to wait a second.
    EXPECT_EQ (box.getHoldTimerMs(), 1000);
    EXPECT_EQ (mapping().getLearnTarget(), box.commandId); // the click fires at the press
    mouse.up (box, {5.0f, 5.0f});
    EXPECT_FALSE (box.isHoldTimed());
    // The quick press only switched learning on, and that is why the next press finds it on and
    // switches it off.
    EXPECT_TRUE (mapping().getMapping (box.commandId).isMapped());

    // Held: the timer's tick removes once and ends the learning the press started.
    mouse.down (box, {5.0f, 5.0f});
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::none); // second press: learning off
    mouse.up (box, {5.0f, 5.0f});
    mouse.down (box, {5.0f, 5.0f});
    EXPECT_EQ (mapping().getLearnTarget(), box.commandId);
    // The tick is called directly in place of a real wait. Learning is on at this point, so the
    // test can see the tick end it along with the mapping.
    box.timerCallback();
    EXPECT_FALSE (mapping().getMapping (box.commandId).isMapped());
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::none);
    EXPECT_FALSE (box.getToggleState());
    EXPECT_FALSE (box.isHoldTimed());
    mouse.up (box, {5.0f, 5.0f});
}

TEST_F (MidiLearn, RemovalByDoubleClickOrItsButton)
{
    auto& box = boxOf (ZLMidiCommandId::stepRangeEnd);
    mapping().learnController (box.commandId, 30);
    // The handler is called without a press before it, so learning is never switched on and only
    // the removal is tested.
    box.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f,
                                            0.0f, 0.0f, 0.0f, 0.0f, &box, &box, juce::Time::getCurrentTime(),
                                            {}, juce::Time::getCurrentTime(), 2, false));
    EXPECT_FALSE (mapping().getMapping (box.commandId).isMapped());
    EXPECT_FALSE (box.removeButton->isVisible());

    // The remove button of the command being learnt ends learning too.
    mapping().learnController (box.commandId, 31);
    // Switches learning on for a command that is already mapped, so the remove button has both a
    // mapping and a learn target to clear.
    press (box);
    ASSERT_TRUE (box.getToggleState());
    box.removeButton->triggerClick();
    pumpFor (20);
    EXPECT_FALSE (mapping().getMapping (box.commandId).isMapped());
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::none);
    EXPECT_FALSE (box.getToggleState());
}

TEST_F (MidiLearn, ClearMappingsWhileLearningEndsItAndUnmapsEverything)
{
    // One controller and one note, so that clearing is checked for both kinds.
    mapping().learnController (ZLMidiCommandId::stepRangeStart, 5);
    mapping().learnNote (ZLMidiCommandId::infinityActive, 64);
    press (boxOf (ZLMidiCommandId::stepRangeStart));

    bar->getClearButton().triggerClick();
    pumpFor (20);
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::none);
    EXPECT_FALSE (mapping().getMapping (ZLMidiCommandId::stepRangeStart).isMapped());
    EXPECT_FALSE (mapping().getMapping (ZLMidiCommandId::infinityActive).isMapped());
    EXPECT_EQ (hint(), ZLMidiMappingPanel::idleHint);
    // Goes through the bar's whole list, including the hidden control's box and the one without a
    // control.
    for (auto& [id, box] : bar->mappingBoxes)
    {
        EXPECT_FALSE (box->getToggleState());
        EXPECT_FALSE (box->removeButton->isVisible());
    }
}

TEST_F (MidiLearn, NoBoxIsMadeWithoutALiveBar)
{
    // Compared at the end to show that the first bar did have boxes, so the empty list of the
    // second one means something.
    const auto before = bar->mappingBoxes.size();
    bar.reset();
    ZLMidiMappingPanel::addMappingBox (command (ZLMidiCommandId::triggerMode), &plain); // no bar: nothing
    // A new bar starts with no boxes: neither those of the old bar nor the call made in between
    // carry over. TearDown() destroys this one.
    bar = std::make_unique<ZLMidiMappingPanel> (mapping());
    EXPECT_TRUE (bar->mappingBoxes.empty());
    EXPECT_GT (before, 0u);
}
