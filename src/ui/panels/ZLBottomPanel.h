#pragma once

#include "midi/ZLPerformanceManager.h"
#include "ui/panels/ZLReorderableKeyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ZLManager;

/** The bottom area: the riffs, sequencer and remixes keyboards under their headers, side by side in the
    order of their key zones, the remixes section twice as wide. Message thread.
*/
class ZLBottomPanel : public juce::Component, private ZLPerformanceManager::Listener
{
public:
    explicit ZLBottomPanel (ZLManager& manager);
    ~ZLBottomPanel() override;

    void resized() override;

    /** The editor closed its open panel: tells each keyboard. */
    void editorPanelClosed();

    /** The sections by zone: 0 riffs, 1 sequencer, 2 remixes. */
    std::array<std::unique_ptr<ZLReorderableKeyboard>, 3> keyboards;

private:
    void triggerModeChanged (ZLSequencerMode mode) override;
    void keyZonesChanged() override;

    ZLManager& manager;

    JUCE_DECLARE_NON_COPYABLE (ZLBottomPanel)
};
