#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/widgets/ZLPitchRangeMatrixControl.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

namespace
{
juce::String noteName (int note)
{
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

struct Counter : juce::Slider::Listener
{
    int calls = 0;
    void sliderValueChanged (juce::Slider*) override { ++calls; }
};
} // namespace

TEST (PitchRangeMatrix, TheMiddleRegisterTakes74PercentOfTheTrack)
{
    ZLPitchRangeMatrixControl control (0, 127, noteName);

    struct Case
    {
        int pitch;
        float proportion;
    };
    const Case cases[] = {{0, 0.0f},   {18, 0.065f}, {36, 0.13f}, {60, 0.5f},
                          {84, 0.87f}, {127, 1.0f},  {-5, 0.0f},  {200, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR (control.valueToProportion (c.pitch), c.proportion, 1.0e-5f) << c.pitch;

    const std::pair<float, int> back[] = {{0.0f, 0},   {0.13f, 36}, {0.5f, 60},  {0.87f, 84},
                                          {1.0f, 127}, {-1.0f, 0},  {2.0f, 127}, {0.065f, 18}};
    for (const auto& [p, pitch] : back)
        EXPECT_EQ (control.proportionToValue (p), pitch) << p;

    // Placed on the track: 36 at 13 % and 84 at 87 % of its length.
    control.setSize (400, 50);
    const auto track = control.getTrackRange();
    EXPECT_NEAR (track.getStart(), 3.5f + 0.065f * 393.0f, 1.0e-3f);
    EXPECT_NEAR (track.getLength(), 393.0f * (1.0f - 0.065f - 0.14f), 1.0e-3f);
    EXPECT_NEAR ((control.valueToX (36) - track.getStart()) / track.getLength(), 0.13f, 1.0e-5f);
    EXPECT_NEAR ((control.valueToX (84) - track.getStart()) / track.getLength(), 0.87f, 1.0e-5f);
}

TEST (PitchRangeMatrix, NarrowPitchSetsMapAroundTheBreaks)
{
    // Above 84 both breaks fall on the lowest pitch: everything above it shares the last 13 %.
    ZLPitchRangeMatrixControl high (90, 127, noteName);
    EXPECT_FLOAT_EQ (high.valueToProportion (90), 0.0f);
    EXPECT_NEAR (high.valueToProportion (91), 0.87f + 0.13f / 37.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (high.valueToProportion (127), 1.0f);
    EXPECT_EQ (high.proportionToValue (0.5f), 90);

    // Below 36 the lower break is the highest pitch.
    ZLPitchRangeMatrixControl low (0, 24, noteName);
    EXPECT_FLOAT_EQ (low.valueToProportion (24), 0.13f);
    EXPECT_EQ (low.proportionToValue (1.0f), 24);

    // A single pitch never divides by zero.
    ZLPitchRangeMatrixControl single (60, 60, noteName);
    EXPECT_FLOAT_EQ (single.valueToProportion (60), 0.0f);
    EXPECT_EQ (single.proportionToValue (0.7f), 60);
}

TEST (PitchRangeMatrix, HiddenSlidersKeepTheirPlacesAndValues)
{
    ZLPitchRangeMatrixControl control (0, 127, noteName);
    control.setSize (400, 50);

    for (auto* s : {control.lowSlider.get(), control.highSlider.get()})
    {
        EXPECT_EQ (s->getAlpha(), 0.0f);
        EXPECT_TRUE (s->isVisible());
        bool self = true, children = true;
        s->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
        EXPECT_EQ (s->getMinimum(), 0.0);
        EXPECT_EQ (s->getMaximum(), 127.0);
        EXPECT_EQ (s->getInterval(), 1.0);
        EXPECT_EQ (s->getTextFromValue (60.4), "C3");
    }
    EXPECT_EQ (control.lowSlider->getBounds(), juce::Rectangle<int> (29, 8, 32, 34));
    EXPECT_EQ (control.highSlider->getBounds(), juce::Rectangle<int> (29 + 312 - 32, 8, 32, 34));
}

TEST (PitchRangeMatrix, TrackBarAndTwoColourLabels)
{
    ZLPitchRangeMatrixControl control (0, 127, noteName);
    control.setSize (400, 50);
    control.lowSlider->setValue (48);
    control.highSlider->setValue (72);

    auto rec = recordPaint (control);
    const auto track = rec.fills (juce::Colour (ZLPitchRangeMatrixControl::trackColour));
    ASSERT_EQ (track.size(), 1u);
    const auto t = control.getTrackRange();
    EXPECT_NEAR (track[0].bounds.getX(), t.getStart(), 1.0e-3f);
    EXPECT_NEAR (track[0].bounds.getWidth(), t.getLength(), 1.0e-3f);
    EXPECT_NEAR (track[0].bounds.getHeight(), 4.5f, 1.0e-3f);
    EXPECT_NEAR (track[0].bounds.getY(), 22.75f, 1.0e-3f);

    auto bar = rec.fills (juce::Colour (ZLPitchRangeMatrixControl::rangeColour));
    ASSERT_EQ (bar.size(), 1u);
    EXPECT_NEAR (bar[0].bounds.getX(), control.valueToX (48), 1.0e-3f);
    EXPECT_NEAR (bar[0].bounds.getRight(), control.valueToX (72), 1.0e-3f);

    // "C2" and "C4": the names in one colour, the octave numbers in the other.
    EXPECT_EQ (rec.glyphs (juce::Colour (ZLPitchRangeMatrixControl::nameColour)).size(), 2u);
    const auto numbers = rec.glyphs (juce::Colour (ZLPitchRangeMatrixControl::rangeColour));
    ASSERT_EQ (numbers.size(), 2u);
    EXPECT_NEAR (numbers[0].fontHeight, 11.5f, 1.0e-3f);

    // A one-note range is still as wide as the track is thick, and kept on the track at the ends.
    control.lowSlider->setValue (127);
    control.highSlider->setValue (127);
    rec = recordPaint (control);
    bar = rec.fills (juce::Colour (ZLPitchRangeMatrixControl::rangeColour));
    ASSERT_EQ (bar.size(), 1u);
    EXPECT_NEAR (bar[0].bounds.getWidth(), 4.5f, 1.0e-3f);
    EXPECT_NEAR (bar[0].bounds.getRight(), t.getEnd(), 1.0e-3f);

    // Sharps and negative octaves split before the number.
    control.lowSlider->setValue (1); // "C#-2"
    control.highSlider->setValue (1);
    rec = recordPaint (control);
    EXPECT_EQ (rec.glyphs (juce::Colour (ZLPitchRangeMatrixControl::nameColour)).size(), 4u);
    EXPECT_EQ (rec.glyphs (juce::Colour (ZLPitchRangeMatrixControl::rangeColour)).size(), 4u);
}

class PitchRangeDrag : public ::testing::Test
{
protected:
    kestro::test::TestWindow window{500, 100};
    ZLPitchRangeMatrixControl control{0, 127, noteName};
    Counter lowCounter, highCounter;

    void SetUp() override
    {
        window.show (control, {0, 0, 400, 50});
        control.lowSlider->setValue (48);
        control.highSlider->setValue (72);
        control.lowSlider->addListener (&lowCounter);
        control.highSlider->addListener (&highCounter);
    }

    void TearDown() override
    {
        control.lowSlider->removeListener (&lowCounter);
        control.highSlider->removeListener (&highCounter);
    }

    void drag (juce::Point<float> from, std::initializer_list<float> xs)
    {
        kestro::test::MouseDriver mouse (window);
        mouse.down (control, from);
        auto last = from;
        for (auto x : xs)
        {
            last = {x, from.y};
            mouse.drag (control, last);
        }
        mouse.up (control, last);
    }

    juce::Range<int> range() const { return control.getCurrentRange(); }
};

TEST_F (PitchRangeDrag, MovingTheWholeRangeKeepsItsWidthAtEitherEnd)
{
    // Between the two handles, far from both ends.
    drag ({185.0f, 25.0f}, {250.0f, 400.0f, 600.0f});
    EXPECT_EQ (range(), juce::Range<int> (103, 127));
    EXPECT_GT (lowCounter.calls, 0);
    EXPECT_GT (highCounter.calls, 0);

    control.lowSlider->setValue (48);
    control.highSlider->setValue (72);
    drag ({185.0f, 25.0f}, {100.0f, -50.0f});
    EXPECT_EQ (range(), juce::Range<int> (0, 24));
}

TEST_F (PitchRangeDrag, AnEndNeverPassesTheOther)
{
    // Above the handles, near the low end: the low end follows the pitch under the mouse.
    drag ({control.valueToX (48) + 5.0f, 2.0f}, {control.valueToX (60), control.valueToX (100)});
    EXPECT_EQ (range(), juce::Range<int> (72, 72));

    // The high end's handle, dragged far left: a relative drag that stops at the low end.
    control.lowSlider->setValue (48);
    control.highSlider->setValue (72);
    drag ({control.valueToX (72) + 5.0f, 25.0f}, {100.0f, -300.0f});
    EXPECT_EQ (range(), juce::Range<int> (48, 48));

    // The low end's handle, dragged right by the width of the space between 48 and 60.
    control.highSlider->setValue (72);
    const auto shift = control.valueToX (60) - control.valueToX (48);
    drag ({control.valueToX (48) + 2.0f, 25.0f}, {control.valueToX (48) + 2.0f + shift});
    EXPECT_EQ (range(), juce::Range<int> (60, 72));
}

TEST_F (PitchRangeDrag, ClicksOutsideTheRangeTakeTheNearerSide)
{
    // The pitch under a whole-pixel mouse position.
    const auto track = control.getTrackRange();
    auto pitchAt = [&] (float x)
    { return control.proportionToValue ((x - track.getStart()) / track.getLength()); };

    // Far right of the range, above the handles: the high end jumps to the pitch under the mouse.
    drag ({320.0f, 2.0f}, {330.0f});
    EXPECT_EQ (range(), juce::Range<int> (48, pitchAt (330.0f)));
    EXPECT_GT (pitchAt (330.0f), 100);

    // Far left: the low end.
    drag ({40.0f, 2.0f}, {35.0f});
    EXPECT_EQ (range().getStart(), pitchAt (35.0f));
    EXPECT_LT (pitchAt (35.0f), 10);
}

TEST_F (PitchRangeDrag, EqualDistancesTakeTheLowEnd)
{
    control.lowSlider->setValue (60);
    control.highSlider->setValue (60);
    const auto x = std::round (control.valueToX (60)) + 3.0f;
    drag ({x, 2.0f}, {x - 60.0f});
    EXPECT_LT (range().getStart(), 60);
    EXPECT_EQ (range().getEnd(), 60);
}
