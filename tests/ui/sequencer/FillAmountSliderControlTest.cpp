/*
 * Exercises the fill amount control through its three faces: the text editor opened over the
 * value, the mouse on the value text, and the painted thumb and link button. The fixture gives the
 * inner slider a range of 0 to 100 and a start value of 30, and the tests read results back from
 * that slider. Keys sent to the editor take effect only after messages have been pumped, so a
 * short pump follows them.
 */
#include "SequencerTestSupport.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/sequencer/ZLFillAmountSliderControl.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
struct FillAmountSliderControlTest : ::testing::Test
{
    ImageCacheHold images;
    // The function turns the value into the text shown, so 30 appears as "30%". Typed text has to
    // cope with that trailing sign.
    ZLFillAmountSliderControl control{"FILL", [] (int v) { return juce::String (v) + "%"; }};

    FillAmountSliderControlTest()
    {
        // The range must be set before the value: a JUCE slider starts with 0 to 10 and would
        // limit 30 to 10.
        control.slider->setRange (0.0, 100.0, 1.0);
        control.slider->setValue (30.0, juce::dontSendNotification);
        control.textEntryEnabled = true;
        control.setSize (254, 40);
    }

    // Runs one complete text entry and returns the value it leaves. Starting from 30 each time
    // makes a rejected text recognisable, because 30 comes back.
    double typed (const juce::String& text)
    {
        control.slider->setValue (30.0, juce::dontSendNotification);
        control.beginTextEntry();
        control.textEditor.setText (text, false);
        control.endTextEntry (true);
        return control.slider->getValue();
    }
};
} // namespace

TEST_F (FillAmountSliderControlTest, TypedTextBecomesTheValueUpToThePercentSign)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Reading stops at the percent sign, so "4%2" gives 4. Text without a number keeps 30, and 150
    // is limited to the top of the range.
    for (const auto& c : {Case{"42%", 42}, Case{"%", 30}, Case{"", 30}, Case{"150", 100}, Case{"4%2", 4}, Case{"7", 7}})
    {
        EXPECT_EQ (typed (c.text), c.value) << c.text;
        EXPECT_FALSE (control.textEditor.isVisible()) << c.text;
    }

    // Escape keeps the value.
    control.slider->setValue (30.0, juce::dontSendNotification);
    control.beginTextEntry();
    EXPECT_EQ (control.textEditor.getText(), "30%");
    control.textEditor.setText ("80", false);
    // The editor passes Escape and Return on through the message queue, so the pump below is
    // needed before the outcome can be checked.
    control.textEditor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpFor (20);
    EXPECT_FALSE (control.textEditor.isVisible());
    EXPECT_EQ (control.slider->getValue(), 30.0);
}

TEST_F (FillAmountSliderControlTest, OnlyAStillClickOnTheValueTextOpensTheEditor)
{
    TestWindow window (400, 200);
    window.show (control, {10, 10, 254, 40});
    MouseDriver mouse (window);
    // The value text (6 to 16.4 high) reaches down onto the invisible slider (from 10.9): its upper part
    // belongs to the control.
    const auto area = control.getValueTextArea();
    // Height 8 is inside the value text but above the slider, so the control itself gets the
    // click.
    const juce::Point<float> value{area.getCentreX(), 8.0f};
    mouse.down (control, value);
    mouse.drag (control, value.translated (3.0f, 0.0f));
    mouse.up (control, value.translated (3.0f, 0.0f));
    EXPECT_FALSE (control.textEditor.isVisible()) << "a move of 3 pixels is a drag";

    // The same still click that opens the editor further down must do nothing while text entry is
    // off.
    control.textEntryEnabled = false;
    mouse.click (control, value);
    EXPECT_FALSE (control.textEditor.isVisible());

    control.textEntryEnabled = true;
    mouse.click (control, value);
    EXPECT_TRUE (control.textEditor.isVisible());
    control.textEditor.setText ("55", false);
    control.textEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpFor (20);
    EXPECT_EQ (control.slider->getValue(), 55.0);
}

TEST_F (FillAmountSliderControlTest, TheThumbFollowsTheValueAndLinkLightsWhenOn)
{
    const juce::Colour accent (0xFF94CDFAu);
    control.slider->setValue (0.0);
    // The thumb may be painted in several pieces, so all fills in the accent colour are joined and
    // the centre of the whole is compared.
    const auto atZero = PaintRecording::unionOf (recordPaint (control).fills (accent));
    control.slider->setValue (100.0);
    const auto atFull = PaintRecording::unionOf (recordPaint (control).fills (accent));
    // Without this check, an unpainted thumb would show up only as a puzzling wrong centre.
    ASSERT_FALSE (atZero.isEmpty());
    // The track runs from 3u + m + g1 over Wt: 19.93 to 180.76 for 254 x 40.
    EXPECT_NEAR (atZero.getCentreX(), 19.93f, 0.5f);
    EXPECT_NEAR (atFull.getCentreX(), 180.76f, 0.5f);
    EXPECT_EQ (control.linkButton->getBounds(), juce::Rectangle<int> (200, 12, 35, 17));

    // Counted while the link is still off. The accent colour must be absent then and present after
    // the toggle.
    const auto linkOff = recordPaint (*control.linkButton).glyphs (accent).size();
    control.linkButton->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (linkOff, 0u);
    EXPECT_FALSE (recordPaint (*control.linkButton).glyphs (accent).empty());
}
