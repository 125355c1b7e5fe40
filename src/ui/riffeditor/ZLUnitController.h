#pragma once

#include "sequencer/ZLMode.h"
#include "ui/widgets/ZLDrawableButton.h"
#include "ui/widgets/ZLPlainButtonLAF.h"
#include "ui/widgets/ZLUnitSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class ZLManager;
class ZLSequencer;

/** The header of an articulation lane: title and enable toggle, the lane's generation settings (VOLUME a
    range and FULL RANGE; BEND and STUTTER an amount and a range) and the lane's "RAND." and reset buttons.
    Settings go to the selected and linked riffs; randomise and reset are one undo step each. Message thread. */
class ZLUnitController : public juce::Component,
                         private juce::Slider::Listener
{
public:
    /** The title: a tab with rounded top corners, its text clear of the enable toggle at the right. */
    struct HeaderLabelLAF : public juce::LookAndFeel_V4
    {
        void drawLabel (juce::Graphics& g, juce::Label& label) override;
    };

    /** The "RAND." button: only its bottom-left corner round. */
    struct FooterButtonLeftLAF : public juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
        juce::Colour textColour{0xFFA2A7C5};
    };

    /** The reset button: only its bottom-right corner round. */
    struct FooterButtonRightLAF : public juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
    };

    /** "FULL RANGE": lit while on or under the mouse. */
    struct FullRangeButtonLAF : public ZLPlainButtonLAF
    {
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    };

    /** The enable toggle: a disc, with a smaller disc in the lane colour while on. */
    struct EnableButtonLAF : public juce::LookAndFeel_V4
    {
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
        juce::Colour accentColour{0xFFFFFFFF};
        juce::Colour baseColour{0xFF2F3241};
    };

    ZLUnitController (uint8_t riffIndex, ZLManager& manager, ZLMode type, const juce::String& title);
    ~ZLUnitController() override;

    void resized() override;

    ZLMode getType() const noexcept { return type; }

    /** Shows a riff's lane settings without notifying: its range, its amount (STUTTER, BEND) and whether
        the lane is used. */
    void showRange (juce::Range<int> range);
    void showAmount (int amount);
    void showEnabled (bool enabled);

    juce::Label title;
    std::unique_ptr<juce::ToggleButton> enableToggle;
    /** VOLUME only. */
    std::unique_ptr<juce::TextButton> fullRangeButton;
    /** BEND and STUTTER only. */
    std::unique_ptr<ZLUnitSlider> amountSlider;
    std::unique_ptr<ZLUnitSlider> minimumSlider;
    std::unique_ptr<ZLUnitSlider> maximumSlider;
    std::unique_ptr<juce::TextButton> randomiseButton;
    std::unique_ptr<ZLDrawableButton> resetButton;

    int amount = 0;
    int minimum = 0;
    int maximum = 127;

private:
    void sliderValueChanged (juce::Slider* slider) override;
    void propagateRange();
    void propagateAmount();
    void enableClicked();
    void randomise();
    void reset();
    std::unique_ptr<ZLUnitSlider> makeSlider (const juce::String& label, juce::Range<int> range,
                                              const juce::String& tooltip, juce::Colour textColour,
                                              juce::Justification justification, juce::Point<float> offset,
                                              bool percent);

    FooterButtonLeftLAF footerLeftLook;
    FooterButtonRightLAF footerRightLook;
    FullRangeButtonLAF fullRangeLook;
    HeaderLabelLAF headerLook;
    EnableButtonLAF enableLook;

    ZLManager& manager;
    uint8_t riffIndex;
    ZLMode type;

    JUCE_DECLARE_NON_COPYABLE (ZLUnitController)
};
