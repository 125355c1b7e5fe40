#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZLManager;

/** Placeholder for the bottom area with the performance keyboards until the main panels land; it draws
    nothing. */
class ZLBottomPanel : public juce::Component
{
public:
    explicit ZLBottomPanel (ZLManager&) {}
};
