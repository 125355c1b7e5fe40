#pragma once

#include "engine/ZLManager.h"
#include "engine/ZLScaleDefinition.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <list>
#include <memory>

/** The scale chooser over the sequencer panel: every built-in and custom scale as a scrolling grid of
    buttons, with "REMOVE", "SELECT" and "CLOSE" below. A click previews the scale on all six riffs from
    the state stashed at opening; "SELECT" keeps it as one undo step, "CLOSE" puts the riffs back.
    Message thread. */
class ZLScalePopup : public juce::Component, public juce::LookAndFeel_V4
{
public:
    /** A grid button that ignores a release after a drag (so dragging scrolls) and reports double clicks. */
    class ScaleButton : public juce::TextButton
    {
    public:
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;

        std::function<void()> onDoubleClick;
    };

    /** The grid of scale buttons, six to a row, which is also their look. */
    class ScaleGrid : public juce::Component, public juce::LookAndFeel_V4
    {
    public:
        /** textLines: how many lines a scale name may wrap onto. */
        ScaleGrid (ZLManager& m, std::function<void (bool, uint16_t)> clicked, std::function<void (uint16_t)> doubleClicked,
                   int textLines = 2);
        ~ScaleGrid() override;

        /** Follows the custom-scale list and marks the selected riff's scale. */
        void refresh();
        /** The top edge of the first button that is on (built-in before custom), 0 when none is. */
        int topOfSelectedButton() const;
        /** Six columns; built-in button i in cell i, except that Major, Minor and Blues trade places. */
        static int cellOfBuiltIn (int index) noexcept;

        void resized() override;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

        ZLManager& manager;
        std::function<void (bool, uint16_t)> onScaleClicked;
        std::function<void (uint16_t)> onScaleDoubleClicked;
        std::array<ScaleButton, kNumBuiltInScales> builtInButtons;
        std::list<ScaleButton> customButtons;
        const int maxTextLines;
    };

    ZLScalePopup (ZLManager& m, std::function<void()> closeCallback);
    ~ZLScalePopup() override;

    /** Called by the owner every time its "SCALE" toggle is clicked: refreshes the grid, scrolls to the
        current scale and stashes all six riffs. */
    void stashScaleTargets();
    /** Puts every riff back as stashed: root, type, steps, notes. */
    void restoreScaleTargets();
    /** Sets the scale on every riff and fits its notes to it. */
    void applyScaleToTargets (uint16_t scaleId);

    ScaleGrid& getScaleGrid() noexcept { return *scaleGrid; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

    ZLManager& manager;
    uint16_t stashedScaleId = 0;
    uint16_t selectedScaleId = 0;
    std::unique_ptr<ScaleGrid> scaleGrid;
    juce::Viewport viewport;
    juce::TextButton removeButton{"REMOVE"};
    juce::TextButton selectButton{"SELECT"};
    juce::TextButton closeButton{"CLOSE"};
    juce::DropShadowEffect shadow;

private:
    void preview (bool builtIn, uint16_t id);
    void select (const std::function<void()>& onClose);
    void showRemoveFor (uint16_t scale);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLScalePopup)
};
