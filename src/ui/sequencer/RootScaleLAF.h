#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

/** The look of the root-note box, the "SCALE" button and the SWING and OCT sliders: one value text with
    the control's component ID as its caption, no box, track or thumb. */
class RootScaleLAF : public ZLScaleComboLAF
{
public:
    explicit RootScaleLAF (const float* fontScale) : ZLScaleComboLAF (fontScale) {}

    /** A value with its caption below it; an empty caption centres the value alone. */
    static void drawCaptionedValue (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& value,
                                    const juce::String& caption, juce::Colour valueColour, juce::Colour captionColour,
                                    float fontScale);

    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override {}
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    juce::Font getTextButtonFont (juce::TextButton&, int) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    float fontScale() const noexcept { return *scale; }
};
