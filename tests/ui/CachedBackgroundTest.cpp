// The window's static background (the editor's frame, the sequencer panel's areas and the panel's own frames,
// shadows and strip) is drawn into an image once for a size and a layout, and copied at every other paint
// with the pixels the drawing gives.
#include "EditorFixture.h"
#include "sequencer/SequencerTestSupport.h"
#include "ui/sequencer/ZLSequencerPanel.h"

using kestro::test::EditorFixture;

namespace
{
juce::Image drawn (int width, int height, const std::function<void (juce::Graphics&)>& drawing)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    drawing (g);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

class CachedBackground : public EditorFixture
{
protected:
    juce::Image paintWindow()
    {
        return drawn (editor->getWidth(), editor->getHeight(),
                      [this] (juce::Graphics& g) { editor->paintEntireComponent (g, true); });
    }
};
} // namespace

TEST_F (CachedBackground, TheWindowsBackgroundIsDrawnOnceAndCopiedWithTheDrawingsPixels)
{
    auto& panel = editor->getSequencerPanel();
    const auto paintEditor = [this] (juce::Graphics& g) { editor->paint (g); };
    const auto first = drawn (1024, 768, paintEditor);
    const auto draws = editor->getBackgroundDrawCount();
    EXPECT_EQ (draws, 1);
    const auto second = drawn (1024, 768, paintEditor);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), draws) << "later paints copy the image";
    EXPECT_TRUE (samePixels (first, second));
    EXPECT_TRUE (samePixels (first, drawn (1024, 768, [this] (juce::Graphics& g) { editor->paintBackground (g); })))
        << "the copy has the drawing's pixels";

    // The panel's background lies in the window's image, drawn where the panel sits; the panel draws nothing.
    const auto onlyThePanels = drawn (panel.getWidth(), panel.getHeight(),
                                      [&panel] (juce::Graphics& g) { panel.paintBackground (g); });
    const auto strip = panel.strip.toNearestInt().reduced (4);
    const auto stripPixel = onlyThePanels.getPixelAt (strip.getCentreX(), strip.getCentreY());
    ASSERT_EQ (stripPixel.getAlpha(), 0xFF);
    EXPECT_EQ (first.getPixelAt (panel.getX() + strip.getCentreX(), panel.getY() + strip.getCentreY()), stripPixel);
    EXPECT_EQ (panel.getBackgroundDrawCount(), 0);
}

// The editor tells the framework that it covers every pixel, so that the window behind it is not painted
// again under every change while playing; that holds at every display scale.
TEST_F (CachedBackground, TheEditorCoversEveryPixelItClaims)
{
    ASSERT_TRUE (editor->isOpaque());
    for (const float scale : {1.0f, 1.25f, 1.3f, 1.5f, 2.0f})
    {
        const int w = juce::roundToInt (1024.0f * scale), h = juce::roundToInt (768.0f * scale);
        const auto image = drawn (w, h, [this, scale] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            editor->paint (g);
        });
        int uncovered = 0;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                uncovered += pixels.getPixelColour (x, y).getAlpha() != 0xFF ? 1 : 0;
        EXPECT_EQ (uncovered, 0) << "at a display scale of " << scale;
    }
}

TEST_F (CachedBackground, ANewSizeOrLayoutDrawsTheBackgroundAgainAndNothingElseDoes)
{
    auto& panel = editor->getSequencerPanel();
    paintWindow();
    const auto draws = editor->getBackgroundDrawCount();

    editor->setSize (1280, 960);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), draws + 1);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), draws + 1);

    // The editor draws the panel's published areas: new areas, a new background.
    panel.raisedArea = panel.raisedArea.withTrimmedRight (40);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), draws + 2);

    // Neither a riff's change nor the blocks' count moves the frames the background draws.
    manager().getRiff (2).generateSequence (5);
    manager().setGategridBlockCount (4);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), draws + 2);
}

// Without the editor under it, the panel keeps its background in a layer of its own.
TEST (CachedPanelBackground, APanelOnItsOwnCopiesItsOwnLayer)
{
    kestro::test::ImageCacheHold images;
    kestro::test::ProcessorHarness harness;
    kestro::test::PanelHost host{harness.manager()};
    auto& panel = *host.panel;
    const auto paintPanel = [&panel] (juce::Graphics& g) { panel.paint (g); };

    const auto first = drawn (panel.getWidth(), panel.getHeight(), paintPanel);
    const auto second = drawn (panel.getWidth(), panel.getHeight(), paintPanel);
    EXPECT_EQ (panel.getBackgroundDrawCount(), 1);
    EXPECT_TRUE (samePixels (first, second));
    EXPECT_TRUE (samePixels (first, drawn (panel.getWidth(), panel.getHeight(),
                                           [&panel] (juce::Graphics& g) { panel.paintBackground (g); })));

    host.setSize (1280, 960);
    drawn (panel.getWidth(), panel.getHeight(), paintPanel);
    EXPECT_EQ (panel.getBackgroundDrawCount(), 2);
}
