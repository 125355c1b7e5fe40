#pragma once

#include <juce_core/juce_core.h>

/** The decimal text of a whole number with an explicit "+" before positive values ("+12", "0", "-12"). */
juce::String formatSignedInt (int value);
