#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The box in the middle of the editor that shows a warning posted by the model and fades it out over
    about four seconds. It never takes a click. Message thread.
*/
class ZLWarningComponent : public juce::Component, private juce::Timer
{
public:
    ZLWarningComponent();
    ~ZLWarningComponent() override;

    /** Shows the text at full strength and (re)starts the fade. */
    void showWarning (const juce::String& newText);

    void paint (juce::Graphics& g) override;

    /** The warning shown. */
    const juce::String& getText() const noexcept { return text; }
    /** Remaining fade steps: fadeTotal when posted, 5 fewer every tick, hidden at 0. */
    int getFadeCounter() const noexcept { return fadeCounter; }

    static constexpr int fadeTotal = 700;
    static constexpr int fadeStep = 5;
    static constexpr int tickMs = 30;

    /** One fade step, as the timer runs it. */
    void timerCallback() override;

private:
    int fadeCounter = 120;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (ZLWarningComponent)
};
