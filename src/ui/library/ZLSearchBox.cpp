/*
 * Builds a one-line text field with a clear button inside a drawn outline and reports edits
 * through a callback. Typing and clearing share one path: both end in the editor's onTextChange,
 * which forwards the full text to onSearchTextChanged. The placeholder is painted by the box
 * itself behind the transparent editor, so it depends on a repaint whenever the focus moves.
 */
#include "ui/library/ZLSearchBox.h"

#include "ui/library/ZLFileNameFilter.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

ZLSearchBox::ZLSearchBox()
{
    editor = std::make_unique<juce::TextEditor>();
    editor->setJustification (juce::Justification::centredLeft);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xffc9ccdb));
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff9398b7));
    editor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffc9ccdb));
    // The true hands ownership of the filter to the editor, which deletes it.
    editor->setInputFilter (new ZLFileNameFilter (" -_()"), true);
    editor->onTextChange = [this]
    {
        // The callback is optional, and calling an empty std::function would throw.
        if (onSearchTextChanged)
            onSearchTextChanged (editor->getText());
    };
    addAndMakeVisible (*editor);

    auto& cache = ZLImageCache::getInstance();
    clearButton = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    clearButton->setImages (cache.getDrawable ("closeGrey"), nullptr, cache.getDrawable ("closedown"));
    clearButton->imageInsetPercent = 35;
    clearButton->onClick = [this]
    {
        // Passing true makes the editor announce the change, so clearing also resets the search.
        // An already empty field is skipped and announces nothing.
        if (editor->getText().isNotEmpty())
            editor->setText ({}, true);
    };
    addAndMakeVisible (*clearButton);
}

ZLSearchBox::~ZLSearchBox() = default;

void ZLSearchBox::paint (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xffa2a7c5));
    // The inset equals the stroke width, so the stroke, centred on its path, is not cut off at the
    // edges.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.05f * h), 0.46f * h, 0.05f * h);
    if (!editor->hasKeyboardFocus (true) && editor->isEmpty())
    {
        g.setFont (ZLFonts::getDisplayFontSemiBold (0.45f * h, 0.1f));
        g.drawText ("Search..", juce::Rectangle<float> (0.5f * h, 0.0f, juce::jmax (0.0f, getWidth() - 0.5f * h), h),
                    juce::Justification::centredLeft, true);
    }
}

void ZLSearchBox::resized()
{
    // For a 200 by 30 box the button takes x 170 to 200, the editor starts at 13 (13.5 cut to an
    // integer) and gets the 157 px between. The jmax keeps the editor's width from going negative
    // in a very narrow box.
    const auto side = juce::jmin (getWidth(), getHeight());
    clearButton->setBounds (getWidth() - side, 0, side, getHeight());
    const auto x = static_cast<int> (0.45f * static_cast<float> (getHeight()));
    editor->setBounds (x, 0, juce::jmax (0, getWidth() - side - x), getHeight());
    // Changes the text already typed as well as the font for new text; setFont alone would leave
    // existing text at its old size.
    editor->applyFontToAllText (ZLFonts::getDisplayFontSemiBold (0.5f * static_cast<float> (getHeight()), 0.1f));
}
