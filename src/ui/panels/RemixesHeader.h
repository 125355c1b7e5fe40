#pragma once

#include "midi/ZLPerformanceManager.h"
#include "ui/panels/KeyboardHeader.h"
#include "ui/panels/KeyboardHeaderButtonLAF.h"
#include "ui/widgets/ZLMultiToggle.h"

/** The remixes keyboard's header: GENERATE, the three exclusive edit modes MOVE, LOCK and CLEAR, CLEAR
    ALL, quantize and HOLD. The edit modes are view state read by the keyboard. Message thread. */
class RemixesHeader : public KeyboardHeader,
                      private ZLPerformanceManager::Listener,
                      private ZLMultiToggle::Listener
{
public:
    explicit RemixesHeader (ZLPerformanceManager& performanceManager);
    ~RemixesHeader() override;

    void resized() override;

    KeyboardHeaderButtonLAF buttonLAF;
    ZLMultiToggle holdToggle;
    juce::TextButton generateButton{"GENERATE"};
    juce::TextButton moveButton{"MOVE"};
    juce::TextButton lockButton{"LOCK"};
    juce::TextButton eraseButton{"CLEAR"};
    juce::TextButton clearAllButton{"CLEAR ALL"};
    juce::TextButton quantizeButton{"Q"};

private:
    void remixesQuantizeChanged (bool on) override;
    void remixesHoldChanged (bool on) override;
    void multiToggleChanged (ZLMultiToggle* toggle, int selectedIndex) override;
    /** Switches the other two edit modes off. */
    void keepOnlyMode (juce::Button& on);

    ZLPerformanceManager& performanceManager;

    JUCE_DECLARE_NON_COPYABLE (RemixesHeader)
};
