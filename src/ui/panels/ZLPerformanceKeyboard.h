#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

/** The bottom panel's on-screen keyboard: a fixed number of keys across the whole width in the
    program's flat look, a hook for each keyboard to draw its keys' state, and black-key hit areas that
    match their drawn shape. Message thread.

    The framework's keyboard looks at its key state twenty times a second; here the state changes
    only on the message thread, so the keys are looked at once after each change instead.
*/
class ZLPerformanceKeyboard : public juce::MidiKeyboardComponent
{
public:
    ZLPerformanceKeyboard (juce::MidiKeyboardState& state, juce::Colour whiteKeyColour, juce::Colour blackKeyColour,
                           int noteCount, float blackKeyLength);

    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Draws a key's state over it, clipped to the key's shape; nothing in the base. */
    virtual void drawKeyOverlay (int note, juce::Graphics& g, juce::Rectangle<float> keyArea, bool isOver, bool isDown);

    /** The drawn body of a black key in the framework's key area. */
    static juce::Rectangle<float> blackKeyOuter (juce::Rectangle<float> area);
    /** The event with a press outside a black key's drawn body moved onto the white key below it. */
    juce::MouseEvent correctedEvent (const juce::MouseEvent& e);

    const juce::Colour whiteKeyColour;
    const juce::Colour blackKeyColour;
    const int noteCount;

protected:
    void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    /** The note under the event's position, -1 none. */
    int noteAt (const juce::MouseEvent& e);

private:
    /** Brings the drawn keys up to date once after a change of the key state. */
    class KeyStateWatcher : private juce::MidiKeyboardState::Listener, private juce::AsyncUpdater
    {
    public:
        KeyStateWatcher (juce::MidiKeyboardState& state, juce::Timer& keyboardUpdate);
        ~KeyStateWatcher() override;

    private:
        void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { triggerAsyncUpdate(); }
        void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override { triggerAsyncUpdate(); }
        void handleAsyncUpdate() override { keyboardUpdate.timerCallback(); }

        juce::MidiKeyboardState& state;
        juce::Timer& keyboardUpdate;
    };

    std::unique_ptr<KeyStateWatcher> keyStateWatcher;

    JUCE_DECLARE_NON_COPYABLE (ZLPerformanceKeyboard)
};
