/*
 * Pins down the geometry of the sequencer panel: the bounds its layout gives to controls, strip
 * and frames, and the fills its background paints from them. The first two tests use the size the
 * host starts with, and the others resize the panel or the host and check which quantity follows
 * which. Layout results are read from the panel's fields and children; painting is checked through
 * a recording of the drawing calls.
 */
#include "SequencerTestSupport.h"
#include "support/PaintRecorder.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
struct SequencerPanelLayoutTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    // Declaration order matters here: the host is built from the harness's manager, and the
    // reference below it binds to the host's panel.
    PanelHost host{harness.manager()};
    ZLSequencerPanel& panel = *host.panel;
};
} // namespace

// The editor at 1024 x 768 puts the panel at (1, 150, 1022, 514) with a top inset of 32; the design
// scale is 0.5. Expected values worked from the layout rules by hand (framework grid cells are the
// smallest whole-pixel rectangles around their fractional tracks).
TEST_F (SequencerPanelLayoutTest, TheDesignSizeLaysOutTheRowsStripAndTopRow)
{
    // Every later number depends on this rectangle, so the test stops if it is different.
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (1, 150, 1022, 514));

    EXPECT_EQ (panel.riffControllers[0]->getBounds(), juce::Rectangle<int> (0, 140, 93, 61));
    // Neighbouring cells overlap by one pixel because each is rounded outwards: the riff cell ends
    // at 93 while the grid view starts at 92, and that view ends at 930 while the next cell starts
    // at 929.
    EXPECT_EQ (panel.gategridViews[0]->getBounds(), juce::Rectangle<int> (92, 140, 838, 61));
    EXPECT_EQ (panel.gridControllers[0]->getBounds(), juce::Rectangle<int> (929, 140, 93, 61));
    EXPECT_EQ (panel.gategridViews[5]->getBottom(), 502);
    for (auto* view : panel.gategridViews)
        EXPECT_FLOAT_EQ (view->blockGap, 1.0f);

    // The strip keeps its fractional position. It spans 93 to 929, the view's 838 pixels less one
    // at each side, and its height is 70.4 * 836 / 1660.4 = 35.446.
    EXPECT_NEAR (panel.strip.getX(), 93.0f, 1.0e-3f);
    EXPECT_NEAR (panel.strip.getY(), 102.224f, 1.0e-3f);
    EXPECT_NEAR (panel.strip.getWidth(), 836.0f, 1.0e-3f);
    EXPECT_NEAR (panel.strip.getHeight(), 35.446f, 1.0e-3f);

    // The frame is 2004 * 0.5 = 1002 wide. Centring it in the 1024 wide editor leaves 11 on each
    // side, which is 10 in the panel's coordinates because the panel starts at 1.
    EXPECT_EQ (panel.topFrame, juce::Rectangle<int> (10, 19, 1002, 52)) << "centred on the editor";
    EXPECT_EQ (panel.backgroundArea, panel.topFrame);
    // The raised area is the frame reduced by 4 pixels on every side.
    EXPECT_EQ (panel.raisedArea, juce::Rectangle<int> (14, 23, 994, 44));
    EXPECT_EQ (panel.blockRandomButton->getBounds(), juce::Rectangle<int> (23, 71, 46, 76));
    EXPECT_EQ (panel.scalePopup->getBounds(), juce::Rectangle<int> (0, 57, 1022, 432));

    struct Slot
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };
    // Listed from left to right. Rate label and box, lock and lock reset, and octave random and
    // octave reset stand at most 2 pixels apart, while the other neighbours have gaps of 8 or 9.
    const Slot slots[] = {
        {panel.divisionSlider.get(), {100, 107, 45, 25}},     {panel.monoPolyButton.get(), {154, 107, 45, 25}},
        {panel.complexityButton.get(), {208, 107, 45, 25}},   {panel.rateLabel.get(), {262, 107, 29, 25}},
        {panel.rateBox.get(), {293, 107, 43, 25}},            {panel.rangeText.get(), {345, 107, 81, 25}},
        {panel.blockShift.get(), {435, 107, 93, 25}},         {panel.lockButton.get(), {536, 107, 46, 25}},
        {panel.lockResetButton.get(), {583, 107, 46, 25}},    {panel.octaveRandomButton.get(), {638, 107, 64, 25}},
        {panel.octaveResetButton.get(), {702, 107, 26, 25}},  {panel.randomLinkButton.get(), {737, 107, 91, 25}},
        {panel.gategridInfinity.get(), {837, 107, 85, 25}},
    };
    for (const auto& s : slots)
        EXPECT_EQ (s.control->getBounds(), s.bounds) << s.control->getName() << " " << s.control->getComponentID();

    // The pitch lock, from 477 to 493, lies across the right edge of the pitch range, which ends
    // at 487.
    const Slot top[] = {
        {panel.rootBox.get(), {18, 23, 52, 44}},         {panel.scaleButton.get(), {70, 23, 147, 44}},
        {panel.octaveSlider.get(), {217, 23, 47, 44}},   {panel.pitchRange.get(), {271, 26, 216, 38}},
        {panel.pitchLockButton.get(), {477, 37, 16, 16}}, {panel.fillControl.get(), {518, 26, 246, 38}},
        {panel.sequenceShift.get(), {768, 23, 40, 44}},  {panel.swingSlider.get(), {808, 23, 53, 44}},
        {panel.riffInfinity.get(), {865, 25, 81, 40}},   {panel.exportAllButton.get(), {953, 16, 51, 44}},
    };
    for (const auto& s : top)
        EXPECT_EQ (s.control->getBounds(), s.bounds) << s.control->getName() << " " << s.control->getComponentID();
    EXPECT_FLOAT_EQ (panel.riffInfinity->arrowInset, 0.32f);
}

TEST_F (SequencerPanelLayoutTest, PaintDrawsTheGridAreaStripSlotsAndDividers)
{
    // The background is painted directly, so the recording holds the panel's own fills and none
    // from its children.
    const auto rec = recordDrawing (panel.getWidth(), panel.getHeight(),
                                    [this] (juce::Graphics& g) { panel.paintBackground (g); });

    const auto strip = rec.fills (juce::Colour (0xFF4C526Bu));
    ASSERT_EQ (strip.size(), 1u);
    // Painting uses whole pixels: the strip's 102.224 and 35.446 become 102 and 35.
    EXPECT_EQ (strip[0].bounds, juce::Rectangle<float> (93.0f, 102.0f, 836.0f, 35.0f));
    int slots = 0;
    // Fills of this colour outside the strip are not counted.
    for (const auto& op : rec.fills (juce::Colour (0xFF373B4Eu)))
        slots += strip[0].bounds.contains (op.bounds) ? 1 : 0;
    // The strip holds 13 controls but 10 slots, since three close pairs share one slot each.
    EXPECT_EQ (slots, 10) << "one rounded slot per strip slot";

    const auto area = rec.fills (juce::Colour (0xFF2A2D3Bu));
    ASSERT_EQ (area.size(), 1u);
    EXPECT_LT (area[0].bounds.getY(), strip[0].bounds.getY());
    EXPECT_GT (area[0].bounds.getBottom(), static_cast<float> (panel.gategridViews[5]->getBottom()) - 2.0f);

    std::vector<float> dividers;
    // Dividers are recognised by being exactly one pixel wide; other fills of this colour are
    // ignored.
    for (const auto& op : rec.fills (juce::Colour (0xFF40455Bu)))
        if (op.bounds.getWidth() == 1.0f)
            dividers.push_back (op.bounds.getX());
    // The last three divide the 236 pixels from 768 to 1004 in proportion: 236 * 86 / 513 is
    // 39.56, which puts the first of them at 807.56.
    const std::vector<float> expected{70.0f, 217.0f, 264.0f, 514.0f, 764.0f, 768.0f + 236.0f * 86.0f / 513.0f,
                                      768.0f + 236.0f * 202.0f / 513.0f, 768.0f + 236.0f * 397.0f / 513.0f};
    ASSERT_EQ (dividers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (dividers[i], expected[i], 1.0e-3f) << i;
}

TEST_F (SequencerPanelLayoutTest, AZeroHeightPanelHasNoStripOrFrame)
{
    // With no height, the areas must come out empty instead of with negative sizes left by the
    // insets.
    host.panel->setBounds (1, 150, 1022, 0);
    EXPECT_TRUE (panel.strip.isEmpty());
    EXPECT_TRUE (panel.topFrame.isEmpty());
    EXPECT_TRUE (panel.backgroundArea.isEmpty());
    EXPECT_TRUE (panel.raisedArea.isEmpty());
    for (auto* view : panel.gategridViews)
        EXPECT_EQ (view->getHeight(), 0);
}

TEST_F (SequencerPanelLayoutTest, TheStripFollowsTheFirstGridNotThePanel)
{
    host.setSize (1280, 960);
    // The grid bounds are relative to the view, so the view's own x is added before comparing with
    // the strip, which is in panel coordinates.
    const auto r0 = panel.gategridViews[0]->getGridBounds();
    EXPECT_NEAR (panel.strip.getWidth(), r0.getWidth(), 1.0e-3f);
    EXPECT_NEAR (panel.strip.getX(), panel.gategridViews[0]->getX() + r0.getX(), 1.0e-3f);
    EXPECT_NEAR (panel.strip.getHeight(), 70.4f * r0.getWidth() / 1660.4f, 1.0e-3f);
    // The frame's scale comes from the editor's height: 960 / 1536 = 0.625, so 2004 units give
    // 1252.5 before rounding. The strip above depends on the grid's width instead.
    EXPECT_EQ (panel.topFrame.getWidth(), juce::roundToInt (2004.0f * 960.0f / 1536.0f));
}
