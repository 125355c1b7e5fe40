#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ZL
{
/** The process-wide plug-in wrapper type; the stand-alone application sets it
    before it creates the processor. Message thread. */
void setPluginWrapperType (juce::AudioProcessor::WrapperType type) noexcept;

/** The wrapper type the processor runs under; safe from any thread. */
juce::AudioProcessor::WrapperType getPluginWrapperType() noexcept;

/** True when running as the stand-alone application. */
bool isStandaloneWrapper() noexcept;

/** True under an Audio Unit wrapper (either version). */
bool isAudioUnitWrapper() noexcept;
} // namespace ZL
