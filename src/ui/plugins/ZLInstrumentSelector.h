#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZLManager;

/** Stand-in for the control strip's instrument selector until the plug-in browser lands: it takes the
    place the strip gives it and shows nothing yet. */
class ZLInstrumentSelector : public juce::Component
{
public:
    explicit ZLInstrumentSelector (ZLManager& manager);

    /** Opens the hosted instrument's own window; the stand-in hosts none, so there is nothing to open. */
    void showPluginWindow() {}

private:
    [[maybe_unused]] ZLManager& manager; // the selector will follow the manager's audio track

    JUCE_DECLARE_NON_COPYABLE (ZLInstrumentSelector)
};
