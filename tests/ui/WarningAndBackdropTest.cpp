/*
 * Drives the fading warning and the click-blocking backdrop through their visible state. The
 * warning is tested twice: by calling its timer callback by hand, which makes the tick count
 * exact, and by letting the real timer run while messages are pumped. The backdrop is tested
 * inside a full editor from the fixture, at the design size and at double size.
 */
#include "EditorFixture.h"

#include "ui/editor/OverlayBackdrop.h"
#include "ui/editor/ZLWarningComponent.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"

using kestro::test::EditorFixture;

TEST (WarningComponent, ALaterWarningRestartsTheFullFade)
{
    ZLWarningComponent warning;
    // Both start as true, so the checks pass only if the call really writes false.
    bool clicks = true, childClicks = true;
    warning.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    warning.showWarning ("A");
    EXPECT_TRUE (warning.isVisible());
    EXPECT_EQ (warning.getFadeCounter(), 700);

    // About 2 s later: 66 ticks of 30 ms.
    for (int i = 0; i < 66; ++i)
        warning.timerCallback();
    // Each tick takes 5 off the counter: 66 ticks take 330, 700 - 330 = 370, and the alpha is the
    // counter over 700.
    EXPECT_NEAR (warning.getAlpha(), 370.0f / 700.0f, 0.005f);

    warning.showWarning ("B");
    EXPECT_EQ (warning.getText(), "B");
    EXPECT_EQ (warning.getFadeCounter(), 700);

    // 139 more ticks keep it showing, the 140th (about 4.2 s after "B") hides it.
    for (int i = 0; i < 139; ++i)
        warning.timerCallback();
    EXPECT_TRUE (warning.isVisible());
    EXPECT_GT (warning.getAlpha(), 0.0f);
    warning.timerCallback();
    EXPECT_FALSE (warning.isVisible());
    EXPECT_EQ (warning.getAlpha(), 0.0f);
}

TEST (WarningComponent, FadesOnItsOwnTimer)
{
    ZLWarningComponent warning;
    warning.showWarning ("Nothing to remix");
    kestro::test::pumpFor (300);
    EXPECT_TRUE (warning.isVisible());
    EXPECT_LT (warning.getFadeCounter(), 700);
    // 300 ms holds about 10 ticks, so roughly 650 is left; the bound of 600 leaves room for a late
    // timer.
    EXPECT_GT (warning.getFadeCounter(), 600);
}

class Backdrop : public EditorFixture
{
};

TEST_F (Backdrop, SwallowsEveryClickButTheResizerCorner)
{
    auto& backdrop = editor->getOverlayBackdrop();
    ASSERT_EQ (backdrop.getBounds(), juce::Rectangle<int> (0, 40, 1024, 728));

    // A 32 x 32 square at the bottom right lets clicks through at the design size.
    EXPECT_TRUE (backdrop.hitTest (0, 0));
    // The square starts at x = 1024 - 32 = 992 and y = 728 - 32 = 696, so this point is one row
    // above it and the next one column left of it.
    EXPECT_TRUE (backdrop.hitTest (1023, 695));
    EXPECT_TRUE (backdrop.hitTest (991, 727));
    EXPECT_FALSE (backdrop.hitTest (992, 696));
    EXPECT_FALSE (backdrop.hitTest (1023, 727));

    // Scaled with the editor.
    editor->setSize (2048, 1536);
    // At twice the size the square is 64 wide, so 65 from the right edge is still just outside it.
    EXPECT_TRUE (backdrop.hitTest (2048 - 65, backdrop.getHeight() - 1));
    EXPECT_FALSE (backdrop.hitTest (2048 - 64, backdrop.getHeight() - 64));

    const auto& bounds = dynamic_cast<OverlayBackdrop&> (backdrop).overlayBounds;
    EXPECT_EQ (bounds, editor->getRiffViewOverlay().getBounds());
}
