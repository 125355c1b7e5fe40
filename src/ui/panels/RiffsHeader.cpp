/*
 * Keeps a zone's HOLD switch and the performance manager's hold flag in step, in both directions.
 * A click arrives in multiToggleChanged and goes to the manager; a change reported by the manager
 * comes back through the zone's own listener callback, which moves the switch. Index 0 means held,
 * and -1, no selection, means not held.
 */
#include "ui/panels/RiffsHeader.h"

#include "midi/ZLMidiCommand.h"
#include "ui/editor/ZLMidiMappingPanel.h"

RiffsHeader::RiffsHeader (ZLPerformanceManager& pm, ZLPerformanceManager::PerformanceFeature z)
    : KeyboardHeader (z == ZLPerformanceManager::PerformanceFeature::riffs ? "TRACKS 1-6" : "SEQUENCER",
                      "keyboardHeaderTrigger")
    , performanceManager (pm)
    , zone (z)
{
    const bool riffs = zone == ZLPerformanceManager::PerformanceFeature::riffs;
    setUpHoldToggle (holdToggle, riffs ? pm.getRiffsHold() : pm.getSequencerHold());
    holdToggle.listeners.add (this);
    addAndMakeVisible (holdToggle);
    ZLMidiMappingPanel::addMappingBox (
        findMidiCommand (riffs ? ZLMidiCommandId::riffsHold : ZLMidiCommandId::sequencerHold), &holdToggle);
    performanceManager.addListener (this);
}

RiffsHeader::~RiffsHeader()
{
    performanceManager.removeListener (this);
    holdToggle.listeners.remove (this);
}

void RiffsHeader::resized()
{
    const int w = getWidth(), h = getHeight();
    // The switch fills the right quarter less a margin: at 400 by 50, tw is 100 and m is 9, giving
    // x 309, y 9, width 82 and height 32.
    const int tw = juce::jmin (w, w * 25 / 100);
    const int m = h * 19 / 100;
    holdToggle.setBounds (w - tw + m, m, juce::jmax (0, tw - 2 * m), juce::jmax (0, h - 2 * m));
}

void RiffsHeader::riffsHoldChanged (bool on)
{
    if (zone == ZLPerformanceManager::PerformanceFeature::riffs)
        holdToggle.setSelectedIndex (on ? 0 : -1, false);
}

void RiffsHeader::sequencerHoldChanged (bool on)
{
    if (zone == ZLPerformanceManager::PerformanceFeature::sequencer)
        holdToggle.setSelectedIndex (on ? 0 : -1, false);
}

void RiffsHeader::multiToggleChanged (ZLMultiToggle* toggle, int selectedIndex)
{
    if (toggle != &holdToggle)
        return;
    const bool on = selectedIndex == 0;
    if (zone == ZLPerformanceManager::PerformanceFeature::riffs)
    {
        // Compared first, so a selection that only mirrors the manager's flag is not sent back to
        // it.
        if (on != performanceManager.getRiffsHold())
            performanceManager.setRiffsHold (on);
    }
    else if (on != performanceManager.getSequencerHold())
    {
        performanceManager.setSequencerHold (on);
    }
}
