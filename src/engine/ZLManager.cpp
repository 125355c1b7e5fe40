/*
 * Builds the riffs with the services they share, then relays changes to listeners and the host.
 * The constructor creates the riffs and subscribes to them before it sets up presets, parameters
 * and scales, and ends by generating a first arrangement. Riff callbacks then arrive in the
 * private overrides, while parameter pushes look up an id and send the parameter's own value to
 * the host. The lookup maps hold plain pointers, so a registered parameter must outlive the
 * pushes.
 */
#include "engine/ZLManager.h"

#include "app/ZLAppFolders.h"
#include "engine/ZLPlayhead.h"
#include "persistence/ZLPresetManager.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

ZLManager::ZLManager (juce::AudioProcessor* p, ZLPlayhead& ph)
    : dataFolder (getAppFolders().appDataFolder)
    , threadPool (ZLThreadPool::getShared())
    , processor (p)
    , playhead (ph)
    , midiManager (*this)
    , performanceManager (*this)
{
    // Blocks post their notifications through the queue; it must exist before the first one.
    ZLNotificationQueue::getInstance();

    for (uint8_t i = 0; i < numRiffs; ++i)
    {
        riffs[i] = std::make_unique<ZLSequencer> (*this, playhead, &midiManager, i);
        riffs[i]->addListener (this);
    }
    // The mask starts at 0, which stands for all six riffs, so the generation at the end reaches
    // each of them.
    applySelectionToRiffs();
    presetManager = std::make_unique<ZLPresetManager> (*this);

    setupAutomationParameters();
    // Riffs stored with a custom scale type find it once the list is loaded; a missing file keeps it empty.
    loadUserScales();
    audioTrackManager.addListener (this);

    // With every block of every riff on, Mono leaves one riff per block.
    setGategridMode (GategridMode::mono);
    setGategridComplexity (GategridComplexity::high);

    forEachSelectedAndLinkedRiff ([] (ZLSequencer& riff) { riff.generateSequence (5); });
    randomizeGategridBlocksForSelected();
}

ZLManager::~ZLManager()
{
    audioTrackManager.removeListener (this);

    // No background job may outlive the model it works on.
    while (!threadPool->removeAllJobs (true, 1000))
    {
    }

    // The riffs hold a pointer to midiManager, which is declared after them and would be destroyed
    // first, so they are released here while it still exists.
    for (auto& riff : riffs)
    {
        riff->removeListener (this);
        riff.reset();
    }
}

ZLSequencerMode ZLManager::getTriggerMode() const noexcept
{
    return performanceManager.getTriggerMode();
}

const juce::CriticalSection& ZLManager::getCallbackLock() const noexcept
{
    return processor != nullptr ? processor->getCallbackLock() : ownCallbackLock;
}

void ZLManager::setEditorSize (int width, int height) noexcept
{
    editorWidth = width;
    editorHeight = height;
}

void ZLManager::setScaleLock (bool shouldLock)
{
    // exchange stores the flag and returns the old one in a single step: with the default true,
    // passing true returns here, while passing false goes on to notify.
    if (scaleLock.exchange (shouldLock) == shouldLock)
        return;
    listeners.call (&Listener::scaleLockChanged, shouldLock);
}

void ZLManager::setLockMode (ZLLockMode mode)
{
    if (lockMode.exchange (mode) == mode)
        return;
    listeners.call (&Listener::lockModeChanged, mode);
}

void ZLManager::forEachRiff (std::function<void (ZLSequencer&)> fn)
{
    for (auto& riff : riffs)
        if (riff != nullptr)
            fn (*riff);
}

void ZLManager::addPopupMessage (ZLPopupType type, juce::String text, std::function<void (int)> onButton)
{
    popupController.addPopupMessage (type, text, onButton);
}

void ZLManager::notifyParameterChanged (uint32_t id)
{
    // find leaves the map untouched for an unknown id, where operator[] would insert a null entry.
    if (auto it = globalParameters.find (id); it != globalParameters.end() && it->second != nullptr)
        pushToHost (*it->second);
}

void ZLManager::notifyRiffParameterChanged (uint32_t id, uint8_t riff)
{
    if (auto it = riffParameters.find ({id, riff}); it != riffParameters.end() && it->second != nullptr)
        pushToHost (*it->second);
}

void ZLManager::addGlobalParameter (uint32_t id, ZLExposedParameter* parameter)
{
    globalParameters[id] = parameter;
}

void ZLManager::addRiffParameter (uint32_t id, uint8_t riff, ZLExposedParameter* parameter)
{
    // Registering the same id and riff again replaces the earlier pointer.
    riffParameters[{id, riff}] = parameter;
}

void ZLManager::pushToHost (ZLExposedParameter& parameter)
{
    // The model has already changed, so the parameter's current value is read once and that same
    // value is stored and announced within the gesture.
    const auto value = parameter.getValue();
    parameter.beginChangeGesture();
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
    parameter.endChangeGesture();
}

void ZLManager::sendHostDisplayUpdate()
{
    if (processor != nullptr)
        processor->updateHostDisplay (
            juce::AudioProcessor::ChangeDetails{}.withNonParameterStateChanged (true));
}

void ZLManager::instrumentChanged (const juce::String&)
{
    sendHostDisplayUpdate();
}

void ZLManager::notesChanged()
{
    listeners.call (&Listener::riffContentChanged);
    sendHostDisplayUpdate();
}

void ZLManager::riffMuteChanged (uint8_t, bool)
{
    // Unlike a note change, a mute only refreshes the listeners and does not call the host here.
    listeners.call (&Listener::riffContentChanged);
}

void ZLManager::riffSoloChanged (uint8_t, bool)
{
    listeners.call (&Listener::riffContentChanged);
}
