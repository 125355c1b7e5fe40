/*
 * Builds a performance keyboard over a MIDI key state, shows it in a 700 by 200 area of a test
 * window and drives it by mouse or by changing the state directly. Mouse tests read the outcome
 * from the state, while drawing tests read recorded fills or count paint calls. Repaints arrive
 * through the message loop, so the repaint test must pump messages before it looks at its counter.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/panels/ZLPerformanceKeyboard.h"

#include <gtest/gtest.h>

using kestro::test::MouseDriver;
using kestro::test::TestWindow;

namespace
{
// Member order matters: the keyboard refers to the state and the window shows the keyboard, so
// destruction in reverse order takes down the mouse and window before the keyboard, and the state
// last.
struct Rig
{
    juce::MidiKeyboardState state;
    ZLPerformanceKeyboard keyboard{state, juce::Colour (0xFF4C526B), juce::Colour (0xFF40455B), 12, 0.666f};
    TestWindow window{800, 300};
    MouseDriver mouse{window};

    Rig()
    {
        keyboard.setAvailableRange (48, 60);
        window.show (keyboard, {0, 0, 700, 200});
    }

    bool on (int note) const { return state.isNoteOn (1, note); }
};
} // namespace

TEST (PerformanceKeyboard, SevenWhiteKeysPerOctaveFillTheWidth)
{
    Rig rig;
    // The range 48 to 60 holds eight white keys, yet the key width is a seventh of the component:
    // 700 / 7 = 100, and later 350 / 7 = 50.
    EXPECT_FLOAT_EQ (rig.keyboard.getKeyWidth(), 100.0f);
    rig.keyboard.setSize (0, 200);
    EXPECT_FLOAT_EQ (rig.keyboard.getKeyWidth(), 100.0f) << "a zero width leaves the key width alone";
    rig.keyboard.setSize (350, 200);
    EXPECT_FLOAT_EQ (rig.keyboard.getKeyWidth(), 50.0f);
}

TEST (PerformanceKeyboard, BlackKeysAreHitOnlyWhereTheyAreDrawn)
{
    Rig rig;
    auto& k = rig.keyboard;
    const auto slot = k.getRectangleForKey (49);
    const auto body = ZLPerformanceKeyboard::blackKeyOuter (slot);

    // Inside the drawn body: the black key.
    rig.mouse.down (k, body.getCentre());
    EXPECT_TRUE (rig.on (49));
    rig.mouse.up (k, body.getCentre());
    EXPECT_FALSE (rig.on (49));

    // Below the body but inside the framework's black-key slot: the white key beneath.
    const juce::Point<float> belowBody (slot.getCentreX(), body.getBottom() + 2.0f);
    // Guards the premise: if the drawn body filled the whole slot, the point would miss the slot
    // and the checks below would prove nothing.
    ASSERT_LT (belowBody.y, slot.getBottom());
    rig.mouse.down (k, belowBody);
    EXPECT_FALSE (rig.on (49));
    // The slot lies across the border of two white keys, so either neighbour may take the press.
    EXPECT_TRUE (rig.on (48) || rig.on (50));
    rig.mouse.up (k, belowBody);
    EXPECT_FALSE (rig.on (48) || rig.on (50));
}

TEST (PerformanceKeyboard, AReleaseOutsideStillReleasesTheNote)
{
    Rig rig;
    const auto white = rig.keyboard.getRectangleForKey (50);
    const juce::Point<float> low (white.getCentreX(), white.getBottom() - 5.0f);
    rig.mouse.down (rig.keyboard, low);
    ASSERT_TRUE (rig.on (50));
    // The point is inside the 800 by 300 window but outside the 700 by 200 keyboard.
    rig.mouse.drag (rig.keyboard, {750.0f, 250.0f});
    EXPECT_TRUE (rig.on (50)) << "a drag off the keyboard sends nothing new";
    rig.mouse.up (rig.keyboard, {750.0f, 250.0f});
    EXPECT_FALSE (rig.on (50));
}

TEST (PerformanceKeyboard, KeysAreDrawnFlatInTheirOwnColours)
{
    Rig rig;
    const auto recording = kestro::test::recordPaint (rig.keyboard);
    EXPECT_FALSE (recording.fills (juce::Colour (0xFF4C526B)).empty()) << "white keys";
    EXPECT_FALSE (recording.fills (juce::Colour (0xFF40455B)).empty()) << "black keys";
    EXPECT_FALSE (recording.fills (juce::Colour (0xFF323647)).empty()) << "background and black-key frames";
}

// The key state changes only on the message thread: the keyboard runs no polling timer, and a change
// of the state (an outside keyboard's note, set by the message thread) still repaints the key.
TEST (PerformanceKeyboard, AKeyStateChangeRepaintsTheKeyWithoutAPollingTimer)
{
    struct CountingKeyboard : ZLPerformanceKeyboard
    {
        using ZLPerformanceKeyboard::ZLPerformanceKeyboard;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            ZLPerformanceKeyboard::paint (g);
        }
        int paints = 0;
    };

    juce::MidiKeyboardState state;
    CountingKeyboard keyboard{state, juce::Colour (0xFF4C526B), juce::Colour (0xFF40455B), 12, 0.666f};
    keyboard.setAvailableRange (48, 60);
    TestWindow window{800, 300};
    window.show (keyboard, {0, 0, 700, 200});
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return keyboard.paints > 0; }));
    // Lets repaints left over from showing the window finish, so that a later rise of the counter
    // comes from the note.
    kestro::test::pumpFor (100);

    // A C-style cast reaches a base class even when the inheritance is not public, which
    // static_cast would refuse.
    EXPECT_FALSE (((juce::Timer&) keyboard).isTimerRunning()) << "the framework's polling timer still runs";

    const int before = keyboard.paints;
    state.noteOn (1, 52, 1.0f);
    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return keyboard.paints > before; }))
        << "the key was not repainted";
    // Read anew, so the repaint for the note-on cannot pass for the one the note-off must cause.
    const int afterOn = keyboard.paints;
    state.noteOff (1, 52, 0.0f);
    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return keyboard.paints > afterOn; }));
}
