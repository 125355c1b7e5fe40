#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>

/** The shared table of embedded interface images and style covers, decoded once into drawables.

    One process-wide cache, shared by reference count: the editor takes a reference for its whole life
    and the cache goes away with the last one. Lookups through `getInstance` build it when it is missing
    without taking a reference. Building, acquiring and releasing are safe from any thread; the maps
    are only read once built.
*/
class ZLImageCache
{
public:
    /** Drawables by resource name without its "_svg" / "_png" suffix. */
    using DrawableMap = std::unordered_map<juce::String, std::unique_ptr<juce::Drawable>>;

    /** A resource set's look-up: name to bytes and their count, or null. */
    using ResourceLookup = const char* (*) (const char* resourceName, int& numBytes);

    /** Takes one reference, building the cache if it is missing. */
    static void acquire();
    /** Drops one reference; the last one deletes the cache. Without a matching acquire nothing changes. */
    static void release();
    /** The cache, built if it is missing; takes no reference. */
    static ZLImageCache& getInstance();

    /** The interface image under exactly this key. A key that is not in the set, or whose data could
        not be parsed, gives a placeholder (a magenta box with a cross) and one line in the log per key,
        so callers never get null. Message thread. */
    juce::Drawable* getDrawable (const juce::String& key) const;

    /** The colour of the placeholder. */
    static constexpr juce::uint32 placeholderColour = 0xFFFF00FF;

    /** What getDrawable hands out for a key it cannot serve. */
    const juce::Drawable& getPlaceholder() const noexcept { return *placeholder; }

    /** The style cover for a name as the style table spells it ("Hook-Riffs-1600"): the exact key
        first, else the first cover whose key matches ignoring case, spaces, underscores, hyphens and
        ampersands; null when none does. */
    juce::Drawable* findPackImage (const juce::String& name) const;

    /** Fills a map from one resource set: SVG names become parsed drawables, PNG names decoded images;
        other names and names without data are left out, a repeated key replaces the earlier entry. */
    static void loadImages (DrawableMap& map, const char* const* names, int count,
                            ResourceLookup getNamedResource);

    /** The interface images. */
    DrawableMap images;
    /** The six style covers. */
    DrawableMap covers;

private:
    ZLImageCache();

    std::unique_ptr<juce::Drawable> placeholder;
    mutable juce::CriticalSection reportedLock;
    mutable juce::StringArray reportedKeys;

    struct Holder;
    static Holder& getHolder();

    JUCE_DECLARE_NON_COPYABLE (ZLImageCache)
};

/** Paints a drawable's outline as one filled shape in one colour, placed into the area. Paints nothing
    when the clip is empty or the outline has no drawing elements. */
void fillDrawableOutline (juce::Graphics& g, const juce::Drawable& drawable,
                          const juce::Rectangle<float>& area, juce::Colour colour,
                          juce::RectanglePlacement placement);
