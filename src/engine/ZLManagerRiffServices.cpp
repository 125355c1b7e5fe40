#include "engine/ZLManager.h"

juce::String ZLManager::getSelectedStyle() const
{
    const juce::SpinLock::ScopedLockType sl (riffSelectedStyleLock);
    return riffSelectedStyle;
}

void ZLManager::setSelectedStyle (const juce::String& name)
{
    {
        const juce::SpinLock::ScopedLockType sl (riffSelectedStyleLock);
        if (riffSelectedStyle == name)
            return;
        riffSelectedStyle = name;
    }
    // The style is stored with the state, so the host should know it changed.
    sendHostDisplayUpdate();
}

void ZLManager::postWarningMessage (const juce::String& text)
{
    listeners.call (&Listener::warningMessagePosted, text);
}
