/*
 * Decodes the embedded images into drawables once and serves them by name from a shared cache. A
 * static holder keeps the cache, its reference count and the lock guarding both; acquire and
 * getInstance build on demand, and the last release destroys it. Building fills both maps from the
 * resource lists, after which lookups only read them. A failed interface lookup yields a
 * placeholder, while a failed cover lookup yields null. The end of the file holds an independent
 * helper that fills a drawable's outline with one colour.
 */
#include "ui/look/ZLImageCache.h"

#include <CoverImageData.h>
#include <ImageData.h>

// A count of zero does not mean there is no cache, since getInstance can build one without
// counting.
struct ZLImageCache::Holder
{
    juce::CriticalSection lock;
    std::unique_ptr<ZLImageCache> cache;
    int referenceCount = 0;

    // Called under the lock.
    ZLImageCache& getOrBuild()
    {
        // The constructor is private, so std::make_unique could not call it.
        if (cache == nullptr)
            cache.reset (new ZLImageCache());

        return *cache;
    }
};

namespace
{
juce::String normalisedCoverName (const juce::String& name)
{
    // "Hook-Riffs-1600" becomes "hookriffs1600", the same as "hook riffs_1600".
    return name.removeCharacters (" _-&").toLowerCase();
}

bool hasSuffix (const juce::String& name, const char* suffix)
{
    return name.endsWithIgnoreCase (suffix);
}

// Loud on purpose: a missing picture should be seen at once, not mistaken for a design.
std::unique_ptr<juce::Drawable> makePlaceholder()
{
    juce::Path shape;
    // The box runs from 1 to 23, so its 2 px stroke fills a 24 by 24 square exactly.
    shape.addRectangle (1.0f, 1.0f, 22.0f, 22.0f);
    shape.startNewSubPath (1.0f, 1.0f);
    shape.lineTo (23.0f, 23.0f);
    shape.startNewSubPath (23.0f, 1.0f);
    shape.lineTo (1.0f, 23.0f);

    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (shape);
    drawable->setFill (juce::Colours::transparentBlack);
    drawable->setStrokeFill (juce::Colour (ZLImageCache::placeholderColour));
    drawable->setStrokeType (juce::PathStrokeType (2.0f));
    return drawable;
}
} // namespace

ZLImageCache::ZLImageCache()
    : placeholder (makePlaceholder())
{
    // When getOrBuild creates the cache, this runs under the holder's lock, so other threads
    // asking for it wait until both sets are decoded.
    loadImages (images, ImageData::namedResourceList, ImageData::namedResourceListSize,
                &ImageData::getNamedResource);
    loadImages (covers, CoverImageData::namedResourceList, CoverImageData::namedResourceListSize,
                &CoverImageData::getNamedResource);
}

ZLImageCache::Holder& ZLImageCache::getHolder()
{
    static Holder holder;
    return holder;
}

void ZLImageCache::acquire()
{
    auto& holder = getHolder();
    const juce::ScopedLock sl (holder.lock);
    ++holder.referenceCount;
    holder.getOrBuild();
}

void ZLImageCache::release()
{
    auto& holder = getHolder();
    std::unique_ptr<ZLImageCache> taken;

    {
        const juce::ScopedLock sl (holder.lock);

        // An unmatched release must not push the count below zero, or a later acquire would be
        // miscounted. It also leaves a cache built by getInstance alone.
        if (holder.referenceCount < 1)
            return;

        // Moving the cache out under the lock lets another thread build a new one while this one
        // is being deleted.
        if (--holder.referenceCount == 0)
            taken = std::move (holder.cache);
    }

    // Deleting every drawable can take a while; nobody needs to wait on the lock for it.
    taken.reset();
}

ZLImageCache& ZLImageCache::getInstance()
{
    auto& holder = getHolder();
    const juce::ScopedLock sl (holder.lock);
    // The lock ends with this call, so the returned reference is valid only until the last
    // release. Code that keeps it, or a drawable from it, needs a reference taken with acquire.
    return holder.getOrBuild();
}

juce::Drawable* ZLImageCache::getDrawable (const juce::String& key) const
{
    const auto it = images.find (key);

    // An entry can exist and still be null, because loadImages stores the result of an SVG that
    // failed to parse.
    if (it != images.end() && it->second != nullptr)
        return it->second.get();

    {
        const juce::ScopedLock sl (reportedLock);
        if (!reportedKeys.contains (key))
        {
            reportedKeys.add (key);
            juce::Logger::writeToLog ("Kestro: no interface image \"" + key + "\"; showing a placeholder");
        }
    }
    return placeholder.get();
}

juce::Drawable* ZLImageCache::findPackImage (const juce::String& name) const
{
    if (const auto it = covers.find (name); it != covers.end())
        return it->second.get();

    const auto wanted = normalisedCoverName (name);

    // The map is unordered, so if two keys normalise to the same text, which one wins is
    // unspecified.
    for (const auto& [key, drawable] : covers)
        if (normalisedCoverName (key) == wanted)
            return drawable.get();

    return nullptr;
}

void ZLImageCache::loadImages (DrawableMap& map, const char* const* names, int count,
                               ResourceLookup getNamedResource)
{
    if (names == nullptr || getNamedResource == nullptr)
        return;

    for (int i = 0; i < count; ++i)
    {
        const juce::String name { juce::CharPointer_UTF8 (names[i]) };
        const auto isSvg = hasSuffix (name, "_svg");

        if (!isSvg && !hasSuffix (name, "_png"))
            continue;

        int size = 0;
        // The look-up needs the full resource name, suffix included; the suffix is dropped only
        // for the map key.
        const auto* data = getNamedResource (names[i], size);

        if (data == nullptr || size <= 0)
            continue;

        std::unique_ptr<juce::Drawable> drawable;

        if (isSvg)
        {
            drawable = juce::Drawable::createFromImageData (data, (size_t) size);
        }
        else
        {
            auto image = std::make_unique<juce::DrawableImage>();
            image->setImage (juce::ImageFileFormat::loadFrom (data, (size_t) size));
            drawable = std::move (image);
        }

        // Both suffixes are four characters long, so "closeGrey_svg" is stored as "closeGrey". An
        // SVG and a PNG with the same base name share a key, and the later one in the list stays.
        map[name.dropLastCharacters (4)] = std::move (drawable);
    }
}

void fillDrawableOutline (juce::Graphics& g, const juce::Drawable& drawable,
                          const juce::Rectangle<float>& area, juce::Colour colour,
                          juce::RectanglePlacement placement)
{
    // Works on a copy of the outline, so the drawable itself is not transformed.
    auto outline = drawable.getOutlineAsPath();
    outline.applyTransform (placement.getTransformToFit (outline.getBounds(), area));
    // The colour stays set on the graphics context even when nothing is painted below.
    g.setColour (colour);

    if (g.isClipEmpty())
        return;

    // A path of bare move-to points draws nothing.
    bool hasDrawingElements = false;

    for (juce::Path::Iterator it (outline); it.next();)
    {
        if (it.elementType != juce::Path::Iterator::startNewSubPath)
        {
            hasDrawingElements = true;
            break;
        }
    }

    if (hasDrawingElements)
        g.fillPath (outline);
}
