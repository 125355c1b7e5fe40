/*
 * Formats an integer, putting a plus sign before values from 1 up.
 */
#include "ui/widgets/ZLSignedNumber.h"

juce::String formatSignedInt (int value)
{
    return value >= 1 ? "+" + juce::String (value) : juce::String (value);
}
