#pragma once

#include "ui/widgets/ZLDrawableButton.h"

#include <functional>

/** An export button: a click (a press released without moving 10 % of the button's height) calls
    `onClickWithoutDrag`, a press moved further calls `onDragStart` once. The owner sets images,
    tooltip and look. Message thread. */
class ZLDragExportButton : public ZLDrawableButton
{
public:
    ZLDragExportButton (const juce::String& name, juce::DrawableButton::ButtonStyle style,
                        std::function<void (juce::Component&)> onDragStart, std::function<void()> onClickWithoutDrag);
    ~ZLDragExportButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void (juce::Component&)> onDragStart;
    std::function<void()> onClickWithoutDrag;

private:
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLDragExportButton)
};
