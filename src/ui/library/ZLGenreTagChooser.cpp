/*
 * Builds the genre panel: a title strip, a close button in its corner and a grid of cells. Cells
 * come in through addCell, which keeps plain pointers in order of arrival. resized reads that list
 * to place them, so a cell added later gets its bounds at the next resized, and each cell must
 * outlive its use there.
 */
#include "ui/library/ZLGenreTagChooser.h"

#include "ui/library/ZLLibraryCloseButton.h"
#include "ui/look/ZLFonts.h"

ZLGenreTagChooser::ZLGenreTagChooser()
{
    closeButton = makeLibraryCloseButton();
    closeButton->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*closeButton);
}

ZLGenreTagChooser::~ZLGenreTagChooser() = default;

void ZLGenreTagChooser::addCell (juce::Button& cell)
{
    addAndMakeVisible (cell);
    cells.push_back (&cell);
}

void ZLGenreTagChooser::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto c = juce::jmin (0.015f * h, w / 2.0f, h / 2.0f);
    // Height of the title strip: 7% of the panel's height, so 28 at 400. The limits keep it from
    // going negative or past the 4 pixel borders of a very low panel.
    const auto t = juce::jmax (0.0f, juce::jmin (0.07f * h, h - 8.0f));

    g.setColour (juce::Colour (0xff4c526b));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, c);
    const auto top = t + 0.012f * h + 4.0f;
    g.setColour (juce::Colour (0xff292c3a));
    g.fillRoundedRectangle (4.0f, top, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 4.0f - top),
                            juce::jmax (0.0f, c - 4.0f));

    g.setColour (juce::Colour (0xffc9ccdb));
    g.setFont (ZLFonts::getMainFont (0.26f * t, 0.1f));
    g.drawFittedText ("Genre",
                      juce::Rectangle<float> (4.0f, 4.0f, juce::jmax (0.0f, w - 8.0f), t).toNearestInt(),
                      juce::Justification::centred, 1, 1.0f);
}

void ZLGenreTagChooser::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto t = juce::jmin (h, static_cast<int> (h * 9.3 / 100));
    // The button is taller than the strip: at a height of 400, t is 37 and s is 52, so y becomes
    // -7 and the button stays centred on the strip.
    const auto s = juce::roundToInt (1.4 * t);
    const auto b = juce::jmin (w, static_cast<int> (1.45 * t));
    closeButton->setBounds (w - b + (b - s) / 2, (t - s) / 2, s, s);

    const auto x = static_cast<int> (w * 4 / 100);
    const auto my = static_cast<int> (h * 3 / 100);
    juce::Grid grid;
    for (int column = 0; column < 8; ++column)
        grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Fr (1)));
    grid.autoRows = juce::Grid::TrackInfo (juce::Grid::Px (0.08f * static_cast<float> (h)));
    grid.columnGap = juce::Grid::Px (0.02f * static_cast<float> (w));
    grid.rowGap = juce::Grid::Px (0.012f * static_cast<float> (h));
    grid.alignItems = juce::Grid::AlignItems::stretch;
    grid.justifyItems = juce::Grid::JustifyItems::stretch;
    // Grid rows and columns count from 1: the tenth cell, i = 9, goes to row 2, column 2.
    for (size_t i = 0; i < cells.size(); ++i)
        grid.items.add (
            juce::GridItem (*cells[i]).withArea (static_cast<int> (i / 8) + 1, static_cast<int> (i % 8) + 1));
    grid.performLayout ({x, t + my, juce::jmax (0, w - 2 * x), juce::jmax (0, h - 2 * my - t)});
}
