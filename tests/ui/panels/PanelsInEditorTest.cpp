/*
 * Checks the panels where they are used: inside the whole editor and inside the standalone
 * program. The editor tests look up what lies under fixed click positions, and whether the strip's
 * controls have matching boxes on the MIDI mapping bar. The last test builds a ZLStandaloneHolder,
 * plays the part of the audio device by calling its callback block by block, and measures the
 * sound before and after a click on play. User interface events go through the message loop and
 * audio through the render helper, so the test has to run both in turn.
 */
#include "../EditorFixture.h"
#include "app/PlayerTestDevice.h"
#include "app/shell/ZLStandaloneHolder.h"
#include "midi/ZLMidiMapping.h"
#include "support/MouseDriver.h"
#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/panels/ControlDrawableButton.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/panels/ZLTransportComponent.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <juce_audio_formats/juce_audio_formats.h>

using PanelsInEditor = kestro::test::EditorFixture;

namespace
{
// Where the end-to-end journey clicks, in the editor's 1024 x 768 design.
const juce::Point<int> playPlace{250, 23};
const juce::Point<int> undoPlace{740, 24};
// The middle of the dice: its bounds in the strip are (473, 26, 76, 76) and the strip sits at (1,
// 40), which gives 473 + 1 + 38 = 512 and 26 + 40 + 38 = 104.
const juce::Point<int> dicePlace{512, 104};

bool isOrIsInside (juce::Component* found, juce::Component& expected)
{
    // A lookup returns the deepest component at a point, which may be a child of the button, so
    // children count as hits too. A null result, where nothing was found, is a miss.
    return found != nullptr && (found == &expected || expected.isParentOf (found));
}
} // namespace

TEST_F (PanelsInEditor, TheJourneysClickPlacesHitThePlayUndoAndDiceButtons)
{
    auto& header = editor->getHeaderPanel();
    // getComponentAt finds nothing in a component that is not visible.
    editor->setVisible (true);
    EXPECT_TRUE (isOrIsInside (editor->getComponentAt (playPlace), header.transport->getPlayButton()));
    EXPECT_TRUE (isOrIsInside (editor->getComponentAt (undoPlace), *header.undoButton));
    EXPECT_TRUE (isOrIsInside (editor->getComponentAt (dicePlace), *editor->getControlPanel().diceButton));
}

TEST_F (PanelsInEditor, TheStripRegistersItsSixLearnableControlsWithTheBar)
{
    auto& strip = editor->getControlPanel();
    auto& bar = editor->getMidiMappingPanel();

    struct Case
    {
        const char* key;
        juce::Component* control;
    };
    const Case cases[] = {
        {"trigger-mode", &strip.getTriggerModeToggle()}, {"dice-mode", &strip.getCreateButton()},
        {"dice-mode", &strip.getRemixButton()},          {"instant-random", &strip.getInstantButton()},
        {"edit-seq", &strip.getEditButton()},            {"global-dice", strip.diceButton.get()},
    };

    kestro::test::TestWindow window (1024, 768);
    window.show (*editor, {0, 0, 1024, 768});
    bar.setVisible (true);
    // Making the bar visible does not lay it out by itself, so the boxes are placed here over the
    // controls' present positions.
    bar.resized();
    for (const auto& c : cases)
    {
        const auto id = (ZLMidiCommandId) vorn::fnv1a (c.key);
        auto* found = [&]() -> ZLMidiMappingBox*
        {
            // Two controls share the dice-mode command, so the id alone does not name one box. The
            // search goes through the boxes with that id and picks the one whose target is this
            // control.
            for (auto [it, end] = bar.mappingBoxes.equal_range (id); it != end; ++it)
                if (it->second->target == c.control)
                    return it->second.get();
            return nullptr;
        }();
        ASSERT_NE (found, nullptr) << c.key;
        EXPECT_EQ (found->getTooltip(), juce::String (findMidiCommand (id).displayName)) << c.key;
        EXPECT_EQ (found->getBounds(), bar.getLocalArea (c.control, c.control->getLocalBounds())) << c.key;
    }

    // Pressing a box makes its command the learn target; both dice-mode boxes light up.
    auto& mapping = manager().getMidiManager().getMapping();
    const auto diceMode = (ZLMidiCommandId) vorn::fnv1a ("dice-mode");
    auto range = bar.mappingBoxes.equal_range (diceMode);
    ASSERT_EQ (std::distance (range.first, range.second), 2);
    click (*range.first->second);
    EXPECT_EQ (mapping.getLearnTarget(), diceMode);
    for (auto it = range.first; it != range.second; ++it)
        EXPECT_TRUE (it->second->getToggleState());
    // A second press on the same box ends the learning, so the target goes back to none.
    click (*range.first->second);
    EXPECT_EQ (mapping.getLearnTarget(), ZLMidiCommandId::none);
    bar.setVisible (false);
    // The editor belongs to the fixture and outlives this window, so it is taken out before the
    // window is destroyed.
    window.removeChildComponent (editor.get());
}

// The program's own road from the play button to the speakers: holder, player, processor and the
// preview synthesiser, driven the way the audio device drives it.
TEST (PanelsInProgram, ClickingPlayMakesThePreviewSynthesiserSound)
{
    ZLStandaloneHolder holder;
    auto* editor = holder.getEditor();
    ASSERT_NE (editor, nullptr);
    editor->setSize (1024, 768);

    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    kestro::test::PlayerTestDevice device (rate, blockSize, 0, 2);
    auto& callback = holder.getAudioCallback();
    // The callback has to learn the rate and block size before the first block runs. The matching
    // audioDeviceStopped comes at the end of the test.
    callback.audioDeviceAboutToStart (&device);

    const auto render = [&] (double seconds)
    {
        // The callback runs whole blocks, but the copy stops at the length asked for. For 0.5 s
        // that is 22050 samples: 43 full blocks and 34 samples from the 44th.
        const auto total = (int) (seconds * rate);
        juce::AudioBuffer<float> out (2, total);
        kestro::test::PlayerTestBlock block (0, 2, blockSize);
        for (int start = 0; start < total; start += blockSize)
        {
            // Cleared before each run, so that a callback that writes nothing gives silence and
            // not the sound of the block before.
            block.fillOutputs (0.0f);
            block.run (callback);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block.outputs, ch, 0, juce::jmin (blockSize, total - start));
        }
        return out;
    };

    const auto before = render (0.5);
    EXPECT_EQ (before.getMagnitude (0, before.getNumSamples()), 0.0f) << "silent while stopped";

    auto& play = editor->getHeaderPanel().transport->getPlayButton();
    play.triggerClick();
    kestro::test::pumpFor (20);
    const auto played = render (4.0);
    EXPECT_TRUE (holder.getProcessor().getPlayhead().isPlaying());
    EXPECT_TRUE (play.getToggleState());

    const auto rms = played.getRMSLevel (0, 0, played.getNumSamples());
    EXPECT_GT (rms, 0.005f);
    EXPECT_LT (played.getMagnitude (0, played.getNumSamples()), 1.0f);

    // Kept beside the test executable for listening.
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getChildFile ("play-click.wav");
    // A FileOutputStream appends to an existing file, so an old recording has to go first.
    file.deleteFile();
    {
        juce::WavAudioFormat wav;
        // The writer takes over the stream and completes the file when it is destroyed, which is
        // why it has a scope of its own.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (played, 0, played.getNumSamples());
    }

    play.triggerClick();
    kestro::test::pumpFor (20);
    // The sound is not used; these blocks let the audio side run once more after the stop click,
    // before the playhead is read.
    render (0.1);
    EXPECT_FALSE (holder.getProcessor().getPlayhead().isPlaying());
    EXPECT_FALSE (play.getToggleState());
    callback.audioDeviceStopped();
}
