/*
 * Builds small windows of widgets in chosen states and saves them as pictures, and checks pixels
 * of a toggle caught in mid-slide. Tests on the WidgetShots fixture are skipped when no picture
 * folder is set and compare nothing themselves; the slide test is not on that fixture and runs
 * either way. Looks set on a widget or window are taken off again before the local look object is
 * destroyed. addWords gives the slide test and the button picture the same toggle.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/look/ZLImageCache.h"
#include "ui/widgets/ZLBiasedSlider.h"
#include "ui/widgets/ZLDrawableButton.h"
#include "ui/widgets/ZLDualButtonControl.h"
#include "ui/widgets/ZLDualValueRangeControl.h"
#include "ui/widgets/ZLLabelledSlider.h"
#include "ui/widgets/ZLMultiToggle.h"
#include "ui/widgets/ZLPitchRangeMatrixControl.h"
#include "ui/widgets/ZLPlainButtonLAF.h"
#include "ui/widgets/ZLScaleComboLAF.h"
#include "ui/widgets/ZLSignedNumber.h"
#include "ui/widgets/ZLUnitSlider.h"

#include <gtest/gtest.h>

// Pictures of the widgets for looking at by eye: written only when KESTRO_SHOTS_DIR names a folder.
class WidgetShots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A default-constructed File stands for no folder. Skipping in SetUp also keeps the test
        // body from running.
        if (kestro::test::shotsFolder() == juce::File())
            GTEST_SKIP() << "only pictures to look at: KESTRO_SHOTS_DIR is not set";
    }

    // Callers here pass the pointer on and do not delete it.
    static juce::Drawable* image (const char* name) { return ZLImageCache::getInstance().getDrawable (name); }
};

namespace
{
// Sizes are given as percentages of height, so the toggle keeps its proportions when it is made
// taller. The two selection colours are repeated in the slide test, which looks for them in the
// picture, so they have to change together.
void addWords (ZLMultiToggle& toggle)
{
    toggle.setBackgroundStyle (juce::Colour (0xFF252835), {ZLRelativeSize::height, 15.0f});
    toggle.setSelectionStyle (juce::Colour (0xFF5C627C), juce::Colour (0xFF40455B),
                              {ZLRelativeSize::height, 8.0f});
    for (auto* word : {"1/2", "1x", "2x"})
        toggle.addTextOption (word, {ZLRelativeSize::height, 40.0f}, juce::Colour (0xFFA2A7C5),
                              juce::Colour (0xFFC9CCDB), 1.0f, 0.1f, false, {});
}
} // namespace

// Half-way through a slide from "1x" to "2x" the highlight stands between the two options, having
// left the start of the first.
TEST (WidgetPictures, AMultiToggleSlideShowsTheHighlightOnItsWay)
{
    kestro::test::TestWindow window (420, 200);
    ZLMultiToggle modes;
    addWords (modes);
    modes.setSelectedIndex (1, false);
    window.show (modes, {10, 80, 240, 36});

    kestro::test::MouseDriver mouse (window);
    mouse.click (modes, modes.getOptionBounds (2).getCentre());
    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return modes.getTransition() >= 0.4f; }, 2000));
    // The picture is taken with no pumping after this read, so no timer callback comes between the
    // two. A slide that had already reached 1 would leave nothing to check.
    const auto t = modes.getTransition();
    ASSERT_LT (t, 1.0f);
    const auto picture = modes.createComponentSnapshot (modes.getLocalBounds());
    kestro::test::saveShotImage (picture, "multitoggle-sliding");

    const juce::Colour highlight (0xFF5C627C), segment (0xFF40455B);
    const auto from = modes.getOptionBounds (1), to = modes.getOptionBounds (2);
    // The centre is expected to move in a straight line with t: with centres 80 px apart, t = 0.4
    // puts it 32 px along.
    const auto centre = from.getCentre() + (to.getCentre() - from.getCentre()) * t;
    // Three pixels below the top edge is above the words, so the probes meet plain fill and not a
    // glyph.
    const auto y = juce::roundToInt (from.getY() + 3.0f);
    EXPECT_EQ (picture.getPixelAt (juce::roundToInt (centre.x), y), highlight) << "t = " << t;
    // Two pixels inside the outer ends: the highlight has left the first option's start and not
    // yet reached the end of the second.
    EXPECT_EQ (picture.getPixelAt (juce::roundToInt (from.getX() + 2.0f), y), segment) << "t = " << t;
    EXPECT_EQ (picture.getPixelAt (juce::roundToInt (to.getRight() - 2.0f), y), segment) << "not there yet";
}

TEST_F (WidgetShots, ButtonsAndToggles)
{
    kestro::test::TestWindow window (420, 200);

    ZLDrawableButton close ("close", juce::DrawableButton::ImageFitted);
    // The null in the middle means there is no separate image for hovering.
    close.setImages (image ("close"), nullptr, image ("closedown"));
    close.backgroundColour = juce::Colour (0xFF373B4E);
    window.show (close, {10, 10, 60, 40});

    ZLDrawableButton arrow ("arrow", juce::DrawableButton::ImageFitted);
    arrow.setImages (image ("ArrowLightRightInactive"));
    arrow.imageInsetPercent = 20;
    window.show (arrow, {80, 10, 100, 50});

    ZLPlainButtonLAF plain;
    plain.backgroundOffColour = juce::Colour (0xFF252835);
    plain.backgroundOnColour = juce::Colour (0xFF611E3E);
    plain.showBottomIndicator = true;
    juce::TextButton tabOff ("STYLES"), tabOn ("PRESETS");
    tabOn.setToggleState (true, juce::dontSendNotification);
    for (auto* b : {&tabOff, &tabOn})
        b->setLookAndFeel (&plain);
    window.show (tabOff, {190, 10, 100, 30});
    window.show (tabOn, {290, 10, 100, 30});

    ZLMultiToggle modes;
    addWords (modes);
    modes.setSelectedIndex (1, false);
    window.show (modes, {10, 80, 240, 36});

    ZLMultiToggle hold;
    hold.setBackgroundStyle (juce::Colour (0xFF252835), {ZLRelativeSize::height, 15.0f});
    hold.setSelectionStyle (juce::Colour (0xFF5C627C), juce::Colour (0xFF40455B), {});
    hold.addTextOption ("HOLD", {ZLRelativeSize::height, 55.0f}, juce::Colour (0xFFA2A7C5),
                        juce::Colour (0xFFC9CCDB), 1.0f, 0.0f, false, {});
    hold.setSelectedIndex (0, false);
    window.show (hold, {270, 80, 80, 30});

    kestro::test::saveShot (window, "buttons-and-toggles");

    // JUCE requires that no component still uses a look when it is destroyed.
    for (auto* b : {&tabOff, &tabOn})
        b->setLookAndFeel (nullptr);
}

TEST_F (WidgetShots, ScaleComboAndItsMenu)
{
    kestro::test::TestWindow window (400, 300);
    float textHeight = 9.0f;
    ZLScaleComboLAF look (&textHeight);
    juce::ComboBox box;
    box.setComponentID ("SCALE");
    box.setLookAndFeel (&look);
    box.addItemList (
        {"Major", "Natural Minor", "Dorian", "Phrygian", "A very long scale name that will not fit"}, 1);
    box.setSelectedId (2, juce::dontSendNotification);
    window.show (box, {40, 30, 220, 24});
    kestro::test::saveShot (window, "scalecombo-closed");

    box.showPopup();
    // The menu needs time on the message loop to appear and paint before the picture is taken.
    kestro::test::pumpFor (300);
    kestro::test::saveShot (window, "scalecombo-open");
    // The menu has to be gone before the box loses its look, and dismissal needs the loop to
    // finish.
    juce::PopupMenu::dismissAllActiveMenus();
    kestro::test::pumpFor (50);
    box.setLookAndFeel (nullptr);
}

TEST_F (WidgetShots, SlidersAndRanges)
{
    kestro::test::TestWindow window (460, 330);
    float uiScale = 9.0f;
    ZLDefaultLAF editorLook (&uiScale);
    // Widgets without a look of their own take this one from the window, their parent.
    window.setLookAndFeel (&editorLook);

    auto noteName = [] (int n)
    {
        static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        // 41 % 12 = 5 picks "F" and 41 / 12 - 2 = 1, giving "F1"; 79 gives "G4" in the same way.
        // The number must not be negative, since the remainder indexes the table.
        return juce::String (names[n % 12]) + juce::String (n / 12 - 2);
    };

    ZLLabelledSlider octave ("OCTAVE", [] (int v) { return formatSignedInt (v); });
    octave.backgroundColour = juce::Colour (0xFF252835);
    octave.slider->setRange (-3.0, 3.0, 1.0);
    octave.slider->setValue (1.0);
    window.show (octave, {10, 10, 80, 60});

    ZLUnitSlider minField ("MIN", [] (int v) { return juce::String (v); });
    minField.slider->setRange (0.0, 127.0, 1.0);
    minField.slider->setValue (24.0);
    window.show (minField, {100, 10, 90, 26});
    ZLUnitSlider plainField ({}, [] (int v) { return juce::String (v) + "%"; });
    plainField.slider->setValue (0.0);
    window.show (plainField, {100, 44, 90, 26});

    ZLDualButtonControl tune ("TUNE", nullptr);
    tune.valueText = formatSignedInt (-2);
    window.show (tune, {200, 10, 120, 60});
    ZLDualButtonControl shift ("SHIFT", nullptr);
    shift.setActiveLook();
    window.show (shift, {330, 10, 40, 60});

    ZLPitchRangeMatrixControl pitch (0, 127, noteName);
    pitch.lowSlider->setValue (41);
    pitch.highSlider->setValue (79);
    window.show (pitch, {10, 90, 440, 60});

    ZLDualValueRangeControl velocity (0, 127, [] (int v) { return juce::String (v); });
    velocity.setLabel ("VELOCITY");
    velocity.lowSlider->setValue (64);
    velocity.highSlider->setValue (118);
    window.show (velocity, {10, 165, 300, 50});

    ZLBiasedSlider length ("LENGTH", "SHORT", "LONG");
    length.slider->setRange (-1.0, 1.0);
    length.slider->setValue (0.3);
    window.show (length, {10, 230, 440, 80});

    kestro::test::saveShot (window, "sliders-and-ranges");
    window.removeAllChildren();
    // The window was declared before the look and so outlives it, which is why the look has to
    // come off here.
    window.setLookAndFeel (nullptr);
}
