#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ZLProcessor;

/** The main window's content: created by the processor, owned by whoever asked for it. */
class ZLEditor : public juce::AudioProcessorEditor
{
public:
    /** Opens at the size the model stores. Message thread. */
    explicit ZLEditor (ZLProcessor& processor);
    ~ZLEditor() override = default;

    void paint (juce::Graphics& g) override;

private:
    ZLProcessor& processor;
};
