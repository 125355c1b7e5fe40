/*
 * Provides the common part of the keyboard headers: the label at the left, scaled with the strip's
 * height, and one setup for HOLD switches. The icon is looked up once and kept as a plain pointer
 * that the header does not own.
 */
#include "ui/panels/KeyboardHeader.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/widgets/ZLMultiToggle.h"

KeyboardHeader::KeyboardHeader (const juce::String& text, const juce::String& iconName)
    : icon (ZLImageCache::getInstance().getDrawable (iconName))
    , label (text)
{
}

void KeyboardHeader::paint (juce::Graphics& g)
{
    if (label.isEmpty())
        return;
    const auto h = (float) getHeight();
    g.setColour (labelColour);
    // On a 50-pixel strip the font is 17 high and the label starts at 20.
    g.setFont (ZLFonts::getMainFont (h * 34.0f / 100.0f, 0.1f));
    g.drawFittedText (label, juce::Rectangle<int> (juce::roundToInt (h * 40.0f / 100.0f), 0, getWidth(), getHeight()),
                      juce::Justification::centredLeft, 1, 1.0f);
}

void KeyboardHeader::setUpHoldToggle (ZLMultiToggle& toggle, bool on)
{
    toggle.setBackgroundStyle (juce::Colour (0xFF40455B), {ZLRelativeSize::height, 15.0f});
    toggle.setSelectionStyle (juce::Colour (0xFF5C627C), juce::Colour (0xFF40455B), {ZLRelativeSize::height, 0.0f});
    toggle.addTextOption ("HOLD", {ZLRelativeSize::height, 55.0f}, juce::Colour (0xFFA2A7C5), juce::Colour (0xFFC9CCDB),
                          1.0f, 0.0f, false, holdTooltip);
    toggle.setDeselectable (true);
    // Index 0 is the single option added above and -1 means nothing selected, which is why the
    // switch must be deselectable to be turned off.
    toggle.setSelectedIndex (on ? 0 : -1, false);
    toggle.setTooltip (holdTooltip);
}
