#pragma once

#include "engine/ZLManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class ZLDefaultLAF;
class ZLGategridView;

/** Placeholder for the sequencer panel until its issue lands: six rows, each an empty riff controller
    and grid controller with the row's gate grid, below the part that reaches into the control strip.
    It draws nothing and publishes no background areas. */
class ZLSequencerPanel : public juce::Component
{
public:
    ZLSequencerPanel (ZLManager& manager, ZLDefaultLAF& lookAndFeel);
    ~ZLSequencerPanel() override;

    void resized() override;

    std::array<ZLGategridView*, ZLManager::numRiffs> gategridViews{};
    std::array<juce::Component*, ZLManager::numRiffs> riffControllers{};
    std::array<juce::Component*, ZLManager::numRiffs> gridControllers{};

    /** How far the panel reaches up into the control strip; the rows start below it. */
    int topOverlap = 0;
    /** Areas the editor paints behind the panel, in the panel's coordinates; empty when none. */
    juce::Rectangle<int> backgroundArea;
    juce::Rectangle<int> raisedArea;

    /** Asks the editor to open the riff editor for a riff. */
    std::function<void (uint8_t)> onEditRiff;

private:
    std::array<std::unique_ptr<juce::Component>, ZLManager::numRiffs> ownedRiffControllers;
    std::array<std::unique_ptr<juce::Component>, ZLManager::numRiffs> ownedGridControllers;
    std::array<std::unique_ptr<ZLGategridView>, ZLManager::numRiffs> ownedGategridViews;

    JUCE_DECLARE_NON_COPYABLE (ZLSequencerPanel)
};
