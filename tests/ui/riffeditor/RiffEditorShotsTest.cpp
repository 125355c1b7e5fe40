#include "app/ZLDefaultLAF.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/riffeditor/ZLRiffViewPosition.h"

#include <gtest/gtest.h>

namespace
{
// A picture of one area of a component, enlarged unless told otherwise.
void saveArea (juce::Component& c, juce::Rectangle<int> area, const juce::String& name, float scale = 4.0f)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KESTRO_SHOTS_DIR", {});
    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    const auto image = c.createComponentSnapshot (area, true, scale);
    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}
} // namespace

// Pictures of the riff editor for looking at by eye: written only when KESTRO_SHOTS_DIR names a folder.
class RiffEditorShots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("KESTRO_SHOTS_DIR", {}).isEmpty())
            GTEST_SKIP() << "KESTRO_SHOTS_DIR is not set";
    }

    kestro::test::ProcessorHarness harness;
};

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

    overlay.setMidiLearnActive (true);
    kestro::test::saveShot (overlay, "overlay-learn");
    overlay.setMidiLearnActive (false);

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
    auto& marker = overlay.getRiffView().getPlayheadMarker();
    marker.update();
    kestro::test::pumpFor (50);
    kestro::test::saveShot (overlay, "overlay-bends-playhead");
    saveArea (overlay, overlay.getLocalBounds(), "riff-editor", 1.0f); // the README's picture

    manager.getRiff (0).setMode (ZLMode::volume);
    {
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
