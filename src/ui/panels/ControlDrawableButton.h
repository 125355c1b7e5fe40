#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button of the control strip: it works out where its icon and its text go and publishes that layout
    as component properties ("ctrlIconX", "ctrlTextStartX", …) for its look to read, so that one look can
    draw buttons with different layouts. Message thread.
*/
class ControlDrawableButton : public juce::DrawableButton
{
public:
    /** A button of this name drawn by its look's `drawButtonBackground`. */
    explicit ControlDrawableButton (const juce::String& name);

    /** Gap between the icon's right edge and the text, percent of the width. */
    float textGapPercent = 2.0f;
    /** Text width, percent of the width. */
    float textWidthPercent = 48.0f;
    /** Font height, percent of the height. */
    float fontPercentOfHeight = 38.0f;
    /** Top of the text, percent of the height. */
    float textYOffsetPercent = 0.0f;

    /** Icon left edge, percent of the width; lays out and repaints. */
    void setIconXPercent (float percent);
    /** Icon side, percent of the height; lays out and repaints. */
    void setIconSizePercent (float percent);
    float getIconXPercent() const noexcept { return iconXPercent; }
    float getIconSizePercent() const noexcept { return iconSizePercent; }

    /** The icon square: vertically centred, at the icon x. */
    juce::Rectangle<float> getImageBounds() const override;
    /** Publishes the layout, then paints through the look. */
    void paint (juce::Graphics& g) override;

private:
    void setPropertyIfChanged (const juce::Identifier& key, const juce::var& value);

    float iconXPercent = 8.0f;
    float iconSizePercent = 50.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlDrawableButton)
};
