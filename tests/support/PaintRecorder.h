#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace kestro::test
{
/** What a component painted, in the component's own pixel coordinates: every filled shape, line,
    image and glyph with the colour it was drawn in. Lets tests check colours, areas and fonts of a
    paint without comparing pixels. The painting is also rendered for real into `image`.
*/
struct PaintRecording
{
    /** One drawing operation. */
    struct Op
    {
        enum class Kind
        {
            fill,
            line,
            image,
            glyph
        };

        Kind kind = Kind::fill;
        /** Fills: the shape in component coordinates. Lines: a thin rectangle along the line. */
        juce::Path shape;
        /** The shape's bounds, or the glyph's origin as an empty rectangle. */
        juce::Rectangle<float> bounds;
        /** The clip in force, as a bounding rectangle in component coordinates. */
        juce::Rectangle<float> clip;
        /** The colour with every opacity in force applied (fill opacity, transparency layers); opaque
            black for a gradient fill. */
        juce::Colour colour;
        /** Gradient fills: the first and the last colour of the gradient; transparent otherwise. */
        juce::Colour gradientStart, gradientEnd;
        /** Glyphs: the font height. */
        float fontHeight = 0.0f;
        /** Lines: the thickness. */
        float thickness = 0.0f;
    };

    std::vector<Op> ops;
    juce::Image image;

    /** The operations of one kind whose colour is exactly this ARGB value. */
    std::vector<Op> find (Op::Kind kind, juce::Colour colour) const;
    /** Fills of exactly this colour. */
    std::vector<Op> fills (juce::Colour colour) const { return find (Op::Kind::fill, colour); }
    /** Glyphs of exactly this colour. */
    std::vector<Op> glyphs (juce::Colour colour) const { return find (Op::Kind::glyph, colour); }
    /** Every glyph, whatever its colour. */
    std::vector<Op> allGlyphs() const;
    /** The union of the bounds of the given operations. */
    static juce::Rectangle<float> unionOf (const std::vector<Op>& ops);
};

/** Paints the component with its children into an image of its size and records the operations. */
PaintRecording recordPaint (juce::Component& component);

/** Records a drawing over an image of the given size: what a component draws into a cached layer, which its
    own paint only copies. */
PaintRecording recordDrawing (int width, int height, const std::function<void (juce::Graphics&)>& draw);

/** The folder that $KESTRO_SHOTS_DIR names, created when missing; none when the variable is unset. Pictures
    written there are for looking at by eye; tests compare what they need in memory. */
juce::File shotsFolder();

/** Writes the image to $KESTRO_SHOTS_DIR/name.png when that variable is set; does nothing otherwise. */
void saveShotImage (const juce::Image& image, const juce::String& name);

/** Writes a snapshot of the component (twice its size, on the editor's dark backdrop) to
    $KESTRO_SHOTS_DIR/name.png when that variable is set; does nothing otherwise. */
void saveShot (juce::Component& component, const juce::String& name);

/** The smallest rectangle holding every pixel in which two pictures of one size differ; empty when
    they are the same. */
juce::Rectangle<int> changedArea (const juce::Image& before, const juce::Image& after);
} // namespace kestro::test
