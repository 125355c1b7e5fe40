/*
 * Checks two parts of the keyboard header without building the header itself. The hold switch is a
 * ZLMultiToggle with one option, set up by a static helper and then clicked off and on in a
 * window. The button look is drawn straight into an image, and one pixel of the result is
 * compared.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/panels/KeyboardHeader.h"
#include "ui/panels/KeyboardHeaderButtonLAF.h"
#include "ui/widgets/ZLMultiToggle.h"

#include <gtest/gtest.h>

using kestro::test::MouseDriver;
using kestro::test::TestWindow;

TEST (KeyboardHeader, TheHoldSwitchIsOneOptionThatSwitchesOffAgain)
{
    TestWindow window (400, 100);
    ZLMultiToggle toggle;
    KeyboardHeader::setUpHoldToggle (toggle, true);
    EXPECT_EQ (toggle.getSelectedIndex(), 0) << "starts as the model says, without notifying";
    EXPECT_EQ (toggle.getTooltip(), "When enabled, releasing a key does not stop the corresponding sequencer.");

    // Neither -1 nor 0, so the callback has to run for the first check to pass. It then gets -1
    // for no option selected, and 0 when the option is selected again.
    int last = 99;
    toggle.onChange = [&last] (int index) { last = index; };
    window.show (toggle, {10, 10, 100, 30});
    MouseDriver mouse (window);
    mouse.click (toggle, toggle.getLocalBounds().getCentre().toFloat());
    kestro::test::pumpFor (10);
    EXPECT_EQ (last, -1);
    kestro::test::pumpFor (500); // no double click, and the slide has ended
    mouse.click (toggle, toggle.getLocalBounds().getCentre().toFloat());
    kestro::test::pumpFor (10);
    EXPECT_EQ (last, 0);
}

TEST (KeyboardHeader, ButtonsAreLighterWhileActive)
{
    KeyboardHeaderButtonLAF look;
    struct Case
    {
        bool toggles, toggleOn, down;
        juce::uint32 fill;
    };
    const Case cases[] = {{true, true, false, 0xFF5C627C},  // a toggled mode button
                          {true, false, true, 0xFF40455B},  // a toggle does not light while merely held
                          {false, false, true, 0xFF5C627C}, // a push button lights while held
                          {false, false, false, 0xFF40455B}};
    for (const auto& c : cases)
    {
        juce::TextButton button ("MOVE");
        button.setClickingTogglesState (c.toggles);
        button.setToggleState (c.toggleOn, juce::dontSendNotification);
        button.setSize (80, 20);
        juce::Image image (juce::Image::ARGB, 80, 20, true);
        juce::Graphics g (image);
        // Red is passed as the background colour and none of the expected fills is red, so the
        // look has to use its own colours. Only the background is drawn, so no text can cover the
        // pixel at (40, 2), which is halfway across and away from the corners.
        look.drawButtonBackground (g, button, juce::Colours::red, false, c.down);
        EXPECT_EQ (image.getPixelAt (40, 2).getARGB(), c.fill) << c.toggles << c.toggleOn << c.down;
    }
}
