/*
 * Turns note and controller numbers into the text shown to the user.
 */
#include "ui/editor/settings/MidiNames.h"

juce::String MidiNames::note (int number)
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (!juce::isPositiveAndBelow (number, 128))
        return {};
    // Note 61 has index 1 and octave 5 - 2, giving C#3; note 0 gives C-2.
    return juce::String (names[number % 12]) + juce::String (number / 12 - 2);
}

juce::String MidiNames::controller (int number)
{
    return "CC" + juce::String (number);
}
