/*
 * Supplies the measurements, names and soft shadow that the panel's layout, painting and controls
 * share. Slot rectangles come from design widths scaled to the given area, so placing children and
 * painting slots from the same strip gives matching results. The rate list is built once, and the
 * reverse lookup searches that same list. Everything else is computed from the arguments alone.
 */
#include "ui/sequencer/ZLSequencerPanelHelpers.h"

#include "engine/ZLConstants.h"

#include <cmath>

namespace
{
constexpr std::array<float, 10> slotWidths{97.0f, 97.0f, 97.0f, 155.1f, 168.3f, 192.0f, 192.0f, 187.0f, 188.0f, 177.0f};
// Must equal the sum of slotWidths, or the last slot misses the right margin.
constexpr float slotWidthSum = 1550.4f;

struct ShadowLayer
{
    float spreadX, spreadY, offsetY, alpha;
};
// Drawn from the widest and faintest to the narrowest and darkest, so the overlap deepens towards
// the box.
constexpr std::array<ShadowLayer, 5> shadowLayers{{
    {5.0f, 3.8f, 1.0f, 0.010f},
    {3.8f, 2.9f, 1.0f, 0.016f},
    {2.5f, 2.0f, 1.0f, 0.024f},
    {1.4f, 1.1f, 1.0f, 0.035f},
    {0.5f, 0.5f, 1.0f, 0.045f},
}};
} // namespace

namespace ZL
{
std::array<juce::Rectangle<float>, 10> layoutControlRow (juce::Rectangle<float> area)
{
    std::array<juce::Rectangle<float>, 10> slots{};
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return slots;

    // The 110 is eleven gaps of 10: one before each slot and one at the end. A width of 830.2
    // gives k = 0.5.
    const float k = area.getWidth() / (110.0f + slotWidthSum);
    const float gap = 10.0f * k;
    // A strip 70.4 * k high leaves exactly 50.4 * k between its two gaps.
    const float h = juce::jmin (juce::jmax (area.getHeight() - 2.0f * gap, 0.0f), 50.4f * k);
    const float y = area.getY() + (area.getHeight() - h) / 2.0f;
    float x = area.getX() + gap;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        slots[i] = {x, y, slotWidths[i] * k, h};
        x = slots[i].getRight() + gap;
    }
    return slots;
}

void drawSoftShadow (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius)
{
    for (const auto& layer : shadowLayers)
    {
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (juce::roundToInt (layer.alpha * 255.0f))));
        g.fillRoundedRectangle (r.getX() - layer.spreadX, r.getY() - layer.spreadY + layer.offsetY,
                                juce::jmax (0.0f, r.getWidth() + 2.0f * layer.spreadX),
                                juce::jmax (0.0f, r.getHeight() + 2.0f * layer.spreadY), cornerRadius + layer.spreadY);
    }
}

juce::String complexityName (int complexity)
{
    switch (complexity)
    {
        case 0:
            return "LOW";
        case 2:
            return "HIGH";
        default:
            return "MED";
    }
}

const std::vector<int>& getRateNoteLengths()
{
    static const std::vector<int> rates = []
    {
        std::vector<int> list;
        for (size_t i = 0; i < kNoteLengthNames.size(); ++i)
            if (!juce::String (kNoteLengthNames[i]).containsChar ('T'))
                list.push_back (static_cast<int> (i));
        return list;
    }();
    return rates;
}

int indexOfRateNoteLength (uint8_t noteLength)
{
    const auto& rates = getRateNoteLengths();
    for (size_t i = 0; i < rates.size(); ++i)
        if (rates[i] == noteLength)
            return static_cast<int> (i);
    return -1;
}

juce::String pitchName (int pitch)
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Pitch 61 gives 61 % 12 = 1 and 61 / 12 - 2 = 3, so "C#3".
    const int p = juce::jlimit (0, 127, pitch);
    return juce::String (names[p % 12]) + juce::String (p / 12 - 2);
}

int roundHalfEven (double value) noexcept
{
    return static_cast<int> (std::nearbyint (value));
}
} // namespace ZL
