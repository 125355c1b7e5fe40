#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small button of a riff lane: a text ("S", "M") or a pair of images on a rounded box that darkens
    while down or toggled on. Message thread. */
class RiffLaneButton : public juce::Button
{
public:
    /** A text button. */
    explicit RiffLaneButton (const juce::String& text);
    /** An image button; the images come from the image cache and may be missing. */
    RiffLaneButton (const juce::String& normalImageName, const juce::String& activeImageName, int insetPercent);

    juce::String text;
    juce::Colour textColour{0xff9398b7};
    juce::Colour activeTextColour{0xffeeeeee};
    juce::Drawable* normalImage = nullptr;
    juce::Drawable* activeImage = nullptr;
    /** Image inset on every side, in percent of the height. */
    int imageInsetPercent = 20;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE (RiffLaneButton)
};
