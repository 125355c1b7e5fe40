#pragma once

#include "ui/widgets/ZLRelativeSize.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The flat button look of the library browser and the lane controls: a rounded or tab-shaped fill that
    follows the toggle state, text sized from the button's height, optional indicator bars and a divider
    at the right edge. Owners set the fields after construction; they are read at every paint.
    Message thread.
*/
class ZLPlainButtonLAF : public juce::LookAndFeel_V4
{
public:
    ZLPlainButtonLAF();
    ~ZLPlainButtonLAF() override;

    /** Background while toggled on or pressed. */
    juce::Colour backgroundOnColour{0x00000000};
    /** Background otherwise. */
    juce::Colour backgroundOffColour{0x00000000};
    /** Text while toggled on or pressed. */
    juce::Colour textOnColour{0xffeeeeee};
    /** Text otherwise. */
    juce::Colour textOffColour{0xff9398b7};
    /** Text height in percent of the button's height. */
    int fontHeightPercent = 36;
    /** Corner size of the plain background, resolved against the button's bounds. */
    ZLRelativeSize cornerSize{ZLRelativeSize::height, 5.0f};
    /** A bar along the top edge while toggled on. */
    bool showTopIndicator = false;
    /** A bar along the bottom edge while toggled on. */
    bool showBottomIndicator = false;
    /** Colour of both indicator bars. */
    juce::Colour indicatorColour{0xffeeeeee};
    /** Thickness of an indicator bar in percent of the height. */
    float indicatorThicknessPercent = 3.0f;
    /** Colour of the divider at the right edge. */
    juce::Colour dividerColour{0xff232832};
    /** Width of the divider in percent of the width; 0 or less draws none. */
    float dividerWidthPercent = 2.0f;
    /** Draw the background as a tab (square bottom corners) over a dark fill. */
    bool tabShape = false;
    /** In the tab shape, round the top-right corner. */
    bool roundTopRight = false;
    /** In the tab shape, round the top-left corner. */
    bool roundTopLeft = false;

    /** The fixed fill behind a tab. */
    static constexpr juce::uint32 tabBackdropColour = 0xff232832;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** The main font at `fontHeightPercent` of the button's own height. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    void drawBackground (juce::Graphics& g, juce::Button& button, bool isDown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLPlainButtonLAF)
};
