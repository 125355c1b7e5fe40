/*
 * Draws the parts of the lane header. The partly rounded shapes are made by filling a fully
 * rounded rectangle and then covering the unwanted corners with plain rectangles of the same
 * colour. Sizes follow the component's own height or shorter side, so the drawing scales with the
 * layout made by ZLUnitController::resized().
 */
#include "ui/riffeditor/ZLUnitController.h"

namespace
{
constexpr float cornerRadius = 6.0f;
constexpr juce::uint32 footerColour = 0xFF2F3241;
} // namespace

void ZLUnitController::HeaderLabelLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = (float) label.getWidth();
    const auto h = (float) label.getHeight();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius);
    // Starts one radius down and fills to the bottom, which squares the two lower corners and
    // leaves the upper ones round. The height is held at zero for labels shorter than the radius.
    g.fillRect (0.0f, cornerRadius, w, std::max (0.0f, h - cornerRadius));

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (g.getCurrentFont().withHeight (0.46f * h));
    // Leaves 1.2 label heights free at the right, more than the 0.8 taken by the toggle and its
    // inset. In a label 200 by 30 the text gets 164 pixels and is centred in those, slightly left
    // of the label's middle.
    const auto room = std::max (0, label.getWidth() - (int) (1.2f * h));
    g.drawFittedText (label.getText(), 0, 0, room, label.getHeight(), label.getJustificationType(), 1);
}

void ZLUnitController::FooterButtonLeftLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                  const juce::Colour&, bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    g.setColour (juce::Colour (footerColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius);
    // The top strip squares both upper corners and the right strip the lower right one, so only
    // the bottom-left stays round.
    g.fillRect (0.0f, 0.0f, w, cornerRadius);
    g.fillRect (w - cornerRadius, 0.0f, cornerRadius, h);
}

void ZLUnitController::FooterButtonLeftLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (textColour);
    g.setFont (g.getCurrentFont().withHeight (0.42f * (float) button.getHeight()));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

void ZLUnitController::FooterButtonRightLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                   const juce::Colour&, bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    g.setColour (juce::Colour (footerColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius);
    // Mirror image of the left button: the top and left strips leave only the bottom-right corner
    // round.
    g.fillRect (0.0f, 0.0f, w, cornerRadius);
    g.fillRect (0.0f, 0.0f, cornerRadius, h);
}

void ZLUnitController::FullRangeButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                           bool highlighted, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // The condition groups as (toggled or highlighted), so either one selects the on colour.
    g.setColour (button.getToggleState() || highlighted ? textOnColour : textOffColour);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

void ZLUnitController::EnableButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    // Based on the shorter side, so the disc stays circular and inside a button that is not
    // square. A 20 by 20 button gives a radius of 7.
    const auto r = 0.35f * (float) std::min (button.getWidth(), button.getHeight());
    g.setColour (baseColour);
    g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    if (button.getToggleState())
    {
        g.setColour (accentColour);
        // The last two arguments are width and height, so passing r draws a disc of half the outer
        // one's size, on the same centre.
        g.fillEllipse (centre.x - 0.5f * r, centre.y - 0.5f * r, r, r);
    }
}
