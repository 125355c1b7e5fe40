/*
 * Replaces JUCE's drawing of text buttons, text editor backgrounds, document window title bars and
 * tooltips with flat, rounded shapes in the class's fixed colours. Sizes come from the height of
 * the component being drawn, or from constants for tooltips, and text uses the fonts of ZLFonts.
 * Tooltips take two steps that must agree: getTooltipBounds measures the text and drawTooltip
 * paints it, both through layoutTooltipText. The scale pointer is only stored here for derived
 * looks.
 */
#include "ui/look/ZLDefaultLAF.h"

#include "ui/look/ZLFonts.h"

// Only the address of ownScale is taken, as that member is initialised after scale. The pointer
// stays valid because the look cannot be copied.
ZLDefaultLAF::ZLDefaultLAF()
    : scale (&ownScale)
{
}

ZLDefaultLAF::ZLDefaultLAF (const float* externalScale)
    : scale (externalScale)
{
}

ZLDefaultLAF::~ZLDefaultLAF() = default;

void ZLDefaultLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                         bool shouldDrawButtonAsDown)
{
    const auto bounds =
        juce::Rectangle<float> (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight());
    g.setColour (juce::Colour (shouldDrawButtonAsDown ? buttonDownColour : buttonColour));
    // A radius of half the height turns both ends into half circles.
    g.fillRoundedRectangle (bounds, (float) button.getHeight() * 50.0f / 100.0f);
}

juce::Font ZLDefaultLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return ZLFonts::getDisplayFontExtraBold ((float) buttonHeight * 43.0f / 100.0f, 0.1f);
}

void ZLDefaultLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                   bool shouldDrawButtonAsDown)
{
    // Goes through the virtual getTextButtonFont, so a derived look can change the font without
    // replacing this method.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    const auto lit = button.getToggleState() || shouldDrawButtonAsDown;
    g.setColour (juce::Colour (lit ? buttonTextOnColour : buttonTextOffColour));
    // Leaves 2 px free on each side, and jmax covers buttons smaller than 4 px. Long text is
    // squeezed to 80 percent of its width at most before it is shortened.
    g.drawFittedText (button.getButtonText(), 2, 2, juce::jmax (0, button.getWidth() - 4),
                      juce::jmax (0, button.getHeight() - 4), juce::Justification::centred, 1, 0.8f);
}

void ZLDefaultLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                             juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                            (float) height * 0.5f);
}

void ZLDefaultLAF::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                               int, int, const juce::Image*, bool)
{
    // A bar without area has nothing to draw and would ask for a font of height zero.
    if (w * h == 0)
        return;

    g.fillAll (juce::Colour (titleBarColour));
    g.setFont (ZLFonts::getMainFont ((float) h * 0.7f, 0.1f));
    g.setColour (juce::Colour (window.isActiveWindow() ? titleActiveColour : titleInactiveColour));
    // The title is centred over the whole bar; the title space and icon passed in are ignored.
    g.drawFittedText (window.getName(), 0, 0, w, h, juce::Justification::centred, 1, 1.0f);
}

juce::TextLayout ZLDefaultLAF::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, ZLFonts::getMainFont (12.0f, 0.1f), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 800.0f);
    return layout;
}

juce::Rectangle<int> ZLDefaultLAF::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                     juce::Rectangle<int> parentArea)
{
    // The colour does not affect the measured size, so any would do here.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Adds 20 px in each direction, which becomes a margin of about 10 px per side because
    // drawTooltip centres the text.
    const auto w = (int) (layout.getWidth() + 20.0f);
    const auto h = (int) (layout.getHeight() + 20.0f);

    // Opens the tip towards the middle of the parent. In an area from 0 to 1000, a 120 px wide tip
    // goes to x 768 for a pointer at 900, and to 124 for a pointer at 100. The final constraint
    // then keeps it inside the area.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void ZLDefaultLAF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (juce::Colour (tooltipBackgroundColour));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                            (float) height * 0.2f);

    layoutTooltipText (text, juce::Colour (tooltipTextColour))
        .draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));
}
