#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One section of the bottom panel, a keyboard under its header, ordered by its zone's start note. */
class ZLReorderableKeyboard : public juce::Component
{
public:
    /** Keys of the keyboard (12 or 24). */
    virtual int getNoteCount() const = 0;
    /** Moves the keyboard's lowest note. */
    virtual void setStartNote (int startNote) = 0;
    /** The start note the panel orders the sections by. */
    virtual int getStartNote() const = 0;
    virtual juce::Rectangle<int> getHeaderBounds() const = 0;
    /** The editor closed its open panel. */
    virtual void editorPanelClosed() = 0;
};
