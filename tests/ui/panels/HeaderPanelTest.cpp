/*
 * Checks the header row: where its parts sit, what it paints behind them, which tooltips and
 * pictures the buttons carry, and what a click on them does. Each test builds a ProcessorHarness
 * and then a ZLHeaderPanel on its processor, so the panel goes first when the test ends. Undo and
 * redo are followed through to the notes of riff 1, while the logo and styles tests send real
 * mouse events in a TestWindow and count the calls that come out. Painted colours are read from a
 * recording of the fills, not from pixels.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/library/ZLPresetController.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/panels/ZLTransportComponent.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <gtest/gtest.h>

using kestro::test::MouseDriver;
using kestro::test::ProcessorHarness;
using kestro::test::TestWindow;

namespace
{
const juce::Colour activeIcon (0xFF59EDFD);
const juce::Colour inactiveIcon (0xFF9398B7);

// Counts framework clicks. It does not unregister itself, so a test that adds it has to remove it
// while both the button and the counter exist.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};
} // namespace

TEST (HeaderPanel, LaysOutTheLogoAndTheRowOnTheDesignCanvas)
{
    ProcessorHarness host;
    juce::Component canvas;
    canvas.setSize (2048, 1536);
    ZLHeaderPanel header (host.processor(), nullptr);
    // The parent is set before the bounds, so that the layout run by setBounds can take its scale
    // from the 2048 x 1536 canvas, which gives 1.
    canvas.addAndMakeVisible (header);
    header.setBounds (0, 0, 1536, 100);

    // The row starts at 0.13 W = 199.68 and 28 down, 66 high; the three spacers share the free
    // 212.44 px as 40 : 68 : 4, and the framework cuts item edges to whole pixels.
    struct Case
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    // The shares add up to 112, so the spacers are 75.87, 128.98 and 7.59 px wide. The transport
    // therefore starts at 199.68 + 75.87 = 275.55, cut to 275, and the second spacer is the gap
    // from the end of redo at 1229 to MIDI learn at 1358.
    const Case cases[] = {
        {"logo", header.logoButton.get(), {30, 18, 179, 85}},
        {"transport", header.transport.get(), {275, 28, 169, 66}},
        {"styles", header.stylesButton.get(), {459, 26, 85, 66}},
        {"presets", header.presetController.get(), {544, 28, 500, 66}},
        {"undo", header.undoButton.get(), {1059, 28, 85, 66}},
        {"redo", header.redoButton.get(), {1144, 28, 85, 66}},
        {"midi learn", header.midiLearnButton.get(), {1358, 28, 85, 66}},
        {"settings", header.settingsButton.get(), {1443, 28, 85, 66}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.what;

    EXPECT_EQ (header.infoButton->getParentComponent(), nullptr) << "the info button is never shown";
}

TEST (HeaderPanel, DesignOffsetsOfTheLogoScaleWithTheWindow)
{
    ProcessorHarness host;
    ZLHeaderPanel header (host.processor(), nullptr);
    header.setBounds (0, 0, 1536, 100); // its own top level: s = 100 / 1536

    // 94.5 % of (5, 9, 189.68, 90) centred, then 20 s right and 7 s down.
    EXPECT_EQ (header.logoButton->getBounds(), juce::Rectangle<int> (12, 12, 179, 85));
}

TEST (HeaderPanel, PaintsOnePillBehindTheStylesButtonAndThePresets)
{
    ProcessorHarness host;
    ZLHeaderPanel header (host.processor(), nullptr);
    header.setBounds (0, 0, 1536, 100);

    const auto pills = kestro::test::recordPaint (header).fills (juce::Colour (0xFF3C4055));
    ASSERT_FALSE (pills.empty());
    // The pill spans both parts: from the styles button's left edge at 459 to the presets' right
    // edge at 544 + 500 = 1044, and from the styles button's top at 26 to the presets' bottom at
    // 94.
    EXPECT_EQ (pills[0].bounds, juce::Rectangle<float> (459.0f, 26.0f, 585.0f, 68.0f));
}

TEST (HeaderPanel, UndoAndRedoStepThroughTheHistoryAndDoNothingWhenEmpty)
{
    ProcessorHarness host;
    auto& manager = host.manager();
    manager.clearUndoHistory();
    ZLHeaderPanel header (host.processor(), nullptr);
    const auto notes = [&manager] { return manager.getRiff (0).captureSnapshot().notes; };

    const auto start = notes();
    header.undoButton->triggerClick();
    kestro::test::pumpFor (10);
    EXPECT_EQ (notes(), start);
    // An undo on an empty history must not leave something to redo either.
    EXPECT_EQ (manager.getUndoHistory().getNumRedoEntries(), 0u);

    // The riff is rolled directly and not through the dice, so the test has to open and close the
    // undo step itself. The state pushed here is the one that the undo button must return to.
    manager.getUndoHistory().push();
    manager.getRiff (0).generateSequence (5);
    manager.getUndoHistory().endTransaction();
    const auto rolled = notes();
    // Had the roll given the same notes again, the undo and redo checks below would pass without
    // proving anything.
    ASSERT_NE (rolled, start);

    header.undoButton->triggerClick();
    kestro::test::pumpFor (10);
    EXPECT_EQ (notes(), start);

    header.redoButton->triggerClick();
    kestro::test::pumpFor (10);
    EXPECT_EQ (notes(), rolled);
}

TEST (HeaderPanel, TheLogoClicksTheHiddenInfoButton)
{
    ProcessorHarness host;
    TestWindow window (1600, 120);
    ZLHeaderPanel header (host.processor(), nullptr);
    window.show (header, {0, 0, 1536, 100});
    MouseDriver mouse (window);
    ClickCounter info;
    header.infoButton->addListener (&info);

    auto& logo = *header.logoButton;
    mouse.click (logo, logo.getLocalBounds().getCentre().toFloat());
    // Gives a click that was posted to the hidden button time to arrive before the count is read.
    kestro::test::pumpFor (20);
    EXPECT_EQ (info.clicks, 1);
    mouse.click (logo, logo.getLocalBounds().getCentre().toFloat());
    kestro::test::pumpFor (20);
    EXPECT_EQ (info.clicks, 2);
    header.infoButton->removeListener (&info);
}

TEST (HeaderPanel, StylesButtonFlashesAfterItsReleaseAndCallsOnlyItsCallback)
{
    ProcessorHarness host;
    TestWindow window (1600, 120);
    ZLHeaderPanel header (host.processor(), nullptr);
    window.show (header, {0, 0, 1536, 100});
    MouseDriver mouse (window);
    auto& styles = *header.stylesButton;
    ClickCounter listener;
    styles.addListener (&listener);
    int opened = 0;
    header.onStyleButton = [&opened] { ++opened; };
    const auto centre = styles.getLocalBounds().getCentre().toFloat();
    // Paints the button afresh and tells which of the two icon colours were used, active first.
    // Exactly one of them is expected at a time, so (true, true) would fail as well.
    const auto iconColours = [&styles]
    {
        const auto recording = kestro::test::recordPaint (styles);
        return std::make_pair (!recording.fills (activeIcon).empty(), !recording.fills (inactiveIcon).empty());
    };

    EXPECT_EQ (iconColours(), std::make_pair (true, false));
    mouse.down (styles, centre);
    EXPECT_EQ (iconColours(), std::make_pair (false, true)) << "dim while held";
    mouse.up (styles, centre);
    EXPECT_EQ (opened, 1);
    EXPECT_FALSE (styles.isDown()) << "the release drops the held state without waiting for a move";
    EXPECT_EQ (iconColours(), std::make_pair (false, true)) << "dim just after the release";

    // The flash ends on a timer; a loaded machine may be late, so wait for it rather than time it.
    for (int i = 0; i < 100 && iconColours() != std::make_pair (true, false); ++i)
        kestro::test::pumpFor (20);
    // The loop ends at the first active icon or after 100 rounds, so this check is what fails if
    // the flash does not end.
    EXPECT_EQ (iconColours(), std::make_pair (true, false));
    EXPECT_EQ (listener.clicks, 0) << "a mouse release is no framework click";
    // Still one: the end of the flash must not run the callback again.
    EXPECT_EQ (opened, 1);

    styles.setEnabled (false);
    mouse.down (styles, centre);
    mouse.up (styles, centre);
    EXPECT_EQ (opened, 1) << "a disabled button ignores the release";
    styles.removeListener (&listener);
}

TEST (HeaderPanel, ButtonsCarryTheirImagesTogglesAndExactTooltips)
{
    ProcessorHarness host;
    ZLHeaderPanel header (host.processor(), nullptr);

    struct Case
    {
        juce::Button* button;
        const char* tooltip;
        bool toggles;
    };
    const Case cases[] = {
        {header.stylesButton.get(),
         "Click to open the Styles tab and choose the Riff Generation engine Kestro will use to Create Riffs", false},
        {header.undoButton.get(), "Undo last action", false},
        {header.redoButton.get(), "Redo last action", false},
        {header.midiLearnButton.get(), "Open Midi Learn Mappings", true},
        {header.settingsButton.get(), "Open Settings Panel", true},
        {header.infoButton.get(), "Open Info Panel", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button->getTooltip(), c.tooltip);
        EXPECT_EQ (c.button->getClickingTogglesState(), c.toggles) << c.tooltip;
        EXPECT_FALSE (c.button->getToggleState()) << c.tooltip;
    }
    // The styles button is left out of this list, so its inset is not checked here.
    for (auto* b : {header.undoButton.get(), header.redoButton.get(), header.midiLearnButton.get(),
                    header.settingsButton.get(), header.infoButton.get()})
        EXPECT_EQ (b->imageInsetPercent, 28) << b->getName();

    // Pointers are compared, so this shows that the pressed state has a picture object of its own,
    // not how it looks.
    EXPECT_NE (header.undoButton->getDownImage(), header.undoButton->getNormalImage());
    auto& learn = *header.midiLearnButton;
    const auto* off = learn.getNormalImage();
    // The state is changed without a notification, so the picture changes while no click handler
    // runs.
    learn.setToggleState (true, juce::dontSendNotification);
    EXPECT_NE (learn.getNormalImage(), off) << "a lit picture while MIDI learn is on";
    EXPECT_EQ (header.transport->getParentComponent(), &header);
}
