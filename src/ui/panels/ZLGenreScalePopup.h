#pragma once

#include "ui/sequencer/ZLScalePopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZLManager;

/** The Styles tab's scale chooser: the sequencer's scale grid with names on one line, and only "SELECT"
    and "CLOSE" below it. A click previews the scale on all six riffs from the state stashed at opening;
    "SELECT" keeps it without an undo step, "CLOSE" puts the riffs back. Message thread. */
class ZLGenreScalePopup : public juce::Component, public juce::LookAndFeel_V4
{
public:
    using GenreScaleButton = ZLScalePopup::ScaleButton;
    using GenreScaleGrid = ZLScalePopup::ScaleGrid;

    /** onScaleChanged follows every preview; onClose ends every "SELECT" and "CLOSE". */
    ZLGenreScalePopup (ZLManager& m, std::function<void()> onScaleChanged, std::function<void()> onClose);
    ~ZLGenreScalePopup() override;

    /** Called by the owner each time it opens the popup: refreshes the grid, scrolls to the current
        scale and stashes all six riffs. */
    void stashScaleTargets();
    /** Puts every riff back as stashed: root, type, steps, notes. */
    void restoreScaleTargets();
    /** Sets the scale on every riff and fits its notes to it. */
    void applyScaleToTargets (uint16_t scaleId);

    GenreScaleGrid& getScaleGrid() noexcept { return *scaleGrid; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

    ZLManager& manager;
    uint16_t stashedScaleId = 0;
    uint16_t selectedScaleId = 0;
    std::unique_ptr<GenreScaleGrid> scaleGrid;
    juce::Viewport viewport;
    juce::TextButton selectButton{"SELECT"};
    juce::TextButton closeButton{"CLOSE"};
    juce::DropShadowEffect shadow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLGenreScalePopup)
};
