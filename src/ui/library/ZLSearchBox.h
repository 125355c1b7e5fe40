#pragma once

#include "ui/widgets/ZLDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The library's search field: a pill with the text, a "Search.." placeholder and a clear button.
    Passes the whole text on at every change. Message thread only. */
class ZLSearchBox : public juce::Component
{
public:
    ZLSearchBox();
    ~ZLSearchBox() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void focusOfChildComponentChanged (FocusChangeType) override { repaint(); }

    /** Called with the whole text after every real change. */
    std::function<void (const juce::String&)> onSearchTextChanged;

    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<ZLDrawableButton> clearButton;

private:
    JUCE_DECLARE_NON_COPYABLE (ZLSearchBox)
};
