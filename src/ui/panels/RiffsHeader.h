#pragma once

#include "midi/ZLPerformanceManager.h"
#include "ui/panels/KeyboardHeader.h"
#include "ui/widgets/ZLMultiToggle.h"

/** The header of the Riffs and Sequencer keyboards: the label and the zone's HOLD switch. The zone is
    Riffs or Sequencer. Message thread. */
class RiffsHeader : public KeyboardHeader,
                    private ZLPerformanceManager::Listener,
                    private ZLMultiToggle::Listener
{
public:
    RiffsHeader (
        ZLPerformanceManager& performanceManager,
        ZLPerformanceManager::PerformanceFeature zone = ZLPerformanceManager::PerformanceFeature::riffs);
    ~RiffsHeader() override;

    void resized() override;

    ZLMultiToggle holdToggle;

private:
    void riffsHoldChanged (bool on) override;
    void sequencerHoldChanged (bool on) override;
    void multiToggleChanged (ZLMultiToggle* toggle, int selectedIndex) override;

    ZLPerformanceManager& performanceManager;
    const ZLPerformanceManager::PerformanceFeature zone;

    JUCE_DECLARE_NON_COPYABLE (RiffsHeader)
};
