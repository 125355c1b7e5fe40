#pragma once

#include <juce_core/juce_core.h>

/** Note names as the riff editor shows them: octave numbers start at -2, so pitch 60 is C3. */
namespace ZLPitchNames
{
/** The pitch clamped into 0..127 as its name and octave: "C-2" for 0, "C#3" for 61, "G8" for 127. */
juce::String noteName (int pitch);

/** The octave label of a C row on the keyboard: "C" and the octave, "C3" for 60. */
juce::String octaveLabel (int pitch);

/** Whether the pitch class is a black key (1, 3, 6, 8 or 10). */
bool isBlackKey (int pitch) noexcept;
} // namespace ZLPitchNames
