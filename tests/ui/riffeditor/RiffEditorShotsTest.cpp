/*
 * Shows the riff editor overlay in a test window and takes snapshots of it. One test compares
 * pictures taken with learn mode off, on and off again, and so has real assertions; the
 * RiffEditorShots tests only save images and are skipped without an output folder. The steps are
 * alike in each: prepare the riffs, attach the look, show the overlay, pump the message loop so
 * that pending updates land, then take the picture.
 */
#include "midi/ZLMidiCommand.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/riffeditor/ZLRiffViewPosition.h"

#include <gtest/gtest.h>

namespace
{
// A picture of one area of a component, enlarged unless told otherwise.
void saveArea (juce::Component& c, juce::Rectangle<int> area, const juce::String& name, float scale = 4.0f)
{
    // The area is in the component's own coordinates; at the default scale 340 x 50 becomes 1360 x
    // 200 pixels.
    kestro::test::saveShotImage (c.createComponentSnapshot (area, true, scale), name);
}
} // namespace

// Pictures of the riff editor for looking at by eye: written only when KESTRO_SHOTS_DIR names a folder.
class RiffEditorShots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (kestro::test::shotsFolder() == juce::File())
            GTEST_SKIP() << "only pictures to look at: KESTRO_SHOTS_DIR is not set";
    }

    kestro::test::ProcessorHarness harness;
};

// With learn mode on, every learnable control of the editor is covered by its box; with it off again the
// picture is the one from before.
TEST (RiffEditorPictures, LearnModeCoversEveryControlWithItsBox)
{
    // A harness of its own instead of the RiffEditorShots fixture, whose SetUp would skip these
    // assertions when no folder is set.
    kestro::test::ProcessorHarness harness;
    harness.manager().getRiff (0).generateSequence (5);
    // Passed to the look by address, so it is declared first and outlives the look.
    float scale = 6.0f;
    ZLDefaultLAF look (&scale);
    kestro::test::TestWindow window (1024, 768);
    window.setLookAndFeel (&look);
    ZLRiffViewOverlay overlay (harness.manager());
    window.show (overlay, {8, 41, 1009, 716});
    overlay.setVisible (true);
    kestro::test::pumpFor (50);

    // Each call renders a new image, so the earlier pictures stay as they were for comparison.
    const auto picture = [&overlay] { return overlay.createComponentSnapshot (overlay.getLocalBounds()); };
    const auto off = picture();
    overlay.setMidiLearnActive (true);
    kestro::test::pumpFor (50);
    const auto on = picture();
    kestro::test::saveShotImage (on, "overlay-learn");

    int shown = 0;
    for (const auto& [id, box] : overlay.getMappingBoxes())
    {
        if (!box->isShowing() || box->getBounds().isEmpty())
            continue; // the box of a control that is not on show
        ++shown;
        // Boxes may sit at any depth below the overlay, so the centre is converted to overlay
        // coordinates, the ones the pictures use.
        const auto centre = overlay.getLocalPoint (box, box->getLocalBounds().getCentre());
        EXPECT_NE (off.getPixelAt (centre.x, centre.y), on.getPixelAt (centre.x, centre.y))
            << findMidiCommand (id).key << " at " << centre.toString();
    }
    // Guards the loop above, which would pass without checking a pixel if no box were showing.
    EXPECT_GT (shown, 10);

    overlay.setMidiLearnActive (false);
    kestro::test::pumpFor (50);
    EXPECT_TRUE (kestro::test::changedArea (off, picture()).isEmpty()) << "learn mode off leaves no box";
    // The window lets go of the look while both still exist; a JUCE component must not be left
    // pointing at a destroyed look.
    window.setLookAndFeel (nullptr);
}

TEST_F (RiffEditorShots, OverlayAtTheEditorsSize)
{
    auto& manager = harness.manager();
    for (int r = 0; r < 3; ++r)
        manager.getRiff (r).generateSequence (5);

    float scale = 6.0f;
    ZLDefaultLAF look (&scale);
    kestro::test::TestWindow window (1024, 768);
    window.setLookAndFeel (&look);
    ZLRiffViewOverlay overlay (manager);
    window.show (overlay, {8, 41, 1009, 716});
    overlay.setVisible (true);
    overlay.getRiffView().selectNote (0, 0);
    kestro::test::pumpFor (50);
    kestro::test::saveShot (overlay, "overlay");
    saveArea (overlay, {0, 0, 340, 50}, "area-top-left");
    saveArea (overlay, {340, 0, 340, 50}, "area-top-middle");
    saveArea (overlay, {0, 250, 80, 120}, "area-left-column");

    // Each zoom of -1 takes one row off the top and one off the bottom, so this picture has four
    // rows fewer than the first.
    manager.getRiff (0).setShowScale (true);
    overlay.zoomPitchRange (-1);
    overlay.zoomPitchRange (-1);
    kestro::test::saveShot (overlay, "overlay-zoomed-scale");
    window.setLookAndFeel (nullptr);
}

TEST_F (RiffEditorShots, BendsPlayheadAndStepValues)
{
    auto& manager = harness.manager();
    for (int r = 0; r < 3; ++r)
        manager.getRiff (r).generateSequence (5);
    // Earlier bends are dropped first, so that the picture shows the three added here.
    manager.clearPitchBends();
    manager.addPitchBend ({2, 3, 4, 2});
    manager.addPitchBend ({9, 1, 9, 7});
    manager.addPitchBend ({16, 6, 1, 12});

    float scale = 6.0f;
    ZLDefaultLAF look (&scale);
    kestro::test::TestWindow window (1024, 768);
    window.setLookAndFeel (&look);
    ZLRiffViewOverlay overlay (manager);
    window.show (overlay, {8, 41, 1009, 716});
    overlay.setVisible (true);

    harness.playhead().setPlaying (true, false);
    harness.run (60);
    // The marker is updated directly after the run, so the picture shows the position the playhead
    // has reached.
    auto& marker = overlay.getRiffView().getPlayheadMarker();
    marker.update();
    kestro::test::pumpFor (50);
    kestro::test::saveShot (overlay, "overlay-bends-playhead");
    saveArea (overlay, overlay.getLocalBounds(), "riff-editor", 1.0f); // the README's picture

    manager.getRiff (0).setMode (ZLMode::volume);
    {
        // The step flags change under the riff's lock, and the block releases it before the view
        // refreshes. Step 3 gets one lock and step 5 two, so the picture has both cases.
        auto& riff = manager.getRiff (0);
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.steps[3].volumeLock = true;
        riff.steps[5].volumeLock = riff.steps[5].stutterLock = true;
    }
    overlay.getRiffView().refresh();
    kestro::test::pumpFor (50);
    kestro::test::saveShot (overlay, "overlay-step-values");
    harness.playhead().setPlaying (false, false);
    window.setLookAndFeel (nullptr);
}
