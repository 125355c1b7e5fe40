#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/panels/KeyboardWithHeader.h"
#include "ui/panels/RemixesHeader.h"
#include "ui/panels/RemixesKeyboard.h"
#include "ui/panels/RiffsHeader.h"
#include "ui/panels/RiffsKeyboard.h"
#include "ui/panels/SequencerKeyboard.h"
#include "ui/panels/ZLBottomPanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using kestro::test::MouseDriver;
using kestro::test::ProcessorHarness;
using kestro::test::pumpFor;
using kestro::test::TestWindow;

namespace
{
struct Rig
{
    ProcessorHarness host;
    ZLManager& manager = host.manager();
    ZLPerformanceManager& pm = manager.getPerformanceManager();
    TestWindow window{1400, 300};
    ZLBottomPanel panel{manager};
    MouseDriver mouse{window};

    Rig() { window.show (panel, {0, 0, 1200, 200}); }

    auto& riffs()
    {
        return static_cast<KeyboardWithHeader<RiffsHeader, RiffsKeyboard>&> (*panel.keyboards[0]);
    }
    auto& sequencer()
    {
        return static_cast<KeyboardWithHeader<RiffsHeader, SequencerKeyboard>&> (*panel.keyboards[1]);
    }
    auto& remixes()
    {
        return static_cast<KeyboardWithHeader<RemixesHeader, RemixesKeyboard>&> (*panel.keyboards[2]);
    }

    /** The centre of a key's lower half, where white keys are not covered by black ones. */
    static juce::Point<float> keyPoint (ZLPerformanceKeyboard& k, int note)
    {
        const auto r = k.getRectangleForKey (note);
        return {r.getCentreX(), juce::MidiMessage::isMidiNoteBlack (note) ? r.getY() + r.getHeight() * 0.3f
                                                                          : r.getBottom() - 4.0f};
    }

    /** Lets the processor take the on-screen notes out of the keyboard state. */
    void runBlock() { host.run (1); }
};
} // namespace

TEST (BottomPanel, SectionsFollowTheZonesAtWidthsOneOneTwo)
{
    Rig rig;
    EXPECT_EQ (rig.riffs().getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_EQ (rig.sequencer().getBounds(), juce::Rectangle<int> (300, 0, 300, 200));
    EXPECT_EQ (rig.remixes().getBounds(), juce::Rectangle<int> (600, 0, 600, 200));

    // Riffs at 48 swap with the Sequencer zone, which takes 36: sequencer, riffs, remixes.
    rig.pm.setKeyZoneStart (ZLPerformanceManager::PerformanceFeature::riffs, 48);
    EXPECT_EQ (rig.sequencer().getX(), 0);
    EXPECT_EQ (rig.riffs().getX(), 300);
    EXPECT_EQ (rig.remixes().getX(), 600);
    EXPECT_EQ (rig.riffs().getKeyboard().getRangeStart(), 48);

    // Header 27 % of the height, one pixel above the keyboard.
    EXPECT_EQ (rig.remixes().getHeaderBounds(), juce::Rectangle<int> (0, 0, 600, 54));
    EXPECT_EQ (rig.remixes().getKeyboard().getBounds(), juce::Rectangle<int> (0, 55, 600, 145));
}

TEST (BottomPanel, RiffsKeysPlayThroughTheKeyboardStateAndCKeysNever)
{
    Rig rig;
    auto& keys = rig.riffs().getKeyboard();
    rig.mouse.down (keys, Rig::keyPoint (keys, 40)); // E: riff 2
    rig.runBlock();
    EXPECT_TRUE (rig.pm.riffKeys[1].load());
    rig.mouse.up (keys, Rig::keyPoint (keys, 40));
    rig.runBlock();
    EXPECT_FALSE (rig.pm.riffKeys[1].load());

    rig.mouse.down (keys, Rig::keyPoint (keys, 36)); // C never sounds from the screen
    rig.runBlock();
    EXPECT_FALSE (rig.pm.riffKeys[ZLPerformanceManager::allRiffsKey].load());
    EXPECT_FALSE (rig.pm.getKeyboardState().isNoteOn (1, 36));
    rig.mouse.up (keys, Rig::keyPoint (keys, 36));

    // A press on a black key's slot below its drawn body plays the white key under it; inside the body
    // it plays the black key (the sequencer keyboard plays every key).
    auto& seq = rig.sequencer().getKeyboard();
    auto& state = rig.pm.getKeyboardState();
    const auto black = seq.getRectangleForKey (49);
    const juce::Point<float> belowBody (black.getCentreX(), black.getBottom() - 1.0f);
    rig.mouse.down (seq, belowBody);
    EXPECT_FALSE (state.isNoteOn (1, 49));
    EXPECT_TRUE (state.isNoteOn (1, 48) || state.isNoteOn (1, 50));
    rig.mouse.up (seq, belowBody);
    rig.mouse.down (seq, {black.getCentreX(), black.getY() + black.getHeight() * 0.3f});
    EXPECT_TRUE (state.isNoteOn (1, 49));
    rig.mouse.up (seq, {black.getCentreX(), black.getY() + black.getHeight() * 0.3f});
    EXPECT_FALSE (state.isNoteOn (1, 49));
}

TEST (BottomPanel, RemixKeysStoreRecallAndSendOnTheZoneChannel)
{
    Rig rig;
    for (int r = 0; r < 6; ++r)
        rig.manager.getRiff (r).generateSequence (5);
    auto& keys = rig.remixes().getKeyboard();

    rig.mouse.down (keys, Rig::keyPoint (keys, 62));
    EXPECT_TRUE (rig.pm.getRemixFlags (2).active) << "an empty key stores";
    EXPECT_TRUE (rig.pm.remixKeys[2].load()) << "note-on on channel 1 for an Omni zone";
    EXPECT_FALSE (rig.pm.getKeyboardState().isNoteOn (1, 62)) << "the framework sends nothing itself";
    EXPECT_EQ (keys.blinkLevels.count (62), 1u);
    EXPECT_FLOAT_EQ (keys.blinkLevels[62], 0.6f);
    rig.mouse.up (keys, Rig::keyPoint (keys, 62));
    EXPECT_FALSE (rig.pm.remixKeys[2].load()) << "the release sends the note-off";

    rig.manager.getRiff (0).generateSequence (5);
    rig.mouse.down (keys, Rig::keyPoint (keys, 62));
    EXPECT_EQ (rig.pm.getSelectedRemix(), 2) << "the next press recalls";
    EXPECT_TRUE (rig.pm.isRemixCurrent (2));
    // Released outside the keyboard: the note-off still goes out.
    rig.mouse.up (rig.panel, {-20.0f, -20.0f});
    EXPECT_FALSE (rig.pm.remixKeys[2].load());
    EXPECT_EQ (keys.pressedNote, -1);

    // Channel 5: the key sends on channel 5, so a zone set to 5 still takes it.
    rig.pm.setKeyZoneChannel (ZLPerformanceManager::PerformanceFeature::remixes, 5);
    rig.mouse.down (keys, Rig::keyPoint (keys, 64), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (rig.pm.getRemixFlags (4).active) << "a right click stores";
    EXPECT_FALSE (rig.pm.remixKeys[4].load()) << "and presses nothing";
    rig.mouse.up (keys, Rig::keyPoint (keys, 64));
}

TEST (BottomPanel, BlinksStartAtSixTenthsAndFallEveryTenMilliseconds)
{
    Rig rig;
    auto& keys = rig.remixes().getKeyboard();
    rig.pm.storeRemix (0);
    ASSERT_FLOAT_EQ (keys.blinkLevels[60], 0.6f);
    keys.advanceBlinks();
    EXPECT_FLOAT_EQ (keys.blinkLevels[60], 0.56f);
    for (int i = 0; i < 14; ++i)
        keys.advanceBlinks();
    EXPECT_EQ (keys.blinkLevels.count (60), 1u) << "just above zero after 15 steps";
    keys.advanceBlinks();
    EXPECT_EQ (keys.blinkLevels.count (60), 0u) << "gone on the 16th";

    rig.manager.selectRiff (3);
    rig.pm.storeRemix (1);
    EXPECT_EQ (keys.blinkLevels.count (61), 1u) << "the selected riff's notification blinks";
}

TEST (BottomPanel, EditModesAreExclusiveAndActOnTheSlots)
{
    Rig rig;
    auto& header = rig.remixes().getHeader();
    auto& keys = rig.remixes().getKeyboard();
    const auto press = [] (juce::Button& b)
    {
        b.triggerClick();
        pumpFor (10);
    };

    press (header.moveButton);
    press (header.lockButton);
    EXPECT_FALSE (header.moveButton.getToggleState());
    EXPECT_TRUE (header.lockButton.getToggleState());
    press (header.eraseButton);
    EXPECT_FALSE (header.lockButton.getToggleState());
    press (header.eraseButton);
    EXPECT_FALSE (header.moveButton.getToggleState() || header.lockButton.getToggleState() ||
                  header.eraseButton.getToggleState());

    // Lock mode locks an empty key, so a later store is refused.
    press (header.lockButton);
    rig.mouse.click (keys, Rig::keyPoint (keys, 65));
    EXPECT_TRUE (rig.pm.getRemixFlags (5).locked);
    press (header.lockButton);
    rig.mouse.click (keys, Rig::keyPoint (keys, 65));
    EXPECT_FALSE (rig.pm.getRemixFlags (5).active);

    // Move mode drags slot 0 onto slot 7; a move onto the locked slot 5 is refused.
    rig.pm.storeRemix (0);
    press (header.moveButton);
    rig.mouse.down (keys, Rig::keyPoint (keys, 60));
    EXPECT_TRUE (keys.moving);
    rig.mouse.drag (keys, Rig::keyPoint (keys, 67));
    rig.mouse.up (keys, Rig::keyPoint (keys, 67));
    EXPECT_TRUE (rig.pm.getRemixFlags (7).active);
    EXPECT_FALSE (rig.pm.getRemixFlags (0).active);
    EXPECT_FALSE (keys.moving);
    rig.mouse.down (keys, Rig::keyPoint (keys, 67));
    rig.mouse.drag (keys, Rig::keyPoint (keys, 65));
    rig.mouse.up (rig.panel, {-5.0f, -5.0f}); // released outside: the move still ends
    EXPECT_FALSE (keys.moving);
    EXPECT_TRUE (rig.pm.getRemixFlags (7).active);
    EXPECT_FALSE (rig.pm.getRemixFlags (5).active);

    // CLEAR ALL switches erase off and empties the unlocked slots.
    press (header.eraseButton);
    rig.pm.storeRemix (9);
    press (header.clearAllButton);
    EXPECT_FALSE (header.eraseButton.getToggleState());
    EXPECT_FALSE (rig.pm.getRemixFlags (9).active || rig.pm.getRemixFlags (7).active);

    press (header.quantizeButton);
    EXPECT_TRUE (rig.pm.getQuantizeRemixes());
    rig.pm.setQuantizeRemixes (false);
    EXPECT_FALSE (header.quantizeButton.getToggleState());
}

TEST (BottomPanel, HoldSwitchesFollowTheModelAndClearKeysInKeyboardMode)
{
    Rig rig;
    auto& hold = rig.riffs().getHeader().holdToggle;
    rig.pm.setTriggerMode (ZLSequencerMode::Keyboard);
    rig.pm.riffKeys[1] = true;
    rig.mouse.click (hold, hold.getLocalBounds().getCentre().toFloat());
    pumpFor (10);
    EXPECT_TRUE (rig.pm.getRiffsHold());
    EXPECT_FALSE (rig.pm.riffKeys[1].load()) << "a hold change clears the keys";

    rig.pm.setRiffsHold (false);
    EXPECT_EQ (hold.getSelectedIndex(), -1) << "follows the model";
    rig.pm.setRemixesHold (true);
    EXPECT_EQ (rig.remixes().getHeader().holdToggle.getSelectedIndex(), 0);
    EXPECT_EQ (rig.sequencer().getHeader().holdToggle.getSelectedIndex(), -1);

    EXPECT_EQ (
        rig.remixes().getHeader().quantizeButton.getTooltip(),
        "When enabled, clicking a key does not load the remix right away, instead delaying it until playhead "
        "hits a new step.");
}

TEST (BottomPanel, SequencerAllLightsWhileTheTransportAlonePlaysEveryRiff)
{
    Rig rig;
    auto& keys = rig.sequencer().getKeyboard();
    EXPECT_FALSE (keys.isAllLit());
    rig.pm.playbackTriggersAll = true;
    EXPECT_TRUE (keys.isAllLit());
    rig.pm.riffKeys[2] = true;
    EXPECT_FALSE (keys.isAllLit()) << "a held riff key turns it off";
    rig.pm.riffKeys[2] = false;
    rig.pm.setTriggerMode (ZLSequencerMode::Keyboard);
    EXPECT_FALSE (keys.isAllLit());
}

TEST (BottomPanel, KeysDrawTheirRiffColoursAndSlotStates)
{
    Rig rig;
    rig.pm.storeRemix (3);
    auto& remixKeys = rig.remixes().getKeyboard();
    remixKeys.blinkLevels.clear();
    const auto remixPaint = kestro::test::recordPaint (remixKeys);
    EXPECT_FALSE (remixPaint.fills (juce::Colour (0xFFAEC867)).empty()) << "a stored slot's strip";

    rig.pm.riffKeys[0] = true;
    const auto riffPaint = kestro::test::recordPaint (rig.riffs().getKeyboard());
    EXPECT_FALSE (riffPaint.fills (juce::Colour (0xFF94CDFA)).empty()) << "riff 1's colour";
    EXPECT_FALSE (riffPaint.fills (juce::Colour (0xFF5C627C)).empty()) << "the held key";
}

TEST (BottomPanel, AHeldRemixKeyLooksDownUntilItIsReleased)
{
    Rig rig;
    auto& keys = rig.remixes().getKeyboard();
    const auto r = keys.getRectangleForKey (65);
    const juce::Point<int> inside (juce::roundToInt (r.getX() + 0.3f * r.getWidth()),
                                   juce::roundToInt (r.getY() + 0.8f * r.getHeight()));
    const auto colourAt = [&keys, inside]
    { return kestro::test::recordPaint (keys).image.getPixelAt (inside.x, inside.y); };
    const auto before = colourAt();

    // The press stores into the empty slot; new riffs while the key is held leave the slot behind, so only
    // the hold can light the key.
    rig.mouse.down (keys, Rig::keyPoint (keys, 65));
    keys.blinkLevels.clear();
    rig.manager.getRiff (0).generateSequence (5);
    ASSERT_EQ (keys.pressedNote, 65);
    ASSERT_FALSE (rig.pm.isRemixCurrent (5));
    EXPECT_EQ (colourAt(), juce::Colour (0xFF5C627C)) << "held";

    rig.mouse.up (keys, Rig::keyPoint (keys, 65));
    EXPECT_NE (colourAt(), juce::Colour (0xFF5C627C)) << "released";
    EXPECT_NE (before, juce::Colour (0xFF5C627C));
}

// The remixes keys draw from their copy of the slots, which stores, recalls and edits of the riffs refresh:
// the recalled key stays lit only while the riffs equal its remix.
TEST (BottomPanel, RemixKeysDrawTheirCopyOfTheSlotsWhichFollowsStoresRecallsAndRiffEdits)
{
    Rig rig;
    for (int r = 0; r < 6; ++r)
        rig.manager.getRiff (r).generateSequence (5);
    auto& keys = rig.remixes().getKeyboard();
    const auto fillsOf = [&keys] (juce::uint32 colour)
    { return kestro::test::recordPaint (keys).fills (juce::Colour (colour)).size(); };
    constexpr juce::uint32 capturedStrip = 0xFFAEC867, currentKey = 0xFF5C627C;
    ASSERT_EQ (fillsOf (capturedStrip), 0u);

    rig.pm.storeRemix (2);
    EXPECT_TRUE (keys.getRemixesPicture().flags[2].active);
    EXPECT_EQ (fillsOf (capturedStrip), 1u);

    rig.manager.getRiff (0).generateSequence (5);
    const auto note = keys.getRangeStart() + 2;
    rig.pm.handleMidiMessage (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100),
                              false); // recalls slot 2
    rig.pm.handleMidiMessage (juce::MidiMessage::noteOff (1, note), false);
    ASSERT_EQ (rig.pm.getSelectedRemix(), 2);
    EXPECT_EQ (keys.getRemixesPicture().currentSlot, 2);
    EXPECT_EQ (fillsOf (currentKey), 1u);

    rig.manager.getRiff (3).generateSequence (5); // the riffs no longer equal the remix
    EXPECT_EQ (keys.getRemixesPicture().currentSlot, -1);
    EXPECT_EQ (fillsOf (currentKey), 0u);
}

// The keys' copy takes the callback lock, which the audio thread holds while it waits for a riff's lock.
// A riff's notification sent inside the riff's own lock (as a state restore sends them) must not make the
// keys take it there: the two threads would wait for each other.
TEST (BottomPanel, RemixKeysNeverWaitForTheCallbackLockInsideARiffsLock)
{
    Rig rig;
    auto& keys = rig.remixes().getKeyboard();
    rig.pm.storeRemix (1);
    auto& riff = rig.manager.getRiff (0);

    std::atomic<bool> holding{false}, letGo{false};
    std::thread audio (
        [&]
        {
            const juce::ScopedLock sl (rig.manager.getCallbackLock());
            holding = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (300));
            letGo = true;
        });
    while (!holding)
        std::this_thread::yield();

    bool waited = false;
    {
        const ZLRiffLock::ScopedLockType rl (riff.getLock());
        riff.setScaleRoot ((uint8_t) ((riff.getScale().getRoot() + 1) % 12)); // notifies inside the riff's lock
        waited = letGo.load();
    }
    audio.join();
    EXPECT_FALSE (waited) << "the keys took the callback lock inside the riff's lock";

    // The copy follows once the change is over.
    rig.pm.storeRemix (3);
    riff.setScaleRoot ((uint8_t) ((riff.getScale().getRoot() + 1) % 12));
    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return keys.getRemixesPicture().flags[3].active; }));
}
