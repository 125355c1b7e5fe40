/*
 * Runs the transport's tempo field, play button and sync toggle against a real processor, once as
 * a stand-alone program and once under a plug-in wrapper. Input goes in as typed text, mouse
 * events or triggered clicks, and the results are read from the playhead, the undo history, the
 * held performance keys and the button states. Triggered clicks and the Return key work through
 * posted messages, so the tests pump the message loop before they check. A play request takes one
 * more step: the playhead starts or stops when the host runs a block.
 */
#include "app/ZLWrapperType.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/panels/ZLTransportComponent.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <gtest/gtest.h>

using kestro::test::MouseDriver;
using kestro::test::ProcessorHarness;
using kestro::test::TestWindow;

namespace
{
const juce::KeyPress space (juce::KeyPress::spaceKey);

// The slider keeps its number in a child label, found here by type. Throwing when there is none
// lets callers use the reference without a null check.
juce::Label& valueBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;
    throw std::logic_error ("the tempo field has no value box");
}

/** Types into the open value box and presses Return, as a user would. */
void typeTempo (juce::Slider& slider, const juce::String& text)
{
    auto& box = valueBox (slider);
    box.showEditor();
    auto* editor = box.getCurrentTextEditor();
    // A failed ASSERT leaves just this helper, so the calling test carries on with the tempo
    // unchanged and its own checks fail as well.
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor reports Return through a posted message.
    kestro::test::pumpUntil ([&box] { return box.getCurrentTextEditor() == nullptr; }, 500);
}

/** Records the undo depth at every tempo notification, so a test can see the edit ran inside one step. */
struct TempoWatcher : ZLPlayhead::Listener
{
    explicit TempoWatcher (ZLManager& m)
        : manager (m)
    {
        // Registered for the whole life of the object, so the manager must outlive the watcher.
        manager.getPlayhead().addListener (this);
    }
    ~TempoWatcher() { manager.getPlayhead().removeListener (this); }

    // A depth of 1 means the notification came while an undo step was open, and 0 would mean the
    // tempo changed outside any step. The vector's length also gives the number of notifications.
    void tempoChanged (double) override { depths.push_back (manager.getUndoHistory().getDepth()); }

    ZLManager& manager;
    std::vector<int> depths;
};

/** A processor created under a plug-in wrapper; the process-wide wrapper type goes back to stand-alone
    afterwards. */
struct PluginProcessor
{
    PluginProcessor()
    {
        // Set before the processor is built, so that whatever its construction reads from the
        // wrapper type already sees a plug-in.
        ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<ZLProcessor>();
    }
    ~PluginProcessor()
    {
        // Destroyed by hand, because a member would otherwise outlive the destructor's body and be
        // torn down with the type already back at stand-alone.
        processor.reset();
        ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
    }

    std::unique_ptr<ZLProcessor> processor;
};

/** The transport inside a focusable editor, the way the header holds it. */
struct TestEditor : juce::AudioProcessorEditor
{
    explicit TestEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        // Without this the editor could not take the keyboard focus that the sync toggle is
        // expected to hand back to it.
        setWantsKeyboardFocus (true);
    }
    void paint (juce::Graphics&) override {}
};
} // namespace

TEST (TransportComponent, TypedTempoIsLimitedToTheRangeAndItsHundredthsOneUndoStepEach)
{
    ProcessorHarness host;
    ZLTransportComponent transport (host.manager());
    transport.setSize (170, 66);
    auto& slider = transport.getTempoSlider();

    struct Case
    {
        const char* typed;
        double bpm;
    };
    // Values round to hundredths, so 120.456 becomes 120.46, and are held between 10 and 999, so 5
    // gives 10 and 2000 gives 999. Text without a number ends at the lower limit too. Each case
    // starts from the tempo the one before it left.
    const Case cases[] = {{"120.456", 120.46}, {"5", 10.0}, {"2000", 999.0}, {"87", 87.0}, {"not a tempo", 10.0}};

    double previous = host.playhead().getBpm();
    for (const auto& c : cases)
    {
        // A new watcher for each entry, so its depths belong to this edit alone.
        TempoWatcher watcher (host.manager());
        typeTempo (slider, c.typed);

        EXPECT_NEAR (host.playhead().getBpm(), c.bpm, 1.0e-9) << c.typed;
        // Back at zero: the step opened for the edit has been closed again.
        EXPECT_EQ (host.manager().getUndoHistory().getDepth(), 0) << c.typed;
        // Typing the tempo already in force need not notify anyone, so the single notification at
        // depth 1 is required just where the value changes.
        if (c.bpm != previous)
        {
            EXPECT_EQ (watcher.depths, std::vector<int> ({1})) << c.typed;
        }
        previous = c.bpm;
    }
}

TEST (TransportComponent, ShowsTheTempoWithTwoDecimalsAndFollowsThePlayhead)
{
    ProcessorHarness host;
    host.playhead().setTempo (120.0);
    ZLTransportComponent transport (host.manager());
    transport.setSize (170, 66);

    EXPECT_EQ (valueBox (transport.getTempoSlider()).getText(), "120.00");

    // The label is read without pumping, so the playhead's change has to reach the field within
    // the setTempo call.
    host.playhead().setTempo (98.5);
    EXPECT_EQ (valueBox (transport.getTempoSlider()).getText(), "98.50");
}

TEST (TransportComponent, DraggingCoversTheRangeOverThreeThousandPixelsInWholeBeats)
{
    ProcessorHarness host;
    TestWindow window (400, 200);
    ZLTransportComponent transport (host.manager());
    window.show (transport, {10, 10, 170, 66});
    MouseDriver mouse (window);
    auto& slider = transport.getTempoSlider();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    // Drags with the right button, since a left press opens the number for typing. The way is
    // split into ten moves, and a positive distance goes up, which is negative y.
    const auto dragUp = [&] (float pixels)
    {
        mouse.down (slider, centre, right);
        for (int i = 1; i <= 10; ++i)
            mouse.drag (slider, centre.translated (0.0f, -pixels * (float) i / 10.0f), right);
        mouse.up (slider, centre.translated (0.0f, -pixels));
    };

    // Half the range from the bottom lands on 504.5, which rounds to the even 504.
    host.playhead().setTempo (10.0);
    // The range of 989 BPM is spread over 3000 pixels, about 0.33 BPM each. 1500 pixels add 494.5
    // to 10, giving 504.5.
    dragUp (1500.0f);
    EXPECT_EQ (host.playhead().getBpm(), 504.0);
    EXPECT_EQ (host.manager().getUndoHistory().getDepth(), 0);

    // 300 pixels are about 99 BPM.
    host.playhead().setTempo (120.0);
    dragUp (300.0f);
    // 300 pixels add 98.9 to 120, and 218.9 rounds to 219.
    EXPECT_EQ (host.playhead().getBpm(), 219.0);

    host.playhead().setTempo (120.0);
    dragUp (-3000.0f);
    // The full distance downwards would take 989 from 120, so the value stops at the lower limit.
    EXPECT_EQ (host.playhead().getBpm(), 10.0);
}

TEST (TransportComponent, DragValuesRoundHalvesToEvenAndTypedValuesAreLeftAlone)
{
    ProcessorHarness host;
    ZLTransportComponent transport (host.manager());
    auto& slider = transport.getTempoSlider();

    struct Case
    {
        double attempted;
        juce::Slider::DragMode mode;
        double expected;
    };
    // Both halves go to the even neighbour: 120.5 falls to 120 and 121.5 rises to 122. Either drag
    // mode rounds to whole beats, while notDragging, the mode of typed values, keeps 120.46 as it
    // is.
    const Case cases[] = {
        {120.5, juce::Slider::absoluteDrag, 120.0}, {121.5, juce::Slider::absoluteDrag, 122.0},
        {99.49, juce::Slider::velocityDrag, 99.0},  {120.46, juce::Slider::notDragging, 120.46},
    };
    for (const auto& c : cases)
        EXPECT_EQ (slider.snapValue (c.attempted, c.mode), c.expected) << c.attempted;
}

TEST (TransportComponent, ALeftClickOpensTheNumberAtOnceAndNeverDrags)
{
    ProcessorHarness host;
    TestWindow window (400, 200);
    ZLTransportComponent transport (host.manager());
    window.show (transport, {10, 10, 170, 66});
    MouseDriver mouse (window);
    auto& slider = transport.getTempoSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    mouse.down (slider, centre);
    EXPECT_NE (valueBox (slider).getCurrentTextEditor(), nullptr);
    // With the right button these 200 pixels would add about 66 BPM; after a left press the tempo
    // must stay at 120.
    mouse.drag (slider, centre.translated (0.0f, -200.0f));
    mouse.up (slider, centre.translated (0.0f, -200.0f));

    EXPECT_EQ (host.playhead().getBpm(), 120.0);
    EXPECT_EQ (host.manager().getUndoHistory().getDepth(), 0);
}

TEST (TransportComponent, PlayClickWaitsForThePlayheadAndStartingInPlaybackModeLetsGoOfHeldKeys)
{
    ProcessorHarness host;
    ZLTransportComponent transport (host.manager());
    auto& play = transport.getPlayButton();
    auto& performance = host.manager().getPerformanceManager();

    // Keys held before the start, one of each kind, so that both sets are seen to be released.
    performance.riffKeys[2] = true;
    performance.remixKeys[4] = true;
    play.triggerClick();
    kestro::test::pumpFor (20);

    EXPECT_FALSE (play.getToggleState()) << "the button waits for the playhead";
    // The keys are let go by the click itself, before the playhead has run.
    EXPECT_FALSE (performance.riffKeys[2].load());
    EXPECT_FALSE (performance.remixKeys[4].load());

    // One block is enough for the playhead to take up the request, and the button follows it.
    host.run (1);
    EXPECT_TRUE (host.playhead().isPlaying());
    EXPECT_TRUE (play.getToggleState());

    // Stopping keeps held keys.
    performance.riffKeys[1] = true;
    play.triggerClick();
    kestro::test::pumpFor (20);
    host.run (1);
    EXPECT_FALSE (host.playhead().isPlaying());
    EXPECT_FALSE (play.getToggleState());
    EXPECT_TRUE (performance.riffKeys[1].load());
}

TEST (TransportComponent, KeyboardModeKeepsHeldKeysAndShowsTheKeyboardPlaying)
{
    ProcessorHarness host;
    ZLTransportComponent transport (host.manager());
    auto& play = transport.getPlayButton();
    auto& performance = host.manager().getPerformanceManager();
    // The mode decides what a start does to held keys: here they stay, where playback mode clears
    // them.
    performance.setTriggerMode (ZLSequencerMode::Keyboard);

    performance.riffKeys[3] = true;
    play.triggerClick();
    kestro::test::pumpFor (20);
    EXPECT_TRUE (performance.riffKeys[3].load());

    host.run (1);
    // Stops the transport first, so that the button's next change can come from the keyboard
    // alone.
    host.playhead().setPlaying (false, false);
    EXPECT_FALSE (play.getToggleState());

    {
        // The flag is changed under the processor's callback lock, which keeps it apart from a
        // running audio callback. The inner block frees the lock before the checks.
        const juce::ScopedLock sl (host.processor().getCallbackLock());
        host.playhead().setKeyboardPlaying (true);
    }
    EXPECT_FALSE (host.playhead().isPlaying());
    EXPECT_TRUE (play.getToggleState()) << "the keyboard plays with the transport stopped";
}

TEST (TransportComponent, StandaloneHasNoSyncToggleAndSpacePlays)
{
    ProcessorHarness host;
    ZLTransportComponent transport (host.manager());
    transport.setSize (170, 66);

    // No parent means the toggle exists but was not added to the transport, so it is neither drawn
    // nor clickable.
    EXPECT_EQ (transport.getSyncButton().getParentComponent(), nullptr);
    EXPECT_TRUE (transport.getPlayButton().isRegisteredForShortcut (space));

    // The tempo field takes the whole width right of the play button.
    EXPECT_EQ (transport.getPlayButton().getBounds(), juce::Rectangle<int> (4, -1, 66, 66));
    // The field starts at x 48 and is 104 wide. The play button's bounds end at 70, so the two
    // overlap by 22 pixels.
    EXPECT_EQ (transport.getTempoSlider().getBounds(), juce::Rectangle<int> (66 - 18, 0, 170 - 66, 66));

    EXPECT_EQ (transport.getPlayButton().getTooltip(), "Play / Stop");
    EXPECT_EQ (transport.getTempoSlider().getTooltip(),
               "When Sync is active it displays the BPM from the hosted DAW, When not you can adjust the BPM to "
               "set your preferred tempo.");
}

TEST (TransportComponent, InAPluginTheSyncToggleFollowsTheHostAndTakesTheSpaceShortcut)
{
    PluginProcessor plugin;
    auto& manager = plugin.processor->getManager();
    auto& playhead = manager.getPlayhead();
    // The rest depends on starting in sync, which is the state a processor built under a wrapper
    // comes up in.
    ASSERT_TRUE (playhead.isHostSynced());

    ZLTransportComponent transport (manager);
    transport.setSize (170, 66);
    auto& sync = transport.getSyncButton();
    auto& play = transport.getPlayButton();

    EXPECT_EQ (sync.getParentComponent(), &transport);
    EXPECT_TRUE (sync.getToggleState());
    // Space belongs to the play button just while the transport runs on its own clock; in sync the
    // shortcut is taken away, and it returns when sync goes off.
    EXPECT_FALSE (play.isRegisteredForShortcut (space));
    EXPECT_EQ (sync.getTooltip(), "Activate the Sync button and Kestro will always play synchronized to your DAW. "
                                  "Deactivate the Sync option to use its own clock.");

    sync.triggerClick();
    kestro::test::pumpFor (20);
    EXPECT_FALSE (playhead.isHostSynced());
    EXPECT_TRUE (play.isRegisteredForShortcut (space));

    // Changed at the playhead rather than by a click, to show that the toggle and the shortcut
    // follow it at once, without pumping.
    playhead.setHostSync (true);
    EXPECT_TRUE (sync.getToggleState());
    EXPECT_FALSE (play.isRegisteredForShortcut (space));

    // The toggle sits right of the number and inside the group; the tempo field leaves it room.
    const auto slider = transport.getTempoSlider().getBounds();
    // The toggle's 33 pixels come off the stand-alone width: 104 - 33 = 71, so the field ends at
    // 119.
    EXPECT_EQ (slider, juce::Rectangle<int> (66 - 18, 0, 170 - 66 - 33, 66));
    EXPECT_EQ (sync.getWidth(), 33);
    // The field's middle is at 48 + 35 = 83, and the toggle must start beyond it.
    EXPECT_GT (sync.getX(), slider.getX() + slider.getWidth() / 2);
    EXPECT_LE (sync.getRight(), transport.getWidth());
}

TEST (TransportComponent, ClickingTheTempoSwitchesHostSyncOffAndKeepsTheFocusInTheField)
{
    PluginProcessor plugin;
    auto& manager = plugin.processor->getManager();
    TestWindow window (400, 200);
    TestEditor editor (*plugin.processor);
    window.show (editor, {0, 0, 300, 100});
    // Declared after the editor, so it is destroyed first, while its parent still exists.
    ZLTransportComponent transport (manager);
    editor.addAndMakeVisible (transport);
    transport.setBounds (10, 10, 170, 66);
    MouseDriver mouse (window);
    auto& slider = transport.getTempoSlider();

    // One click does two things, switching sync off and opening the number, and the first must not
    // disturb the second.
    mouse.click (slider, slider.getLocalBounds().getCentre().toFloat());
    kestro::test::pumpFor (50);

    EXPECT_FALSE (manager.getPlayhead().isHostSynced());
    auto* field = valueBox (slider).getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (true)) << "the sync change must not take the focus back";

    // A click on the sync toggle gives the keyboard back to the editor.
    valueBox (slider).hideEditor (true);
    transport.getSyncButton().triggerClick();
    kestro::test::pumpFor (50);
    EXPECT_TRUE (manager.getPlayhead().isHostSynced());
    // Passing false leaves children out, so the editor itself has to hold the focus.
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
}
