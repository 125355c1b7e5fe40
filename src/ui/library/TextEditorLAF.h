#pragma once

#include "ui/look/ZLDefaultLAF.h"

/** The look of the library's text fields: the editor's background colour as a rounded rectangle over the
    whole field. Must outlive the editors that use it. Message thread. */
class TextEditorLAF : public ZLDefaultLAF
{
public:
    TextEditorLAF() = default;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** The corner radius for a field of the given size: a fifth of its smaller side, at most 8 pixels. */
    static float cornerFor (int width, int height) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE (TextEditorLAF)
};
