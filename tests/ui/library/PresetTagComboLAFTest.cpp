// The row genre boxes' look: the plain field, the several-column menu and its rows.
#include "support/MouseDriver.h"
#include "ui/library/ZLPresetTagComboLAF.h"

#include <gtest/gtest.h>

namespace kestro::test
{
namespace
{
// A colour the look does not use, so a pixel that still shows it was not painted.
const auto behind = juce::Colours::red;

// The image is created without clearing, so the fill also gives every pixel a defined value. The
// button area is passed as empty.
juce::Image drawBox (juce::LookAndFeel& look, juce::ComboBox& box)
{
    juce::Image image (juce::Image::RGB, box.getWidth(), box.getHeight(), false);
    juce::Graphics g (image);
    g.fillAll (behind);
    look.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
    return image;
}

// ComboBox does not expose its text label, so the label is found among the child components.
juce::Label* labelOf (juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

TEST (PresetTagComboLAF, ARowBoxOpensASeveralColumnMenuAtTheBox)
{
    ZLPresetTagComboLAF rowLook;
    TestWindow window (900, 700);
    juce::ComboBox box;
    box.addItem ("Afro", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    window.show (box, {20, 20, 120, 30});

    // The look is set once the box is in the window, because the item height is derived from the
    // window's size.
    box.setLookAndFeel (&rowLook);
    auto* label = labelOf (box);
    ASSERT_NE (label, nullptr);
    const auto options = rowLook.getOptionsForComboBoxPopupMenu (box, *label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumNumColumns(), 5);
    EXPECT_EQ (options.getMaximumNumColumns(), 8);
    // 700 * 0.038 is 26.6, cut to 26.
    EXPECT_EQ (options.getStandardItemHeight(), 26) << "3.8 % of the window's 700";
    // The box lets go of the look before either is destroyed, as JUCE requires.
    box.setLookAndFeel (nullptr);
}

TEST (PresetTagComboLAF, ARowBoxIsAPlainRoundedFieldWithItsGenreCentred)
{
    ZLPresetTagComboLAF look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    // The look is set before the bounds, so the resize lays out the label by this look's rules.
    box.setBounds (0, 0, 120, 30);
    const auto image = drawBox (look, box);
    EXPECT_EQ (image.getPixelAt (60, 15), juce::Colour (0xff4c526b));
    // A point 15 pixels from the right edge, where a combo box usually has its arrow, must show
    // the plain field colour.
    EXPECT_EQ (image.getPixelAt (120 - 15, 15), juce::Colour (0xff4c526b)) << "no arrow";
    EXPECT_NE (image.getPixelAt (0, 0), juce::Colour (0xff4c526b)) << "rounded corner";

    auto* label = labelOf (box);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), box.getLocalBounds());
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffc9ccdb));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 12.0f);
    box.setLookAndFeel (nullptr);
}

TEST (PresetTagComboLAF, RowMenuItemsAreRoundedWhenTickedOrHighlightedAndATenthTaller)
{
    ZLPresetTagComboLAF look;
    ZLScaleComboLAF base;
    // The second row shows that a tick wins over a highlight. The last one has neither and must
    // leave the background untouched.
    const struct
    {
        bool highlighted, ticked;
        juce::Colour edge;
    } rows[] = {{false, true, juce::Colour (0xff4c526b)},
                {true, true, juce::Colour (0xff4c526b)},
                {true, false, juce::Colour (0xff373b4e)},
                {false, false, behind}};
    for (const auto& r : rows)
    {
        juce::Image image (juce::Image::RGB, 100, 30, false);
        {
            // The inner scope ends the Graphics before any pixel is read, so the drawing is
            // complete.
            juce::Graphics g (image);
            g.fillAll (behind);
            look.drawPopupMenuItem (g, {0, 0, 100, 30}, false, true, r.highlighted, r.ticked, false, "Jazz", {}, nullptr,
                                    nullptr);
        }
        // x = 3 lies inside the rounded shape at half height, while the corner at (0, 0) lies
        // outside it.
        EXPECT_EQ (image.getPixelAt (3, 15), r.edge) << r.highlighted << r.ticked;
        EXPECT_NE (image.getPixelAt (0, 0), juce::Colour (0xff4c526b)) << "rounded";
    }

    // Zero is the case with no standard height given, where JUCE sizes the item by its font.
    for (const int standard : {0, 20, 26, 40})
    {
        int w = 0, h = 0, baseW = 0, baseH = 0;
        look.getIdealPopupMenuItemSize ("Drum & Bass", false, standard, w, h);
        base.getIdealPopupMenuItemSize ("Drum & Bass", false, standard, baseW, baseH);
        // The product is cut to a whole number, so a base height of 26 gives 28. The next check
        // needs a base of at least 10, since 9 would give 9 again.
        EXPECT_EQ (h, static_cast<int> (static_cast<float> (baseH) * 1.1f)) << standard;
        EXPECT_GT (h, baseH) << standard;
    }
}
} // namespace kestro::test
