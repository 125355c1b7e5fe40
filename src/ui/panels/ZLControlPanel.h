#pragma once

#include "engine/ZLManager.h"
#include "midi/ZLPerformanceManager.h"
#include "ui/widgets/ZLMultiToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ControlDrawableButton;
class DiceButtonLAF;
class DiceModeButtonLAF;
class EditRiffButtonLAF;
class ZLDrawableButton;
class ZLInstrumentSelector;

/** The control strip below the header: the trigger-mode selector, the CREATE and REMIX dice modes with
    their sliding thumb, the global dice, INSTANT, the edit button and the instrument selector. It keeps
    only view state; every control calls the manager, the riffs or the performance manager, and the
    dice-mode and trigger-mode notifications bring the state back. The destructor takes the children down
    before the looks they use. Message thread.
*/
class ZLControlPanel : public juce::Component,
                       private ZLManager::Listener,
                       private ZLPerformanceManager::Listener,
                       private juce::Timer,
                       private ZLMultiToggle::Listener
{
public:
    explicit ZLControlPanel (ZLManager& manager);
    ~ZLControlPanel() override;

    /** Called when the edit button is clicked; the editor opens the piano roll. */
    std::function<void()> onEditRiff;
    /** The global dice; the editor listens to its clicks. */
    std::unique_ptr<ControlDrawableButton> diceButton;
    /** The instrument selector at the strip's right end. */
    std::unique_ptr<ZLInstrumentSelector> instrumentSelector;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Presses and releases of "INSTANT"; every other event is ignored. */
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    ZLMultiToggle& getTriggerModeToggle() noexcept { return *triggerModeToggle; }
    ControlDrawableButton& getCreateButton() noexcept { return *createButton; }
    ControlDrawableButton& getRemixButton() noexcept { return *remixButton; }
    ControlDrawableButton& getInstantButton() noexcept { return *instantButton; }
    ZLDrawableButton& getEditButton() noexcept { return *editButton; }
    /** Where the CREATE/REMIX thumb stands: 0 under "CREATE", 1 under "REMIX". */
    float getModeAnimationValue() const noexcept { return modeAnimationValue; }

    /** Draws a button's well: a rounded pill and a raised thumb inset by `inset`, the thumb darker by
        1 / (1 + press). */
    static void drawControlWell (juce::Graphics& g, juce::Rectangle<float> bounds, float inset, float press);
    /** The raised thumb: drop shadow, fill and a lit outline. */
    static void drawThumb (juce::Graphics& g, juce::Rectangle<float> area, float press);

private:
    void diceModeChanged (uint8_t mode) override;
    void triggerModeChanged (ZLSequencerMode mode) override;
    void multiToggleChanged (ZLMultiToggle* toggle, int selectedIndex) override;
    void timerCallback() override;

    void rollDice();
    void startModeAnimation (float target);
    void repaintModeArea();
    /** The strip's scale against the editor it sits in (its own size without one). */
    float getScale() const;

    ZLManager& manager;
    std::unique_ptr<DiceButtonLAF> diceButtonLAF;
    std::unique_ptr<DiceModeButtonLAF> diceModeButtonLAF;
    std::unique_ptr<EditRiffButtonLAF> editRiffButtonLAF;

    std::unique_ptr<ZLMultiToggle> triggerModeToggle;
    std::unique_ptr<ControlDrawableButton> createButton;
    std::unique_ptr<ControlDrawableButton> remixButton;
    std::unique_ptr<ControlDrawableButton> instantButton;
    std::unique_ptr<ZLDrawableButton> editButton;
    float modeAnimationValue = 0.0f;
    float modeAnimationStart = 0.0f;
    float modeAnimationTarget = 0.0f;
    double modeAnimationStartMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (ZLControlPanel)
};
