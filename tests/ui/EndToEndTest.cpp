#include "KestroSession.h"

#include <gtest/gtest.h>

using kestro::test::KestroSession;

// The main road through the real program, driven from outside. Each panel adds its own steps here.

namespace
{
// Design coordinates (1024 x 768) of the places the journey uses.
const juce::Point<float> logoPlace{77.0f, 25.0f};

juce::String riffsOf (const juce::String& undoState)
{
    return undoState.fromFirstOccurrenceOf ("riffs ", false, false);
}
} // namespace

TEST (EndToEnd, MainRoad)
{
    if (!KestroSession::hasXdotool())
        GTEST_SKIP() << "xdotool is missing (scripts/deps installs it)";

    KestroSession session;
    ASSERT_TRUE (session.probe().isOpen());
    ASSERT_TRUE (session.start());
    ASSERT_TRUE (session.waitForWindow());

    // The window opens with the editor at its design size.
    EXPECT_EQ (session.contentBounds().getWidth(), 1024);
    EXPECT_EQ (session.contentBounds().getHeight(), 768);
    EXPECT_EQ (session.hook ("editor-size"), "1024 768");
    session.screenshot ("01-main-window");

    // The info overlay opens from the header's logo and closes with Escape.
    EXPECT_EQ (session.hook ("open-panel"), "0");
    ASSERT_TRUE (session.click (logoPlace));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "5"), "5");
    session.screenshot ("02-info-overlay");
    ASSERT_TRUE (session.key ("Escape"));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "0"), "0");

    // A dice result is undone with Ctrl+Z and redone with Ctrl+Shift+Z.
    const auto before = riffsOf (session.hook ("undo-state"));
    ASSERT_FALSE (before.isEmpty());
    const auto diced = session.hook ("dice");
    ASSERT_FALSE (diced.isEmpty());
    ASSERT_NE (diced, before) << "the dice changed the riffs";
    const auto afterDice = session.hook ("undo-state");
    EXPECT_TRUE (afterDice.startsWith ("undo 1 redo 0")) << afterDice;

    ASSERT_TRUE (session.key ("ctrl+z"));
    const auto undone = session.waitForHookAnswer ("undo-state", "undo 0 redo 1 riffs " + before);
    EXPECT_EQ (undone, "undo 0 redo 1 riffs " + before);

    ASSERT_TRUE (session.key ("ctrl+shift+z"));
    const auto redone = session.waitForHookAnswer ("undo-state", "undo 1 redo 0 riffs " + diced);
    EXPECT_EQ (redone, "undo 1 redo 0 riffs " + diced);

    // Popups answer the keyboard through their buttons: Escape cancels, Return rescans.
    EXPECT_EQ (session.hook ("popup 18 Drums"), "queued");
    ASSERT_EQ (session.waitForHookAnswer ("popups", "1"), "1");
    session.screenshot ("03-popup");
    ASSERT_TRUE (session.key ("Escape"));
    EXPECT_EQ (session.waitForHookAnswer ("popup-result", "-1"), "-1");
    EXPECT_EQ (session.waitForHookAnswer ("popups", "0"), "0");
    EXPECT_EQ (session.hook ("popup 10 Synth"), "queued");
    ASSERT_EQ (session.waitForHookAnswer ("popups", "1"), "1");
    ASSERT_TRUE (session.key ("Return"));
    EXPECT_EQ (session.waitForHookAnswer ("popup-result", "1"), "1");
    EXPECT_EQ (session.hook ("open-panel"), "0") << "Escape on a popup leaves the panels alone";

    // A close request quits within a second.
    ASSERT_TRUE (session.requestClose());
    const auto exitCode = session.process().waitForExit (1000);
    if (!exitCode.has_value())
    {
        // Tell a slow shut-down from a lost request.
        const auto late = session.process().waitForExit (10000);
        FAIL() << "still running a second after the close request; "
               << (late.has_value() ? "it quit later" : "it did not quit within 11 s");
    }
    EXPECT_EQ (*exitCode, 0);
}
