#include "SequencerTestSupport.h"
#include "support/MessagePump.h"
#include "support/PaintRecorder.h"
#include "support/engine/ModelLockHolder.h"
#include "ui/sequencer/ZLGategridView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

using namespace kestro::test;

namespace
{
constexpr juce::uint32 riff1Active = 0xFF94CDFA, riff1Inactive = 0xFF383C4F, riff1PlayedActive = 0xFFB9DEFC,
                       riff1PlayedInactive = 0xFF3F4358, riff1MarksActive = 0xFF4C627A, riff1MarksInactive = 0xFF94CDFA;

// The largest difference of one channel between two pictures of one size. A fill clipped at a pixel edge
// leaves its edge column a few levels off an image copy of the same fill.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto d : {p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                 p.getBlue() - q.getBlue()})
                largest = juce::jmax (largest, std::abs (d));
        }
    return largest;
}

int countSubPaths (const juce::Path& path)
{
    int n = 0;
    for (juce::Path::Iterator it (path); it.next();)
        n += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    return n;
}

// One riff's grid, 409 x 100 with 1-pixel gaps: eight blocks of exactly 50 pixels, margin 2.5.
struct GategridViewPaintTest : ::testing::Test
{
    ImageCacheHold images;
    ProcessorHarness harness;
    ZLManager& m = harness.manager();
    ZLSequencer& riff = m.getRiff (0);
    ZLGategridView view{0, m};

    GategridViewPaintTest()
    {
        quietRiffs (m);
        view.blockGap = 1.0f;
        view.setSize (409, 100);
    }

    // The grid's own drawing at the view's playing position, which paint copies from its cached pictures.
    PaintRecording grid()
    {
        return recordDrawing (view.getWidth(), view.getHeight(),
                              [this] (juce::Graphics& g) { view.paintGrid (g, view.getPlayPosition()); });
    }

    juce::Rectangle<float> block (int i) const { return {1.0f + 51.0f * static_cast<float> (i), 2.5f, 50.0f, 95.0f}; }

    // The marks of one colour and alpha: how many, and the union of their areas.
    static std::pair<int, juce::Rectangle<float>> marks (const PaintRecording& rec, juce::uint32 colour, juce::uint8 alpha)
    {
        int n = 0;
        juce::Rectangle<float> area;
        for (const auto& op : rec.fills (juce::Colour (colour).withAlpha (alpha)))
        {
            if (op.bounds.getHeight() > 20.0f)
                continue; // a block of the same colour, not marks
            n += countSubPaths (op.shape);
            area = area.isEmpty() ? op.bounds : area.getUnion (op.bounds);
        }
        return {n, area};
    }
};
} // namespace

TEST_F (GategridViewPaintTest, GeometryFollowsTheGapAndTheBlockCount)
{
    EXPECT_EQ (view.getGridBounds(), juce::Rectangle<float> (1.0f, 2.5f, 407.0f, 95.0f));
    EXPECT_EQ (view.getBlockBounds (0), juce::Rectangle<int> (1, 2, 50, 95)) << "2.5 rounds to even";
    EXPECT_EQ (view.getBlockBounds (7), juce::Rectangle<int> (358, 2, 50, 95));
    EXPECT_TRUE (view.getBlockBounds (8).isEmpty());
    EXPECT_TRUE (view.getBlockBounds (-1).isEmpty());

    struct Hit
    {
        juce::Point<int> p;
        int block;
    };
    for (const auto& h : {Hit{{1, 50}, 0}, Hit{{50, 50}, 0}, Hit{{51, 50}, -1}, Hit{{52, 50}, 1}, Hit{{407, 96}, 7}, Hit{{407, 97}, -1},
                          Hit{{200, 1}, -1}, Hit{{408, 50}, -1}})
        EXPECT_EQ (view.getBlockAt (h.p), h.block) << h.p.toString();

    struct Position
    {
        float p, x;
    };
    for (const auto& c : {Position{0.0f, 1.0f}, Position{2.5f, 128.0f}, Position{8.0f, 408.0f}, Position{9.0f, 408.0f},
                          Position{-0.1f, -1.0f}})
        EXPECT_FLOAT_EQ (view.getXForBlockPosition (c.p), c.x) << c.p;

    view.blockGap = -1.0f; // 0.2 % of the width
    EXPECT_FLOAT_EQ (view.getGridBounds().getX(), 409.0f * 0.002f);
    m.setGategridBlockCount (4);
    view.blockGap = 1.0f;
    EXPECT_EQ (view.getBlockBounds (3), juce::Rectangle<int> (307, 2, 101, 95)) << "four blocks of 101 pixels";
}

TEST_F (GategridViewPaintTest, BlocksOutsideTheStepRangeAreShaded)
{
    riff.setStepRange ({8, 15});
    const auto shades = grid().fills (juce::Colour (0x661C1D25u));
    std::vector<int> shaded;
    for (const auto& op : shades)
        for (int i = 0; i < 8; ++i)
            if (op.bounds == block (i))
                shaded.push_back (i);
    EXPECT_EQ (shaded, (std::vector<int>{0, 1, 4, 5, 6, 7}));
}

TEST_F (GategridViewPaintTest, ThePlayingPositionPaintsWholeBlocksAndPartOfTheCurrentOne)
{
    riff.gategridBlocks[1] = 1;
    riff.notifyGategridChanged();
    riff.setRiffMute (true); // a silent riff follows the transport's own position
    harness.playhead().setPlaying (true, false);
    harness.run (1);
    harness.playhead().setPosition (55125); // five step pairs at 120 BPM and 1/16: step 10, block 2.5
    view.updatePlaybackPosition();
    ASSERT_FLOAT_EQ (view.getPlayPosition(), 2.5f);

    const auto rec = grid();
    const auto playedInactive = rec.fills (juce::Colour (riff1PlayedInactive));
    const auto playedActive = rec.fills (juce::Colour (riff1PlayedActive));
    ASSERT_EQ (playedActive.size(), 1u);
    EXPECT_EQ (playedActive[0].clip, juce::Rectangle<float> (52.0f, 2.0f, 50.0f, 95.0f)) << "block 1 (active) fully";
    ASSERT_EQ (playedInactive.size(), 2u);
    EXPECT_EQ (playedInactive[0].clip, juce::Rectangle<float> (1.0f, 2.0f, 50.0f, 95.0f));
    EXPECT_EQ (playedInactive[1].clip, juce::Rectangle<float> (103.0f, 2.0f, 25.0f, 95.0f)) << "half of block 2";
}

TEST_F (GategridViewPaintTest, ShortNotesMarkOneEighthLongNotesFadeTowardsTheirEnd)
{
    // 32 steps and 8 blocks: an eighth of a block is 50 hundredths.
    riff.gategridBlocks[1] = 1;
    riff.notifyGategridChanged();
    riff.addNote (0, 100, 60, 0, 0);    // block 0: two columns, no fade
    riff.addNote (400, 150, 60, 0, 0);  // block 1: three marks, fading
    riff.addNote (800, 40, 60, 0, 0);   // block 2: one mark for a short note
    riff.addNote (1200, 50, 60, 1, 0);  // excluded: no mark

    const auto rec = grid();
    const auto full = marks (rec, riff1MarksInactive, 0xFF);
    const auto half = marks (rec, riff1MarksActive, 0x80);
    const auto quarter = marks (rec, riff1MarksActive, 0x40);
    const auto fullActive = marks (rec, riff1MarksActive, 0xFF);

    EXPECT_EQ (full.first, 3) << "two marks in block 0 and one in block 2";
    EXPECT_EQ (fullActive.first, 1);
    EXPECT_EQ (half.first, 1);
    EXPECT_EQ (quarter.first, 1);
    EXPECT_TRUE (block (1).contains (quarter.second));
    EXPECT_GT (quarter.second.getX(), half.second.getX()) << "the faintest mark is the last";
    EXPECT_TRUE (marks (rec, riff1MarksInactive, 0x80).first == 0) << "a note of one step never fades";

    // All notes share one pitch: every mark sits in the middle row, centred on the blocks (a mark cell is
    // 50 / 8 - 2 * 2.25 / 8 = 5.69 pixels here).
    EXPECT_NEAR (full.second.getCentreY(), 50.0f, 0.01f);
    EXPECT_LT (full.second.getHeight(), 5.69f);
}

TEST_F (GategridViewPaintTest, MarksBecomeDotsWithTheSetting)
{
    riff.addNote (0, 50, 60, 0, 0);
    auto& settings = ZLGlobalSettingsManager::getInstance();
    const auto square = marks (grid(), riff1MarksInactive, 0xFF);
    settings.setGategridPreviewNotesAsDots (true);
    const auto rec = grid();
    settings.setGategridPreviewNotesAsDots (false);

    auto ops = rec.fills (juce::Colour (riff1MarksInactive));
    ASSERT_EQ (ops.size(), 1u);
    const auto r = ops[0].bounds;
    EXPECT_NEAR (r.getX(), square.second.getX(), 1.0e-4f);
    EXPECT_NEAR (r.getWidth(), square.second.getWidth(), 1.0e-4f);
    EXPECT_FALSE (ops[0].shape.contains (r.getX() + 0.05f * r.getWidth(), r.getY() + 0.05f * r.getHeight()))
        << "an ellipse leaves its corners empty";
}

TEST_F (GategridViewPaintTest, ActiveBlocksJoinIntoOneBarAndASingleBlockIsRoundAllOver)
{
    riff.gategridBlocks.fill (1);
    riff.notifyGategridChanged();
    const auto fills = grid().fills (juce::Colour (riff1Active));
    ASSERT_EQ (fills.size(), 8u);
    for (size_t i = 0; i + 1 < fills.size(); ++i)
        EXPECT_FLOAT_EQ (fills[i].bounds.getRight(), fills[i + 1].bounds.getX()) << "blocks " << i << " and " << i + 1;
    EXPECT_FLOAT_EQ (fills.front().bounds.getX(), 1.0f);
    EXPECT_FLOAT_EQ (fills.back().bounds.getRight(), 408.0f);
    EXPECT_FALSE (fills.front().shape.contains (1.2f, 2.7f)) << "the bar's ends are rounded";
    EXPECT_TRUE (fills[3].shape.contains (fills[3].bounds.getX() + 0.2f, 2.7f)) << "inner blocks are square";

    m.setGategridBlockCount (1);
    riff.gategridBlocks[0] = 1;
    riff.notifyGategridChanged();
    const auto single = grid().fills (juce::Colour (riff1Active));
    ASSERT_EQ (single.size(), 1u);
    const auto r = single[0].bounds;
    EXPECT_FALSE (single[0].shape.contains (r.getRight() - 0.2f, r.getBottom() - 0.2f));
    EXPECT_FALSE (single[0].shape.contains (r.getX() + 0.2f, r.getY() + 0.2f));
}

TEST_F (GategridViewPaintTest, AHeldKeyLightsEveryBlockAndLockedBlocksCarryACorner)
{
    riff.gategridLocks[2] = 1;
    riff.notifyGategridChanged();
    auto rec = grid();
    const auto corners = rec.fills (juce::Colour (0xFF515771u));
    ASSERT_EQ (corners.size(), 1u);
    EXPECT_NEAR (corners[0].bounds.getX(), block (2).getX() - 0.5f, 0.01f);
    EXPECT_NEAR (corners[0].bounds.getWidth(), 0.4f * 50.0f + 0.5f, 0.01f);
    EXPECT_TRUE (rec.fills (juce::Colour (riff1Active)).empty());

    // Playback mode, transport stopped, riff 1's key held on the keyboard.
    m.getPerformanceManager().riffKeys[0] = true;
    view.updatePlaybackPosition();
    m.getPerformanceManager().riffKeys[0] = false;
    ASSERT_TRUE (view.isKeyboardHeld());
    EXPECT_EQ (grid().fills (juce::Colour (riff1Active)).size(), 8u);
}

TEST_F (GategridViewPaintTest, ARiffDraggedOverTheViewTintsIt)
{
    view.itemDragEnter (dragDetails ("rs3", {10, 10}));
    auto tint = grid().fills (juce::Colour (0x4059EDFDu));
    ASSERT_EQ (tint.size(), 1u);
    EXPECT_EQ (tint[0].bounds, view.getLocalBounds().toFloat());

    view.itemDragExit (dragDetails ("rs3"));
    EXPECT_TRUE (grid().fills (juce::Colour (0x4059EDFDu)).empty());

    view.itemDragEnter (dragDetails ("rs0", {10, 10}));
    EXPECT_FALSE (view.isRiffDragHovering()) << "its own riff is no drop";
}

// The grid draws from its copy of the riff: it paints while another thread holds the riff's lock, and an edit
// shows once the riff has told of it, from this thread at once and from another when its notice arrives.
TEST_F (GategridViewPaintTest, PaintsFromItsCopyOfTheRiffWhichFollowsTheRiffsChanges)
{
    const auto markCount = [this] { return marks (grid(), riff1MarksInactive, 0xFF).first; };
    riff.addNote (0, 100, 60, 0, 0); // two marks in block 0
    ASSERT_EQ (markCount(), 2);

    {
        ModelLockHolder holder (m);
        EXPECT_EQ (markCount(), 2);
        recordPaint (view);
        EXPECT_TRUE (holder.release()) << "painting waited for the riff's lock";
    }

    riff.addNote (800, 100, 60, 0, 0);
    EXPECT_EQ (markCount(), 4) << "an edit on the message thread shows at once";

    std::thread other ([this] { riff.addNote (1600, 100, 60, 0, 0); });
    other.join();
    EXPECT_EQ (markCount(), 4) << "nothing has told the view yet";
    EXPECT_TRUE (pumpUntil ([&] { return markCount() == 6; })) << "the riff's notice brings the third note";
}

// Paint copies the grid from an unplayed and a played picture: in every state, at every playing position, it gives
// the direct drawing's pixels, and a frame in which only the position moved fills no shape.
TEST_F (GategridViewPaintTest, PaintCopiesCachedPicturesWithTheDirectDrawingsPixels)
{
    riff.gategridBlocks[1] = 1;
    riff.gategridBlocks[2] = 1;
    riff.gategridLocks[5] = 1;
    riff.notifyGategridChanged();
    riff.addNote (0, 100, 60, 0, 0);
    riff.addNote (450, 600, 67, 0, 0);
    riff.setStepRange ({0, 27}); // block 7 shaded
    riff.setRiffMute (true); // a silent riff follows the transport's own position
    harness.playhead().setPlaying (true, false);
    harness.run (1);

    struct State
    {
        const char* name;
        float position; // in blocks; negative: transport stopped
        std::optional<int> hoverBlock;
        bool heldKey, riffDrag, dots;
        float gap;
        bool addsNote = false;
    };
    const State states[] = {
        {"start of block 0", 0.02f, {}, false, false, false, 1.0f},
        {"a whole block", 1.0f, {}, false, false, false, 1.0f},
        {"half of block 2", 2.5f, {}, false, false, false, 1.0f},
        {"a note added", 2.5f, {}, false, false, false, 1.0f, true},
        {"hover over a played block", 2.5f, 1, false, false, false, 1.0f},
        {"hover over the playing block", 5.75f, 5, false, false, false, 1.0f},
        {"riff dragged over", 6.3f, {}, false, true, false, 1.0f},
        {"dots", 6.9f, {}, false, false, true, 1.0f},
        {"the loop starts again", 0.5f, {}, false, false, true, 1.0f},
        {"gap of 0.2 %", 3.6f, {}, false, false, false, -1.0f},
        {"no gap", 4.4f, {}, false, false, false, 0.0f},
        {"held key", -1.0f, {}, true, false, false, 1.0f},
        {"key released", -1.0f, {}, false, false, false, 1.0f},
    };

    auto& settings = ZLGlobalSettingsManager::getInstance();
    for (const auto& s : states)
    {
        SCOPED_TRACE (s.name);
        view.blockGap = s.gap;
        if (s.addsNote)
            riff.addNote (1200, 100, 72, 0, 0);
        settings.setGategridPreviewNotesAsDots (s.dots);
        view.itemDragExit (dragDetails ("rs3"));
        if (s.hoverBlock)
            view.itemDragEnter (dragDetails ("gategrid:0:0", view.getBlockBounds (*s.hoverBlock).getCentre()));
        if (s.riffDrag)
            view.itemDragEnter (dragDetails ("rs3", {10, 10}));
        if (s.position < 0.0f)
            harness.playhead().setPlaying (false, false);
        m.getPerformanceManager().riffKeys[0] = s.heldKey;
        harness.run (1);

        // A frame before, so that the last one only moves the position.
        for (const float position : {s.position - 0.01f, s.position})
        {
            if (s.position >= 0.0f)
                harness.playhead().setPosition (static_cast<int64_t> (std::lround (position * 22050.0f)));
            view.updatePlaybackPosition();
            recordPaint (view);
        }
        ASSERT_EQ (view.getHoverBlock().has_value(), s.hoverBlock.has_value());
        ASSERT_EQ (view.isKeyboardHeld(), s.heldKey);
        if (s.position >= 0.0f)
        {
            ASSERT_NEAR (view.getPlayPosition(), s.position, 1.0e-3f);
        }

        const auto painted = recordPaint (view);
        const auto direct = grid().image;
        EXPECT_LE (largestDifference (direct, painted.image), 3);
        EXPECT_LE (changedArea (direct, painted.image).getWidth(), 1)
            << "differs in " << changedArea (direct, painted.image).toString();
        EXPECT_TRUE (std::none_of (painted.ops.begin(), painted.ops.end(),
                                   [] (const auto& op) { return op.kind == PaintRecording::Op::Kind::fill; }))
            << "the frame drew shapes instead of copying its pictures";
    }
    m.getPerformanceManager().riffKeys[0] = false;
    settings.setGategridPreviewNotesAsDots (false);
}
