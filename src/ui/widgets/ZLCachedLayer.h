#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <utility>

/** A component's static drawing kept in an image at device resolution: drawn again only when the area, the
    display scale or the caller's key (whatever else the drawing depends on) changes, and copied otherwise.
    Drawn at an integer offset and a scale of 1, the copy has exactly the pixels the drawing would have given
    on an opaque layer. Message thread. */
template <typename Key>
class ZLCachedLayer
{
public:
    /** RGB for a layer that covers its whole area, ARGB for one with transparent parts. */
    explicit ZLCachedLayer (juce::Image::PixelFormat pixelFormat)
        : format (pixelFormat)
    {
    }

    /** Draws the layer over the area (in g's coordinates): `draw` (given graphics in the same coordinates)
        draws it into the image first when the image is missing or out of date. */
    template <typename Draw>
    void paint (juce::Graphics& g, juce::Rectangle<int> area, const Key& key, Draw&& draw)
    {
        if (area.isEmpty())
            return;

        getImage (g, area, key, std::forward<Draw> (draw));

        drawImage (g, image, area, imageScale);
    }

    /** Draws an image made at that display scale over the area, at full opacity; the current colour is
        left opaque afterwards. */
    static void drawImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float scale)
    {
        // An image is drawn with the opacity of the current colour, which earlier drawing may have left.
        // No state of its own is saved around this: the framework restores the state after each paint,
        // and a save here cost each playing frame a copy of the state per layer.
        g.setOpacity (1.0f);
        if (std::abs (scale - 1.0f) <= 1.0e-6f)
            g.drawImageAt (image, area.getX(), area.getY());
        else
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale)
                                               .translated ((float) area.getX(), (float) area.getY()));
    }

    /** The layer's image for the area at g's display scale, drawn first as paint would; for a caller that
        composes it with others before drawing. */
    template <typename Draw>
    const juce::Image& getImage (juce::Graphics& g, juce::Rectangle<int> area, const Key& key, Draw&& draw)
    {
        const auto scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
        if (!image.isValid() || area != imageArea || std::abs (scale - imageScale) > 1.0e-6f ||
            !(key == imageKey))
        {
            image = juce::Image (format, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale)),
                                 juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale)), true,
                                 juce::SoftwareImageType());
            {
                juce::Graphics ig (image);
                ig.addTransform (
                    juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                        .scaled (scale));
                draw (ig);
            }
            imageArea = area;
            imageScale = scale;
            imageKey = key;
            ++draws;
        }
        return image;
    }

    /** The display scale of the last image. */
    float getScale() const noexcept { return imageScale; }

    /** Makes the next paint draw the layer again. */
    void invalidate() { image = {}; }

    /** How often the layer was drawn into its image so far. */
    int getDrawCount() const noexcept { return draws; }

private:
    juce::Image::PixelFormat format;
    juce::Image image;
    juce::Rectangle<int> imageArea;
    float imageScale = 1.0f;
    Key imageKey{};
    int draws = 0;
};
