/*
 * Adds press and release callbacks, a rounded square behind the picture and a percentage-based
 * image area to JUCE's drawable button. The base class handles each mouse event before the extra
 * callback runs, so the callback sees the button's updated state. Painting lays the square down
 * first and leaves the rest to the look-and-feel.
 */
#include "ui/widgets/ZLDrawableButton.h"

ZLDrawableButton::ZLDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style)
    : juce::DrawableButton (name, style)
{
    // Transparent, so that the look-and-feel's fill for the toggled-on state does not cover the
    // square painted beneath it.
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
}

ZLDrawableButton::~ZLDrawableButton()
{
    onMouseUp = nullptr;
    onMouseDown = nullptr;
}

void ZLDrawableButton::mouseDown (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDown (e);

    if (onMouseDown)
        onMouseDown();
}

// The callback also runs when the mouse is released outside the button, where the base class
// reports no click.
void ZLDrawableButton::mouseUp (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseUp (e);

    if (onMouseUp)
        onMouseUp();
}

void ZLDrawableButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                    bool shouldDrawButtonAsDown)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (backgroundColour.getAlpha() != 0)
    {
        const auto side = juce::jmin (w, h);
        // The square takes the shorter side and is centred: a 60 by 40 button gets a 40 by 40
        // square at x 10.
        const auto square = juce::Rectangle<int> ((w - side) / 2, (h - side) / 2, side, side).toFloat();
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (square, backgroundCornerSize.resolve (square));
    }

    auto& look = getLookAndFeel();
    const auto style = getStyle();

    if (style == juce::DrawableButton::ImageOnButtonBackground ||
        style == juce::DrawableButton::ImageOnButtonBackgroundOriginalSize)
    {
        look.drawButtonBackground (g, *this,
                                   findColour (getToggleState() ? juce::TextButton::buttonOnColourId
                                                                : juce::TextButton::buttonColourId),
                                   shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    }
    else
    {
        look.drawDrawableButton (g, *this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    }
}

// The height alone sets the image's size; the width only centres and shifts it. At 60 by 40 with
// an inset of 10 percent and no offsets, the result is a 32 by 32 square at x 14, y 4. An inset of
// 50 percent or more gives an empty square.
juce::Rectangle<float> ZLDrawableButton::getImageBounds() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto inset = (float) imageInsetPercent * (float) h / 100.0f;
    const auto side = juce::jmax (0.0f, (float) h - 2.0f * inset);
    const auto x = imageOffsetXPercent * (float) w / 100.0f + (float) ((w - h) / 2) + inset;
    const auto y = imageOffsetYPercent * (float) h / 100.0f + inset;
    return {x, y, side, side};
}
