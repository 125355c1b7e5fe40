#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The library's "Remix All" button: the text on the left, a dice box on the right. Message thread. */
class RemixAllButton : public juce::Button
{
public:
    RemixAllButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE (RemixAllButton)
};
