/*
 * Keeps the wrapper type in JUCE's own process-wide variable, so the framework's checks and the
 * queries here agree. Nothing is cached: each query reads the current value, so the type must be
 * set before code depends on it.
 */
#include "app/ZLWrapperType.h"

namespace ZL
{
void setPluginWrapperType (juce::AudioProcessor::WrapperType type) noexcept
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
}

juce::AudioProcessor::WrapperType getPluginWrapperType() noexcept
{
    return juce::PluginHostType::getPluginLoadedAs();
}

bool isStandaloneWrapper() noexcept
{
    return getPluginWrapperType() == juce::AudioProcessor::wrapperType_Standalone;
}

bool isAudioUnitWrapper() noexcept
{
    const auto type = getPluginWrapperType();
    return type == juce::AudioProcessor::wrapperType_AudioUnit ||
           type == juce::AudioProcessor::wrapperType_AudioUnitv3;
}
} // namespace ZL
