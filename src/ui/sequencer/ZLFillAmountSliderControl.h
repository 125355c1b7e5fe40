#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Stand-in for the fill amount control until the panel's remaining controls are built: a plain
    horizontal slider with the "LINK" toggle at its right. The owner sets the range and listens to
    both. Message thread. */
class ZLFillAmountSliderControl : public juce::Component
{
public:
    /** The slider; its text comes from the control's value-to-text function. */
    class ValueSlider : public juce::Slider
    {
    public:
        explicit ValueSlider (std::function<juce::String (int)> fn)
            : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), valueToText (std::move (fn))
        {
            setSliderSnapsToMousePosition (false);
            setWantsKeyboardFocus (false);
        }

        juce::String getTextFromValue (double v) override { return valueToText (juce::roundToInt (v)); }

        std::function<juce::String (int)> valueToText;
    };

    /** The look of the "LINK" toggle. */
    class LinkButtonLAF : public juce::LookAndFeel_V4
    {
    };

    ZLFillAmountSliderControl (juce::String captionText, std::function<juce::String (int)> fn)
        : caption (std::move (captionText)), valueToText (std::move (fn))
    {
        slider = std::make_unique<ValueSlider> (valueToText);
        addAndMakeVisible (*slider);

        linkButton = std::make_unique<juce::TextButton> ("LINK");
        linkButton->setClickingTogglesState (true);
        linkButton->setLookAndFeel (&linkLook);
        linkButton->setTooltip ("When enabled, CREATE randomizes the Fill value before generating a new riff.");
        addAndMakeVisible (*linkButton);

        addChildComponent (textEditor);
    }

    ~ZLFillAmountSliderControl() override { linkButton->setLookAndFeel (nullptr); }

    void resized() override
    {
        auto area = getLocalBounds();
        linkButton->setBounds (area.removeFromRight (getWidth() / 6));
        slider->setBounds (area);
    }

    juce::String caption;
    std::function<juce::String (int)> valueToText;
    bool textEntryEnabled = false;
    std::unique_ptr<ValueSlider> slider;
    std::unique_ptr<juce::TextButton> linkButton;
    LinkButtonLAF linkLook;
    juce::TextEditor textEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLFillAmountSliderControl)
};
