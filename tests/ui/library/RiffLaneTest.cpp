/*
 * Exercises the riff lanes at the side of the library panel: their buttons, the staggered remix of
 * all lanes, and the drops they accept. Each test starts with unlocked riffs that hold distinct
 * notes and with an empty undo history. Button clicks are posted and need pumped messages, whereas
 * drops are made by calling the lane's drag methods directly. Results are read from the riffs,
 * their labels, the undo history and the popup queue, all reached through the one manager in the
 * harness.
 */
#include "engine/ZLManager.h"
#include "engine/ZLPopupMessage.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/library/RemixAllButton.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLLibraryRiffLane.h"
#include "ui/library/ZLPresetList.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestro::test
{
namespace
{
using Details = juce::DragAndDropTarget::SourceDetails;

// No source component and a default position are given, so a lane has only the description to go
// by.
Details details (const juce::var& description) { return Details (description, nullptr, {}); }

// Builds the description of a preset drag, which is an array even for a single preset. Riff and
// lane drags use a plain string instead.
juce::var presetArray (std::initializer_list<const char*> entries)
{
    juce::Array<juce::var> a;
    for (const auto* e : entries)
        a.add (juce::var (e));
    return juce::var (a);
}

/** A shown library panel whose riffs 0..5 each hold notes of their own. */
class RiffLaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The ids are copied because deletePreset changes the container being walked.
        for (const auto& id : std::vector<juce::String> (presets().userPresets.begin(), presets().userPresets.end()))
            presets().deletePreset (id, false);
        panel = std::make_unique<ZLLibraryPanel> (manager());
        window.show (*panel, {0, 0, 1000, 700});
        panel->prepareToShow();
        pumpFor (20);
        // Popups raised while the panel was set up are dropped, so tests can count their own.
        takePopups();
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            // The third argument is 40 + 3 * r + n, so riff 2 gets 46 to 53 and riff 4 gets 52 to
            // 59. No two riffs hold the same notes, which makes a copy recognisable.
            auto& riff = manager().getRiff (r);
            riff.setLocked (false);
            riff.clearSequence();
            for (int n = 0; n < 8; ++n)
                riff.addNote ((uint16_t) (n * 200), 100, (uint8_t) (40 + 3 * r + n), 0, 0);
        }
        // Tests count undo entries from zero, so whatever the filling recorded must go.
        manager().clearUndoHistory();
    }
    void TearDown() override
    {
        // The panel goes first, then its pending messages, and only then the presets it was
        // listing.
        panel.reset();
        pumpFor (10);
        // Later suites share the user folder: a damaged preset or many rows must not reach them.
        for (const auto& id : std::vector<juce::String> (presets().userPresets.begin(), presets().userPresets.end()))
            presets().deletePreset (id, false);
        while (!presets().packs.empty())
            presets().deletePack (0, false);
        presets().writeLibrary();
    }

    ZLManager& manager() { return harness.manager(); }
    ZLPresetManager& presets() { return manager().getPresetManager(); }
    ZLLibraryPanel::RiffLane& lane (int i) { return *panel->riffLanes[(size_t) i]; }
    // Captures a riff's state by value, so it can be compared after the riff has changed.
    ZLRiffSnapshot snapshot (int r) { return ZLRiffSnapshot::capture (manager(), manager().getRiff (r)); }
    std::vector<ZLNote> notesOf (int r)
    {
        auto& riff = manager().getRiff (r);
        return {riff.notes.begin(), riff.notes.end()};
    }
    std::vector<ZLPopupMessage> takePopups()
    {
        // Empties the queue and returns the messages in the order they came, so a second call
        // reports only newer ones.
        std::vector<ZLPopupMessage> popups;
        ZLPopupMessage m;
        while (manager().getPopupController().popNext (m.type, m.text, m.onButton))
            popups.push_back (m);
        return popups;
    }

    // Reverse destruction order removes the panel before the window and the manager it uses.
    ProcessorHarness harness;
    TestWindow window{1000, 700};
    std::unique_ptr<ZLLibraryPanel> panel;
};
} // namespace

TEST_F (RiffLaneTest, LanesAndRemixAllAreLaidOutInsideThePanel)
{
    const auto bounds = panel->getLocalBounds();
    ASSERT_FALSE (panel->remixAllButton->getBounds().isEmpty());
    EXPECT_TRUE (bounds.contains (panel->remixAllButton->getBounds()));
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        const auto b = lane (i).getBounds();
        EXPECT_FALSE (b.isEmpty()) << i;
        EXPECT_TRUE (bounds.contains (b)) << i;
        EXPECT_FALSE (b.intersects (panel->sourceTree->getBounds())) << i;
        EXPECT_FALSE (b.intersects (panel->presetList->getBounds())) << i;
        if (i > 0)
        {
            // Lanes run from top to bottom. They may touch but not overlap.
            EXPECT_GE (b.getY(), lane (i - 1).getBottom()) << i;
        }
        EXPECT_EQ (lane (i).getComponentID(), "sLComponent");
        for (auto* button : {&lane (i).soloButton, &lane (i).muteButton, &lane (i).remixButton, &lane (i).lockButton,
                             &lane (i).clearButton})
            EXPECT_FALSE (button->getBounds().isEmpty()) << i;
        EXPECT_FALSE (lane (i).remixFlash.isVisible());
    }
}

TEST_F (RiffLaneTest, RemixAllStaggersTheUnlockedRiffsEachAsItsOwnUndoStep)
{
    lane (1).lockButton.triggerClick();
    lane (3).lockButton.triggerClick();
    // triggerClick only posts the click, so the locks change when messages are pumped.
    pumpFor (10);
    ASSERT_TRUE (manager().getRiff (1).locked);
    ASSERT_TRUE (manager().getRiff (3).locked);
    manager().clearUndoHistory();

    std::vector<ZLRiffSnapshot> before;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        before.push_back (snapshot (r));

    // The handler is called directly and no messages are pumped before the checks below, so no
    // delay can run out in between.
    panel->remixAllButton->onClick();

    // Delay per lane in ms; 0 = not scheduled. The first slot runs at the timer's shortest delay.
    const int expectedDelay[] = {1, 0, 66, 0, 132, 165};
    // The delay is 33 ms times the lane index: lane 2 waits 66, lane 4 waits 132 and lane 5 waits
    // 165. Locked lanes 1 and 3 leave their slots empty, and later lanes do not move up.
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        EXPECT_EQ (lane (i).remixDelay.isTimerRunning(), expectedDelay[i] != 0) << i;
        if (expectedDelay[i] != 0)
        {
            EXPECT_EQ (lane (i).remixDelay.getTimerInterval(), expectedDelay[i]) << i;
        }
        EXPECT_EQ (snapshot (i), before[(size_t) i]) << "nothing changes before its delay, lane " << i;
    }

    size_t steps = 0;
    for (int i : {0, 2, 4, 5})
    {
        // Firing the callback by hand fixes the order and avoids waiting for real time. The timer
        // must stop itself here, or the lane would be remixed again and again.
        lane (i).remixDelay.timerCallback();
        ++steps;
        EXPECT_FALSE (lane (i).remixDelay.isTimerRunning()) << i;
        EXPECT_NE (snapshot (i), before[(size_t) i]) << i;
        // Each lane adds one entry of its own, so the count grows from 1 to 4.
        EXPECT_EQ (manager().getUndoHistory().getNumUndoEntries(), steps) << i;
        // The flash runs on a proxy; the lane's own icon is hidden at once.
        EXPECT_FALSE (lane (i).remixFlash.isVisible()) << i;
        EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating()) << i;
    }
    for (int i : {1, 3})
        EXPECT_EQ (snapshot (i), before[(size_t) i]) << i;

    const auto remixed4 = snapshot (4);
    // Lane 5 was remixed last, so a single undo restores it and must leave lane 4 remixed.
    manager().undo();
    EXPECT_EQ (snapshot (5), before[5]) << "undo takes back the last remix only";
    EXPECT_EQ (snapshot (4), remixed4);
}

TEST_F (RiffLaneTest, LaneButtonsChangeTheirRiff)
{
    auto& riff = manager().getRiff (2);
    // A label is set so that its removal can be seen further down.
    presets().notifyRiffPresetChanged (2, "Riff 3: Old");

    lane (2).soloButton.triggerClick();
    pumpFor (20);
    EXPECT_TRUE (riff.isRiffSoloed());
    lane (2).muteButton.triggerClick();
    pumpFor (20);
    EXPECT_TRUE (riff.isRiffMuted());
    // Muting ends the solo; the lane follows the riff.
    EXPECT_FALSE (riff.isRiffSoloed());
    EXPECT_FALSE (lane (2).soloButton.getToggleState());
    // Here the riff is changed directly and not through the lane, so the buttons must pick up the
    // state from the riff. Soloing ends the mute, just as muting ended the solo.
    riff.setRiffSolo (true);
    pumpFor (20);
    EXPECT_TRUE (lane (2).soloButton.getToggleState());
    EXPECT_FALSE (lane (2).muteButton.getToggleState());

    const auto before = snapshot (2);
    const auto entries = manager().getUndoHistory().getNumUndoEntries();
    lane (2).lockButton.triggerClick();
    pumpFor (20);
    EXPECT_TRUE (riff.locked);
    EXPECT_EQ (manager().getUndoHistory().getNumUndoEntries(), entries) << "locking is no undo step";
    // Both clicks are queued and handled in the same pump, while the riff is locked.
    lane (2).remixButton.triggerClick();
    lane (2).clearButton.triggerClick();
    pumpFor (20);
    // Only the notes are compared, because the lock has changed since the snapshot was taken.
    EXPECT_EQ (notesOf (2), std::vector<ZLNote> (before.notes.begin(), before.notes.end()))
        << "a locked riff keeps its notes";
    EXPECT_TRUE (presets().getRiffLabel (2).isEmpty()) << "but its label is emptied";

    // The same button unlocks the riff, after which remix and clear take effect.
    lane (2).lockButton.triggerClick();
    pumpFor (20);
    EXPECT_FALSE (riff.locked);
    lane (2).remixButton.triggerClick();
    pumpFor (20);
    EXPECT_NE (snapshot (2), before);
    lane (2).clearButton.triggerClick();
    pumpFor (20);
    EXPECT_TRUE (riff.notes.empty());
}

TEST_F (RiffLaneTest, LanesTakeOnlyPresetsRiffsAndLanes)
{
    // The form matters as well as the prefix. "rd2" is wanted as a string, but "rd1" inside an
    // array is not, and neither an empty array nor a bare "p" names anything to load.
    const struct
    {
        juce::var description;
        bool wanted;
    } cases[] = {
        {juce::var ("pR3 FSomething"), true}, {juce::var ("rd2"), true},
        {presetArray ({"pFOne", "pUTwo"}), true}, {presetArray ({"pUTwo"}), true},
        {presetArray ({}), false}, {presetArray ({"x"}), false}, {presetArray ({"rd1"}), false},
        {juce::var ("hello"), false}, {juce::var ("p"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (lane (4).isInterestedInDragSource (details (c.description)), c.wanted)
            << juce::JSON::toString (c.description, true);
    EXPECT_FALSE (lane (4).isInterestedInFileDrag ({"/tmp/a.mid"}));
}

TEST_F (RiffLaneTest, AWholePresetLightsEveryLaneAndLoadsOnRelease)
{
    ASSERT_TRUE (presets().savePreset ("UWhole", {0, 0, 0}));
    // Another preset is made current first, so the check after the drop can only pass if the drop
    // loaded "UWhole".
    presets().loadPreset (ZLPresetManager::zeroStateId, false);
    pumpFor (20);

    const auto d = details (presetArray ({"pUWhole", "pFIgnored"}));
    lane (2).itemDragEnter (d);
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        EXPECT_TRUE (lane (i).dragHover) << i;
    // Leaving one lane must clear the highlight on all of them, because entering it had lit them
    // all.
    lane (2).itemDragExit (d);
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        EXPECT_FALSE (lane (i).dragHover) << i;

    lane (2).itemDragEnter (d);
    lane (2).itemDropped (d);
    pumpFor (20);
    // Only the first entry of the array is loaded, even when several presets are dragged.
    EXPECT_EQ (presets().currentPresetId, "UWhole");
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        EXPECT_FALSE (lane (i).dragHover) << i;

    // A riff drag lights its own lane only.
    lane (3).itemDragEnter (details (juce::var ("rd1")));
    EXPECT_TRUE (lane (3).dragHover);
    EXPECT_FALSE (lane (2).dragHover);
}

TEST_F (RiffLaneTest, ALaneDroppedOnAnotherCopiesItsNotesAndLabel)
{
    presets().notifyRiffPresetChanged (2, "Riff 3: Source");
    presets().notifyRiffPresetChanged (4, "Riff 5: Target");
    // The number after "rd" counts from 0, so "rd2" is the lane at index 2, whose label reads
    // "Riff 3".
    const auto own = snapshot (2);

    lane (2).itemDropped (details (juce::var ("rd2")));
    EXPECT_EQ (snapshot (2), own) << "onto itself";
    // Dropping a lane on itself must not leave an undo step that undoes nothing.
    EXPECT_EQ (manager().getUndoHistory().getNumUndoEntries(), 0u);

    lane (4).itemDropped (details (juce::var ("rd2")));
    EXPECT_EQ (notesOf (4), notesOf (2));
    EXPECT_EQ (presets().getRiffLabel (4), "Riff 3: Source");
    // Notes and label arrive together as one undo step.
    EXPECT_EQ (manager().getUndoHistory().getNumUndoEntries(), 1u);
    EXPECT_FALSE (lane (4).dragHover);

    // Lane numbers run from 0 to 5. None of these strings names one, so the drop must change
    // nothing.
    const auto target = snapshot (4);
    for (const auto* bad : {"rd9", "rd-1", "rdx", "rd22"})
        lane (4).itemDropped (details (juce::var (bad)));
    EXPECT_EQ (snapshot (4), target);
}

TEST_F (RiffLaneTest, ARiffOfAPresetLoadsIntoTheLanesRiffOrClearsIt)
{
    // The saved preset's third riff (index 2) holds riff 2's notes; its fourth is empty.
    manager().getRiff (3).clearSequence();
    // The notes are kept from before the save, as the expected content of the preset's third riff.
    const auto third = notesOf (2);
    ASSERT_TRUE (presets().savePreset ("URiffs", {0, 0, 0}));
    presets().notifyRiffPresetChanged (5, "Riff 6: Mine");
    // Confirms that the target differs beforehand, so equality after the drop proves a load.
    ASSERT_NE (notesOf (5), third);

    // In this form the riff number counts from 1, unlike "rd": "pR3" is index 2, and "pR4" is the
    // emptied index 3.
    lane (5).itemDropped (details (juce::var ("pR3 URiffs")));
    EXPECT_EQ (notesOf (5), third);
    EXPECT_EQ (presets().getRiffLabel (5), "Riff 6: Mine") << "a load keeps the label";
    EXPECT_TRUE (takePopups().empty());

    lane (5).itemDropped (details (juce::var ("pR4 URiffs")));
    EXPECT_TRUE (manager().getRiff (5).notes.empty());
    // Loading an empty riff acts as a clear and takes the label with it, whereas the load above
    // kept it.
    EXPECT_TRUE (presets().getRiffLabel (5).isEmpty());
}

TEST_F (RiffLaneTest, AMissingOrDamagedPresetLeavesTheRiffAndSaysSoOnce)
{
    ASSERT_TRUE (presets().savePreset ("UBroken", {0, 0, 0}));
    // The file is overwritten after saving, so the preset is still known by its id but cannot be
    // read.
    ASSERT_TRUE (presets().getPresetFile ("UBroken").replaceWithText ("not a preset at all"));
    ASSERT_TRUE (presets().savePreset ("UWhole", {0, 0, 0}));
    takePopups();
    const auto before = snapshot (1);

    // Three different failures: an unreadable file, an id that was never saved, and a riff number
    // beyond the six in an intact preset. Each must leave the riff alone and raise exactly one
    // popup.
    for (const auto* drop : {"pR2 UBroken", "pR2 UMissing", "pR9 UWhole"})
    {
        lane (1).itemDropped (details (juce::var (drop)));
        EXPECT_EQ (snapshot (1), before) << drop;
        const auto popups = takePopups();
        ASSERT_EQ (popups.size(), 1u) << drop;
        EXPECT_EQ (popups.back().type, ZLPopupType::presetLoadFailed) << drop;
    }

    // The same damaged file dropped again is not reported again.
    lane (1).itemDropped (details (juce::var ("pR3 UBroken")));
    // This drop names riff 3 where the first named riff 2, so the report is remembered for the
    // preset and not for the single riff. The two failures in between do not reset it.
    EXPECT_EQ (snapshot (1), before);
    EXPECT_TRUE (takePopups().empty());
}
} // namespace kestro::test
