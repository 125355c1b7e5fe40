#pragma once

#include "support/engine/ProcessorHarness.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/look/ZLImageCache.h"
#include "ui/sequencer/ZLSequencerPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kestro::test
{
/** Keeps the image cache alive for a test, as the editor does for its life. */
struct ImageCacheHold
{
    ImageCacheHold() { ZLImageCache::acquire(); }
    ~ImageCacheHold() { ZLImageCache::release(); }
};

/** Empties every riff: no notes, every block off and unlocked, the whole step range, nothing locked, and
    forgets the undo history, so that a test sees only what it does itself. */
inline void quietRiffs (ZLManager& manager)
{
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.clearNotesAndSilence();
        riff.gategridBlocks.fill (0);
        riff.gategridLocks.fill (0);
        riff.locked = false;
        riff.setStepRange ({0, 31});
        riff.notifyGategridChanged();
    }
    manager.clearUndoHistory();
}

/** A parent that runs drags, as the sequencer panel does for its rows. */
struct DragHost : juce::Component, juce::DragAndDropContainer
{
};

/** A mouse event at a point of a component, for handlers that a synthesised mouse cannot reach (a
    double click: the mouse driver keeps its presses too far apart in time). */
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, clicks, false);
}

/** A drag's details as a drop target receives them. */
inline juce::DragAndDropTarget::SourceDetails dragDetails (const juce::String& description, juce::Point<int> at = {})
{
    return {description, nullptr, at};
}

/** Stands in for the editor around the panel: the 1024 x 768 design with the panel where the editor
    puts it (1, 150, 1022, 514, reaching 32 pixels up into the strip above), painting the two areas the
    panel publishes the way the editor does. */
class PanelHost : public juce::Component
{
public:
    PanelHost (ZLManager& manager, int width = 1024, int height = 768)
    {
        panel = std::make_unique<ZLSequencerPanel> (manager, look);
        addAndMakeVisible (*panel);
        setSize (width, height);
    }

    ~PanelHost() override { panel.reset(); }

    void resized() override
    {
        const float k = static_cast<float> (getHeight()) / 768.0f;
        uiScale = 6.0f * k;
        panel->topOverlap = juce::roundToInt (32.0f * k);
        panel->setBounds (juce::roundToInt (k), juce::roundToInt (150.0f * k), getWidth() - 2 * juce::roundToInt (k),
                          juce::roundToInt (514.0f * k));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF1C1D25));
        g.setColour (juce::Colour (0xFF323647));
        g.fillRect (getLocalBounds().reduced (1));
        const auto offset = panel->getPosition();
        if (!panel->backgroundArea.isEmpty())
        {
            const auto a = panel->backgroundArea.translated (offset.x, offset.y).toFloat();
            g.setColour (juce::Colour (0xFF373B4E));
            g.fillRoundedRectangle (a, 0.1f * a.getHeight());
        }
        if (!panel->raisedArea.isEmpty())
        {
            const auto a = panel->raisedArea.translated (offset.x, offset.y).toFloat();
            g.setColour (juce::Colour (0xFF515771));
            g.fillRoundedRectangle (a, 0.1f * a.getHeight());
        }
    }

    float uiScale = 6.0f;
    ZLDefaultLAF look{&uiScale};
    std::unique_ptr<ZLSequencerPanel> panel;
};
} // namespace kestro::test
