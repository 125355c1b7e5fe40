/*
 * Draws side buttons in two layers: drawDrawableButton first calls drawButtonBackground for the
 * fill, then fits a recoloured copy of the current image on top. Text buttons share the same
 * background and take only their font from here.
 */
#include "ui/riffeditor/SideButtonLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/widgets/ZLDrawableButton.h"

void SideButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    // Both the toggle state and this exact component ID are needed; other toggled buttons keep
    // their plain fill.
    const auto locked = button.getToggleState() && button.getComponentID() == "pitchRangeLock";

    g.setColour (locked ? juce::Colour (lockedFill) : backgroundColour);
    g.fillRoundedRectangle (bounds, 3.0f);

    if (locked)
    {
        g.setColour (juce::Colour (lockedOutline));
        // A 2-pixel stroke straddles its path, so insetting by 1 keeps it inside the bounds: a 40
        // by 20 button strokes a 38 by 18 rectangle.
        g.drawRoundedRectangle ({1.0f, 1.0f, std::max (bounds.getWidth() - 2.0f, 0.0f),
                                 std::max (bounds.getHeight() - 2.0f, 0.0f)},
                                3.0f, 2.0f);
    }
}

void SideButtonLAF::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool highlighted, bool down)
{
    drawButtonBackground (g, button, button.findColour (juce::DrawableButton::backgroundColourId), highlighted, down);

    auto area = button.getLocalBounds().toFloat();
    if (auto* zlButton = dynamic_cast<ZLDrawableButton*> (&button))
    {
        // The percentage is of the height on both axes: 20 percent on a 50 by 30 button insets by
        // 6 and leaves 38 by 18.
        const auto inset = (float) zlButton->imageInsetPercent * area.getHeight() / 100.0f;
        area = {inset, inset, std::max (0.0f, area.getWidth() - 2.0f * inset),
                std::max (0.0f, area.getHeight() - 2.0f * inset)};
    }

    const auto* image = button.getCurrentImage();
    if (image == nullptr)
        return;

    // The button keeps its image fitted to its own image bounds; the copy is fitted afresh below.
    const auto copy = image->createCopy();
    copy->setTransform ({});
    const auto colour = juce::Colour (button.getToggleState() || down ? iconOn : iconOff);
    // Only these exact colours are swapped; other colours in the icon survive. Working on a copy
    // leaves the button's own image untouched for the next state.
    for (const auto source : {0xFF9397B7u, 0xFF9398B7u, 0xFF8388A9u})
        copy->replaceColour (juce::Colour (source), colour);
    copy->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

juce::Font SideButtonLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return ZLFonts::getMainFont (0.35f * (float) buttonHeight, 0.1f);
}
