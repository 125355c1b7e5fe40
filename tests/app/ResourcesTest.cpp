// The embedded resource sets: names, look-up hash, and the content every later look relies on.

#include "ResourcesKeys.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <CoverImageData.h>
#include <FontData.h>
#include <ImageData.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Lookup = const char* (*) (const char*, int&);

// The resource name a file gets: spaces and dots become underscores, everything else but ASCII
// letters, digits and underscores is dropped.
std::string mangle (const std::string& fileName)
{
    std::string out;

    for (char c : fileName)
    {
        // A hyphen matches neither branch and is dropped, so two different file names can give one
        // resource name: "close-down.svg" and "closedown.svg" both become "closedown_svg".
        if (c == ' ' || c == '.')
            out += '_';
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            out += c;
    }

    return out;
}

// x31 over the name's bytes taken as signed 8-bit values, in wrapping 32-bit arithmetic.
uint32_t nameHash (const std::string& name)
{
    uint32_t hash = 0;

    // The cast to int8_t fixes the sign of bytes from 0x80 up, since plain char is signed on some
    // platforms and unsigned on others: 0xC3 counts as -61 everywhere. For "ab" the result is 97 *
    // 31 + 98 = 3105.
    for (char c : name)
        hash = hash * 31u + (uint32_t) (int32_t) (int8_t) c;

    return hash;
}

// One embedded set in a form the tests can loop over. The two arrays run in parallel: entry i of
// fileNames is the file behind entry i of names, and both are read for i from 0 to count - 1.
struct ResourceSet
{
    const char* name;
    const char* const* names;
    const char* const* fileNames;
    int count;
    // Returns the block and writes its length through the reference; a miss is expected to give
    // null and a length of 0.
    Lookup lookup;
};

const ResourceSet sets[] = {
    {"ImageData", ImageData::namedResourceList, ImageData::originalFilenames,
     ImageData::namedResourceListSize, &ImageData::getNamedResource},
    {"CoverImageData", CoverImageData::namedResourceList, CoverImageData::originalFilenames,
     CoverImageData::namedResourceListSize, &CoverImageData::getNamedResource},
    {"FontData", FontData::namedResourceList, FontData::originalFilenames, FontData::namedResourceListSize,
     &FontData::getNamedResource},
};

// Joins bytes with the most significant first, so 0x02 0xBC gives 700. The caller must make sure
// that many bytes can be read, and more than four would push the first ones out of the 32-bit
// result.
uint32_t readBigEndian (const unsigned char* p, int bytes)
{
    uint32_t v = 0;

    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];

    return v;
}

// Finds a table of an OpenType file; null when it is not there or lies outside the data.
const unsigned char* findTable (const unsigned char* data, int size, const char* tag, uint32_t minLength)
{
    // The table records start after a 12-byte header, and the table count read next lies inside
    // that header.
    if (size < 12)
        return nullptr;

    const auto numTables = readBigEndian (data + 4, 2);

    // The count comes from the file, so the loop also stops at the first record that does not fit
    // whole. With 40 bytes of data, record 0 ends at 28 and is read, while record 1 would end at
    // 44 and is not.
    for (uint32_t i = 0; i < numTables && 12 + 16 * (i + 1) <= (uint32_t) size; ++i)
    {
        const auto* record = data + 12 + 16 * i;

        // Tags are exactly four bytes with no terminator, which is why a shorter one must be
        // padded by the caller, as in "CFF " with its trailing space.
        if (std::memcmp (record, tag, 4) != 0)
            continue;

        const auto offset = readBigEndian (record + 8, 4);
        const auto length = readBigEndian (record + 12, 4);

        // The offset is checked first so that size - offset cannot wrap below zero, and the length
        // is compared with that rest because offset + length could overflow 32 bits. With size
        // 100, offset 90 and length 20, the rest is 10 and the result is null.
        if (length < minLength || offset > (uint32_t) size || length > (uint32_t) size - offset)
            return nullptr;

        return data + offset;
    }

    return nullptr;
}
} // namespace

TEST (ResourcesNames, ManglingRuleExamples)
{
    EXPECT_EQ (mangle ("Hook-Riffs-1600.png"), "HookRiffs1600_png");
    EXPECT_EQ (mangle ("close-down.svg"), "closedown_svg");
    EXPECT_EQ (mangle ("Kestro Bass Hooks 01.zlp"), "Kestro_Bass_Hooks_01_zlp");
    EXPECT_EQ (mangle ("Zero State.zlp"), "Zero_State_zlp");
}

TEST (ResourcesNames, EveryNameIsItsFileNameMangled)
{
    for (const auto& set : sets)
    {
        for (int i = 0; i < set.count; ++i)
            EXPECT_EQ (mangle (set.fileNames[i]), set.names[i]) << set.name << " entry " << i;
    }
}

TEST (ResourcesNames, NamesAndTheirHashesAreUniqueWithinASet)
{
    for (const auto& set : sets)
    {
        // Both containers start empty for each set, so the same name may appear in two different
        // sets.
        std::set<std::string> names;
        std::set<uint32_t> hashes;

        for (int i = 0; i < set.count; ++i)
        {
            EXPECT_TRUE (names.insert (set.names[i]).second) << set.name << ": " << set.names[i];
            // insert reports false in second when the value was already there. Distinct names are
            // not enough: a look-up that goes by the hash cannot tell two names with equal hashes
            // apart, as MatchesByHashAlone shows.
            EXPECT_TRUE (hashes.insert (nameHash (set.names[i])).second) << set.name << ": " << set.names[i];
        }
    }
}

TEST (ResourcesLookup, EveryNameFindsItsBlock)
{
    for (const auto& set : sets)
    {
        for (int i = 0; i < set.count; ++i)
        {
            // Starts at a value that fails the check below, so a look-up that finds the block but
            // never sets the size is caught.
            int size = -1;
            EXPECT_NE (set.lookup (set.names[i], size), nullptr) << set.name << ": " << set.names[i];
            EXPECT_GT (size, 0) << set.name << ": " << set.names[i];
        }
    }
}

TEST (ResourcesLookup, MissesGiveNullAndZeroBytes)
{
    struct Case
    {
        Lookup lookup;
        const char* name;
    };

    const Case cases[] = {
        {&ImageData::getNamedResource, "closedown"}, // a cache key, not a resource name
        {&ImageData::getNamedResource, nullptr},
        {&ImageData::getNamedResource, ""},
        {&CoverImageData::getNamedResource, "hookriffs1600_png"}, // names are case-sensitive
        {&CoverImageData::getNamedResource, "Hook-Riffs-1600.png"},
        {&ImageData::getNamedResource, "HookRiffs1600_png"}, // a cover is not an interface image
    };

    for (const auto& c : cases)
    {
        // Starts non-zero so that the look-up has to write the 0 itself on a miss.
        int size = 1234;
        EXPECT_EQ (c.lookup (c.name, size), nullptr) << (c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ (size, 0) << (c.name != nullptr ? c.name : "(null)");
    }
}

TEST (ResourcesLookup, FindsSvgTextAndItsLength)
{
    int size = 0;
    const auto* data = ImageData::getNamedResource ("closedown_svg", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, ImageData::closedown_svgSize);

    // The limit counts characters, and UTF-8 text never has more characters than bytes, so the
    // byte size is enough to take in the whole text.
    const juce::String text (juce::CharPointer_UTF8 (data), (size_t) size);
    EXPECT_TRUE (text.startsWith ("<svg"));
    EXPECT_TRUE (text.trimEnd().endsWith ("</svg>"));
}

TEST (ResourcesLookup, MatchesByHashAlone)
{
    // Raising one character by 1 and lowering the next by 31 keeps the x31 hash.
    std::string twin = "closedown_svg";
    // Index 10 is 's' and becomes 't', which adds 31 to the hash because one more character is
    // multiplied in after it; index 11 is 'v' and becomes 'W', which takes the 31 away again. The
    // twin is "closedown_tWg".
    twin[10] = (char) (twin[10] + 1);
    twin[11] = (char) (twin[11] - 31);
    ASSERT_EQ (nameHash (twin), nameHash ("closedown_svg"));

    int size = 0;
    // Both sides are char pointers, so this compares addresses: the wrong name must lead to the
    // very same block, not just to equal text.
    EXPECT_EQ (ImageData::getNamedResource (twin.c_str(), size), ImageData::closedown_svg);
    EXPECT_EQ (size, ImageData::closedown_svgSize);
}

TEST (ResourcesImages, EveryInterfaceKeyIsAnSvgThatParses)
{
    // Together with the look-ups below this ties the key list to the embedded set: a picture added
    // without its key, or a key without its picture, makes the test fail.
    EXPECT_EQ (ImageData::namedResourceListSize, (int) kestro::test::interfaceImageKeys.size());

    for (const auto* key : kestro::test::interfaceImageKeys)
    {
        // Kept in a variable because toRawUTF8 returns a pointer into the string, which must
        // outlive the look-up.
        const auto name = juce::String (key) + "_svg";
        int size = 0;
        const auto* data = ImageData::getNamedResource (name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;

        auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);
        ASSERT_NE (drawable, nullptr) << name;
        // An SVG can parse and still hold nothing to draw; empty bounds reveal that.
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }
}

namespace
{
// Calls visit for every shape of a drawable tree.
void forEachShape (const juce::Component& c, const std::function<void (const juce::DrawableShape&)>& visit)
{
    // Groups are not shapes and are only walked through. The walk goes down the component tree,
    // since a Drawable is a Component, and visits a parent before its children.
    if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&c))
        visit (*shape);

    for (auto* child : c.getChildren())
        forEachShape (*child, visit);
}

// Gives null both for an unknown key and for data that does not parse, so the result needs a check
// before use unless the key is already known to work.
std::unique_ptr<juce::Drawable> parseIcon (const juce::String& key)
{
    int size = 0;
    const auto* data = ImageData::getNamedResource ((key + "_svg").toRawUTF8(), size);
    return data != nullptr ? juce::Drawable::createFromImageData (data, (size_t) size) : nullptr;
}

// The colours (fills and strokes) an icon paints with; a gradient counts as black so it fails.
std::set<juce::uint32> coloursOf (const juce::Drawable& d)
{
    std::set<juce::uint32> colours;

    forEachShape (d,
                  [&colours] (const juce::DrawableShape& shape)
                  {
                      // A shape can carry a stroke colour yet have no stroke width; that colour is
                      // never painted and must not be counted.
                      const auto stroked = shape.getStrokeType().getStrokeThickness() > 0.0f;

                      for (const auto* fill : {&shape.getFill(), stroked ? &shape.getStrokeFill() : nullptr})
                      {
                          if (fill == nullptr || fill->isInvisible())
                              continue;

                          // The alpha is part of the value, so a half-transparent version of a
                          // listed colour counts as a different one. Fully transparent fills were
                          // skipped above, so 0 can only come from a fill that is not a plain
                          // colour, and no allowed set contains it.
                          colours.insert (fill->isColour() ? fill->colour.getARGB() : 0u);
                      }
                  });

    return colours;
}
} // namespace

TEST (ResourcesImages, RecolouredIconsUseOnlyTheColoursTheirLooksReplace)
{
    // Looks draw copies of these icons with the listed colours replaced by one state colour; any
    // other colour would stay behind and break the look.
    const std::set<juce::uint32> rowGreys{0xFF9398B7, 0xFF9397B7, 0xFF9499B8};
    const std::set<juce::uint32> linkColours{0xFF9398B7, 0xFF9397B7, 0xFF9499B8,
                                             0xFF59EDFD, 0xFF62DAFF, 0xFFFFFFFF};
    const std::set<juce::uint32> infinityControl{0xFF9397B7, 0xFF9398B7, 0xFF8388A9,
                                                 0xFF59EDFD, 0xFF62DAFF, 0xFF94CDFA};
    // Colours are matched exactly: 0xFF62D9FF here and 0xFF62DAFF in infinityControl are one step
    // apart in green and do not stand in for each other.
    const std::set<juce::uint32> infinityButton{0xFF62D9FF, 0xFF59EDFD, 0xFF9397B7, 0xFF9398B7, 0xFF8388A9};
    const std::set<juce::uint32> sideButton{0xFF9397B7, 0xFF9398B7, 0xFF8388A9};
    const std::set<juce::uint32> packPlus{0xFF9398B7, 0xFF656393, 0xFFEEEEEE, 0xFFFFFFFF};

    // An icon with several sets must satisfy every one of them, so only their common colours are
    // allowed. For infinityInactive these are 0xFF59EDFD, 0xFF9397B7, 0xFF9398B7 and 0xFF8388A9.
    // The table holds pointers to the sets above, which must therefore outlive it.
    const std::map<std::string, std::vector<const std::set<juce::uint32>*>> table{
        {"randomizeSeq", {&rowGreys}},
        {"modeRemixOffDark", {&rowGreys}},
        {"export", {&rowGreys}},
        {"sequencerLockInactive", {&rowGreys}},
        {"sequencerClearInactive", {&rowGreys}},
        {"email", {&linkColours}},
        {"emailhover", {&linkColours}},
        {"forum", {&linkColours}},
        {"forumhover", {&linkColours}},
        {"manual", {&linkColours}},
        {"manualhover", {&linkColours}},
        {"support", {&linkColours}},
        {"supporthover", {&linkColours}},
        {"website", {&linkColours}},
        {"websitehover", {&linkColours}},
        {"youtube", {&linkColours}},
        {"youtubehover", {&linkColours}},
        {"infinityActive", {&infinityControl}},
        {"infinityInactive", {&infinityControl, &infinityButton}},
        {"disintegrationActive", {&infinityControl}},
        {"disintegrationInactive", {&infinityControl}},
        {"growActive", {&infinityControl}},
        {"growInactive", {&infinityControl}},
        {"arrowdullleft", {&infinityControl, &sideButton}},
        {"arrowdullright", {&infinityControl, &sideButton}},
        {"infinityActivePitch", {&infinityButton}},
        {"infinityActiveVol", {&infinityButton}},
        {"infinityActiveBend", {&infinityButton}},
        {"ArrowLightUpInactive", {&sideButton}},
        {"ArrowLightUpActive", {&sideButton}},
        {"ArrowLightDownInactive", {&sideButton}},
        {"ArrowLightDownActive", {&sideButton}},
        {"ArrowLightLeftInactive", {&sideButton}},
        {"ArrowLightLeftActive", {&sideButton}},
        {"ArrowLightRightInactive", {&sideButton}},
        {"ArrowLightRightActive", {&sideButton}},
        {"randomPianoOff", {&sideButton}},
        {"randomPianoOn", {&sideButton}},
        {"remixPianoOff", {&sideButton}},
        {"remixPianoOn", {&sideButton}},
        {"plus", {&packPlus}},
        {"plusdown", {&packPlus}},
    };

    for (const auto& [key, allowedSets] : table)
    {
        auto icon = parseIcon (key);
        ASSERT_NE (icon, nullptr) << key;

        for (auto colour : coloursOf (*icon))
            for (const auto* allowed : allowedSets)
                EXPECT_EQ (allowed->count (colour), 1u) << key << " paints 0x" << std::hex << colour;
    }

    // Icons recoloured by one exact colour must contain it.
    EXPECT_EQ (coloursOf (*parseIcon ("newriffedit")), (std::set<juce::uint32>{0xFFC8CCDB}));
    // Whole sets are compared, so a second colour fails as surely as a missing one. Opaque black
    // also differs from the 0 that coloursOf reports for a gradient.
    EXPECT_EQ (coloursOf (*parseIcon ("copyRegionActiveBlack")), (std::set<juce::uint32>{0xFF000000}));
}

TEST (ResourcesImages, OutlinesAreTheVisibleShapes)
{
    // Some looks paint an icon as the silhouette of its outline. A shape that is both filled and
    // stroked contributes only its stroke to the outline, so no icon may have one.
    for (const auto* key : kestro::test::interfaceImageKeys)
    {
        auto icon = parseIcon (key);
        ASSERT_NE (icon, nullptr) << key;

        forEachShape (*icon,
                      [key] (const juce::DrawableShape& shape)
                      {
                          const auto stroked = shape.getStrokeType().getStrokeThickness() > 0.0f &&
                                               !shape.getStrokeFill().isInvisible();
                          // Fill alone or stroke alone passes; only a shape that visibly has both
                          // fails.
                          EXPECT_FALSE (!shape.getFill().isInvisible() && stroked) << key;
                      });
    }

    // These keys are all in interfaceImageKeys, and the loop above ends the test at the first icon
    // that does not parse, so the results can be used here without a null check.
    for (const auto* key : {"OCT_DICE", "fillSliderTrack", "arrowDownInactive", "createDefault",
                            "modeRemixOff", "modeTempRandomOff"})
        EXPECT_FALSE (parseIcon (key)->getOutlineAsPath().getBounds().isEmpty()) << key;
}

TEST (ResourcesCovers, SixRgbPicturesInListOrder)
{
    struct Cover
    {
        const char* name;
        const char* fileName;
        uint32_t width, height;
    };

    // The order matters: entry i is compared with entry i of the embedded list.
    const Cover expected[] = {
        {"BassHooks1600_png", "Bass-Hooks-1600.png", 1600, 444},
        {"GuitarandHybrid1600_png", "Guitar-and-Hybrid-1600.png", 1913, 531},
        {"HookRiffs1600_png", "Hook-Riffs-1600.png", 1600, 444},
        {"Hybrid1600_png", "Hybrid-1600.png", 1600, 444},
        {"LeadArps1600_png", "Lead-Arps-1600.png", 1600, 444},
        {"Pulse1600_png", "Pulse-1600.png", 1600, 444},
    };

    // Fatal on a mismatch, because the loop below indexes six entries of the embedded arrays.
    ASSERT_EQ (CoverImageData::namedResourceListSize, 6);

    for (int i = 0; i < 6; ++i)
    {
        const auto& c = expected[i];
        EXPECT_STREQ (CoverImageData::namedResourceList[i], c.name);
        EXPECT_STREQ (CoverImageData::originalFilenames[i], c.fileName);

        int size = 0;
        const auto* data = (const unsigned char*) CoverImageData::getNamedResource (c.name, size);
        ASSERT_NE (data, nullptr) << c.name;
        // The signature takes 8 bytes and the whole IHDR chunk 25 (length 4, type 4, content 13,
        // checksum 4), so the fixed offsets read below, up to 25, stay inside the data.
        ASSERT_GT (size, 33) << c.name;

        // The PNG header: signature, then IHDR with width, height, bit depth 8, colour type 2 (RGB).
        EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0) << c.name;
        // The chunk type follows the 8-byte signature and the 4-byte chunk length, hence offset
        // 12.
        EXPECT_EQ (std::memcmp (data + 12, "IHDR", 4), 0) << c.name;
        // PNG stores numbers with the high byte first: a width of 1600 is 00 00 06 40.
        EXPECT_EQ (readBigEndian (data + 16, 4), c.width) << c.name;
        EXPECT_EQ (readBigEndian (data + 20, 4), c.height) << c.name;
        EXPECT_EQ (data[24], 8) << c.name;
        EXPECT_EQ (data[25], 2) << c.name;

        // A correct header says nothing about the pixel data, so the picture is decoded as well; a
        // failed load gives a null image whose width and height are 0.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        EXPECT_EQ (image.getWidth(), (int) c.width) << c.name;
        EXPECT_EQ (image.getHeight(), (int) c.height) << c.name;
    }
}

TEST (ResourcesFonts, FourOpenTypeCffFacesOfTheRightWeights)
{
    struct Face
    {
        const char* data;
        int size;
        uint32_t weight;
    };

    const Face faces[] = {
        {FontData::InterBold_otf, FontData::InterBold_otfSize, 700},
        {FontData::InterDisplaySemiBold_otf, FontData::InterDisplaySemiBold_otfSize, 600},
        {FontData::InterDisplayBold_otf, FontData::InterDisplayBold_otfSize, 700},
        {FontData::InterDisplayExtraBold_otf, FontData::InterDisplayExtraBold_otfSize, 800},
    };

    for (const auto& face : faces)
    {
        const auto* bytes = (const unsigned char*) face.data;
        ASSERT_GT (face.size, 12);
        // An OpenType file with CFF outlines begins with "OTTO"; one with TrueType outlines begins
        // differently.
        EXPECT_EQ (std::memcmp (bytes, "OTTO", 4), 0);
        ASSERT_NE (findTable (bytes, face.size, "CFF ", 4), nullptr);

        // The weight class is a 2-byte number at offset 4 of this table, so at least 6 bytes are
        // required before it is read.
        const auto* os2 = findTable (bytes, face.size, "OS/2", 6);
        ASSERT_NE (os2, nullptr);
        EXPECT_EQ (readBigEndian (os2 + 4, 2), face.weight);
    }
}
