#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZLInstrumentSelector;
class ZLManager;

/** Placeholder for the control strip until the main panels land: it draws nothing and carries the dice
    button the editor listens to, the edit-riff request and the instrument selector's place. */
class ZLControlPanel : public juce::Component
{
public:
    explicit ZLControlPanel (ZLManager& manager);
    ~ZLControlPanel() override;

    /** The global dice button; not shown by the placeholder. */
    std::unique_ptr<juce::DrawableButton> diceButton;
    /** Asks the editor to open the riff editor. */
    std::function<void()> onEditRiff;
    /** None in the placeholder. */
    ZLInstrumentSelector* instrumentSelector = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (ZLControlPanel)
};
