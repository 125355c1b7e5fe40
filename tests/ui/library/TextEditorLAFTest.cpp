/*
 * Paints real text editors offscreen through the look and samples single pixels: the centre and
 * the middle of the top edge must show the background colour, the four corner pixels must not. The
 * radius is then checked directly through cornerFor.
 */
#include "ui/library/TextEditorLAF.h"

#include <gtest/gtest.h>

namespace kestro::test
{
TEST (TextEditorLAF, TheFieldIsARoundedRectangleOfItsBackgroundColour)
{
    TextEditorLAF look;
    const auto background = juce::Colour (0xff252835);
    // Opaque red, so a corner pixel that the rounded shape leaves bare or covers only in part
    // differs from the background colour.
    const auto behind = juce::Colour (0xffff0000);

    const struct
    {
        int w, h;
        bool multiLine;
    } fields[] = {{200, 30, false}, {300, 120, true}, {40, 10, false}};
    for (const auto& f : fields)
    {
        juce::TextEditor editor;
        editor.setMultiLine (f.multiLine);
        editor.setColour (juce::TextEditor::backgroundColourId, background);
        // With both outlines transparent, the pixel sampled at y = 0 shows the fill itself and not
        // a border colour.
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        editor.setLookAndFeel (&look);
        editor.setBounds (0, 0, f.w, f.h);

        juce::Image image (juce::Image::RGB, f.w, f.h, false);
        {
            // The context ends with this block, so drawing is finished before the pixels are read.
            juce::Graphics g (image);
            g.fillAll (behind);
            editor.paintEntireComponent (g, false);
        }
        EXPECT_EQ (image.getPixelAt (f.w / 2, f.h / 2), background) << f.w << "x" << f.h;
        EXPECT_EQ (image.getPixelAt (f.w / 2, 0), background) << "the edge between the corners";
        for (const auto& corner : {juce::Point<int> (0, 0), juce::Point<int> (f.w - 1, 0),
                                   juce::Point<int> (0, f.h - 1), juce::Point<int> (f.w - 1, f.h - 1)})
            EXPECT_NE (image.getPixelAt (corner.x, corner.y), background) << f.w << "x" << f.h << " corner " << corner.toString();
        editor.setLookAndFeel (nullptr);
    }
    // The radius is not proportional to the height: 30 px gives 6, four times that gives just 8. A
    // zero width gives no radius.
    EXPECT_FLOAT_EQ (TextEditorLAF::cornerFor (200, 30), 6.0f);
    EXPECT_FLOAT_EQ (TextEditorLAF::cornerFor (300, 120), 8.0f);
    EXPECT_FLOAT_EQ (TextEditorLAF::cornerFor (0, 30), 0.0f);
}
} // namespace kestro::test
