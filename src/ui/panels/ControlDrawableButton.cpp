/*
 * Computes the icon and text layout of a button from percentages of its size and publishes it as
 * component properties. Each paint refreshes the properties before the look draws, so changes to
 * the public text percentages show at the next paint, while the icon setters ask for one
 * themselves.
 */
#include "ui/panels/ControlDrawableButton.h"

ControlDrawableButton::ControlDrawableButton (const juce::String& name)
    : juce::DrawableButton (name, juce::DrawableButton::ImageOnButtonBackground)
{
}

void ControlDrawableButton::setIconXPercent (float percent)
{
    iconXPercent = percent;
    // Places the icon again, as its bounds come from getImageBounds.
    resized();
    repaint();
}

void ControlDrawableButton::setIconSizePercent (float percent)
{
    iconSizePercent = percent;
    resized();
    repaint();
}

juce::Rectangle<float> ControlDrawableButton::getImageBounds() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // With the defaults, a 200 by 40 button gets a 20 px icon at (16, 10); its text then starts at
    // 16 + 20 + 4 = 40 and is 96 wide.
    const auto size = iconSizePercent * h / 100.0f;
    return {iconXPercent * w / 100.0f, (h - size) / 2.0f, size, size};
}

void ControlDrawableButton::setPropertyIfChanged (const juce::Identifier& key, const juce::var& value)
{
    auto& properties = getProperties();
    if (!properties.contains (key) || properties[key] != value)
        properties.set (key, value);
}

void ControlDrawableButton::paint (juce::Graphics& g)
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    const auto icon = getImageBounds().toDouble();

    setPropertyIfChanged ("ctrlIconX", icon.getX());
    setPropertyIfChanged ("ctrlIconY", icon.getY());
    setPropertyIfChanged ("ctrlIconW", icon.getWidth());
    setPropertyIfChanged ("ctrlIconH", icon.getHeight());
    setPropertyIfChanged ("ctrlTextStartX", icon.getRight() + (double) textGapPercent * w / 100.0);
    setPropertyIfChanged ("ctrlTextWidth", (double) textWidthPercent * w / 100.0);
    setPropertyIfChanged ("ctrlFontPOH", (double) fontPercentOfHeight);
    setPropertyIfChanged ("ctrlTextYOffset", (double) textYOffsetPercent * h / 100.0);

    // Calls the look through paintButton, so the properties must be set by now.
    juce::Button::paint (g);
}
