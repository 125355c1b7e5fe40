/*
 * Separates clicks from drags on ZLDragExportButton by sending mouse events to a button shown in a
 * real window. The fixture's two callbacks just count, so a test plays a gesture and then compares
 * the counters. A press ends as one drag or one click, not both, and a button built without
 * callbacks behaves like an ordinary one.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "ui/sequencer/ZLDragExportButton.h"

#include <gtest/gtest.h>

using kestro::test::MouseDriver;
using kestro::test::TestWindow;

namespace
{
struct Counts
{
    int drags = 0, clicks = 0;
};

// Members are built in this order and destroyed in reverse: the button goes first, while the
// counters its callbacks use and the window that shows it still exist.
struct DragExportButtonTest : ::testing::Test
{
    TestWindow window{300, 200};
    MouseDriver mouse{window};
    Counts counts;
    // 50 pixels high: a press must move 5 pixels to become a drag.
    ZLDragExportButton button{"exportGategrid", juce::DrawableButton::ImageFitted,
                              [this] (juce::Component&) { ++counts.drags; }, [this] { ++counts.clicks; }};

    DragExportButtonTest() { window.show (button, {50, 50, 100, 50}); }
};
} // namespace

TEST_F (DragExportButtonTest, AMoveBelowTenPercentOfTheHeightIsAClick)
{
    mouse.down (button, {20.0f, 20.0f});
    mouse.drag (button, {23.0f, 23.0f}); // 4.2 pixels
    mouse.up (button, {23.0f, 23.0f});
    EXPECT_EQ (counts.clicks, 1);
    EXPECT_EQ (counts.drags, 0);
}

TEST_F (DragExportButtonTest, APressStartsAtMostOneDragAndThenNoClick)
{
    mouse.down (button, {20.0f, 20.0f});
    // A move of (4, 3) is exactly 5 pixels long, so the threshold itself already counts as a drag.
    mouse.drag (button, {24.0f, 23.0f}); // 5 pixels
    mouse.drag (button, {60.0f, 40.0f});
    // Returning to the start must neither cancel the drag nor turn the release into a click.
    mouse.drag (button, {20.0f, 20.0f}); // back over the button
    mouse.up (button, {20.0f, 20.0f});
    EXPECT_EQ (counts.drags, 1);
    EXPECT_EQ (counts.clicks, 0);

    mouse.click (button, {30.0f, 30.0f});
    EXPECT_EQ (counts.clicks, 1) << "the next press starts afresh";
}

TEST_F (DragExportButtonTest, WithoutCallbacksItIsAPlainButton)
{
    // With null callbacks the drag handling is out of play and the normal onClick has to work.
    ZLDragExportButton plain ("plain", juce::DrawableButton::ImageFitted, nullptr, nullptr);
    int clicked = 0;
    plain.onClick = [&clicked] { ++clicked; };
    window.show (plain, {160, 50, 100, 50});
    mouse.down (plain, {10.0f, 10.0f});
    // 30 pixels is far past the threshold, but the release is still over the button and so counts
    // as a click. With the plain click after it, that makes two.
    mouse.drag (plain, {40.0f, 10.0f});
    mouse.up (plain, {40.0f, 10.0f});
    mouse.click (plain, {10.0f, 10.0f});
    EXPECT_EQ (clicked, 2);
}
