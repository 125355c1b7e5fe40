#pragma once

#include "ui/riffeditor/ZLBendShapePath.h"
#include "ui/riffeditor/ZLEnvelopePainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the bend-shape buttons: a rounded square, green-tinted while the shape is allowed, with the
    shape's curve drawn over it. One instance serves all thirteen buttons; the shape of a button is the entry of
    the table at its component ID. */
template <typename ShapeTable>
class BendShapeButtonLAF : public juce::LookAndFeel_V4, public ZLEnvelopePainter
{
public:
    explicit BendShapeButtonLAF (const ShapeTable& shapeTable) : table (shapeTable) {}

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool down) override
    {
        const auto on = button.getClickingTogglesState() ? button.getToggleState() : down;
        const auto bounds = button.getLocalBounds().toFloat();
        g.setColour (juce::Colour (on ? onFill : offFill));
        g.fillRoundedRectangle (bounds, 4.0f);

        const auto index = button.getComponentID().getIntValue();
        if (index < 0 || (size_t) index >= table.size())
            return;

        g.setColour (juce::Colour (button.getToggleState() || down ? curveOn : curveOff));
        drawShape (g, bounds, makeBendShapePath (table[(size_t) index]), false);
    }

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    static constexpr juce::uint32 onFill = 0xFF3B5B56;
    static constexpr juce::uint32 offFill = 0xFF383B4F;
    static constexpr juce::uint32 curveOn = 0xFF92FFBF;
    static constexpr juce::uint32 curveOff = 0xFFA2A7C5;

private:
    const ShapeTable& table;
};
