/*
 * Reduces a slider to its number: the bar drawing is left empty and the value box is a label with
 * a transparent background and outlines. Colours are set once, when the box is created, while the
 * font height is worked out from the label's height each time it is asked for. An open editor is
 * placed again whenever the box changes size.
 */
#include "ui/panels/ZLDiceSliderLAF.h"

#include "ui/look/ZLFonts.h"

namespace
{
const juce::Colour transparent (0x00000000);
const juce::Colour editingText (0xFFEEEEEE);
} // namespace

juce::TextEditor* ZLDiceSliderLAF::DiceSliderTextBox::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::CaretComponent::caretColourId, editingText);
    return editor;
}

void ZLDiceSliderLAF::DiceSliderTextBox::resized()
{
    // The label has an editor only while its text is being edited, so otherwise there is nothing
    // to place.
    if (auto* editor = getCurrentTextEditor())
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        // A box 100 high puts the editor at y = -3 with a height of 106.
        editor->setBounds (0, juce::roundToInt (-0.03f * h), juce::roundToInt (w),
                           juce::roundToInt (h + 0.06f * h));
    }
}

void ZLDiceSliderLAF::drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                                        juce::Slider::SliderStyle, juce::Slider&)
{
}

juce::Label* ZLDiceSliderLAF::createSliderTextBox (juce::Slider& slider)
{
    // The slider that asks for the box takes ownership of it and deletes it.
    auto* box = new DiceSliderTextBox();
    box->setJustificationType (juce::Justification::centred);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    box->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    box->setColour (juce::Label::backgroundColourId, transparent);
    box->setColour (juce::Label::outlineColourId, transparent);
    box->setColour (juce::Label::outlineWhenEditingColourId, transparent);
    box->setColour (juce::TextEditor::backgroundColourId, transparent);
    box->setColour (juce::TextEditor::shadowColourId, transparent);
    box->setColour (juce::TextEditor::textColourId, editingText);
    box->setColour (juce::TextEditor::highlightedTextColourId, editingText);
    return box;
}

juce::Font ZLDiceSliderLAF::getLabelFont (juce::Label& label)
{
    // At the default 40 percent, a label 50 high gets a font height of 20.
    return ZLFonts::getMainFont ((float) label.getHeight() * labelFontPercent / 100.0f, 0.1f);
}
