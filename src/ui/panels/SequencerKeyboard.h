#pragma once

#include "engine/ZLPlayhead.h"
#include "midi/ZLPerformanceManager.h"
#include "ui/panels/ZLPerformanceKeyboard.h"

class ZLManager;

/** The Sequencer zone's keyboard: C plays every riff ("ALL"), D to B riffs 1 to 6 through their gate
    grids. "ALL" also lights while the transport alone plays every riff. Message thread.
*/
class SequencerKeyboard : public ZLPerformanceKeyboard,
                          private ZLPlayhead::Listener,
                          private ZLPerformanceManager::Listener
{
public:
    SequencerKeyboard (ZLPerformanceManager& performanceManager, ZLManager& manager);
    ~SequencerKeyboard() override;

    void drawKeyOverlay (int note, juce::Graphics& g, juce::Rectangle<float> keyArea, bool isOver,
                         bool isDown) override;

    /** Whether the "ALL" key shows lit. */
    bool isAllLit() const noexcept;

    int startNote = 0;

private:
    void playingChanged (bool) override { repaint(); }
    void triggerModeChanged (ZLSequencerMode) override { repaint(); }
    void triggerHoldChanged (bool) override { repaint(); }
    void keyStatesChanged() override { repaint(); }

    ZLPlayhead& playhead;
    ZLPerformanceManager& performanceManager;

    JUCE_DECLARE_NON_COPYABLE (SequencerKeyboard)
};
