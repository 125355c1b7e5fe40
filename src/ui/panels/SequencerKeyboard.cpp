/*
 * Lights the Sequencer zone's keys from the performance manager's flags, using the note mapping
 * and key painting of RiffsKeyboard. Playhead and manager callbacks only ask for a repaint; the
 * lit state is read afresh whenever a key is drawn.
 */
#include "ui/panels/SequencerKeyboard.h"

#include "engine/ZLManager.h"
#include "ui/panels/RiffsKeyboard.h"

SequencerKeyboard::SequencerKeyboard (ZLPerformanceManager& pm, ZLManager& manager)
    : ZLPerformanceKeyboard (pm.getKeyboardState(), juce::Colour (0xFF40455B), juce::Colour (0xFF40455B), 12,
                             0.666f)
    , playhead (manager.getPlayhead())
    , performanceManager (pm)
{
    playhead.addListener (this);
    performanceManager.addListener (this);
}

SequencerKeyboard::~SequencerKeyboard()
{
    performanceManager.removeListener (this);
    playhead.removeListener (this);
}

bool SequencerKeyboard::isAllLit() const noexcept
{
    auto& pm = performanceManager;
    if (pm.sequencerKeys[ZLPerformanceManager::allRiffsKey].load())
        return true;
    // Playback itself can light the key, but only while no riff or sequencer key is held.
    return pm.getTriggerMode() == ZLSequencerMode::Playback && pm.playbackTriggersAll.load() &&
           !pm.isAnyRiffKeyHeld() && !pm.isAnySequencerKeyHeld();
}

void SequencerKeyboard::drawKeyOverlay (int note, juce::Graphics& g, juce::Rectangle<float> k, bool isOver,
                                        bool)
{
    const int riff = RiffsKeyboard::riffOfNote (note);
    if (riff < 0)
        return;
    // Riff 0 has no slot at riff - 1, so it asks isAllLit(); note 64 is riff 2 and reads slot 1.
    const bool active = riff == 0 ? isAllLit() : performanceManager.sequencerKeys[(size_t) (riff - 1)].load();
    RiffsKeyboard::drawRiffKey (g, k, (float) getHeight(), riff, isOver, active);
}
