#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kestro::test
{
/** The bytes that differ between two images of one size and format. */
int differingBytes (const juce::Image& a, const juce::Image& b);
} // namespace kestro::test
