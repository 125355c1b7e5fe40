/*
 * Tests three small helpers: a size given as a percentage of one side of an area, an integer
 * printed with its sign, and fades that change a component's alpha and visibility. The fade tests
 * put a component into a test window and run the message loop, because the alpha moves by timer in
 * the desktop's shared animator. What a fade call changes at once is checked before the loop runs,
 * the end state after it.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "ui/widgets/ZLFade.h"
#include "ui/widgets/ZLRelativeSize.h"
#include "ui/widgets/ZLSignedNumber.h"

#include <gtest/gtest.h>

using kestro::test::pumpUntil;

TEST (RelativeSize, ResolvesAgainstTheNamedSide)
{
    const juce::Rectangle<float> area (5.0f, 7.0f, 200.0f, 50.0f);

    struct Case
    {
        int basis;
        float percent;
        float expected;
    };

    // Percentages above 100 are not limited, and a basis outside 0 to 3 gives 0.
    const Case cases[] = {
        {0, 10.0f, 20.0f}, // width
        {1, 10.0f, 5.0f},  // height
        {2, 7.0f, 3.5f},   // smaller side
        {3, 7.0f, 14.0f},  // larger side
        {1, 0.0f, 0.0f},   {0, 150.0f, 300.0f}, {4, 50.0f, 0.0f}, {-1, 50.0f, 0.0f},
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ ((ZLRelativeSize{c.basis, c.percent}.resolve (area)), c.expected)
            << "basis " << c.basis << " percent " << c.percent;

    // This area is higher than it is wide, so the smaller and larger sides swap compared with the
    // 200 x 50 one. The extra parentheses keep the macro from splitting its argument at the commas
    // inside the braces.
    EXPECT_FLOAT_EQ ((ZLRelativeSize{2, 50.0f}.resolve ({0.0f, 0.0f, 30.0f, 80.0f})), 15.0f);
    EXPECT_FLOAT_EQ ((ZLRelativeSize{3, 50.0f}.resolve ({0.0f, 0.0f, 30.0f, 80.0f})), 40.0f);
}

TEST (SignedNumber, PositiveValuesCarryAPlusSign)
{
    // Zero carries no sign. The smallest int is written as a subtraction because 2147483648 itself
    // does not fit an int.
    const std::pair<int, const char*> cases[] = {
        {12, "+12"},
        {1, "+1"},
        {0, "0"},
        {-1, "-1"},
        {-12, "-12"},
        {2147483647, "+2147483647"},
        {-2147483647 - 1, "-2147483648"},
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (formatSignedInt (value), juce::String (text)) << value;
}

class Fade : public ::testing::Test
{
protected:
    kestro::test::TestWindow window;
    juce::Component overlay;

    void SetUp() override { window.show (overlay, {10, 10, 100, 80}); }
    // The animator is shared by the whole process, so a fade left running would reach into the
    // next test. Passing false cancels without jumping to the end state.
    void TearDown() override { juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false); }
};

TEST_F (Fade, NullComponentsAreIgnored)
{
    // A fade of a component that is gone starts nothing and touches nothing else on the screen.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    for (const bool shown : {true, false})
    {
        overlay.setVisible (shown);
        overlay.setAlpha (0.5f);
        // Read back instead of compared with 0.5, since JUCE keeps the alpha in one byte.
        const auto alpha = overlay.getAlpha();
        ZL::fadeIn (nullptr, 100, false);
        ZL::fadeOut (nullptr, 100, true);
        EXPECT_FALSE (animator.isAnimating());
        EXPECT_EQ (overlay.isVisible(), shown);
        EXPECT_EQ (overlay.getAlpha(), alpha);
        EXPECT_EQ (window.getNumChildComponents(), 1) << "no proxy was left behind";
    }
}

TEST_F (Fade, FadeInShowsAHiddenComponentFromZeroToFullAlpha)
{
    overlay.setVisible (false);
    ZL::fadeIn (&overlay, 100, false);

    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return overlay.getAlpha() == 1.0f; }, 2000));
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (10, 10, 100, 80));
}

TEST_F (Fade, FadeInLeavesAFullyVisibleComponentAlone)
{
    // SetUp leaves the overlay visible at alpha 1, so there is nothing to fade.
    ZL::fadeIn (&overlay, 100, false);
    EXPECT_EQ (overlay.getAlpha(), 1.0f);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (&overlay));
}

TEST_F (Fade, FadeInRestartsAHalfTransparentComponentFromZero)
{
    overlay.setAlpha (0.5f);
    ZL::fadeIn (&overlay, 100, false);

    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return overlay.getAlpha() == 1.0f; }, 2000));
}

TEST_F (Fade, FadeOutHidesAtOnceAndEndsTransparent)
{
    ZL::fadeOut (&overlay, 100, false);

    // Visibility changes within the call; only the alpha takes time.
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return overlay.getAlpha() == 0.0f; }, 2000));

    // The next fade-in starts from the faded-out state.
    ZL::fadeIn (&overlay, 100, false);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return overlay.getAlpha() == 1.0f; }, 2000));
}

TEST_F (Fade, FadeOutWithoutTimeOrWhenNotShowingOnlyHides)
{
    ZL::fadeOut (&overlay, 0, false);
    EXPECT_FALSE (overlay.isVisible());
    // The alpha is still 1 because no fade ran.
    EXPECT_EQ (overlay.getAlpha(), 1.0f);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (&overlay));

    juce::Component offScreen;
    // Marked visible but with no parent and not on the desktop, so isShowing() is false.
    offScreen.setVisible (true);
    ZL::fadeOut (&offScreen, 100, false);
    EXPECT_FALSE (offScreen.isVisible());
    EXPECT_EQ (offScreen.getAlpha(), 1.0f);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (&offScreen));
}
