/*
 * Draws combo boxes, buttons and sliders alike, as a value with a caption beneath. The three draw
 * overrides collect their control's text and colour and pass them to drawCaptionedValue(). The
 * component ID serves as the caption and also selects the special cases there, so renaming a
 * control's ID changes its layout as well as its wording.
 */
#include "ui/sequencer/RootScaleLAF.h"

#include "ui/look/ZLFonts.h"

#include <cmath>

namespace
{
constexpr juce::uint32 valueText = 0xFFC9CCDB;
constexpr juce::uint32 caption = 0xFF787EA5;
} // namespace

void RootScaleLAF::drawCaptionedValue (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& value,
                                       const juce::String& captionText, juce::Colour valueColour,
                                       juce::Colour captionColour, float s)
{
    // These two captions override the colour passed in by the caller.
    if (captionText == "OCT" || captionText == "SWING")
        captionColour = juce::Colour (0xFFA2A7C5u);
    // Everything but "OCT" sits 4 pixels lower, including values without a caption.
    if (captionText != "OCT")
        area.translate (0, 4);

    auto valueFont = ZLFonts::getMainFont (s, 0.1f);
    // The value is drawn at 1.65 times the base font height and the caption at 1.1, so the value
    // is half as tall again.
    valueFont.setHeight (valueFont.getHeight() * 1.65f);
    g.setFont (valueFont);
    g.setColour (valueColour);
    if (captionText.isEmpty())
    {
        g.drawFittedText (value, area, juce::Justification::centred, 1, 1.0f);
        return;
    }

    const int h = area.getHeight();
    // Value and caption get equal strips with a gap between them. At height 100, cut is 55 and
    // part 45: the value rests on the bottom of 0 to 45 and the caption hangs from the top of 55
    // to 100.
    const int cut = static_cast<int> (static_cast<float> (h) * 55.0f / 100.0f);
    const int part = juce::jmax (0, h - cut);
    const int dx = captionText == "SWING" ? 3 : 0;
    const int dy = captionText == "SWING" ? 2 : 0;
    g.drawFittedText (value, {area.getX() + dx, area.getY() + dy, area.getWidth(), part},
                      juce::Justification::centredBottom, 1, 1.0f);

    auto captionFont = ZLFonts::getMainFont (s, 0.1f);
    captionFont.setHeight (captionFont.getHeight() * 1.1f);
    g.setFont (captionFont);
    g.setColour (captionColour);
    g.drawFittedText (captionText, {area.getX() + dx, area.getY() + cut + dy, area.getWidth(), part},
                      juce::Justification::centredTop, 1, 1.0f);
}

void RootScaleLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    drawCaptionedValue (g, {0, 0, width, height}, box.getText(), box.getComponentID(), juce::Colour (valueText),
                        juce::Colour (caption), fontScale());
}

juce::Font RootScaleLAF::getComboBoxFont (juce::ComboBox&) { return ZLFonts::getMainFont (fontScale(), 0.1f); }
juce::Font RootScaleLAF::getTextButtonFont (juce::TextButton&, int) { return ZLFonts::getMainFont (fontScale(), 0.1f); }
juce::Font RootScaleLAF::getLabelFont (juce::Label&) { return ZLFonts::getMainFont (fontScale(), 0.1f); }

void RootScaleLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The "on" colour applies only to buttons that toggle on click. In the other cases a
    // transparent "off" colour is replaced by the default, since the value would otherwise be
    // invisible.
    auto colour = button.getClickingTogglesState() && button.getToggleState()
                      ? button.findColour (juce::TextButton::textColourOnId)
                      : button.findColour (juce::TextButton::textColourOffId);
    if (! (button.getClickingTogglesState() && button.getToggleState()) && colour.isTransparent())
        colour = juce::Colour (valueText);
    drawCaptionedValue (g, button.getLocalBounds(), button.getButtonText(), button.getComponentID(), colour,
                        juce::Colour (caption), fontScale());
}

void RootScaleLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider& slider)
{
    drawCaptionedValue (g, slider.getLocalBounds(), slider.getTextFromValue (slider.getValue()),
                        slider.getComponentID(), juce::Colour (valueText), juce::Colour (caption), fontScale());
}

void RootScaleLAF::getIdealPopupMenuItemSize (const juce::String& text, bool, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight)
{
    auto font = getPopupMenuFont();
    if (standardMenuItemHeight < 1)
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    else
    {
        // Caps the font so that 1.3 times its height fits the standard row. A standard height of
        // 26 limits it to 20 and gives a row of 22.
        const float limit = static_cast<float> (standardMenuItemHeight) / 1.3f;
        if (font.getHeight() > limit)
            font.setHeight (limit);
        idealHeight = juce::roundToInt (static_cast<float> (standardMenuItemHeight) * 0.85f);
    }
    // The row height is added as side padding, so it must be settled first.
    idealWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + idealHeight;
}
