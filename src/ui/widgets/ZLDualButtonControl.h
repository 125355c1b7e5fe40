#pragma once

#include "ui/widgets/ZLDrawableButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A stepper: a left and a right arrow button around a caption and a value text, each arrow running the
    owner's callback. In the active look the two arrows are stacked and fill the control, with no text.
    Message thread.
*/
class ZLDualButtonControl : public juce::Component
{
public:
    /** A control with this caption whose arrow buttons use the given look (not owned; may be null). */
    ZLDualButtonControl (const juce::String& label, juce::LookAndFeel* look);
    ~ZLDualButtonControl() override;

    /** Replaces what a click on the left arrow runs. */
    void setOnLeftClicked (std::function<void()> callback);
    /** Replaces what a click on the right arrow runs. */
    void setOnRightClicked (std::function<void()> callback);
    /** Switches once to stacked arrows with a smaller inset and no button backgrounds. */
    void setActiveLook();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Caption, drawn in the middle. */
    juce::String label;
    /** Shown above the caption; the owner assigns it and repaints. */
    juce::String valueText;
    /** Given to both arrow buttons. */
    juce::LookAndFeel* look;
    /** Multiplies the caption's font height. */
    float labelFontScale = 1.0f;
    /** Colour of both texts. */
    juce::Colour textColour{0xFFEEEEEE};
    /** Set by `setActiveLook`. */
    bool activeLook = false;
    /** Named "shiftLeft". */
    std::unique_ptr<ZLDrawableButton> leftButton;
    /** Named "shiftRight". */
    std::unique_ptr<ZLDrawableButton> rightButton;
    std::function<void()> onLeftClicked;
    std::function<void()> onRightClicked;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLDualButtonControl)
};
