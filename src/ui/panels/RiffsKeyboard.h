#pragma once

#include "engine/ZLPlayhead.h"
#include "midi/ZLPerformanceManager.h"
#include "ui/panels/ZLPerformanceKeyboard.h"

class ZLManager;

/** The Riffs zone's keyboard: D to B start riffs 1 to 6 while held (latched with the zone's hold); C
    keys cannot be played from the screen. Its keys show which riffs the keyboard holds. Message thread.
*/
class RiffsKeyboard : public ZLPerformanceKeyboard,
                      private ZLPlayhead::Listener,
                      private ZLPerformanceManager::Listener
{
public:
    RiffsKeyboard (ZLPerformanceManager& performanceManager, ZLManager& manager);
    ~RiffsKeyboard() override;

    void drawKeyOverlay (int note, juce::Graphics& g, juce::Rectangle<float> keyArea, bool isOver,
                         bool isDown) override;

    /** Draws one riff key (1..6) or the "ALL" key (0) of a riff zone: hover, held, colour strip, label. */
    static void drawRiffKey (juce::Graphics& g, juce::Rectangle<float> k, float keyboardHeight, int riff,
                             bool isOver, bool active);
    /** The riff a pitch class stands for: 1..6 for D..B, 0 for C, -1 for black keys. */
    static int riffOfNote (int note) noexcept;

    int startNote = 0;

protected:
    bool mouseDownOnKey (int note, const juce::MouseEvent& e) override;
    bool mouseDraggedToKey (int note, const juce::MouseEvent& e) override;

private:
    void playingChanged (bool) override { repaint(); }
    void triggerModeChanged (ZLSequencerMode) override { repaint(); }
    void triggerHoldChanged (bool) override { repaint(); }
    void keyStatesChanged() override { repaint(); }

    ZLPlayhead& playhead;
    ZLPerformanceManager& performanceManager;

    JUCE_DECLARE_NON_COPYABLE (RiffsKeyboard)
};
