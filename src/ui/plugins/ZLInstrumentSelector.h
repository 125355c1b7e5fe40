#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the control strip's instrument selector until the plug-in browser lands. */
class ZLInstrumentSelector : public juce::Component
{
public:
    ZLInstrumentSelector() = default;

    /** Opens the hosted instrument's own window; the placeholder hosts none, so there is nothing to open. */
    void showPluginWindow() {}
};
