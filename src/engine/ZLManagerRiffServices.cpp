#include "engine/ZLManager.h"

juce::String ZLManager::getSelectedStyle() const
{
    const juce::SpinLock::ScopedLockType sl (riffSelectedStyleLock);
    return riffSelectedStyle;
}

void ZLManager::setSelectedStyle (const juce::String& name)
{
    const juce::SpinLock::ScopedLockType sl (riffSelectedStyleLock);
    riffSelectedStyle = name;
}

void ZLManager::postWarningMessage (const juce::String& text)
{
    listeners.call (&Listener::warningMessagePosted, text);
}
