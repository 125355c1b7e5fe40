/*
 * Draws the import row as plain text and passes a click on to the panel's importPack. The left
 * margin is 3% of the panel's width, not the button's, as in paintItem, so the text lines up with
 * the other rows.
 */
#include "ui/library/ZLLibraryImportButton.h"

#include "ui/look/ZLFonts.h"

ZLLibraryPanel::BrowserPresetItem::ImportButton::ImportButton (ZLLibraryPanel& owner)
    : juce::Button (juce::String())
    , ownerPanel (owner)
{
    onClick = [this] { ownerPanel.importPack(); };
}

void ZLLibraryPanel::BrowserPresetItem::ImportButton::paintButton (juce::Graphics& g, bool, bool down)
{
    if (down)
        g.fillAll (juce::Colour (0xff3c4055));
    const auto h = (float) getHeight();
    const auto x = 0.03f * (float) ownerPanel.getWidth();
    g.setColour (down ? juce::Colour (0xffc9ccdb) : juce::Colour (0xffa2a7c5));
    g.setFont (ZLFonts::getDisplayFontBold (0.3f * h, 0.1f));
    g.drawText ("Import Pack +",
                juce::Rectangle<float> (x, 0.0f, juce::jmax (0.0f, (float) getWidth() - x), h),
                juce::Justification::centredLeft, true);
}
