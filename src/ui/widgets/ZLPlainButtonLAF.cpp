/*
 * Paints flat text and drawable buttons from the look's public fields, which are read on each
 * call, so a changed field shows at the next repaint. Both background callbacks drop the highlight
 * flag and end in drawBackground, which lays down the fill, then the indicator bars, then the
 * divider, each over what is already there. The text comes from its own callback, and its font
 * follows the button's height.
 */
#include "ui/widgets/ZLPlainButtonLAF.h"

#include "ui/look/ZLFonts.h"

ZLPlainButtonLAF::ZLPlainButtonLAF() = default;

ZLPlainButtonLAF::~ZLPlainButtonLAF() = default;

void ZLPlainButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool, bool shouldDrawButtonAsDown)
{
    drawBackground (g, button, shouldDrawButtonAsDown);
}

void ZLPlainButtonLAF::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool,
                                           bool shouldDrawButtonAsDown)
{
    drawBackground (g, button, shouldDrawButtonAsDown);
}

juce::Font ZLPlainButtonLAF::getTextButtonFont (juce::TextButton& button, int)
{
    // A button 50 pixels high at the default 36 percent asks for a font height of 18. The height
    // argument is ignored in favour of the button's own.
    return ZLFonts::getMainFont ((float) button.getHeight() * (float) fontHeightPercent / 100.0f, 0.1f);
}

void ZLPlainButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                       bool shouldDrawButtonAsDown)
{
    const auto on = button.getToggleState() || shouldDrawButtonAsDown;
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (on ? textOnColour : textOffColour);
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1);
}

void ZLPlainButtonLAF::drawBackground (juce::Graphics& g, juce::Button& button, bool isDown)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto toggled = button.getToggleState();
    const auto fill = toggled || isDown ? backgroundOnColour : backgroundOffColour;

    if (!tabShape)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize.resolve (button.getLocalBounds().toFloat()));
    }
    else
    {
        g.setColour (juce::Colour (tabBackdropColour));
        g.fillRect (0.0f, 0.0f, w, h);

        // The tab stops just short of both sides, where the backdrop shows through: at a width of
        // 200 it runs from 0.6 to 199.
        const auto left = w * 0.3f / 100.0f;
        const auto corner = h * 11.0f / 100.0f;
        juce::Path tab;
        tab.addRoundedRectangle (left, 0.0f, w - w * 0.5f / 100.0f - left, h, corner, corner, roundTopLeft,
                                 roundTopRight, false, false);
        g.setColour (fill);
        g.fillPath (tab);
    }

    // Indicators show the toggle state only; a press alone does not light them.
    if (showTopIndicator && toggled)
    {
        g.setColour (indicatorColour);
        g.fillRect (0.0f, 0.0f, w, juce::jmax (0.0f, h * indicatorThicknessPercent / 100.0f));
    }

    if (showBottomIndicator && toggled)
    {
        // Capped at the full height, so a percentage above 100 cannot start the bar above the
        // button.
        const auto t = juce::jmin (h, h * indicatorThicknessPercent / 100.0f);
        g.setColour (indicatorColour);
        g.fillRect (0.0f, h - t, w, t);
    }

    if (dividerWidthPercent > 0.0f)
    {
        // At the default 2 percent, a button 100 pixels wide gets a 2 pixel strip from x 98.
        const auto d = juce::jmin (w, w * dividerWidthPercent / 100.0f);
        g.setColour (dividerColour);
        g.fillRect (w - d, 0.0f, d, h);
    }
}
