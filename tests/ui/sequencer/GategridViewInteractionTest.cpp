/*
 * Plays mouse clicks, block drags, riff drops and MIDI file drops on six gate grid views that
 * share one manager, then checks blocks, locks, notes and undo steps in that manager. Clicks go
 * through the window as real mouse events, while drops are mostly made by calling the view's drag
 * target methods in the order a drag container uses. File imports take a further step: the view
 * queues a popup, and the import runs when the test calls the popup's answer function. The last
 * test runs the audio engine and compares the view's play position with the riff's.
 */
#include "SequencerTestSupport.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/AppTestFolders.h"
#include "ui/sequencer/ZLGategridView.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
// Six grids in a drag container, each 409 x 100 with eight 50-pixel blocks.
struct GategridViewInteractionTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    ZLManager& m = harness.manager();
    TestWindow window{500, 700};
    MouseDriver mouse{window};
    DragHost host;
    std::array<std::unique_ptr<ZLGategridView>, ZLManager::numRiffs> views;

    GategridViewInteractionTest()
    {
        quietRiffs (m);
        // In poly mode, switching a block leaves the other riffs alone. Tests of the exclusive
        // behaviour switch to mono themselves.
        m.setGategridMode (ZLManager::GategridMode::poly);
        window.show (host, {0, 0, 500, 700});
        for (size_t i = 0; i < views.size(); ++i)
        {
            views[i] = std::make_unique<ZLGategridView> (static_cast<uint8_t> (i), m);
            // With gaps and margins of 1 pixel, eight 50-pixel blocks need 8 x 50 + 7 + 2 = 409
            // pixels, exactly the width set below.
            views[i]->blockGap = 1.0f;
            host.addAndMakeVisible (*views[i]);
            views[i]->setBounds (10, 10 + 110 * static_cast<int> (i), 409, 100);
        }
    }

    ~GategridViewInteractionTest() override
    {
        // The views go first, while the host they sit in and the manager they were built with
        // still exist.
        for (auto& v : views)
            v.reset();
    }

    ZLGategridView& view (int riff) { return *views[static_cast<size_t> (riff)]; }
    // Blocks repeat every 51 pixels and the first one is centred at 26, so block 3 has its centre
    // at x = 179.
    static juce::Point<float> centreOf (int block) { return {26.0f + 51.0f * static_cast<float> (block), 50.0f}; }
    static juce::Point<int> pointOf (int block) { return centreOf (block).roundToInt(); }
    bool on (int riff, int block) { return m.getRiff (riff).isGategridBlockActive (static_cast<uint8_t> (block)); }
    size_t undoSteps() { return m.getUndoHistory().getNumUndoEntries(); }

    // Plays a drop without a mouse. As with a real drag container, a view that shows no interest
    // gets no further calls, so a refused drag simply changes nothing.
    void drop (int targetRiff, const juce::String& description, int block)
    {
        auto& v = view (targetRiff);
        const auto details = dragDetails (description, pointOf (block));
        if (v.isInterestedInDragSource (details))
        {
            v.itemDragEnter (details);
            v.itemDragMove (details);
            v.itemDropped (details);
        }
    }
};
} // namespace

TEST_F (GategridViewInteractionTest, AClickSwitchesABlockAndLockModeLocksIt)
{
    mouse.click (view (0), centreOf (3));
    EXPECT_TRUE (on (0, 3));
    mouse.click (view (0), centreOf (3));
    EXPECT_FALSE (on (0, 3));
    EXPECT_EQ (undoSteps(), 0u) << "a click opens no undo step";

    // x = 26 is in line with block 0, so only the height keeps this click from switching it.
    mouse.click (view (0), {26.0f, 1.0f}); // in the margin above the blocks
    EXPECT_FALSE (on (0, 0));

    // Written straight into the riff, which sets the starting state without going through the
    // view.
    m.getRiff (0).gategridBlocks[3] = 1;
    view (0).lockMode = true;
    mouse.click (view (0), centreOf (3));
    EXPECT_TRUE (on (0, 3)) << "lock mode locks without switching";
    EXPECT_NE (m.getRiff (0).gategridLocks[3], 0);
    mouse.click (view (0), centreOf (3));
    EXPECT_EQ (m.getRiff (0).gategridLocks[3], 0);

    // The block is on and locked, and lock mode is off again, so this click tries an ordinary
    // switch.
    m.getRiff (0).gategridLocks[3] = 1;
    view (0).lockMode = false;
    mouse.click (view (0), centreOf (3));
    EXPECT_TRUE (on (0, 3)) << "a locked block does not switch";
}

TEST_F (GategridViewInteractionTest, InMonoSwitchingOnTakesTheBlockFromTheOtherRiffs)
{
    m.setGategridMode (ZLManager::GategridMode::mono);
    // Riff 3 holds the block beforehand, so the click has something to take away.
    m.getRiff (3).gategridBlocks[2] = 1;
    mouse.click (view (0), centreOf (2));
    EXPECT_TRUE (on (0, 2));
    EXPECT_FALSE (on (3, 2));

    m.getRiff (3).gategridBlocks[4] = 1;
    // The lock protects riff 3's block from being cleared by a click in another riff.
    m.getRiff (3).gategridLocks[4] = 1;
    mouse.click (view (0), centreOf (4));
    EXPECT_TRUE (on (3, 4)) << "a locked block keeps it";
}

TEST_F (GategridViewInteractionTest, ABlockDragStartsPastFourPercentOfTheHeight)
{
    // 4 % of 100 pixels: a move of 4 pixels is still a click, 5 pixels starts the drag.
    mouse.down (view (2), centreOf (5));
    // The limit itself, 4 pixels, does not yet start a drag, so the release switches the block on.
    mouse.drag (view (2), centreOf (5).translated (0.0f, 4.0f));
    EXPECT_FALSE (host.isDragAndDropActive());
    mouse.up (view (2), centreOf (5).translated (0.0f, 4.0f));
    EXPECT_TRUE (on (2, 5));

    mouse.down (view (2), centreOf (5));
    // The distance counts in both directions together: (3, 4) is 5 pixels long.
    mouse.drag (view (2), centreOf (5).translated (3.0f, 4.0f));
    ASSERT_TRUE (host.isDragAndDropActive());
    // The text names riff 2 and block 5, the form a target view reads back on the drop.
    EXPECT_EQ (host.getCurrentDragDescription().toString(), "gategrid:2:5");
    mouse.drag (view (2), centreOf (5).translated (3.0f, 30.0f));
    mouse.up (view (2), centreOf (5).translated (3.0f, 30.0f));
    // The drag ends through the message queue, so its end has to be awaited before the block is
    // checked.
    pumpUntil ([this] { return !host.isDragAndDropActive(); });
    // The block was switched on by the click above, so one unwanted switch would show as off.
    EXPECT_TRUE (on (2, 5)) << "the release that ends a drag switches nothing";
}

TEST_F (GategridViewInteractionTest, AMonoCopyOfAnActiveBlockEndsActiveOnlyInTheTarget)
{
    m.setGategridMode (ZLManager::GategridMode::mono);
    m.getRiff (1).gategridBlocks[5] = 1;
    // Start 2000 lies in block 5, so the note belongs to the block being copied.
    m.getRiff (1).addNote (2000, 100, 66, 0, 0);

    drop (5, "gategrid:1:5", 5);

    EXPECT_TRUE (on (5, 5));
    // Mono allows a block in one riff at a time, so the copy takes the active state away from its
    // source.
    EXPECT_FALSE (on (1, 5));
    ASSERT_EQ (m.getRiff (5).notes.size(), 1u);
    EXPECT_EQ (m.getRiff (5).notes[0].pitch, 66);
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_FALSE (view (5).getHoverBlock().has_value());

    // One undo has to restore both riffs, the source's state as well as the target's.
    m.undo();
    EXPECT_TRUE (on (1, 5));
    EXPECT_FALSE (on (5, 5));
}

TEST_F (GategridViewInteractionTest, ABlockCopiesWithinItsRiffButNotOntoItself)
{
    m.getRiff (0).gategridBlocks[1] = 1;
    m.getRiff (0).addNote (400, 100, 70, 0, 0);
    // Dropping a block on itself must not leave an empty undo step behind.
    drop (0, "gategrid:0:1", 1);
    EXPECT_EQ (undoSteps(), 0u);
    EXPECT_EQ (m.getRiff (0).notes.size(), 1u);

    drop (0, "gategrid:0:1", 6);
    EXPECT_TRUE (on (0, 6));
    // The original note stays and its copy joins it, which makes two.
    EXPECT_EQ (m.getRiff (0).notes.size(), 2u);
    EXPECT_EQ (undoSteps(), 1u);
}

TEST_F (GategridViewInteractionTest, DropsOnLockedOrMissingBlocksChangeNothingAndAddNoUndoStep)
{
    // An active source block would leave a visible trace in riff 4 if the first drop got through.
    m.getRiff (1).gategridBlocks[0] = 1;
    m.getRiff (4).gategridLocks[3] = 1;
    m.getRiff (2).gategridLocks[6] = 1;
    // The whole riff is compared afterwards, so a partial change is caught as well.
    const auto target = m.getRiff (4).captureSnapshot();

    drop (4, "gategrid:1:0", 3);  // locked target
    drop (4, "gategrid:2:6", 0);  // locked source
    drop (4, "gategrid:7:0", 0);  // no such riff
    drop (4, "gategrid:1:9", 0);  // no such block
    drop (4, "gategrid:1:-1", 0); // no such block
    // The block part is missing, so the text cannot be parsed as a block drag.
    drop (4, "gategrid:1", 0);    // unusable

    EXPECT_TRUE (m.getRiff (4).captureSnapshot() == target);
    EXPECT_EQ (undoSteps(), 0u);
}

TEST_F (GategridViewInteractionTest, DroppedRiffsSwapOrCopyNotesAndOtherIndicesAreIgnored)
{
    m.getRiff (1).addNote (0, 100, 60, 0, 0);
    m.getRiff (4).addNote (100, 100, 72, 0, 0);

    // The view belongs to riff 1 and the text names riff 4, so these two trade notes: 60 and 72
    // change places.
    drop (1, "rs4", 0);
    ASSERT_EQ (m.getRiff (1).notes.size(), 1u);
    EXPECT_EQ (m.getRiff (1).notes[0].pitch, 72);
    EXPECT_EQ (m.getRiff (4).notes[0].pitch, 60);
    EXPECT_FALSE (view (1).isRiffDragHovering());

    // Riff 1 holds pitch 72 after the swap, so the copy in riff 2 must be 72, not 60.
    drop (2, "rd1", 0);
    ASSERT_EQ (m.getRiff (2).notes.size(), 1u);
    EXPECT_EQ (m.getRiff (2).notes[0].pitch, 72);
    EXPECT_EQ (undoSteps(), 2u);

    EXPECT_FALSE (view (3).isInterestedInDragSource (dragDetails ("rs3")));
    const auto before = m.getRiff (3).captureSnapshot();
    // itemDropped is called directly here, past the interest check in drop(), so the drop itself
    // must refuse the view's own riff and numbers outside 0 to 5. "rs6" is the first number past
    // the end.
    for (const char* description : {"rs3", "rs6", "rs-4", "rd99"})
        view (3).itemDropped (dragDetails (description, pointOf (0)));
    EXPECT_TRUE (m.getRiff (3).captureSnapshot() == before);
    EXPECT_EQ (undoSteps(), 2u);
}

TEST_F (GategridViewInteractionTest, OneMidiFileIsOfferedForImportWithThreeAnswers)
{
    auto& v = view (2);
    struct Case
    {
        juce::StringArray files;
        bool accepted;
    };
    // The extension decides, in upper or lower case. Exactly one file is accepted, so two MIDI
    // files or an empty list are refused.
    const Case cases[] = {
        {{"/a/song.mid"}, true},  {{"/a/SONG.MID"}, true},         {{"/a/song.midi"}, true},
        {{"/a/song.txt"}, false}, {{"/a/a.mid", "/a/b.mid"}, false}, {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (v.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");

    v.fileDragEnter ({"/a/song.mid"}, 10, 10);
    EXPECT_TRUE (v.getMidiDropOverlay().isVisible());
    const auto overlay = recordPaint (v.getMidiDropOverlay());
    EXPECT_FALSE (overlay.fills (juce::Colour (0xE6252835u)).empty());
    EXPECT_FALSE (overlay.glyphs (juce::Colour (0xFFD5F2A3u)).empty()) << "\"Drop MIDI\" in riff 3's colour";
    v.fileDragExit ({"/a/song.mid"});
    // The overlay may take a moment to disappear, so messages are pumped until it is hidden.
    pumpUntil ([&v] { return !v.getMidiDropOverlay().isVisible(); });
    EXPECT_FALSE (v.getMidiDropOverlay().isVisible());
}

// A drop used to leave an undo step even when the popup was closed or the file could not be read.
TEST_F (GategridViewInteractionTest, ADroppedMidiFileWaitsForTheAnswerAndIsOneUndoStep)
{
    ScratchFolder folder;
    const auto file = folder.get().getChildFile ("DROP.MID");
    {
        // Two notes half a beat apart: 480 ticks at 960 ticks per quarter note.
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 61, 0.8f), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 61), 240.0);
        track.addEvent (juce::MidiMessage::noteOn (1, 65, 0.8f), 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 65), 720.0);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        // The block around the stream closes the file before anything tries to read it.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out));
    }
    // The extension passes the file check, so the failure comes only when the content is read.
    const auto text = folder.get().getChildFile ("text.mid");
    ASSERT_TRUE (text.replaceWithText ("not a MIDI file"));

    struct Answer
    {
        int choice; // -1: the popup is closed without an answer
        bool readable, othersChange, mono;
    };
    // Answer 0 imports into this riff alone, 1 also fills the other riffs, and 2 does that and
    // switches to mono. The closed popup and the two unreadable files must leave everything as it
    // was.
    for (const auto& a :
         {Answer{-1, true, false, false}, Answer{0, true, false, false}, Answer{1, true, true, false},
          Answer{2, true, true, true}, Answer{2, false, false, false}, Answer{1, false, false, false}})
    {
        quietRiffs (m);
        m.getRiff (2).addNote (300, 100, 64, 0, 0); // so that a copy into the other riffs would show
        m.setGategridMode (ZLManager::GategridMode::poly);
        // All answers run in the same fixture, so the history is emptied to let the undo count
        // start from 0 each time.
        m.clearUndoHistory();
        const auto before = m.getRiff (2).captureSnapshot();
        const auto otherBefore = m.getRiff (0).captureSnapshot();

        view (2).filesDropped ({(a.readable ? file : text).getFullPathName()}, 10, 10);
        EXPECT_FALSE (view (2).getMidiDropOverlay().isVisible());
        EXPECT_TRUE (m.getRiff (2).captureSnapshot() == before) << "nothing is imported before the answer";

        ZLPopupType type{};
        juce::String popupText;
        std::function<void (int)> answer;
        // Takes the queued popup together with its answer function. Asserted, because calling an
        // empty std::function would throw.
        ASSERT_TRUE (m.getPopupController().popNext (type, popupText, answer));
        EXPECT_EQ (type, ZLPopupType::midiImportChoice);
        // For -1 the function is never called, which is what closing the popup amounts to.
        if (a.choice >= 0)
            answer (a.choice);

        const auto& notes = m.getRiff (2).notes;
        if (a.choice < 0 || !a.readable)
        {
            EXPECT_TRUE (m.getRiff (2).captureSnapshot() == before) << a.choice;
            EXPECT_TRUE (m.getRiff (0).captureSnapshot() == otherBefore) << a.choice;
            EXPECT_EQ (m.getGategridMode(), ZLManager::GategridMode::poly) << a.choice;
            EXPECT_EQ (undoSteps(), 0u) << "nothing changed, so there is nothing to undo: " << a.choice;
            if (!a.readable)
            {
                // popNext has to come first in the condition, since it fills in the type compared
                // after it.
                EXPECT_TRUE (m.getPopupController().popNext (type, popupText, answer) &&
                             type == ZLPopupType::midiImportFailed);
            }
            continue;
        }
        EXPECT_FALSE (notes.empty()) << a.choice;
        // Riff 0 had no notes before the import, so any note there came from the copy.
        EXPECT_EQ (!m.getRiff (0).notes.empty(), a.othersChange) << "a whole riff reaches the other riffs: " << a.choice;
        EXPECT_EQ (m.getGategridMode() == ZLManager::GategridMode::mono, a.mono) << a.choice;
        EXPECT_EQ (undoSteps(), 1u) << a.choice;
        m.undo();
        EXPECT_TRUE (m.getRiff (2).captureSnapshot() == before)
            << "the import is undone as one step: " << a.choice;
        // The single undo must also take back what the import wrote into other riffs.
        EXPECT_TRUE (m.getRiff (0).captureSnapshot() == otherBefore) << a.choice;
    }
}

TEST_F (GategridViewInteractionTest, ThePositionFollowsTheTransportUntilSuspended)
{
    auto& v = view (0);
    v.updatePlaybackPosition();
    // A negative position stands for no position at all.
    EXPECT_LT (v.getPlayPosition(), 0.0f) << "stopped";

    harness.playhead().setPlaying (true, false);
    float previous = -1.0f;
    for (int i = 0; i < 5; ++i)
    {
        harness.run (8);
        v.updatePlaybackPosition();
        // The riff counts in steps and the view in blocks. With 4 steps per block, for example,
        // step 6 would be position 1.5.
        const auto expected = static_cast<float> (m.getRiff (0).getEmittedStepPosition() / m.getRiff (0).getStepsPerBlock());
        EXPECT_FLOAT_EQ (v.getPlayPosition(), expected);
        // Strict growth holds only while the run stays inside one loop, so the few blocks
        // processed here must not reach the loop's end.
        EXPECT_GT (v.getPlayPosition(), previous);
        previous = v.getPlayPosition();
    }

    v.setPlaybackPaintingSuspended (true);
    harness.run (8);
    // The engine has moved on by 8 blocks, yet this update must leave the position where it was.
    v.updatePlaybackPosition();
    EXPECT_FLOAT_EQ (v.getPlayPosition(), previous) << "a suspended view stops following";
    v.setPlaybackPaintingSuspended (false);
    // No update call comes before this check, so resuming has to refresh the position itself.
    EXPECT_GT (v.getPlayPosition(), previous) << "resuming catches up at once";

    harness.playhead().setPlaying (false, false);
    v.updatePlaybackPosition();
    EXPECT_LT (v.getPlayPosition(), 0.0f);
}
