#pragma once

#include "engine/ZLManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Stand-in for the scale chooser until the panel's remaining controls are built: it keeps the
    popup's place over the panel, its grid's refresh and its "CLOSE" button, which hands the close back
    to the owner. Message thread. */
class ZLScalePopup : public juce::Component
{
public:
    /** The grid of scales; it lists nothing yet. */
    class ScaleGrid : public juce::Component
    {
    public:
        void refresh() { repaint(); }
    };

    ZLScalePopup (ZLManager& m, std::function<void()> closeCallback) : manager (m), onClose (std::move (closeCallback))
    {
        scaleGrid = std::make_unique<ScaleGrid>();
        addAndMakeVisible (*scaleGrid);
        closeButton.onClick = [this]
        {
            if (onClose != nullptr)
                onClose();
        };
        addAndMakeVisible (closeButton);
        scaleGrid->refresh();
    }

    /** Called by the owner every time its "SCALE" toggle is clicked. */
    void stashScaleTargets() {}

    ScaleGrid& getScaleGrid() noexcept { return *scaleGrid; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xF0252835u)); }

    void resized() override
    {
        auto area = getLocalBounds().reduced (getWidth() / 20, getHeight() / 20);
        closeButton.setBounds (area.removeFromBottom (area.getHeight() / 8).withSizeKeepingCentre (area.getWidth() / 5,
                                                                                                   area.getHeight() / 8));
        scaleGrid->setBounds (area);
    }

    ZLManager& manager;
    std::unique_ptr<ScaleGrid> scaleGrid;
    juce::TextButton closeButton{"CLOSE"};

private:
    std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLScalePopup)
};
