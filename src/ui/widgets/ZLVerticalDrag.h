#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A drag event rewritten so that a horizontal slider follows vertical movement: moving up by n pixels
    becomes moving right by n from the mouse-down point, and horizontal movement is dropped. */
juce::MouseEvent verticalDragAsHorizontal (const juce::MouseEvent& e);
