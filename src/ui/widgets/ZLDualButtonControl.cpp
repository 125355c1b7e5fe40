/*
 * Lays out two arrow buttons and forwards their clicks to callbacks that can be replaced at any
 * time. `activeLook` selects between two layouts: arrows near the left and right edges with the
 * texts painted by the control, or arrows stacked one above the other with no text. Both resized
 * and paint read that flag, so setActiveLook triggers each of them after setting it.
 */
#include "ui/widgets/ZLDualButtonControl.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

namespace
{
void setArrowImages (ZLDrawableButton& button, const char* normal, const char* down)
{
    // No hover image is given, so JUCE shows the normal one while the mouse is over the button.
    const auto& cache = ZLImageCache::getInstance();
    button.setImages (cache.getDrawable (normal), nullptr, cache.getDrawable (down));
}
} // namespace

ZLDualButtonControl::ZLDualButtonControl (const juce::String& caption, juce::LookAndFeel* buttonLook)
    : label (caption)
    , look (buttonLook)
    , leftButton (std::make_unique<ZLDrawableButton> ("shiftLeft", juce::DrawableButton::ImageFitted))
    , rightButton (std::make_unique<ZLDrawableButton> ("shiftRight", juce::DrawableButton::ImageFitted))
{
    leftButton->setLookAndFeel (look);
    rightButton->setLookAndFeel (look);
    setArrowImages (*leftButton, "ArrowLightLeftInactive", "ArrowLightLeftActive");
    setArrowImages (*rightButton, "ArrowLightRightInactive", "ArrowLightRightActive");

    // The callback is looked up at click time, so it may be set, replaced or left empty after
    // construction.
    leftButton->onClick = [this]
    {
        if (onLeftClicked)
            onLeftClicked();
    };
    rightButton->onClick = [this]
    {
        if (onRightClicked)
            onRightClicked();
    };

    addAndMakeVisible (*leftButton);
    addAndMakeVisible (*rightButton);
}

ZLDualButtonControl::~ZLDualButtonControl()
{
    // The look is borrowed, so the buttons let go of it before they are destroyed.
    leftButton->setLookAndFeel (nullptr);
    rightButton->setLookAndFeel (nullptr);
}

void ZLDualButtonControl::setOnLeftClicked (std::function<void()> callback)
{
    onLeftClicked = std::move (callback);
}

void ZLDualButtonControl::setOnRightClicked (std::function<void()> callback)
{
    onRightClicked = std::move (callback);
}

void ZLDualButtonControl::setActiveLook()
{
    activeLook = true;

    for (auto* button : {leftButton.get(), rightButton.get()})
    {
        button->imageInsetPercent = 34;
        // setColour tells the button of a change only when the value differs.
        button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    }

    // The bounds have not changed, so JUCE would not call resized by itself. An empty control is
    // skipped, as its first real size lays it out anyway.
    if (getWidth() >= 1 && getHeight() >= 1)
        resized();

    repaint();
}

void ZLDualButtonControl::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (!activeLook)
    {
        // A width of 200 gives a margin of 24 and buttons 36 wide: the left one starts at 24, the
        // right one at 24 + 152 - 36 = 140 and ends at 176, again 24 from the edge.
        const auto margin = juce::roundToInt ((float) w * 12.0f / 100.0f);
        const auto buttonWidth = juce::jmax (0, juce::roundToInt ((float) w * 18.0f / 100.0f));
        const auto innerWidth = juce::jmax (0, w - 2 * margin);
        leftButton->setBounds (margin, 0, buttonWidth, h);
        rightButton->setBounds (margin + innerWidth - buttonWidth, 0, buttonWidth, h);
        return;
    }

    // For 100 x 80 the side is 18, the pad 6 and each half 40, so both buttons are 64 x 28, at
    // (14, 8) and (14, 44). The lower limits keep a tiny control from producing negative sizes.
    const auto side = juce::jmax (1, juce::roundToInt ((float) w * 0.18f));
    const auto pad = juce::jmax (1, juce::roundToInt ((float) h * 0.08f));
    const auto half = h / 2;
    const auto width = juce::jmax (0, w - 2 * side);
    const auto height = juce::jmax (0, half - 2 * pad);
    // The halves are nudged 4 px left and 2 px towards the middle to sit on the arrows' optical centre.
    leftButton->setBounds (side - 4, pad + 2, width, height);
    rightButton->setBounds (side - 4, half + pad - 2, width, height);
}

void ZLDualButtonControl::paint (juce::Graphics& g)
{
    if (activeLook)
        return;

    const auto w = getWidth();
    const auto h = (float) getHeight();

    g.setColour (textColour);
    g.setFont (ZLFonts::getMainFont (labelFontScale * 25.0f * h / 100.0f, 0.1f));
    g.drawFittedText (label, 1, 0, w, getHeight(), juce::Justification::centred, 1);

    if (valueText.isNotEmpty())
    {
        g.setFont (ZLFonts::getMainFont (h * 38.5f / 100.0f, 0.1f));
        // The text box keeps the full height but starts 30 percent above the top, which puts the
        // centre of the value at 20 percent of the height. At a height of 40 the box starts at -12
        // and the text is centred on 8, above the caption centred on 20.
        g.drawFittedText (valueText, 0, juce::roundToInt (-h * 30.0f / 100.0f), w, getHeight(),
                          juce::Justification::centred, 1);
    }
}
