/*
 * Paints the edit button from its size alone: a square icon on the left and "EDIT" in the space
 * after it, both in one colour that depends on whether the button is held.
 */
#include "ui/panels/EditRiffButtonLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/panels/DiceModeButtonLAF.h"

void EditRiffButtonLAF::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    const auto side = 0.364f * h;
    const juce::Rectangle<float> iconArea (0.135f * w, (h - side) / 2.0f, side, side);
    // At 100 x 50 the icon is 18.2 wide from 13.5, so the text starts at 51.7.
    const auto textLeft = 0.135f * w + side + 0.2f * w;
    const juce::Rectangle<float> textArea (textLeft, 0.0f, juce::jmax (w - textLeft, 0.0f), h);

    const auto colour = down ? juce::Colour (0xFFA1D6FF) : juce::Colour (0xFFC9CCDB);

    // replaceColour changes the drawable itself, so it works on a copy and the cached icon keeps
    // its original colour for the next paint.
    auto icon = ZLImageCache::getInstance().getDrawable ("newriffedit")->createCopy();
    icon->replaceColour (juce::Colour (0xFFC8CCDB), colour);
    icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, 1.0f);

    const juce::String text ("EDIT");
    g.setColour (colour);
    g.setFont (DiceModeButtonLAF::fitFont (ZLFonts::getMainFont (0.38f * h, 0.1f), text, textArea.getWidth(), h));
    g.drawText (text, textArea, juce::Justification::centredLeft, false);
}
