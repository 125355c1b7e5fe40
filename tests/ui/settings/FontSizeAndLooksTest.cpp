/*
 * Checks the three-button selector for extra font height and the look that draws the settings
 * panel's widgets. The selector tests go through one global settings object that outlives each
 * test, so they set the stored height back to 0 once they have changed it. The press test needs a
 * real window and a mouse driver, because storing, notifying and laying out again all start from a
 * mouse press. The look tests need no window: they attach a local look to a bare widget and read
 * back its laid-out widths or the fills recorded while it paints.
 */
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"

#include "app/ZLGlobalSettingsManager.h"
#include "ui/editor/ZLFontSizeSelector.h"
#include "ui/editor/settings/SettingsPanelLAF.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;

namespace
{
// Keeps every value it is told, so a test can check both how often the settings notified and with
// what.
struct FontListener : ZLGlobalSettingsManager::Listener
{
    std::vector<int> calls;
    void extraFontHeightChanged (int p) override { calls.push_back (p); }
};

// Returns the first lit button, or -1 when none is lit, so a selector with no selection fails
// against any expected index.
int selectedIndex (const ZLFontSizeSelector& s)
{
    for (int i = 0; i < 3; ++i)
        if (s.buttons[(size_t) i]->getToggleState())
            return i;
    return -1;
}

// Counts layouts so a test can see the whole window laid out again.
struct CountingChild : juce::Component
{
    int layouts = 0;
    void resized() override { ++layouts; }
};
} // namespace

TEST (FontSizeSelector, TheStoredEnlargementPicksItsButton)
{
    auto& settings = ZLGlobalSettingsManager::getInstance();
    struct Case
    {
        int stored;
        int index;
    };
    // A value between two steps lights the lower button: 5 gives DEFAULT and 15 gives +10%.
    for (const auto& c : {Case{0, 0}, Case{5, 0}, Case{10, 1}, Case{15, 1}, Case{20, 2}})
    {
        // Stored before the selector is built, since the buttons are checked straight after
        // construction.
        settings.extraFontHeight = c.stored;
        ZLFontSizeSelector selector;
        EXPECT_EQ (selectedIndex (selector), c.index) << c.stored;
    }
    settings.setExtraFontHeight (0);

    ZLFontSizeSelector selector;
    EXPECT_EQ (selector.buttons[0]->getButtonText(), "DEFAULT");
    EXPECT_EQ (selector.buttons[1]->getButtonText(), "+10%");
    EXPECT_EQ (selector.buttons[2]->getButtonText(), "+20%");
    selector.setBounds (0, 0, 100, 20);
    // A third of 100 is 33.3, so the left edges round to 0, 33 and 67 while every width rounds to
    // 33; pixel column 66 belongs to no button.
    EXPECT_EQ (selector.buttons[0]->getBounds(), juce::Rectangle<int> (0, 0, 33, 20));
    EXPECT_EQ (selector.buttons[1]->getBounds(), juce::Rectangle<int> (33, 0, 33, 20));
    EXPECT_EQ (selector.buttons[2]->getBounds(), juce::Rectangle<int> (67, 0, 33, 20));
}

TEST (FontSizeSelector, APressStoresOnMouseDownAndLaysOutTheWholeWindow)
{
    auto& settings = ZLGlobalSettingsManager::getInstance();
    // Starting from 0 makes the press on +20% a real change, and the listener is added afterwards
    // so that it does not hear this call.
    settings.setExtraFontHeight (0);
    FontListener listener;
    settings.addListener (&listener);

    kestro::test::TestWindow window (400, 200);
    juce::Component content;
    CountingChild sibling;
    ZLFontSizeSelector selector;
    content.addAndMakeVisible (sibling);
    content.addAndMakeVisible (selector);
    window.show (content, {0, 0, 400, 200});
    selector.setBounds (10, 10, 300, 30);
    // Layouts caused by the set-up must not count towards the press.
    sibling.layouts = 0;

    kestro::test::MouseDriver mouse (window);
    const auto plus20 = selector.buttons[2]->getBounds().getCentre().toFloat();
    mouse.down (selector, plus20);
    EXPECT_EQ (settings.extraFontHeight.load(), 20); // already at the press
    mouse.up (selector, plus20);
    EXPECT_EQ (listener.calls, std::vector<int> ({20}));
    EXPECT_EQ (selectedIndex (selector), 2);
    EXPECT_GE (sibling.layouts, 1);

    // The selected button again: nothing saved, nobody told, but the window is laid out again.
    sibling.layouts = 0;
    mouse.click (selector, plus20);
    EXPECT_EQ (listener.calls.size(), 1u);
    EXPECT_GE (sibling.layouts, 1);
    EXPECT_EQ (selectedIndex (selector), 2);

    // The listener is a local, so it has to leave the global settings before it goes out of scope.
    settings.removeListener (&listener);
    settings.setExtraFontHeight (0);
}

TEST (SettingsLooks, ThreeTabsIn100PixelsAre33And33And34)
{
    SettingsPanelLAF look;
    // The last tab takes what integer division leaves over: 100 / 3 is 33, and 100 - 2 * 33 is 34.
    for (const auto& [tabs, widths] :
         std::vector<std::pair<int, std::vector<int>>>{{3, {33, 33, 34}}, {1, {100}}, {2, {50, 50}}})
    {
        juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
        bar.setLookAndFeel (&look);
        for (int i = 0; i < tabs; ++i)
            bar.addTab ("T" + juce::String (i), juce::Colours::black, -1);
        bar.setBounds (0, 0, 100, 30);
        std::vector<int> got;
        for (int i = 0; i < tabs; ++i)
            got.push_back (bar.getTabButton (i)->getWidth());
        EXPECT_EQ (got, widths) << tabs << " tabs";
        bar.setLookAndFeel (nullptr);
    }
}

TEST (SettingsLooks, ThePreviewShapeSwitchDrawsSquaresWhenOffAndDotsWhenOn)
{
    SettingsPanelLAF look;
    const juce::Colour mark (0xff94cdfa);

    struct Case
    {
        const char* id;
        bool on;
        bool markDrawn;
        bool square;
    };
    // With any other component ID the mark colour must not appear in either state, so the last
    // field is not read for those cases.
    for (const auto& c : {Case{"gategridPreviewNotesShape", false, true, true},
                          Case{"gategridPreviewNotesShape", true, true, false},
                          Case{"other", false, false, false}, Case{"other", true, true, false}})
    {
        juce::ToggleButton toggle ("x");
        toggle.setComponentID (c.id);
        toggle.setLookAndFeel (&look);
        toggle.setToggleState (c.on, juce::dontSendNotification);
        toggle.setBounds (0, 0, 200, 100);
        const auto rec = kestro::test::recordPaint (toggle);
        const auto marks = rec.fills (mark);
        // Fatal on a mismatch, because marks[0] is read below.
        ASSERT_EQ (marks.size(), c.markDrawn ? 1u : 0u) << c.id << " " << c.on;
        if (c.markDrawn)
        {
            // A square fills its corner; a dot does not.
            const auto b = marks[0].bounds;
            EXPECT_EQ (marks[0].shape.contains (b.getX() + 0.5f, b.getY() + 0.5f), c.square)
                << c.id << " " << c.on;
            EXPECT_NEAR (b.getX(), 33.0f + 3.4f, 0.01f);
        }
        toggle.setLookAndFeel (nullptr);
    }
}

TEST (SettingsLooks, AComboWithoutParentHasSquareCornersAndAnOpenOneSquaresItsBottom)
{
    SettingsPanelLAF look;
    const juce::Colour body (0xff22242f);
    auto bottomLeftIsSquare = [&] (juce::ComboBox& box)
    {
        const auto rec = kestro::test::recordPaint (box);
        const auto fills = rec.fills (body);
        EXPECT_FALSE (fills.empty());
        // The probe lies 0.3 px inside the bottom-left corner. With a radius of 5.7 it is about
        // 7.6 px from the arc's centre (5.4 * 1.41), so a rounded body leaves it out and a square
        // one covers it.
        return !fills.empty() && fills[0].shape.contains (0.3f, (float) box.getHeight() - 0.3f);
    };

    juce::ComboBox lonely;
    lonely.setLookAndFeel (&look);
    lonely.setBounds (0, 0, 100, 30);
    EXPECT_TRUE (bottomLeftIsSquare (lonely));

    juce::Component parent;
    parent.setSize (400, 1000); // corner (4 % of 1000) / 7, about 5.7 px
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    parent.addAndMakeVisible (box);
    box.setBounds (0, 0, 100, 30);
    EXPECT_FALSE (bottomLeftIsSquare (box));

    lonely.setLookAndFeel (nullptr);
    box.setLookAndFeel (nullptr);
}
