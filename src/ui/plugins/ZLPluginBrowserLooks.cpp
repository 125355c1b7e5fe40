/*
 * Paints the browser's buttons, popup menus, two-line rows and dividers with a fixed dark palette.
 * JUCE calls the two look-and-feel classes while it measures and draws buttons and menus, whereas
 * paintTwoLineRow and paintDivider are plain functions for other painting code. Widths and heights
 * are clamped at zero after insets are taken off, so they can't turn negative. Menu text is
 * measured in the font it is drawn in, which has to stay that way for labels to fit.
 */
#include "ui/plugins/ZLPluginBrowserLooks.h"

#include "ui/look/ZLFonts.h"

#include <cmath>

namespace
{
// These two match the colours in PluginRowComponent::paint, so a change here needs the same change
// there to keep the columns alike.
const juce::Colour bodyColour{0xFF1C1D25};
const juce::Colour bodySelectedColour{0xFF121217};
const juce::Colour buttonFill{0xFF252835};
}

void ZLPluginBrowserPanel::ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                    const juce::Colour&, bool highlighted,
                                                                    bool down)
{
    // The half-pixel inset centres the 1-pixel outline on whole pixels: an 80 by 24 button gives
    // 79 by 23 at 0.5, 0.5.
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, button.getWidth() - 1.0f),
                                              juce::jmax (0.0f, button.getHeight() - 1.0f));
    const bool enabled = button.isEnabled();

    auto fill = buttonFill;
    // Disabled wins over pressed, and pressed over hover. 0x73252835 is buttonFill at about 45%
    // opacity.
    if (! enabled)
        fill = juce::Colour (0x73252835);
    else if (down)
        fill = buttonFill.brighter (0.18f);
    else if (highlighted)
        fill = buttonFill.brighter (0.08f);

    g.setColour (fill);
    g.fillRoundedRectangle (area, 4.0f);
    // The cast picks the 0 to 255 overload of withAlpha, so 41 means about 16%; a float would be
    // read as 0 to 1.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (enabled ? 41 : 20)));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}

void ZLPluginBrowserPanel::ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                                              bool)
{
    g.setColour (juce::Colour (button.isEnabled() ? 0xFFEEEEEE : 0x61EEEEEE));
    g.setFont (ZLFonts::getMainFont (12.0f, 0.1f));
    g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                juce::Justification::centred, true);
}

juce::Font ZLPluginBrowserPanel::ButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return ZLFonts::getMainFont (12.0f, 0.1f);
}

ZLPluginBrowserPanel::PopupMenuLookAndFeel::PopupMenuLookAndFeel()
{
    // A see-through background colour keeps the menu window from being opaque, so the rounded
    // corners don't show as filled squares.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
}

void ZLPluginBrowserPanel::PopupMenuLookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    dropShadower.setOwner (&window, [] { return 8.0f; });
}

void ZLPluginBrowserPanel::PopupMenuLookAndFeel::drawPopupMenuBackgroundWithOptions (
    juce::Graphics& g, int width, int height, const juce::PopupMenu::Options&)
{
    const auto w = (float) width, h = (float) height;
    juce::Path outer;
    outer.addRoundedRectangle (0.0f, 0.0f, w, h, juce::jmin (4.0f, w / 2, h / 2));
    shadow.drawForPath (g, outer);
    g.setColour (juce::Colour (0xFF36394C));
    g.fillPath (outer);

    // The frame is a fill and not a stroke: the inner shape, inset by 1 pixel on each side, covers
    // the outer one and leaves a ring. A 200 by 100 menu has a 198 by 98 inside.
    juce::Path inner;
    const auto iw = juce::jmax (w - 2.0f, 0.0f), ih = juce::jmax (h - 2.0f, 0.0f);
    inner.addRoundedRectangle (1.0f, 1.0f, iw, ih, juce::jmin (3.0f, iw / 2, ih / 2));
    g.setColour (buttonFill);
    g.fillPath (inner);
}

void ZLPluginBrowserPanel::PopupMenuLookAndFeel::drawPopupMenuItem (
    juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
    bool isTicked, bool, const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (juce::Colour (0x14FFFFFF));
        g.fillRect (area.getX() + 12, area.getY() + area.getHeight() / 2, juce::jmax (area.getWidth() - 24, 0), 1);
        return;
    }

    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (0xFF4C4E6A));
        g.fillRoundedRectangle ((float) area.getX() + 4, (float) area.getY() + 2,
                                (float) juce::jmax (area.getWidth() - 8, 0),
                                (float) juce::jmax (area.getHeight() - 4, 0), 3.0f);
    }

    // Ticked items are told apart by colour alone, and an inactive item stays grey even if ticked.
    g.setColour (juce::Colour (! isActive ? 0x739398B7 : isTicked ? 0xFF59EDFD : 0xFFEEEEEE));
    g.setFont (ZLFonts::getMainFont (12.0f, 0.1f));
    g.drawFittedText (text, area.getX() + 14, area.getY(), juce::jmax (area.getWidth() - 28, 0),
                      juce::jmax (area.getHeight(), 0), juce::Justification::centredLeft, 1, 1.0f);
}

void ZLPluginBrowserPanel::PopupMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool,
                                                                           int standardMenuItemHeight,
                                                                           int& idealWidth, int& idealHeight)
{
    idealHeight = standardMenuItemHeight > 0 ? juce::jmax (standardMenuItemHeight, 28) : 28;
    const auto textWidth = ZLFonts::getMainFont (12.0f, 0.1f).getStringWidthFloat (text);
    // Text 150.3 wide gives 198.3, rounded up to 199; short texts get 180. Drawing uses 28 of the
    // added 48 for margins.
    idealWidth = juce::jmax (180, (int) std::ceil (textWidth + 48.0f));
}

void paintTwoLineRow (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                      const juce::String& subtitle, bool selected, bool emphasised)
{
    g.setColour (selected ? bodySelectedColour : bodyColour);
    g.fillRect (bounds);

    auto inner = juce::Rectangle<int> (bounds.getX() + 16, bounds.getY() + 8, juce::jmax (bounds.getWidth() - 32, 0),
                                       juce::jmax (bounds.getHeight() - 16, 0));
    // The subtitle takes its space first: a height of 48 leaves 32 inside, 16 for each line, while
    // at 30 the remaining 14 all go to the subtitle.
    const auto subtitleArea = inner.removeFromBottom (juce::jmin (inner.getHeight(), 16));

    g.setColour (juce::Colour (selected ? 0xFFEEEEEE : emphasised ? 0xF5EEEEEE : 0xF2C9CCDB));
    g.setFont (ZLFonts::getMainFont (emphasised ? 15.0f : 13.5f, 0.1f));
    g.drawText (title, inner, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (selected ? 0xB8EEEEEE : 0xF29398B7));
    g.setFont (ZLFonts::getMainFont (11.5f, 0.04f));
    g.drawText (subtitle, subtitleArea, juce::Justification::centredLeft, true);
}

void paintDivider (juce::Graphics& g, juce::Rectangle<int> area)
{
    // White at about 6% tints what is already there, so the background must be painted first.
    g.setColour (juce::Colour (0x0FFFFFFF));
    g.fillRect (area);
}
