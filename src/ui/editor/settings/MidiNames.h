#pragma once

#include <juce_core/juce_core.h>

/** How notes and controllers are written for the user: "C3" for note 60, "CC7" for controller 7. */
struct MidiNames
{
    /** The name of n mod 12 and n / 12 - 2; empty from 128 on. */
    static juce::String note (int number);
    /** "CC" and the number, no space. */
    static juce::String controller (int number);
};
