#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZLManager;

/** Placeholder for the Styles tab until the main panels land: an empty page with its "USE THIS" and
    "CANCEL" buttons, which only the editor handles. */
class ZLGenrePanel : public juce::Component
{
public:
    explicit ZLGenrePanel (ZLManager& manager);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Resets the search and the cards before the tab opens. */
    void prepareToShow() {}
    /** Clears the search and the card states after the tab closes. */
    void resetState() {}
    /** Restores what the tab tried on the selected riff; the placeholder tries nothing. */
    void cancelChanges() {}

    juce::TextButton useThisButton{"USE THIS"};
    juce::TextButton cancelButton{"CANCEL"};

private:
    JUCE_DECLARE_NON_COPYABLE (ZLGenrePanel)
};
