#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** One host-automatable parameter. It keeps no value of its own: the callbacks
    read and write the model and convert between values and texts.
    Takes no lock; the host may call it from any thread. */
class ZLExposedParameter : public juce::AudioProcessorParameter
{
public:
    /** Everything a parameter is made from. */
    struct Descriptor
    {
        juce::String name;
        int numSteps = 2;
        bool discrete = true;
        float defaultValue = 0.0f;
        bool meta = false;
        std::function<void (float)> setter;
        std::function<float()> getter;
        std::function<juce::String (float, int)> text;
        std::function<float (const juce::String&)> valueForText;
    };

    /** Copies the descriptor, callbacks included. */
    explicit ZLExposedParameter (const Descriptor& descriptor);
    ~ZLExposedParameter() override = default;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    Category getCategory() const override;

private:
    Descriptor descriptor;
};
