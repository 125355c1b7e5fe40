/*
 * Adapts one model value to the host's parameter interface, answering from the descriptor's
 * callbacks and fixed fields. Current value, display text and text parsing go through callbacks,
 * while name, step count and default stay as given at construction.
 */
#include "engine/ZLExposedParameter.h"

ZLExposedParameter::ZLExposedParameter (const Descriptor& d)
    : descriptor (d)
{
}

float ZLExposedParameter::getValue() const
{
    return descriptor.getter();
}

void ZLExposedParameter::setValue (float newValue)
{
    // Passed on unclamped and not stored, so range checks and thread safety rest with the
    // callback. An empty std::function here would throw std::bad_function_call.
    descriptor.setter (newValue);
}

float ZLExposedParameter::getDefaultValue() const
{
    return descriptor.defaultValue;
}

juce::String ZLExposedParameter::getName (int) const
{
    return descriptor.name;
}

juce::String ZLExposedParameter::getLabel() const
{
    // With no unit label, any unit has to come from the text callback.
    return {};
}

int ZLExposedParameter::getNumSteps() const
{
    return descriptor.numSteps;
}

bool ZLExposedParameter::isDiscrete() const
{
    return descriptor.discrete;
}

bool ZLExposedParameter::isBoolean() const
{
    return false;
}

juce::String ZLExposedParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return descriptor.text (normalisedValue, maximumStringLength);
}

float ZLExposedParameter::getValueForText (const juce::String& text) const
{
    return descriptor.valueForText (text);
}

bool ZLExposedParameter::isOrientationInverted() const
{
    return false;
}

bool ZLExposedParameter::isAutomatable() const
{
    return true;
}

bool ZLExposedParameter::isMetaParameter() const
{
    return descriptor.meta;
}

juce::AudioProcessorParameter::Category ZLExposedParameter::getCategory() const
{
    return genericParameter;
}
