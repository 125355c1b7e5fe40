/*
 * Checks how ZLScaleComboLAF lays out and paints a juce::ComboBox and its popup menu. The fixture
 * puts a 200 x 20 box with four items into a test window and gives it the look, which gets its
 * text height through a pointer to a fixture member. Some tests open the real menu and inspect the
 * window's children; others call the look's methods directly, paint through a probe component and
 * search the recorded fills and glyphs by colour. An open menu has to be closed before the look is
 * taken off the box, which the teardown does.
 */
#include "PaintProbe.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/look/ZLFonts.h"
#include "ui/widgets/ZLScaleComboLAF.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

namespace
{
class ScaleCombo : public ::testing::Test
{
protected:
    // Declared before the look, which receives its address, so that it is destroyed after the
    // look.
    float textHeight = 14.0f;
    ZLScaleComboLAF look{&textHeight};
    kestro::test::TestWindow window{600, 400};
    juce::ComboBox box;

    void SetUp() override
    {
        box.setLookAndFeel (&look);
        box.addItemList ({"Major", "Minor", "Dorian", "Phrygian"}, 1);
        // Ids count up from 1, so id 2 is "Minor".
        box.setSelectedId (2, juce::dontSendNotification);
        window.show (box, {50, 40, 200, 20});
    }

    void TearDown() override
    {
        // Dismissal finishes on the message loop, hence the pumping; without it a menu window
        // could still be using the look when the box lets go of it.
        juce::PopupMenu::dismissAllActiveMenus();
        kestro::test::pumpFor (50);
        box.setLookAndFeel (nullptr);
    }

    // The menu window: a child of the editor-like window, not of the desktop.
    juce::Component* findMenu()
    {
        // The shadow strips are children of the window too, but have no children themselves, which
        // tells the menu from them. The result is null while no menu is open.
        for (auto* child : window.getChildren())
            if (child != &box && child->getNumChildComponents() > 0)
                return child;
        return nullptr;
    }
};
} // namespace

TEST_F (ScaleCombo, MenuIsAChildOfTheTopLevelWithRowsTallerThanTheBox)
{
    const auto options =
        look.getOptionsForComboBoxPopupMenu (box, *dynamic_cast<juce::Label*> (box.getChildComponent (0)));
    EXPECT_EQ (options.getParentComponent(), &window);
    // The box's own height becomes the standard row height, and its width the least menu width.
    EXPECT_EQ (options.getStandardItemHeight(), 20);
    EXPECT_EQ (options.getMinimumWidth(), 200);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);

    box.showPopup();
    ASSERT_TRUE (kestro::test::pumpUntil ([this] { return findMenu() != nullptr; }, 3000));
    auto* menu = findMenu();
    EXPECT_TRUE (box.isPopupActive());
    // The look's shadower put its four strips beside the menu.
    EXPECT_EQ (window.getNumChildComponents(), 6);

    int rows = 0;
    for (auto* item : menu->getChildren())
    {
        // Only rows that can be seen are counted; 24 is the standard height of 20 times 1.2.
        if (item->getHeight() > 0 && item->getWidth() > 0 && item->isVisible())
        {
            EXPECT_EQ (item->getHeight(), 24);
            ++rows;
        }
    }
    EXPECT_EQ (rows, 4);
}

TEST_F (ScaleCombo, IdealItemSizes)
{
    const auto font = look.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);

    struct Case
    {
        int standardHeight, height;
        float fontHeight;
    };
    // With a standard height the rows are 1.2 times as tall and the font at most height / 1.3.
    const Case cases[] = {{20, 24, 12.0f}, {13, 16, 10.0f}, {0, 16, 12.0f}, {-5, 16, 12.0f}};

    // 20 gives a row of 24, and 20 / 1.3 = 15.4 leaves the 12 px font alone. 13 gives 15.6,
    // rounded to 16, and cuts the font to 10. Zero and negative heights count as not given: the
    // font stays at 12 and the row is 16.
    for (const auto& c : cases)
    {
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize ("Phrygian", false, c.standardHeight, w, h);
        EXPECT_EQ (h, c.height) << c.standardHeight;
        auto f = font;
        f.setHeight (c.fontHeight);
        // The width is the text at the font size really used plus one row height, so a reduced
        // font also narrows the row.
        EXPECT_EQ (w, (int) std::ceil (f.getStringWidthFloat ("Phrygian")) + c.height) << c.standardHeight;
    }
}

TEST_F (ScaleCombo, ItemRowsAreInsetRoundedAndColouredByState)
{
    struct Case
    {
        bool highlighted, ticked;
        juce::uint32 row, text;
    };
    // Ticked wins over highlighted: the last two cases expect the same colours.
    const Case cases[] = {
        {false, false, ZLScaleComboLAF::fieldColour, ZLScaleComboLAF::captionColour},
        {true, false, ZLScaleComboLAF::highlightedRowColour, ZLScaleComboLAF::captionColour},
        {false, true, ZLScaleComboLAF::tickedRowColour, ZLScaleComboLAF::valueColour},
        {true, true, ZLScaleComboLAF::tickedRowColour, ZLScaleComboLAF::valueColour},
    };

    for (const auto& c : cases)
    {
        kestro::test::PaintProbe probe;
        probe.setSize (200, 24);
        probe.onPaint = [&] (juce::Graphics& g)
        {
            look.drawPopupMenuItem (g, {0, 0, 200, 24}, false, true, c.highlighted, c.ticked, false, "Minor",
                                    {}, nullptr, nullptr);
        };
        const auto rec = recordPaint (probe);
        const auto row = rec.fills (juce::Colour (c.row));
        ASSERT_EQ (row.size(), 1u);
        // The inset is a tenth of the row height, 2.4 px per side, which leaves 200 - 4.8 = 195.2
        // by 24 - 4.8 = 19.2. The font takes 0.4 of that inner height, 7.68 px.
        EXPECT_EQ (row[0].bounds, juce::Rectangle<float> (2.4f, 2.4f, 195.2f, 19.2f));
        const auto text = rec.glyphs (juce::Colour (c.text));
        ASSERT_EQ (text.size(), 5u);
        EXPECT_NEAR (text[0].fontHeight, 19.2f * 0.4f, 1.0e-4f);
    }

    // A separator is drawn as an empty row like any other item.
    kestro::test::PaintProbe probe;
    probe.setSize (200, 24);
    probe.onPaint = [&] (juce::Graphics& g) {
        look.drawPopupMenuItem (g, {0, 0, 200, 24}, true, false, false, false, false, {}, {}, nullptr,
                                nullptr);
    };
    const auto rec = recordPaint (probe);
    EXPECT_EQ (rec.fills (juce::Colour (ZLScaleComboLAF::fieldColour)).size(), 1u);
    EXPECT_TRUE (rec.allGlyphs().empty());
}

TEST_F (ScaleCombo, MenuBackgroundHasAOnePixelBorderAndItsParentsCorner)
{
    juce::Component parent;
    parent.setSize (1024, 800); // corner 4 px
    const auto options = juce::PopupMenu::Options().withParentComponent (&parent);

    kestro::test::PaintProbe probe;
    probe.setSize (200, 100);
    probe.onPaint = [&] (juce::Graphics& g)
    { look.drawPopupMenuBackgroundWithOptions (g, 200, 100, options); };
    const auto rec = recordPaint (probe);

    const auto border = rec.fills (juce::Colour (ZLScaleComboLAF::outlineColour));
    ASSERT_EQ (border.size(), 1u);
    EXPECT_EQ (border[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 100.0f));
    // With a 4 px corner centred on (4, 4), the point (0.5, 0.5) is 4.95 px away and cut off,
    // while (2, 2) is 2.83 px away and inside. Since (2, 2) also lies within the body, the border
    // is a filled shape under the body and not a ring.
    EXPECT_FALSE (border[0].shape.contains (0.5f, 0.5f));
    EXPECT_TRUE (border[0].shape.contains (2.0f, 2.0f));

    const auto body = rec.fills (juce::Colour (ZLScaleComboLAF::fieldColour));
    ASSERT_EQ (body.size(), 1u);
    EXPECT_EQ (body[0].bounds, juce::Rectangle<float> (1.0f, 1.0f, 198.0f, 98.0f));
}

TEST_F (ScaleCombo, ClosedBoxDrawsFieldCaptionAndTheArrowOfItsState)
{
    // The look takes the caption text from the component ID.
    box.setComponentID ("SCALE");
    auto rec = recordPaint (box);

    const auto field = rec.fills (juce::Colour (ZLScaleComboLAF::fieldColour));
    ASSERT_FALSE (field.empty());
    EXPECT_EQ (field[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 20.0f));

    // The caption uses the look's shared text height and starts a quarter of the height in.
    const auto caption = rec.glyphs (juce::Colour (ZLScaleComboLAF::captionColour));
    ASSERT_EQ (caption.size(), 5u);
    EXPECT_FLOAT_EQ (caption[0].fontHeight, 14.0f);
    EXPECT_GE (caption[0].bounds.getX(), 5.0f);

    // Closed: the "stepperdec" arrow (its colour is 0xFF9398B7) in the square at the right end.
    const auto arrow = rec.fills (juce::Colour (0xFF9398B7));
    ASSERT_FALSE (arrow.empty());
    // The square at the right end starts at x = 180; 7 px off each side leaves a 6 px box from 187
    // to 193. The small expansion absorbs float rounding.
    const auto arrowArea = PaintRecording::unionOf (arrow);
    EXPECT_TRUE (juce::Rectangle<float> (187.0f, 7.0f, 6.0f, 6.0f).expanded (0.01f).contains (arrowArea))
        << arrowArea.toString();
    EXPECT_TRUE (rec.fills (juce::Colour (0xFFEEEEEE)).empty());

    box.showPopup();
    // Painted straight after showPopup with no pumping, so the box has to count as open at once.
    rec = recordPaint (box);
    EXPECT_TRUE (rec.fills (juce::Colour (0xFF9398B7)).empty());
    EXPECT_FALSE (rec.fills (juce::Colour (0xFFEEEEEE)).empty());

    // No component ID: no caption.
    box.setComponentID ({});
    rec = recordPaint (box);
    EXPECT_TRUE (rec.glyphs (juce::Colour (ZLScaleComboLAF::captionColour)).empty());
}

TEST_F (ScaleCombo, ValueTextSitsAfterTheCaptionAndLeavesRoomForTheArrow)
{
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);

    look.positionComboBoxText (box, *label);
    // Without a caption the text starts at x = 0. It takes the middle half of the 20 px height and
    // ends at 185, short of the arrow that begins at 187.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 5, 185, 10));
    // Both start as true so that the call has to change them. A label that took clicks would keep
    // them from the box that opens the menu.
    bool self = true, children = true;
    label->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (ZLScaleComboLAF::valueColour));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);

    box.setComponentID ("KEY");
    look.positionComboBoxText (box, *label);
    // The caption takes one and a half times its text width; the value gets what is left after
    // that and the 15 px for the arrow.
    const auto captionWidth = 1.5f * ZLFonts::getMainFont (14.0f, 0.1f).getStringWidthFloat ("KEY");
    EXPECT_EQ (label->getX(), juce::roundToInt (captionWidth));
    EXPECT_EQ (label->getWidth(), juce::roundToInt (200.0f - captionWidth - 15.0f));

    // Without one of the program's looks in effect the text is 35 % of the box's height.
    juce::ComboBox plain;
    // This box was never given the look, so the shared 14 px height is not used although the call
    // goes through that look: 60 * 0.35 = 21.
    plain.setSize (200, 60);
    juce::Label freeLabel;
    look.positionComboBoxText (plain, freeLabel);
    EXPECT_FLOAT_EQ (freeLabel.getFont().getHeight(), 21.0f);
}
