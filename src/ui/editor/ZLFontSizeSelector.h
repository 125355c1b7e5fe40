#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The three-way "FONT SIZE" switch: 0, 10 or 20 % larger fonts for the whole program. A choice lays
    out and repaints the whole window at once, because fonts are taken at layout and paint time.
    Message thread. */
class ZLFontSizeSelector : public juce::Component
{
public:
    /** Selects the button of the stored enlargement (extraFontHeight / 10). */
    ZLFontSizeSelector();
    ~ZLFontSizeSelector() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Stores 10 x index percent, then lays out and repaints the whole window. */
    void select (int index);

    /** "DEFAULT", "+10%", "+20%". */
    std::array<std::unique_ptr<juce::TextButton>, 3> buttons;
};
