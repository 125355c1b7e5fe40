// The window's static background (the editor's frame with the sequencer panel's areas, and the panel's own
// frames, shadows and strip) is drawn into an image once for a size and a layout and copied at every other
// paint, with the pixels the drawing gives.
#include "EditorFixture.h"
#include "ui/sequencer/ZLSequencerPanel.h"

using kestro::test::EditorFixture;

namespace
{
class CachedBackground : public EditorFixture
{
protected:
    template <typename Draw>
    static juce::Image draw (juce::Component& c, juce::Image::PixelFormat format, Draw&& drawing)
    {
        juce::Image image (format, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        drawing (g);
        return image;
    }

    static bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
};
} // namespace

TEST_F (CachedBackground, TheBackgroundIsDrawnOnceAndCopiedWithTheSamePixels)
{
    auto& panel = editor->getSequencerPanel();
    struct Layer
    {
        const char* name;
        juce::Component& component;
        std::function<void (juce::Graphics&)> drawing;
        std::function<int()> draws;
    };
    const Layer layers[] = {
        {"editor", *editor, [this] (juce::Graphics& g) { editor->paintBackground (g); },
         [this] { return editor->getBackgroundDrawCount(); }},
        {"sequencer panel", panel, [&panel] (juce::Graphics& g) { panel.paintBackground (g); },
         [&panel] { return panel.getBackgroundDrawCount(); }},
    };

    for (const auto& layer : layers)
    {
        SCOPED_TRACE (layer.name);
        const auto paint = [&layer] (juce::Graphics& g) { layer.component.paint (g); };
        const auto first = draw (layer.component, juce::Image::ARGB, paint);
        const auto drawsAfterFirst = layer.draws();
        const auto second = draw (layer.component, juce::Image::ARGB, paint);
        const auto third = draw (layer.component, juce::Image::ARGB, paint);
        EXPECT_EQ (layer.draws(), drawsAfterFirst) << "later paints copy the image";
        EXPECT_TRUE (samePixels (second, third));
        EXPECT_TRUE (samePixels (first, draw (layer.component, juce::Image::ARGB, layer.drawing)))
            << "the copy has the drawing's pixels";
    }
}

TEST_F (CachedBackground, ANewSizeOrLayoutDrawsTheBackgroundAgain)
{
    auto& panel = editor->getSequencerPanel();
    juce::Image image (juce::Image::ARGB, 1280, 960, true);
    const auto paintWindow = [&]
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    };
    paintWindow();
    const auto editorDraws = editor->getBackgroundDrawCount();
    const auto panelDraws = panel.getBackgroundDrawCount();
    ASSERT_GE (editorDraws, 1);
    ASSERT_GE (panelDraws, 1);

    editor->setSize (1280, 960);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), editorDraws + 1);
    EXPECT_EQ (panel.getBackgroundDrawCount(), panelDraws + 1);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), editorDraws + 1);

    // The editor draws the panel's published areas: new areas, a new background.
    panel.raisedArea = panel.raisedArea.withTrimmedRight (40);
    paintWindow();
    EXPECT_EQ (editor->getBackgroundDrawCount(), editorDraws + 2);

    // The grids' frames do not depend on how many blocks they show.
    manager().setGategridBlockCount (4);
    paintWindow();
    EXPECT_EQ (panel.getBackgroundDrawCount(), panelDraws + 1);
}
