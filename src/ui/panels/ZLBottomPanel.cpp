/*
 * Builds the three keyboard sections, shows them only in the Playback and Keyboard trigger modes
 * and lays them out by start note. The array itself stays in zone order; resized() sorts a copy of
 * the pointers, so keyZonesChanged() can still match index to zone.
 */
#include "ui/panels/ZLBottomPanel.h"

#include "engine/ZLManager.h"
#include "ui/panels/KeyboardWithHeader.h"
#include "ui/panels/RemixesHeader.h"
#include "ui/panels/RemixesKeyboard.h"
#include "ui/panels/RiffsHeader.h"
#include "ui/panels/RiffsKeyboard.h"
#include "ui/panels/SequencerKeyboard.h"

#include <algorithm>

namespace
{
using Feature = ZLPerformanceManager::PerformanceFeature;
} // namespace

ZLBottomPanel::ZLBottomPanel (ZLManager& m)
    : manager (m)
{
    auto& pm = manager.getPerformanceManager();
    const auto start = [&pm] (Feature f) { return (int) pm.getKeyZone (f).startNote; };

    keyboards[0] = std::make_unique<KeyboardWithHeader<RiffsHeader, RiffsKeyboard>> (
        start (Feature::riffs), std::make_unique<RiffsHeader> (pm, Feature::riffs),
        [&] (RiffsHeader&) { return std::make_unique<RiffsKeyboard> (pm, m); });
    keyboards[1] = std::make_unique<KeyboardWithHeader<RiffsHeader, SequencerKeyboard>> (
        start (Feature::sequencer), std::make_unique<RiffsHeader> (pm, Feature::sequencer),
        [&] (RiffsHeader&) { return std::make_unique<SequencerKeyboard> (pm, m); });
    keyboards[2] = std::make_unique<KeyboardWithHeader<RemixesHeader, RemixesKeyboard>> (
        start (Feature::remixes), std::make_unique<RemixesHeader> (pm),
        [&] (RemixesHeader& header) { return std::make_unique<RemixesKeyboard> (header, m, pm); });

    for (auto& k : keyboards)
        addChildComponent (*k);
    // The sections were added hidden, so the current mode is applied here to give them their first
    // visibility.
    triggerModeChanged (pm.getTriggerMode());
    pm.addListener (this);
}

ZLBottomPanel::~ZLBottomPanel()
{
    // Unregistered first, as the callbacks dereference the section pointers that are cleared next.
    manager.getPerformanceManager().removeListener (this);
    for (auto& k : keyboards)
        k.reset();
}

void ZLBottomPanel::resized()
{
    std::array<ZLReorderableKeyboard*, 3> ordered{keyboards[0].get(), keyboards[1].get(), keyboards[2].get()};
    // Stable, so sections with equal start notes stay in zone order.
    std::stable_sort (ordered.begin(), ordered.end(),
                      [] (auto* a, auto* b) { return a->getStartNote() < b->getStartNote(); });

    juce::FlexBox box;
    // Width is shared by note count: 12 notes give a flex of 1 and 24 give 2, so a 24-note section
    // gets twice the width.
    for (auto* k : ordered)
        box.items.add (juce::FlexItem (*k).withFlex ((float) k->getNoteCount() / 12.0f, 1.0f));
    box.performLayout (getLocalBounds().toFloat());
}

void ZLBottomPanel::triggerModeChanged (ZLSequencerMode mode)
{
    const bool shown = mode == ZLSequencerMode::Playback || mode == ZLSequencerMode::Keyboard;
    for (auto& k : keyboards)
        k->setVisible (shown);
}

void ZLBottomPanel::keyZonesChanged()
{
    auto& pm = manager.getPerformanceManager();
    for (int z = 0; z < 3; ++z)
        keyboards[(size_t) z]->setStartNote (pm.getKeyZone (static_cast<Feature> (z)).startNote);
    // Called by hand: new start notes can change the order while the panel's size, whose change is
    // what makes JUCE call resized(), stays the same.
    resized();
}

void ZLBottomPanel::editorPanelClosed()
{
    for (auto& k : keyboards)
        k->editorPanelClosed();
}
