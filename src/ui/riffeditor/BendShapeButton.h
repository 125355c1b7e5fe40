#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One bend shape of the selector: a toggle whose component ID is the shape's index, and a drag source whose
    description is "bend shape " and the index. */
class BendShapeButton : public juce::TextButton
{
public:
    BendShapeButton();

    /** Starts a drag of this shape from the nearest drag container, showing the button in its off look. */
    void mouseDrag (const juce::MouseEvent& e) override;
    /** A release after a drag neither toggles nor clicks. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** The drag description of this button. */
    juce::String getDragDescription() const { return "bend shape " + getComponentID(); }

private:
    JUCE_DECLARE_NON_COPYABLE (BendShapeButton)
};
