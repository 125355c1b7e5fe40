#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps letters, digits (any script) and the allowed extra characters of typed or pasted text, so
    preset and pack names stay plain file names. */
class ZLFileNameFilter : public juce::TextEditor::InputFilter
{
public:
    explicit ZLFileNameFilter (juce::String allowed = " -_()") : allowedCharacters (std::move (allowed)) {}

    juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override;

    juce::String allowedCharacters;
};
