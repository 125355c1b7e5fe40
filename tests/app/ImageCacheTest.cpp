// The shared image cache: look-ups by key, cover matching, reference counting and outline painting.

#include "ResourcesKeys.h"

#include "ui/look/ZLImageCache.h"

#include <gtest/gtest.h>

#include <ImageData.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using SafeDrawable = juce::Component::SafePointer<juce::Drawable>;

// Every test starts and ends with no reference held and no cache alive.
class ImageCacheTest : public ::testing::Test
{
protected:
    // A test that calls only getInstance needs no release of its own, because this pair drops the
    // cache for it. The pair is balanced, though, so a reference that a test takes and never gives
    // back would carry the cache over into the next test.
    void TearDown() override
    {
        // A cache built by getInstance alone is adopted and dropped with one reference.
        ZLImageCache::acquire();
        ZLImageCache::release();
    }
};
} // namespace

TEST_F (ImageCacheTest, FindsEveryInterfaceImageByKey)
{
    const auto& cache = ZLImageCache::getInstance();
    // The size comparison catches an image in the cache that the key list lacks; the loop below
    // catches a listed key that the cache lacks.
    EXPECT_EQ (cache.images.size(), kestro::test::interfaceImageKeys.size());

    for (const auto* key : kestro::test::interfaceImageKeys)
    {
        auto* drawable = cache.getDrawable (key);
        ASSERT_NE (drawable, nullptr) << key;
        // Empty bounds would mean the resource was found and parsed but holds nothing to draw.
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << key;
    }
}

TEST_F (ImageCacheTest, KeysAreResourceNamesWithoutTheirSuffix)
{
    const auto& cache = ZLImageCache::getInstance();
    auto* closedown = cache.getDrawable ("closedown");
    ASSERT_NE (closedown, nullptr);

    // Parses the same resource a second time, outside the cache. The two drawables are separate
    // objects, so their bounds are compared to show that the key leads to this resource.
    auto parsed =
        juce::Drawable::createFromImageData (ImageData::closedown_svg, (size_t) ImageData::closedown_svgSize);
    EXPECT_EQ (closedown->getDrawableBounds(), parsed->getDrawableBounds());
    EXPECT_EQ (cache.getDrawable ("closedown"), closedown); // decoded once, handed out again
}

namespace
{
// Installs itself as JUCE's one global logger for as long as it lives. The destructor sets the
// logger to null and does not restore an earlier one, so two of these must not overlap.
struct CapturingLogger : juce::Logger
{
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};
} // namespace

TEST_F (ImageCacheTest, AnUnknownKeyGivesAVisiblePlaceholderAndOneLogLine)
{
    const auto& cache = ZLImageCache::getInstance();
    // Created after the cache has been fetched, so messages logged while the cache is built do not
    // count among the lines checked below.
    CapturingLogger log;

    // Four ways to miss: the suffix left on, the wrong case, an empty key, and a key that belongs
    // to the covers and not to the interface images.
    for (const auto* missing : {"closedown_svg", "CLOSEDOWN", "", "HookRiffs1600"})
    {
        juce::Drawable* drawable = nullptr;
        EXPECT_NO_THROW (drawable = cache.getDrawable (missing)) << missing;
        EXPECT_EQ (drawable, &cache.getPlaceholder()) << missing;
        EXPECT_EQ (log.lines.size(), 1) << missing;
        // The quotes are part of the search text, so the empty key is checked too: its line has to
        // contain a pair of quotes with nothing between them.
        EXPECT_TRUE (log.lines[0].contains ("\"" + juce::String (missing) + "\"")) << log.lines[0];

        cache.getDrawable (missing); // painted again: no second line
        EXPECT_EQ (log.lines.size(), 1) << missing;
        // Emptied after each key, so the expected count of one applies afresh and shows that the
        // single line is counted per key, not once for the whole cache.
        log.lines.clear();
    }

    // Callers draw it like any image: a magenta cross in a frame, over the whole area it is given.
    juce::Image image (juce::Image::ARGB, 48, 48, true);
    {
        juce::Graphics g (image);
        cache.getDrawable ("no such image")
            ->drawWithin (g, {0.0f, 0.0f, 48.0f, 48.0f}, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    // The points cover the centre, the left and right sides of the frame, and both diagonals. In a
    // 48-pixel square the falling diagonal passes (10, 10) and the rising one (37, 10), as 37 + 10
    // = 47, the last pixel index.
    const juce::Colour magenta (ZLImageCache::placeholderColour);
    for (const auto& p : {juce::Point<int> (24, 24), juce::Point<int> (1, 20), juce::Point<int> (46, 30),
                          juce::Point<int> (10, 10), juce::Point<int> (37, 10)})
        EXPECT_EQ (image.getPixelAt (p.x, p.y), magenta) << p.toString();
    // The image starts fully transparent, so alpha 0 here means the placeholder draws lines only
    // and leaves its background alone.
    EXPECT_EQ (image.getPixelAt (24, 8).getAlpha(), 0) << "open between the frame and the cross";
}

TEST_F (ImageCacheTest, FindPackImageMatchesTheStyleTableSpelling)
{
    const auto& cache = ZLImageCache::getInstance();
    ASSERT_EQ (cache.covers.size(), 6u);

    struct Case
    {
        // The name as a caller spells it, which may differ from the key in case, spaces and
        // punctuation.
        const char* name;
        const char* coverKey; // null: no cover
    };

    // Matching compares the whole name with case, spaces and punctuation left out. "guitar &
    // and_hybrid-1600" becomes guitarandhybrid1600 and matches, while "Guitar Hybrid 1600" lacks
    // the "and" and does not. The ".png" case fails because the letters of the suffix remain, and
    // "Hybrid-1600" must find its own cover, not the longer name that ends the same way.
    const Case cases[] = {
        {"Hook-Riffs-1600", "HookRiffs1600"},
        {"HookRiffs1600", "HookRiffs1600"},
        {"Pulse-1600", "Pulse1600"},
        {"Guitar-and-Hybrid-1600", "GuitarandHybrid1600"},
        {"guitar & and_hybrid-1600", "GuitarandHybrid1600"},
        {"Lead-Arps-1600", "LeadArps1600"},
        {"Bass-Hooks-1600", "BassHooks1600"},
        {"Hybrid-1600", "Hybrid1600"},
        {"Guitar Hybrid 1600", nullptr},
        {"Hook-Riffs-1601", nullptr},
        {"Hook-Riffs-1600.png", nullptr},
        {"", nullptr},
    };

    for (const auto& c : cases)
    {
        auto* found = cache.findPackImage (c.name);

        // The at call throws when the cover key is absent, so a mistyped key in the table fails
        // the test and cannot pass as null equal to null.
        const auto* expected = c.coverKey == nullptr ? nullptr : cache.covers.at (c.coverKey).get();
        EXPECT_EQ (found, expected) << c.name;
    }

    for (const auto* name : kestro::test::styleCoverNames)
    {
        // The cast gives null both for a name that is not found and for a drawable that is not a
        // bitmap, so the one assertion covers both.
        auto* cover = dynamic_cast<juce::DrawableImage*> (cache.findPackImage (name));
        ASSERT_NE (cover, nullptr) << name;
        EXPECT_TRUE (cover->getImage().isValid()) << name;
        EXPECT_GE (cover->getImage().getWidth(), 1600) << name;
    }
}

TEST_F (ImageCacheTest, TheLastReleaseDeletesEveryDrawable)
{
    ZLImageCache::acquire();
    // A SafePointer turns null when its component is deleted. That lets the test see the deletion
    // without touching freed memory.
    SafeDrawable image (ZLImageCache::getInstance().getDrawable ("close"));
    SafeDrawable cover (ZLImageCache::getInstance().findPackImage ("Pulse-1600"));
    ASSERT_NE (image.getComponent(), nullptr);
    ASSERT_NE (cover.getComponent(), nullptr);

    ZLImageCache::acquire(); // a second user
    // The count goes 1, 2, 1 up to here, so the drawables must still exist. The next release takes
    // it to 0 and deletes them.
    ZLImageCache::release();
    EXPECT_NE (image.getComponent(), nullptr);

    ZLImageCache::release();
    EXPECT_EQ (image.getComponent(), nullptr);
    EXPECT_EQ (cover.getComponent(), nullptr);

    // A new editor builds it anew.
    ZLImageCache::acquire();
    // The old drawables are gone by now, so a non-null result has to come from a newly built
    // cache.
    EXPECT_NE (ZLImageCache::getInstance().getDrawable ("close"), nullptr);
    ZLImageCache::release();
}

TEST_F (ImageCacheTest, ALookupWithoutReferenceIsAdoptedByTheNextUser)
{
    // The cache is built here with a count of 0, as nobody has called acquire.
    SafeDrawable image (ZLImageCache::getInstance().getDrawable ("close"));
    ASSERT_NE (image.getComponent(), nullptr);

    // If this took the count to -1, the acquire below would only bring it back to 0 and the
    // release after it would not be the last one.
    ZLImageCache::release(); // unmatched: changes nothing
    EXPECT_NE (image.getComponent(), nullptr);

    ZLImageCache::acquire();
    // The same address as before shows that acquire took over the existing cache and did not build
    // a second one.
    EXPECT_EQ (ZLImageCache::getInstance().getDrawable ("close"), image.getComponent());
    ZLImageCache::release();
    EXPECT_EQ (image.getComponent(), nullptr);
}

TEST_F (ImageCacheTest, ReferenceCountingHoldsUnderConcurrentUsers)
{
    // This reference is held until all threads have ended, so the count stays at 1 or above and no
    // release inside a thread can be the last.
    ZLImageCache::acquire();
    SafeDrawable image (ZLImageCache::getInstance().getDrawable ("close"));

    // The threads only count failures here; the main thread checks the total after joining them.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back (
            [&mismatches]
            {
                for (int i = 0; i < 200; ++i)
                {
                    ZLImageCache::acquire();

                    // Reads the map directly and changes nothing, so the threads can do it side by
                    // side while the cache is alive.
                    if (ZLImageCache::getInstance().images.count ("close") != 1)
                        ++mismatches;

                    ZLImageCache::release();
                }
            });
    }

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (mismatches.load(), 0);
    EXPECT_NE (image.getComponent(), nullptr); // never dropped while the first user holds it

    // A lost increment could have dropped the cache early, and a lost decrement would keep it
    // alive here. Both would show after 800 pairs of calls.
    ZLImageCache::release();
    EXPECT_EQ (image.getComponent(), nullptr);
}

namespace
{
// A fake resource set: every block a test needs, found by name.
struct FakeBlock
{
    // Only the pointer is kept, so the text must outlive the block. The test passes string
    // literals.
    const char* name;
    juce::MemoryBlock data;
};

// The blocks live in a function static because the lookup is handed over as a plain function
// pointer and cannot carry state. The test clears the list before and after use.
std::vector<FakeBlock>& fakeBlocks()
{
    static std::vector<FakeBlock> blocks;
    return blocks;
}

// Returns a pointer into the stored block, valid only until the list changes. An unknown name, a
// null name and an empty block all give null with size 0.
const char* fakeLookup (const char* name, int& size)
{
    for (const auto& b : fakeBlocks())
    {
        if (name != nullptr && std::strcmp (b.name, name) == 0 && b.data.getSize() > 0)
        {
            size = (int) b.data.getSize();
            return static_cast<const char*> (b.data.getData());
        }
    }

    size = 0;
    return nullptr;
}

juce::MemoryBlock textBlock (const char* text)
{
    // The terminating zero is not stored, so readers must go by the block's size.
    return juce::MemoryBlock (text, std::strlen (text));
}

juce::MemoryBlock pngBlock (int w, int h)
{
    // The final argument clears the image, so the encoded pixels are defined.
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST (ImageCacheLoadImages, FillsAMapFromAResourceSet)
{
    const char* square =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
                              <rect x="1" y="1" width="8" height="8" fill="#9398B7"/></svg>)";
    const char* wide = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10" viewBox="0 0 40 10">
                            <rect x="0" y="0" width="40" height="10" fill="#59EDFD"/></svg>)";

    auto& blocks = fakeBlocks();
    blocks.clear();
    blocks.push_back ({"square_svg", textBlock (square)});
    blocks.push_back ({"upper_SVG", textBlock (square)});
    blocks.push_back ({"picture_png", pngBlock (7, 3)});
    // Three bytes are too few to decode as a picture, so this entry takes the path for damaged
    // bitmap data.
    blocks.push_back ({"tiny_png", textBlock ("\x89PN")});
    blocks.push_back ({"broken_svg", textBlock ("<svg this is not xml")});
    blocks.push_back ({"notes_txt", textBlock (square)});
    // Uses the wide drawing on purpose: its bounds differ from those of "square_svg", so a mix-up
    // of the two keys would show.
    blocks.push_back ({"square2_svg", textBlock (wide)});

    // "missing_svg" has no data; "square_svg" comes twice in the list.
    const char* names[] = {"square_svg", "upper_SVG",   "picture_png", "tiny_png",   "broken_svg",
                           "notes_txt",  "missing_svg", "square_svg",  "square2_svg"};

    ZLImageCache::DrawableMap map;
    map["square2"] = nullptr; // an entry already under a key is replaced
    // The size argument counts the names in the list, nine with the repeat, not the blocks.
    ZLImageCache::loadImages (map, names, (int) std::size (names), &fakeLookup);

    EXPECT_EQ (map.count ("notes"), 0u);
    EXPECT_EQ (map.count ("notes_txt"), 0u);
    EXPECT_EQ (map.count ("missing"), 0u);
    // Nine names less the text file, the missing block and the repeat leave six: square, upper,
    // picture, tiny, broken and square2.
    EXPECT_EQ (map.size(), 6u);

    ASSERT_NE (map.at ("square"), nullptr);
    EXPECT_EQ (map.at ("square")->getDrawableBounds(), juce::Rectangle<float> (1, 1, 8, 8));
    ASSERT_NE (map.at ("upper"), nullptr);
    ASSERT_NE (map.at ("square2"), nullptr);
    EXPECT_EQ (map.at ("square2")->getDrawableBounds(), juce::Rectangle<float> (0, 0, 40, 10));

    EXPECT_EQ (map.at ("broken"), nullptr); // unparsable SVG leaves a null drawable

    auto* picture = dynamic_cast<juce::DrawableImage*> (map.at ("picture").get());
    ASSERT_NE (picture, nullptr);
    // Width and height differ, so swapped dimensions would not pass.
    EXPECT_EQ (picture->getImage().getBounds(), juce::Rectangle<int> (0, 0, 7, 3));

    auto* tiny = dynamic_cast<juce::DrawableImage*> (map.at ("tiny").get());
    ASSERT_NE (tiny, nullptr); // undecodable picture data shows an empty image
    EXPECT_FALSE (tiny->getImage().isValid());

    blocks.clear();
}

namespace
{
juce::Image canvas()
{
    // Cleared to transparent, which is what lets paintedPixels take any alpha above 0 as paint.
    return juce::Image (juce::Image::ARGB, 100, 60, true);
}

// Counts partly covered edge pixels as well as opaque ones. The area must lie inside the image.
int paintedPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return count;
}
} // namespace

TEST_F (ImageCacheTest, FillDrawableOutlinePaintsTheSilhouetteInsideTheArea)
{
    const auto& cache = ZLImageCache::getInstance();
    const juce::Rectangle<float> area (30, 10, 40, 40);

    auto image = canvas();
    {
        juce::Graphics g (image);
        fillDrawableOutline (g, *cache.getDrawable ("OCT_DICE"), area, juce::Colour (0xFFA2A7C5),
                             juce::RectanglePlacement::centred);
    }

    EXPECT_GT (paintedPixels (image, area.toNearestInt()), 100);
    // Equal counts mean that all paint lies within one pixel of the area. The margin leaves room
    // for antialiased edges.
    EXPECT_EQ (paintedPixels (image, image.getBounds()),
               paintedPixels (image, area.toNearestInt().expanded (1)));

    // Every painted pixel is the one colour.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
            {
                // Only opaque pixels are compared. A partly covered pixel is stored premultiplied,
                // so its colour may not read back exactly.
                EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xFFA2A7C5u);
            }
}

TEST_F (ImageCacheTest, FillDrawableOutlineStretchesToFit)
{
    const auto& cache = ZLImageCache::getInstance();
    // Spans x from 10 to 90. The checks below look at the two columns just inside each end, and
    // leave out columns 9 and 90, where an antialiased edge may spill.
    const juce::Rectangle<float> area (10, 20, 80, 20);

    auto image = canvas();
    {
        juce::Graphics g (image);
        fillDrawableOutline (g, *cache.getDrawable ("fillSliderTrack"), area, juce::Colour (0xFF373B4E),
                             juce::RectanglePlacement::stretchToFit);
    }

    // The track reaches both ends of the area.
    EXPECT_GT (paintedPixels (image, {10, 20, 2, 20}), 0);
    EXPECT_GT (paintedPixels (image, {88, 20, 2, 20}), 0);
    EXPECT_EQ (paintedPixels (image, {0, 0, 9, 60}), 0);
    EXPECT_EQ (paintedPixels (image, {91, 0, 9, 60}), 0);
}

TEST (ImageCacheOutline, PaintsNothingWithoutDrawingElementsOrWithAnEmptyClip)
{
    // Two sub-path starts give the path bounds of some size but no line or curve, so it can be
    // placed in the area and still has nothing to fill.
    juce::DrawablePath bareMoves;
    juce::Path moves;
    moves.startNewSubPath (1, 1);
    moves.startNewSubPath (50, 40);
    bareMoves.setPath (moves);

    juce::DrawablePath square;
    juce::Path p;
    p.addRectangle (0, 0, 10, 10);
    square.setPath (p);

    {
        auto image = canvas();
        juce::Graphics g (image);
        fillDrawableOutline (g, bareMoves, {0, 0, 100, 60}, juce::Colours::white,
                             juce::RectanglePlacement::stretchToFit);
        EXPECT_EQ (paintedPixels (image, image.getBounds()), 0);
    }

    {
        auto image = canvas();
        juce::Graphics g (image);
        // The clip ends at x = 20 and the target area starts at x = 50, so they share no pixel.
        g.reduceClipRegion (0, 0, 20, 20);
        fillDrawableOutline (g, square, {50, 30, 40, 20}, juce::Colours::white,
                             juce::RectanglePlacement::centred);
        EXPECT_EQ (paintedPixels (image, image.getBounds()), 0);
    }

    {
        auto image = canvas();
        juce::Graphics g (image);
        fillDrawableOutline (g, square, {50, 30, 40, 20}, juce::Colours::white,
                             juce::RectanglePlacement::centred);
        // The 10 x 10 square fits a 40 x 20 area at scale 2, limited by the height. Its edges fall
        // on whole pixels, so exactly 20 x 20 = 400 are painted. The call matches the clipped one
        // above, which shows that the clip alone made that one paint nothing.
        EXPECT_EQ (paintedPixels (image, image.getBounds()), 400); // centred 20 x 20 square
    }
}
