#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the transport's tempo field: no bar, only the number, in the main font, with a value
    box whose editor opens in place of the number. Message thread.
*/
class ZLDiceSliderLAF : public juce::LookAndFeel_V4
{
public:
    /** The slider's value box: the number, and a text editor a little taller than the box while it is
        open. */
    class DiceSliderTextBox : public juce::Label
    {
    public:
        DiceSliderTextBox() = default;

        /** The label's own editor, centred, with a light caret. */
        juce::TextEditor* createEditorComponent() override;
        /** The open editor reaches 3 % of the height above and below the box. */
        void resized() override;

    private:
        JUCE_DECLARE_NON_COPYABLE (DiceSliderTextBox)
    };

    ZLDiceSliderLAF() = default;

    /** Label font height in percent of the label's height. */
    float labelFontPercent = 40.0f;

    /** Draws nothing: the field shows no bar. */
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    /** A centred, transparent value box with the decimal keyboard. */
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
    /** The main font at `labelFontPercent` of the label's height. */
    juce::Font getLabelFont (juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ZLDiceSliderLAF)
};
