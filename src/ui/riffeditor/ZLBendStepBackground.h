#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ZL
{
/** Steps in one beat group: 3 for the even triplet note lengths above index 2, else 4. */
int beatGroupFor (int noteLengthIndex) noexcept;

/** The steps of a bend editor: each step in its beat group's colour, then the tint over it. The clip must
    already be the editor's bounds. */
void paintBendSteps (juce::Graphics& g, float w, float h, uint8_t firstStep, int noteLengthIndex, uint8_t length,
                     juce::Colour tint);

/** Faint lines between the steps of a bend editor. */
void paintBendSeparators (juce::Graphics& g, float w, float h, uint8_t length);

/** The editor's left and right edge lines. */
void paintBendEdges (juce::Graphics& g, float w, float h);
} // namespace ZL
