/*
 * Runs the riff control panel against a live manager and checks MIDI export, speed, octave, lock,
 * clear and layout through what they leave behind. A test sets up a riff, builds a controller for
 * that riff's index, acts on a button, the slider or an export method, then reads the riff, the
 * exported file, the popup queue or the undo history. Button clicks arrive as messages, so the
 * tests pump the message loop between a click and the check. Changes made to the riff directly
 * test the opposite path, from the model back to the controls.
 */
#include "ChooserDriver.h"
#include "MidiReadBack.h"
#include "SequencerTestSupport.h"
#include "app/platform/ZLPlatform.h"
#include "midi/ZLMidiCommand.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/engine/AppTestFolders.h"
#include "ui/sequencer/ZLGridController.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using namespace kestro::test;

namespace
{
// Records the file an export drag would hand to the system instead of starting the system's drag.
struct RecordingGridController : ZLGridController
{
    using ZLGridController::ZLGridController;
    void startExternalFileDrag (const juce::File& file) override { dragged.add (file); }
    // Filled in call order by the override, so an empty array after an export means that no drag
    // was started.
    juce::Array<juce::File> dragged;
};

struct GridControllerTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    // Bound to the harness above, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    ZLManager& m = harness.manager();
    ScratchFolder folder;

    GridControllerTest() { quietRiffs (m); }

    // Returns a copy, so a snapshot taken before a click keeps its notes while the riff's own list
    // changes.
    std::vector<ZLNote> notesOf (int riff) const
    {
        const auto& n = m.getRiff (riff).notes;
        return {n.begin(), n.end()};
    }

    // Pops every queued popup and returns their types.
    std::vector<ZLPopupType> takePopups()
    {
        std::vector<ZLPopupType> types;
        ZLPopupType type{};
        juce::String text;
        std::function<void (int)> callback;
        // popNext returns false once the queue is empty. Draining it means a second call in the
        // same test sees only popups queued since the first; the callbacks are dropped without
        // being called.
        while (m.getPopupController().popNext (type, text, callback))
            types.push_back (type);
        return types;
    }
};
} // namespace

TEST_F (GridControllerTest, ExportNamesCarryTheRiffNumberAndTheMinute)
{
    // juce::Time counts months from 0, so month 2 is March and prints as 03. The riff index is
    // also zero-based, hence 2 gives riff_3. The last case, 59 seconds and 999 milliseconds past
    // midnight, shows that the minute is cut off and not rounded up to 00-01.
    struct Case
    {
        uint8_t riff;
        juce::Time time;
        const char* name;
    };
    const Case cases[] = {
        {2, juce::Time (2026, 2, 2, 14, 5, 30, 0, true), "riff_3_2026-03-02_14-05.mid"},
        {0, juce::Time (2024, 11, 31, 9, 7, 0, 0, true), "riff_1_2024-12-31_09-07.mid"},
        {5, juce::Time (2025, 0, 1, 0, 0, 59, 999, true), "riff_6_2025-01-01_00-00.mid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZLGridController::getExportFileName (c.riff, c.time), c.name);
}

TEST_F (GridControllerTest, AnExportIsOneTrackAtNineHundredSixtyTicksWithTheTempo)
{
    if (!canReadMidiWithMido())
        GTEST_SKIP() << "/usr/bin/python3 cannot import mido";

    // 100 BPM makes 60,000,000 / 100 = 600000 microseconds per quarter note, the tempo value
    // expected below.
    harness.playhead().setTempo (100.0);
    m.getRiff (2).gategridBlocks.fill (1);
    m.getRiff (2).addNote (0, 100, 60, 0, 0);
    // Positions and lengths are hundredths of a step, and a step is 240 ticks here. Position 400
    // is step 4, tick 4 * 240 = 960; length 200 adds 2 * 240 = 480, so the note ends at 1440. The
    // track ends at 32 * 240 = 7680, the full length and not the last note's end.
    m.getRiff (2).addNote (400, 200, 67, 0, 0);
    ZLGridController controller (2, m, nullptr);

    const auto target = folder.get().getChildFile ("riff_3_2026-03-02_14-05.mid");
    ASSERT_TRUE (controller.exportToFile (target));

    // Velocities come from the riff's lanes; the test reads everything else.
    juce::StringArray lines;
    lines.addLines (readMidiWithMido (target).trimEnd());
    // Cuts the last field, the velocity, from note_on lines only. The note_off lines keep theirs,
    // so a release velocity of 0 is still compared.
    for (auto& line : lines)
        if (line.contains ("note_on"))
            line = line.upToLastOccurrenceOf (" ", false, false);
    EXPECT_EQ (lines.joinIntoString ("\n"), "type 1 division 960 tracks 1\n"
                                            "0 0 tempo 600000\n"
                                            "0 0 note_on 60\n"
                                            "0 240 note_off 60 0\n"
                                            "0 960 note_on 67\n"
                                            "0 1440 note_off 67 0\n"
                                            "0 7680 end");

    // A name without an extension is given ".mid".
    ASSERT_TRUE (controller.exportToFile (folder.get().getChildFile ("song")));
    EXPECT_TRUE (folder.get().getChildFile ("song.mid").existsAsFile());
    EXPECT_FALSE (folder.get().getChildFile ("song").exists());
    // Neither of the two successful exports may queue a popup.
    EXPECT_TRUE (takePopups().empty());
}

TEST_F (GridControllerTest, AFailedWriteSaysSoAndLeavesWhatWasThere)
{
    ZLGridController controller (0, m, nullptr);

    // A plain file stands where the target's parent folder should be, so the target cannot be
    // created. The text must survive, which rules out replacing the file with a folder.
    const auto notAFolder = folder.get().getChildFile ("plain.txt");
    ASSERT_TRUE (notAFolder.replaceWithText ("keep"));
    EXPECT_FALSE (controller.exportToFile (notAFolder.getChildFile ("riff.mid")));
    EXPECT_EQ (notAFolder.loadFileAsString(), "keep");

    // The second failure is a folder under the target's own name. It holds a file, so it cannot be
    // swapped for the export as an empty one could.
    const auto occupied = folder.get().getChildFile ("taken.mid");
    ASSERT_TRUE (occupied.createDirectory());
    ASSERT_TRUE (occupied.getChildFile ("inside").replaceWithText ("old"));
    EXPECT_FALSE (controller.exportToFile (occupied));
    EXPECT_EQ (occupied.getChildFile ("inside").loadFileAsString(), "old");

    // One popup per failed export, both still queued because nothing has drained them since the
    // start of the test.
    EXPECT_EQ (takePopups(), (std::vector<ZLPopupType>{ZLPopupType::midiExportFailed, ZLPopupType::midiExportFailed}));
}

TEST_F (GridControllerTest, ADragWritesIntoThePrivateTemporaryFolderOrDragsNothing)
{
    RecordingGridController controller (3, m, nullptr);
    controller.exportByDrag();

    ASSERT_EQ (controller.dragged.size(), 1);
    const auto file = controller.dragged[0];
    const auto temp = ZLPlatform::getTemporaryFolder();
    EXPECT_EQ (file.getParentDirectory(), temp);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileName(), ZLGridController::getExportFileName (3, juce::Time::getCurrentTime()))
        << "unless the minute just turned";
    // The struct keyword is required: the function stat hides the type of the same name.
    struct stat info{};
    ASSERT_EQ (stat (temp.getFullPathName().toRawUTF8(), &info), 0);
    // The mask keeps only the permission bits, and 0700 gives access to the owner alone.
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // A file that cannot be written starts no drag: the names of this minute and the next are taken.
    const auto now = juce::Time::getCurrentTime();
    for (const auto t : {now, now + juce::RelativeTime::minutes (1)})
    {
        const auto blocked = temp.getChildFile (ZLGridController::getExportFileName (3, t));
        // The first drag left a file under this minute's name. It has to go before a folder can
        // take the name; create() then makes that folder as the parent of the file inside it.
        blocked.deleteFile();
        blocked.getChildFile ("in the way").create(); // an empty folder would simply be replaced
    }
    // Forgets the first drag, so that the check below speaks for the second one only.
    controller.dragged.clear();
    controller.exportByDrag();
    EXPECT_TRUE (controller.dragged.isEmpty());
    EXPECT_EQ (takePopups(), std::vector<ZLPopupType>{ZLPopupType::midiExportFailed});
}

TEST_F (GridControllerTest, TheDialogWritesTheChosenFile)
{
    m.getRiff (1).addNote (0, 100, 62, 0, 0);
    ZLGridController controller (1, m, nullptr);
    // Calls the button's handler directly, so no click has to be simulated or pumped first.
    controller.exportButton->onClickWithoutDrag();

    auto* box = ChooserDriver::waitForDialog();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Export sequencer as MIDI");
    const auto target = folder.get().getChildFile ("from dialog");
    ASSERT_TRUE (ChooserDriver::save (target));
    // The result is ignored because the next line makes the same check and reports a timeout as a
    // failure. The chosen name has no extension, so the file to wait for is "from dialog.mid".
    pumpUntil ([&] { return target.withFileExtension ("mid").existsAsFile(); });
    EXPECT_TRUE (target.withFileExtension ("mid").existsAsFile());
}

TEST_F (GridControllerTest, SpeedStepsStopAtThreeLevelsAndWalkBack)
{
    auto& riff = m.getRiff (0);
    riff.gategridBlocks.fill (1);
    // Sixteen one-step notes on the even steps, with pitches from 48 to 78. No pitch repeats, so a
    // lost or swapped note shows up when the lists are compared.
    for (uint16_t s = 0; s < 32; s += 2)
        riff.addNote (static_cast<uint16_t> (s * 100), 100, static_cast<uint8_t> (48 + s), 0, 0);
    ZLGridController controller (0, m, nullptr);
    const auto original = notesOf (0);

    std::vector<std::vector<ZLNote>> afterDoubling;
    for (int press = 0; press < 4; ++press)
    {
        // triggerClick only posts the click. Without the pumping that follows, the snapshot would
        // be taken before the notes had changed.
        controller.doubleSpeedButton->triggerClick();
        pumpFor (20);
        afterDoubling.push_back (notesOf (0));
    }
    EXPECT_NE (afterDoubling[2], afterDoubling[1]) << "the third press still doubles";
    EXPECT_EQ (afterDoubling[3], afterDoubling[2]) << "the fourth press changes nothing";
    EXPECT_EQ (riff.getSpeedLevel(), 3);

    // Three halvings undo the three doublings that took effect; the ignored fourth press must not
    // count. The notes have to come back exactly, including those the doublings moved.
    for (int press = 0; press < 3; ++press)
    {
        controller.halfSpeedButton->triggerClick();
        pumpFor (20);
    }
    EXPECT_EQ (notesOf (0), original);
}

TEST_F (GridControllerTest, AnOctaveDragIsOneUndoStep)
{
    auto& riff = m.getRiff (4);
    riff.addNote (0, 100, 60, 0, 0);
    riff.addNote (200, 100, 65, 0, 0);

    juce::Component topLevel;
    topLevel.setSize (2048, 1536);
    TestWindow window (400, 300);
    ZLGridController controller (4, m, nullptr);
    window.show (controller, {50, 100, 300, 100});
    MouseDriver mouse (window);

    auto& slider = *controller.octaveControl;
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    mouse.down (slider, centre);
    // Twenty moves of 10 pixels each, upwards because y grows downwards. They make one gesture,
    // which must leave a single undo entry and not twenty.
    for (int dy = 10; dy <= 200; dy += 10)
        mouse.drag (slider, centre.translated (0.0f, static_cast<float> (-dy)));
    mouse.up (slider, centre.translated (0.0f, -200.0f));

    // Octave 2 is the neutral setting and each octave is 12 on the slider: (4 - 2) * 12 = 24.
    EXPECT_EQ (riff.getOctave(), 4);
    EXPECT_EQ (controller.octaveSlider->getTextFromValue (controller.octaveSlider->getValue()), "+24");
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 1u);
    EXPECT_EQ (m.getUndoHistory().getDepth(), 0);

    m.undo();
    EXPECT_EQ (riff.getOctave(), 2);
    ASSERT_EQ (riff.notes.size(), 2u);
    EXPECT_EQ (riff.notes[0].pitch, 60);
    EXPECT_EQ (riff.notes[1].pitch, 65);
    EXPECT_EQ (controller.octaveSlider->getValue(), 0.0) << "the undo's notification brings the control back";
}

TEST_F (GridControllerTest, LockIsNoUndoStepAndClearIs)
{
    auto& riff = m.getRiff (1);
    riff.addNote (0, 100, 60, 0, 0);
    ZLGridController controller (1, m, nullptr);

    controller.lockButton->triggerClick();
    pumpFor (20);
    EXPECT_TRUE (riff.locked);
    // The zero also shows that the addNote call above records no undo entry of its own.
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0u);
    controller.clearButton->triggerClick();
    pumpFor (20);
    EXPECT_EQ (riff.notes.size(), 1u) << "a locked riff is not cleared";

    controller.lockButton->triggerClick();
    pumpFor (20);
    EXPECT_FALSE (riff.locked);
    controller.clearButton->triggerClick();
    pumpFor (20);
    EXPECT_TRUE (riff.notes.empty());
    // A single undo brings the note back, so the clear was recorded as a step.
    m.undo();
    EXPECT_EQ (riff.notes.size(), 1u);
}

TEST_F (GridControllerTest, AnOctaveChangedElsewhereOnlyMovesTheControl)
{
    ZLGridController controller (2, m, nullptr);
    m.getRiff (2).setOctave (3, true);
    // Read without pumping, since a change made on this thread must reach the slider before
    // setOctave returns. Octave 3 gives (3 - 2) * 12 = 12 and octave 0 gives -24.
    EXPECT_EQ (controller.octaveSlider->getValue(), 12.0);
    m.getRiff (2).setOctave (0, true);
    EXPECT_EQ (controller.octaveSlider->getValue(), -24.0);
    // Moving the slider to follow the riff must not count as an edit by the user, or it would add
    // undo entries.
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0u);
    EXPECT_FALSE (controller.lockButton->getToggleState());
}

TEST_F (GridControllerTest, TheLockButtonFollowsALockChangedElsewhere)
{
    ZLGridController controller (1, m, nullptr);
    auto& riff = m.getRiff (1);
    ASSERT_FALSE (controller.lockButton->getToggleState());

    // A learnt key toggles the riff's lock on the audio thread.
    m.getMidiManager().getMapping().learnNote (riffCommandId (1, "lock"), 70);
    const auto pressKey = [this]
    {
        // The thread is joined before the lambda returns, so the riff's flag can be read at once.
        // The button may lag behind, which is why its check pumps messages.
        std::thread audio (
            [this] {
                harness.run (1, {{0, juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100)}});
            });
        audio.join();
    };
    pressKey();
    ASSERT_TRUE (riff.locked);
    EXPECT_TRUE (pumpUntil ([&] { return controller.lockButton->getToggleState(); })) << "a MIDI command";

    // A loaded state with the riff unlocked.
    riff.setLocked (false);
    juce::MemoryBlock unlocked;
    harness.processor().getStateInformation (unlocked);
    // Locks the riff again after the unlocked state was saved. Otherwise the load would change
    // nothing and the checks after it would pass regardless.
    riff.setLocked (true);
    ASSERT_TRUE (controller.lockButton->getToggleState());
    harness.processor().setStateInformation (unlocked.getData(), (int) unlocked.getSize());
    pumpFor (20);
    EXPECT_FALSE (riff.locked);
    EXPECT_FALSE (controller.lockButton->getToggleState()) << "a load";

    // A library lane's lock button writes the flag as this one does.
    riff.setLocked (true);
    EXPECT_TRUE (controller.lockButton->getToggleState()) << "another button";
    EXPECT_EQ (m.getUndoHistory().getNumUndoEntries(), 0u);
}

TEST_F (GridControllerTest, LayoutIsAThreeByTwoGridWithShiftedColumns)
{
    juce::Component topLevel;
    topLevel.setSize (2048, 1536); // design scale 1
    ZLGridController controller (0, m, nullptr);
    topLevel.addAndMakeVisible (controller);
    // Two rows of 50 and a gap of 1 fill the height of 101. Three columns of 100 with gaps of 1
    // would start at 0, 101 and 202; the first two are shifted right by 9 and 3, to 9 and 104. The
    // first column therefore ends at 109, 5 pixels into the second, and the second ends at 204, 2
    // pixels into the third.
    controller.setBounds (0, 0, 302, 101);

    EXPECT_EQ (controller.halfSpeedButton->getBounds(), juce::Rectangle<int> (9, 0, 100, 50));
    EXPECT_EQ (controller.lockButton->getBounds(), juce::Rectangle<int> (104, 0, 100, 50));
    EXPECT_EQ (controller.exportButton->getBounds(), juce::Rectangle<int> (202, 0, 100, 50));
    EXPECT_EQ (controller.doubleSpeedButton->getBounds(), juce::Rectangle<int> (9, 51, 100, 50));
    EXPECT_EQ (controller.octaveControl->getBounds(), juce::Rectangle<int> (104, 51, 100, 50));
    EXPECT_EQ (controller.clearButton->getBounds(), juce::Rectangle<int> (202, 51, 100, 50));
}
