/*
 * Paints a bend editor's strip in separate passes: tinted steps, separators and edge lines. The
 * step and separator passes divide the width by the same count, taking a length of 0 as 1, so the
 * lines fall on step borders.
 */
#include "ui/riffeditor/ZLBendStepBackground.h"

#include <algorithm>

namespace ZL
{
int beatGroupFor (int noteLengthIndex) noexcept
{
    return noteLengthIndex > 2 && noteLengthIndex % 2 == 0 ? 3 : 4;
}

void paintBendSteps (juce::Graphics& g, float w, float h, uint8_t firstStep, int noteLengthIndex, uint8_t length,
                     juce::Colour tint)
{
    const int group = beatGroupFor (noteLengthIndex);
    const int steps = std::max<int> (1, length);
    const float stepW = w / (float) steps;
    for (int i = 0; i < steps; ++i)
    {
        const juce::Rectangle<float> step ((float) i * stepW, 0.0f, stepW, h);
        // Groups count from firstStep, not from the editor's left edge: with firstStep 6 and
        // groups of 4, the first two steps are in group 1 and the third starts group 2.
        g.setColour (juce::Colour (((firstStep + i) / group) % 2 != 0 ? 0xFF343648 : 0xFF2F3241));
        g.fillRect (step);
        g.setColour (tint);
        g.fillRect (step);
    }
}

void paintBendSeparators (juce::Graphics& g, float w, float h, uint8_t length)
{
    const int steps = std::max<int> (1, length);
    const float stepW = w / (float) steps;
    g.setColour (juce::Colour (0xFF2E3142).withAlpha ((juce::uint8) 0x14));
    for (int i = 1; i < steps; ++i)
        g.fillRect ((float) i * stepW - 0.5f, 0.0f, 1.0f, h);
}

void paintBendEdges (juce::Graphics& g, float w, float h)
{
    if (h <= 0.0f)
        return;
    g.setColour (juce::Colour (0xFF00FFBE));
    g.fillRect (0.0f, 0.0f, 1.0f, h);
    g.fillRect (w - 1.0f, 0.0f, 1.0f, h);
}
} // namespace ZL
