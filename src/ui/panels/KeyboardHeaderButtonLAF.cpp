/*
 * Paints a button's fill and its word in one pass, with corners and font scaled to the height;
 * drawButtonText is empty so that the word is not drawn twice.
 */
#include "ui/panels/KeyboardHeaderButtonLAF.h"

#include "ui/look/ZLFonts.h"

void KeyboardHeaderButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                    bool down)
{
    // Toggling buttons ignore the press itself and follow their state.
    const bool active = button.getClickingTogglesState() ? button.getToggleState() : down;
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    g.setColour (juce::Colour (active ? 0xFF5C627C : 0xFF40455B));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 10.0f / 100.0f);

    g.setColour (juce::Colour (active ? 0xFFC9CCDB : 0xFFA2A7C5));
    g.setFont (ZLFonts::getMainFont (h * 44.0f / 100.0f, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}
