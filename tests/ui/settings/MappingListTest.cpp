/*
 * Checks the list in the settings panel that shows a row for every MIDI command and lets the user
 * assign a controller or a note to it. Most tests ask the model for rows directly, without a list
 * box, and compare each row's text and switch with the shared mapping object. Rows listen to that
 * mapping, so a change made through one row or on the mapping itself must appear in the others.
 * Changes from another thread and triggered clicks arrive as messages, which is why those tests
 * pump the message loop.
 */
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include "engine/ZLManager.h"
#include "midi/ZLMidiCommand.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/settings/MidiMappingsModel.h"

#include <gtest/gtest.h>

#include <thread>

using Row = MidiMappingsModel::MidiMappingComponent;

namespace
{
class MappingList : public testing::Test
{
protected:
    ZLMidiMapping& mapping() { return harness.manager().getMidiManager().getMapping(); }

    // Plays the part of the list box: with no existing component the model creates a row, and the
    // caller owns it.
    std::unique_ptr<Row> row (int index)
    {
        auto* c = model.refreshComponentForRow (index, false, nullptr);
        auto r = std::unique_ptr<Row> (dynamic_cast<Row*> (c));
        r->setBounds (0, 0, 440, 32);
        return r;
    }

    // The command's index in the command table is also its row in the list.
    static int rowOf (ZLMidiCommandId id) { return getMidiCommandRow (id); }

    kestro::test::ProcessorHarness harness;
    MidiMappingsModel model{mapping()};
};
} // namespace

TEST_F (MappingList, EveryCommandHasARowAndRowsPastTheTableAreNone)
{
    EXPECT_EQ (model.getNumRows(), 220);
    // Not deleted here: the model takes over a component handed to it for reuse.
    auto* existing = new juce::Component();
    EXPECT_EQ (model.refreshComponentForRow (220, false, existing), nullptr); // and the old row is freed

    // A reused row switches commands; a command without the note flag shows no switch.
    auto r = row (rowOf (ZLMidiCommandId::triggerMode));
    const auto stepRow = rowOf (ZLMidiCommandId::stepRangeStart);
    ASSERT_FALSE (midiCommandTable[(size_t) stepRow].isButton);
    // The same pointer has to come back, because r still owns the row.
    EXPECT_EQ (model.refreshComponentForRow (stepRow, false, r.get()), r.get());
    EXPECT_EQ (r->commandId, ZLMidiCommandId::stepRangeStart);
    EXPECT_EQ (r->displayName, "Step Range Start");
    EXPECT_FALSE (r->typeButton.isVisible());
    r->rebuildItems();
    EXPECT_EQ (r->numberBox.getItemText (1), "CC0");

    const auto activeRow = rowOf (ZLMidiCommandId::infinityActive);
    model.refreshComponentForRow (activeRow, false, r.get());
    EXPECT_TRUE (r->typeButton.isVisible());
}

TEST_F (MappingList, ControllerSevenSwitchedToKeyBecomesNoteSevenOnlyWhenFree)
{
    const auto a = ZLMidiCommandId::infinityActive;
    const auto b = midiCommandTable[(size_t) rowOf (a) + 1].id;
    ASSERT_TRUE (midiCommandTable[(size_t) rowOf (a)].isButton);

    // The first pass leaves the command set to notes. Learning CC7 again turns it back into a
    // controller, which the toggle check below confirms.
    for (const bool noteTaken : {false, true})
    {
        mapping().resetAllMappings();
        mapping().learnController (a, 7);
        if (noteTaken)
            mapping().learnNote (b, 7);

        auto r = row (rowOf (a));
        EXPECT_EQ (r->numberBox.getText(), "CC7");
        EXPECT_FALSE (r->typeButton.getToggleState());

        r->typeButton.triggerClick();
        // triggerClick() only posts the click, so nothing happens until messages are pumped.
        kestro::test::pumpFor (20);
        EXPECT_TRUE (r->typeButton.getToggleState());
        // Notes count from C-2 at 0, so 7 is G-2. If the other command already holds that note,
        // this one changes its kind but ends up without a number.
        EXPECT_EQ (r->numberBox.getText(), noteTaken ? "--" : "G-2") << "note taken " << noteTaken;
        EXPECT_EQ (mapping().getMapping (a).isNote, true);
    }
}

TEST_F (MappingList, ChoosingANumberAssignsItAndTakesItFromTheOtherRow)
{
    const auto a = midiCommandTable[10].id;
    const auto b = midiCommandTable[11].id;
    auto ra = row (10);
    auto rb = row (11);
    mapping().learnController (b, 74);
    EXPECT_EQ (rb->numberBox.getText(), "CC74"); // shown at once, through the row's own listener

    ra->rebuildItems();
    // The 128 MIDI numbers plus the "--" entry at the top.
    EXPECT_EQ (ra->numberBox.getNumItems(), 129);
    EXPECT_EQ (ra->numberBox.getSelectedId(), 1);
    // ID 1 is "--" and number n has ID n + 2, so CC74 is ID 76.
    ra->numberBox.setSelectedId (74 + 2, juce::sendNotificationSync);
    EXPECT_EQ (mapping().getMapping (a).number, 74);
    EXPECT_EQ (ra->numberBox.getText(), "CC74");
    EXPECT_EQ (rb->numberBox.getText(), "--");

    ra->numberBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (mapping().getMapping (a).isMapped());
    EXPECT_EQ (ra->numberBox.getText(), "--");
}

TEST_F (MappingList, AnAssignmentLearntOnTheAudioThreadArrivesPosted)
{
    auto r = row (0);
    // The thread has finished before any message is pumped, so the row can only learn of the note
    // from a posted call. Note 61 is one above C3 at 60, hence C#3.
    std::thread ([this] { mapping().learnNote (midiCommandTable[0].id, 61); }).join();
    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return r->numberBox.getText() == "C#3"; }));
}

TEST_F (MappingList, ResetShowsDashesOnEveryVisibleRowAndKeepsTheKinds)
{
    ZLSettingsPanel panel (harness.manager());
    panel.setBounds (0, 0, 1009, 768);
    const auto noteRow = rowOf (ZLMidiCommandId::infinityActive);
    mapping().learnController (midiCommandTable[0].id, 1);
    mapping().learnController (midiCommandTable[1].id, 2);
    mapping().setMappingIsNote (midiCommandTable[(size_t) noteRow].id, true);
    mapping().learnNote (midiCommandTable[(size_t) noteRow].id, 60);
    // A learn target is set so that the reset can be seen to end learning as well.
    mapping().setLearnTarget (midiCommandTable[1].id);
    panel.mappingList->updateContent();

    auto* first = dynamic_cast<Row*> (panel.mappingList->getComponentForRowNumber (0));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->numberBox.getText(), "CC1");

    panel.resetButton->triggerClick();
    kestro::test::pumpFor (20);
    EXPECT_EQ (mapping().getLearnTarget(), ZLMidiCommandId::none);
    int visible = 0;
    // The list box keeps components only for rows in or near view and returns null for the rest.
    for (int i = 0; i < 220; ++i)
        if (auto* r = dynamic_cast<Row*> (panel.mappingList->getComponentForRowNumber (i)))
        {
            ++visible;
            EXPECT_EQ (r->numberBox.getText(), "--") << i;
        }
    // Guards the loop above, which would prove nothing if no row had been found.
    EXPECT_GT (visible, 10);
    EXPECT_TRUE (mapping().getMapping (midiCommandTable[(size_t) noteRow].id).isNote);
}
