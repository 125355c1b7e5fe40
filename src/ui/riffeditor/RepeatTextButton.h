#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A text button that keeps stepping while held: one step on the press, the next after 260 ms and then one
    every 45 ms. */
class RepeatTextButton : public juce::TextButton, private juce::Timer
{
public:
    explicit RepeatTextButton (const juce::String& text) : juce::TextButton (text) {}
    ~RepeatTextButton() override { stopTimer(); }

    /** Called on every repeat while the button is held. */
    std::function<void()> onRepeat;

    static constexpr int firstRepeatMs = 260;
    static constexpr int repeatMs = 45;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** One tick of the repeat; public so that tests can drive it. */
    void timerCallback() override;
    bool isRepeating() const noexcept { return isTimerRunning(); }
    int getRepeatInterval() const noexcept { return getTimerInterval(); }

private:
    JUCE_DECLARE_NON_COPYABLE (RepeatTextButton)
};
