#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class ZLPlayhead;

/** The play head given to a hosted instrument: reports our transport and
    offers no transport control. */
class ZLHostedPluginPlayhead : public juce::AudioPlayHead
{
public:
    explicit ZLHostedPluginPlayhead (const ZLPlayhead& playhead) noexcept;

    /** Always present; audio thread. */
    juce::Optional<PositionInfo> getPosition() const override;

    bool canControlTransport() override { return false; }
    void transportPlay (bool) override {}
    void transportRecord (bool) override {}
    void transportRewind() override {}

private:
    const ZLPlayhead* playhead;
};
