/*
 * Builds the standalone holder and checks that processor, editor, settings panel and device
 * manager are joined up, with or without a sound card. The holder owns the chain: the panel gets
 * its MIDI host and device manager from it, and audio enters through its callback. A fake device
 * drives that callback by hand in the order start, blocks, stop, so the transport can be tested on
 * a machine without audio hardware. The last test leaves the holder out to show what the panel
 * does on its own.
 */
#include "AppTestFolders.h"
#include "PlayerTestDevice.h"

#include "app/ZLAppFolders.h"
#include "app/shell/ZLStandaloneHolder.h"
#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/settings/MidiInputsModel.h"

#include <gtest/gtest.h>

using kestro::test::PlayerTestBlock;
using kestro::test::PlayerTestDevice;

namespace
{
// Linux lists sound cards in this file. It can exist and still hold just a "no soundcards" line,
// so its text is checked too.
bool machineHasSoundCards()
{
    return juce::File ("/proc/asound/cards").existsAsFile() &&
           juce::File ("/proc/asound/cards").loadFileAsString().trim().isNotEmpty() &&
           !juce::File ("/proc/asound/cards").loadFileAsString().contains ("no soundcards");
}
} // namespace

TEST (StandaloneHolder, BuildsAStandaloneProcessorAndItsEditor)
{
    ZLStandaloneHolder holder;
    auto& processor = holder.getProcessor();

    EXPECT_EQ (processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (ZL::isStandaloneWrapper());
    EXPECT_EQ (holder.getManager(), &processor.getManager());
    EXPECT_EQ (holder.getStateFile(), getAppFolders().appDataFolder.getChildFile ("state.zlx"));
    EXPECT_FALSE (holder.getStateFile().exists()) << "nothing writes the state file";

    auto* editor = holder.getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (processor.getActiveEditor(), editor);
    EXPECT_EQ (editor->getWidth(), 1024);
    EXPECT_EQ (editor->getHeight(), 768);

    // The settings panel switches MIDI inputs through the host.
    auto& panel = editor->getSettingsPanel();
    // The panel holds plain pointers to the holder and its device manager. Comparing addresses
    // shows that it switches inputs on this very holder.
    EXPECT_EQ (panel.midiInputHost, &holder);
    EXPECT_EQ (panel.deviceManager, &holder.getDeviceManager());
    ASSERT_NE (panel.midiInputsModel, nullptr);
    EXPECT_EQ (panel.midiInputsModel->host, &holder);
    ASSERT_NE (panel.midiInputsList, nullptr);
    EXPECT_EQ (panel.deviceTabs->getTabNames()[0], "MIDI Inputs");

    // Every start begins with every MIDI input off.
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        EXPECT_FALSE (holder.getDeviceManager().isMidiInputDeviceEnabled (input.identifier)) << input.name;
}

TEST (StandaloneHolder, WithoutAnAudioDeviceItStartsAndTheProcessorStillRunsWhenDriven)
{
    ZLStandaloneHolder holder;
    auto& processor = holder.getProcessor();

    // Checked in one direction only: without cards there can be no device, but a machine with
    // cards may still fail to open one.
    if (!machineHasSoundCards())
    {
        EXPECT_FALSE (holder.hasAudioDevice());
    }

    if (!holder.hasAudioDevice())
    {
        // The provisional rate and size stay until a device runs; the player prepared nothing.
        EXPECT_EQ (processor.getSampleRate(), ZLStandaloneHolder::provisionalSampleRate);
        EXPECT_EQ (processor.getBlockSize(), ZLStandaloneHolder::provisionalBlockSize);
        EXPECT_EQ (holder.getPlayer().getSampleRate(), 0.0);
    }

    // Driven by hand the way a device would drive it, the transport moves block by block.
    PlayerTestDevice device (48000.0, 480, 0, 2);
    auto& callback = holder.getAudioCallback();
    // Has to come before the first block: it replaces the provisional rate and size with the
    // device's 48000 and 480.
    callback.audioDeviceAboutToStart (&device);
    EXPECT_EQ (processor.getSampleRate(), 48000.0);
    EXPECT_EQ (processor.getBlockSize(), 480);

    processor.getPlayhead().setPlaying (true, true);
    PlayerTestBlock block (0, 2, 480);
    for (int i = 0; i < 10; ++i)
        block.run (callback);

    // Ten blocks of 480 samples make 4800, a tenth of a second at 48000. A skipped or doubled
    // block would show here.
    EXPECT_EQ (processor.getPlayhead().getPositionSamples(), 10 * 480);
    EXPECT_LE (block.outputs.getMagnitude (0, 480), 1.0f);
    // The device is a local declared after the holder and is destroyed first, so the callback is
    // told to stop while the device still exists.
    callback.audioDeviceStopped();
}

TEST (StandaloneHolder, MidiInputsListHasNoRowsWithoutAHost)
{
    // No holder is built here to set the wrapper type, so the test sets it before it creates the
    // processor.
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
    ZLProcessor processor;
    ZLSettingsPanel panel (processor.getManager());
    ASSERT_NE (panel.midiInputsModel, nullptr);
    // The model exists without a host and reports zero rows, even on a machine that has MIDI
    // inputs.
    EXPECT_EQ (panel.midiInputsModel->getNumRows(), 0);
    EXPECT_EQ (panel.midiInputHost, nullptr);
    EXPECT_EQ (panel.deviceManager, nullptr);
}
