#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ZL
{
/** The ten slots of the gate-grid strip in an area, left to right (design widths 97, 97, 97, 155.1,
    168.3, 192, 192, 187, 188, 177 plus gaps of 10, scaled to the area's width); all empty for an
    empty area. */
std::array<juce::Rectangle<float>, 10> layoutControlRow (juce::Rectangle<float> area);

/** The soft shadow under a rounded box: five widening black layers of low opacity. */
void drawSoftShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);

/** "LOW", "MED", "HIGH" for 0, 1, 2; "MED" for anything else. */
juce::String complexityName (int complexity);

/** The note lengths the RATE box offers: those without triplets, in order (0, 1, 2, 3, 5, 7, 9, 11, 13). */
const std::vector<int>& getRateNoteLengths();

/** The place of a note length in that list, or -1. */
int indexOfRateNoteLength (uint8_t noteLength);

/** The note name with octave of a pitch 0..127 (clamped): 60 is "C3", 0 "C-2". */
juce::String pitchName (int pitch);

/** Rounds halves to the even neighbour, as the layout's design numbers are rounded. */
int roundHalfEven (double value) noexcept;
} // namespace ZL
