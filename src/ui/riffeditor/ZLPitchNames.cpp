/*
 * Splits pitch numbers into octave and pitch class for names, labels and key colours.
 */
#include "ui/riffeditor/ZLPitchNames.h"

namespace ZLPitchNames
{
juce::String noteName (int pitch)
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const auto p = juce::jlimit (0, 127, pitch);
    return juce::String (names[p % 12]) + juce::String (p / 12 - 2);
}

juce::String octaveLabel (int pitch)
{
    return "C" + juce::String (pitch / 12 - 2);
}

bool isBlackKey (int pitch) noexcept
{
    // A negative remainder is lifted into 0..11, so -1 gives 11 and the shift stays valid.
    const auto pitchClass = ((pitch % 12) + 12) % 12;
    return ((0x54A >> pitchClass) & 1) != 0;
}
} // namespace ZLPitchNames
