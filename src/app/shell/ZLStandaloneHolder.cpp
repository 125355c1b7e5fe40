#include "app/shell/ZLStandaloneHolder.h"

#include "app/ZLAppFolders.h"
#include "app/ZLWrapperType.h"
#include "app/platform/ZLAudioThreadPriority.h"
#include "app/platform/ZLSoundServerClientPriority.h"
#include "app/platform/ZLThreadRole.h"
#include "engine/ZLProcessor.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLEditorFactory.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/settings/MidiInputsModel.h"

namespace
{
std::unique_ptr<ZLProcessor> createStandaloneProcessor()
{
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto created = std::make_unique<ZLProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    return created;
}

// The device's thread, at its first block: marked as the audio thread, so that nothing it calls asks
// the framework which thread it is, and given real-time scheduling where the system grants it. A
// device that restarts runs a new thread, which does the same. A test that drives the callback by
// hand on the message thread leaves that thread as it is.
void setUpAudioThreadOnce()
{
    if (ZLThreadRole::isAudioThread() || ZLThreadRole::isMessageThread())
        return;
    ZLThreadRole::markAudioThread();
    ZLAudioThreadPriority::requestForCallingThread();
}
} // namespace

ZLStandaloneHolder::ZLStandaloneHolder()
    : session (getAppFolders().appDataFolder)
{
    // Without an application-data folder there is no state file, never one at the file-system root.
    if (const auto& base = getAppFolders().appDataFolder; base != juce::File())
        stateFile = base.getChildFile ("state.zlx");

    processor = createStandaloneProcessor();
    manager = &processor->getManager();

    processor->disableNonMainBuses();
    processor->setRateAndBufferSizeDetails (provisionalSampleRate, provisionalBlockSize);

    // Before the audio runs and before the editor, which then opens at the kept size with the
    // load's popups.
    sessionRestored = session.restore (*processor);

    deviceManager.addAudioCallback (this);

    // The default output of the default device type, no inputs; without one the program runs silent.
    const auto numOutputs = processor->getMainBusNumOutputChannels();
    [[maybe_unused]] const auto error = deviceManager.initialise (0, numOutputs, nullptr, true);

    player.setProcessor (processor.get());

    ZL::installEditorFactory();
    editor.reset (dynamic_cast<ZLEditor*> (processor->createEditorIfNeeded()));
    connectSettingsPanel();
}

ZLStandaloneHolder::~ZLStandaloneHolder()
{
    for (const auto& input : juce::MidiInput::getAvailableDevices())
    {
        deviceManager.setMidiInputDeviceEnabled (input.identifier, false);
        deviceManager.removeMidiInputDeviceCallback (input.identifier, &player);
    }

    if (editor != nullptr)
    {
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    deviceManager.removeAudioCallback (this);
    player.setProcessor (nullptr);
    processor.reset();
    manager = nullptr;
}

void ZLStandaloneHolder::connectSettingsPanel()
{
    if (editor == nullptr)
        return;

    auto& panel = editor->getSettingsPanel();
    panel.midiInputHost = this;
    panel.deviceManager = &deviceManager;
    if (panel.midiInputsModel != nullptr)
        panel.midiInputsModel->host = this;
    if (panel.midiInputsList != nullptr)
        panel.midiInputsList->updateContent();
}

bool ZLStandaloneHolder::isMidiInputEnabled (const juce::String& identifier)
{
    return deviceManager.isMidiInputDeviceEnabled (identifier);
}

void ZLStandaloneHolder::setMidiInputEnabled (const juce::String& identifier, bool enabled)
{
    deviceManager.setMidiInputDeviceEnabled (identifier, enabled);

    if (enabled)
        deviceManager.addMidiInputDeviceCallback (identifier, &player);
    else
        deviceManager.removeMidiInputDeviceCallback (identifier, &player);
}

void ZLStandaloneHolder::audioDeviceIOCallbackWithContext (const float* const*, int numInputChannels,
                                                           float* const* outputChannelData,
                                                           int numOutputChannels, int numSamples,
                                                           const juce::AudioIODeviceCallbackContext& context)
{
    setUpAudioThreadOnce();

    if (!silentInputs.hasBeenCleared())
        silentInputs.clear();

    // The processor never hears the device's inputs. A block longer than the silent buffer gets no
    // input channels at all, which the player turns into the same silence.
    const auto numSilent = numSamples <= silentInputs.getNumSamples()
                               ? juce::jmin (numInputChannels, silentInputs.getNumChannels())
                               : 0;

    player.audioDeviceIOCallbackWithContext (silentInputs.getArrayOfReadPointers(), numSilent,
                                             outputChannelData, numOutputChannels, numSamples, context);
}

void ZLStandaloneHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    silentInputs.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                          device->getCurrentBufferSizeSamples(), false, false, true);

    if (!silentInputs.hasBeenCleared())
        silentInputs.clear();

    player.audioDeviceAboutToStart (device);

    // The device is open, and with it the sound server client's thread that passes its blocks on.
    ZLSoundServerClientPriority::raiseClientThreads();
}

void ZLStandaloneHolder::audioDeviceStopped()
{
    player.audioDeviceStopped();
    silentInputs.setSize (0, 0);
}
