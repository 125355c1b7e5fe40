// Renders every embedded icon and cover onto the dark background, for looking at them:
//   kestro_resourcesheet <out-folder>   writes icons.png and covers.png
// Each icon cell shows the icon as drawn, its outline as a silhouette and a recoloured copy
// (the idle greys and the active cyans replaced by a riff colour), as the looks use them.

#include "app/platform/ZLPlatform.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ImageData.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
const juce::Colour background (0xFF1C1D25);

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
}

juce::Image renderIcons (const ZLImageCache& cache, const std::vector<juce::String>& keys)
{
    const int columns = 6, cellW = 300, cellH = 84;
    const int rows = ((int) keys.size() + columns - 1) / columns;
    juce::Image image (juce::Image::RGB, columns * cellW, rows * cellH, true);
    juce::Graphics g (image);
    g.fillAll (background);

    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto x = (float) ((int) i % columns * cellW);
        const auto y = (float) ((int) i / columns * cellH);
        const auto* drawable = cache.getDrawable (keys[i]);

        g.setColour (juce::Colour (0xFF2A2D3B));
        g.drawRect (juce::Rectangle<float> (x, y, (float) cellW, (float) cellH), 1.0f);

        if (drawable != nullptr)
        {
            drawable->drawWithin (g, {x + 6, y + 6, 48, 48}, juce::RectanglePlacement::centred, 1.0f);
            fillDrawableOutline (g, *drawable, {x + 62, y + 18, 24, 24}, juce::Colour (0xFFA2A7C5),
                                 juce::RectanglePlacement::centred);

            auto copy = drawable->createCopy();

            for (auto c : {0xFF9398B7u, 0xFF9397B7u, 0xFF9499B8u, 0xFF8388A9u})
                copy->replaceColour (juce::Colour (c), juce::Colour (0xFF84F5B3));

            copy->drawWithin (g, {x + 94, y + 18, 24, 24}, juce::RectanglePlacement::centred, 1.0f);
        }

        g.setColour (juce::Colour (0xFFC9CCDB));
        g.setFont (ZLFonts::getMainFont (12.0f, 0.0f));
        g.drawText (keys[i], (int) x + 6, (int) y + cellH - 22, cellW - 12, 18,
                    juce::Justification::centredLeft);
    }

    return image;
}

juce::Image renderCovers (const ZLImageCache& cache)
{
    const char* names[] = {"Pulse-1600",     "Hook-Riffs-1600", "Guitar-and-Hybrid-1600",
                           "Lead-Arps-1600", "Bass-Hooks-1600", "Hybrid-1600"};
    // Cards as the style panel shapes them: about 4 : 1 after its insets.
    const int cardW = 560, cardH = 139, gap = 20;
    juce::Image image (juce::Image::RGB, 2 * cardW + 3 * gap, 3 * (cardH + gap) + gap, true);
    juce::Graphics g (image);
    g.fillAll (background);

    for (int i = 0; i < 6; ++i)
    {
        const juce::Rectangle<float> r ((float) (gap + i % 2 * (cardW + gap)),
                                        (float) (gap + i / 2 * (cardH + gap)), (float) cardW, (float) cardH);

        if (auto* cover = cache.findPackImage (names[i]))
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (r, 14.0f);
            g.reduceClipRegion (clip);
            cover->drawWithin (g, r, juce::RectanglePlacement::fillDestination, 1.0f);
        }
    }

    return image;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 2)
    {
        std::cerr << "usage: kestro_resourcesheet <out-folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // The fonts read the settings; keep them away from the real home folder.
    ZLPlatform::overrideFolders (folder.getChildFile ("home"));

    ZLImageCache::acquire();
    const auto& cache = ZLImageCache::getInstance();
    std::vector<juce::String> keys;

    for (const auto& entry : cache.images)
        keys.push_back (entry.first);

    std::sort (keys.begin(), keys.end(),
               [] (const auto& a, const auto& b) { return a.compareIgnoreCase (b) < 0; });

    // Pages of 60 icons, small enough to look at one by one.
    for (size_t first = 0, page = 1; first < keys.size(); first += 60, ++page)
    {
        const std::vector<juce::String> pageKeys (keys.begin() + (long) first,
                                                  keys.begin() + (long) std::min (keys.size(), first + 60));
        writePng (renderIcons (cache, pageKeys),
                  folder.getChildFile ("icons-" + juce::String ((int) page) + ".png"));
    }

    writePng (renderCovers (cache), folder.getChildFile ("covers.png"));

    // The two wordmarks at the sizes the header and the info panel give them.
    juce::Image logos (juce::Image::RGB, 800, 200, true);
    {
        juce::Graphics g (logos);
        g.fillAll (background);
        cache.getDrawable ("KESTRO_4_New_Logo")
            ->drawWithin (g, {20, 20, 400, 70}, juce::RectanglePlacement::centred, 1.0f);
        cache.getDrawable ("ZephlorvaneLogoLicense")
            ->drawWithin (g, {20, 130, 760, 27}, juce::RectanglePlacement::centred, 1.0f);
    }
    writePng (logos, folder.getChildFile ("logos.png"));
    ZLImageCache::release();
    return 0;
}
