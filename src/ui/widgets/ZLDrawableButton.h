#pragma once

#include "ui/widgets/ZLRelativeSize.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The image button of the whole interface: the image sits in a square inset from the top and bottom and
    can be shifted; an optional rounded square is painted behind it; the framework's toggled-on fill is
    off; and mouse-down and mouse-up are reported apart from the click. Owners set the public fields
    after construction and the images with `setImages`. Message thread.
*/
class ZLDrawableButton : public juce::DrawableButton
{
public:
    /** A button of the framework's style with the default fields and no toggled-on background fill. */
    ZLDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style);
    ~ZLDrawableButton() override;

    /** Inset of the image square from the top and bottom, in percent of the height. */
    int imageInsetPercent = 38;
    /** Horizontal shift of the image, in percent of the width. */
    float imageOffsetXPercent = 0.0f;
    /** Vertical shift of the image, in percent of the height. */
    float imageOffsetYPercent = 0.0f;
    /** Fill of the centred rounded square behind the image; painted only when not fully transparent. */
    juce::Colour backgroundColour{0x00000000};
    /** Corner radius of that square, resolved against the square. */
    ZLRelativeSize backgroundCornerSize{ZLRelativeSize::height, 7.0f};
    /** Called after every mouse-down. */
    std::function<void()> onMouseDown;
    /** Called after every mouse-up, after the click it may have fired. */
    std::function<void()> onMouseUp;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;
    /** The square the current image is placed into: centred as if the button were as wide as it is high. */
    juce::Rectangle<float> getImageBounds() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLDrawableButton)
};
