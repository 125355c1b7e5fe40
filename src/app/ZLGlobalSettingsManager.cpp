#include "app/ZLGlobalSettingsManager.h"

#include "app/ZLAppFolders.h"
#include "app/platform/ZLStoredFile.h"

#include <cstdlib>

// GCC 12 reports juce::ListenerList's on-stack iterator bookkeeping as a dangling pointer; it is not one.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

namespace
{
// Leading decimal integer as C's atoi reads it, but saturating instead of overflowing.
long long readInteger (const juce::String& text)
{
    return std::strtoll (text.toRawUTF8(), nullptr, 10);
}

// One element with five attributes: anything much bigger or deeper is not a settings file.
constexpr ZLStoredFile::Limits settingsLimits{64 * 1024, 4};

juce::File settingsFileIn (const juce::File& folder)
{
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings.zlx");
}
} // namespace

ZLGlobalSettingsManager& ZLGlobalSettingsManager::getInstance()
{
    static ZLGlobalSettingsManager instance (settingsFileIn (getAppFolders().appDataFolder));
    return instance;
}

ZLGlobalSettingsManager::ZLGlobalSettingsManager (const juce::File& file)
    : settingsFile (file)
{
    load();
}

void ZLGlobalSettingsManager::setDisplayHints (bool shouldDisplay)
{
    if (displayHints.exchange (shouldDisplay) == shouldDisplay)
        return;

    save();
    listeners.call ([shouldDisplay] (Listener& l) { l.displayHintsChanged (shouldDisplay); });
}

void ZLGlobalSettingsManager::setExtraFontHeight (int percent)
{
    if (extraFontHeight.exchange (percent) == percent)
        return;

    save();
    listeners.call ([percent] (Listener& l) { l.extraFontHeightChanged (percent); });
}

void ZLGlobalSettingsManager::setRandomizationEngine (uint8_t engine)
{
    if (randomizationEngine.exchange (engine) == engine)
        return;

    save();
    listeners.call ([engine] (Listener& l) { l.randomizationEngineChanged (engine); });
}

void ZLGlobalSettingsManager::setGategridPreviewNotesAsDots (bool asDots)
{
    if (gategridPreviewNotesAsDots.exchange (asDots) == asDots)
        return;

    save();
    listeners.call ([asDots] (Listener& l) { l.gategridPreviewNotesAsDotsChanged (asDots); });
}

void ZLGlobalSettingsManager::load()
{
    // The engine choice lasts one session only.
    randomizationEngine = 0;

    // A damaged, huge or special file gives the defaults and is left as it is.
    const auto xml = ZLStoredFile::readXml (settingsFile, settingsLimits);
    if (xml == nullptr)
        return;

    if (xml->hasAttribute ("extraFontHeight"))
        extraFontHeight =
            (int) juce::jlimit (0LL, 20LL, readInteger (xml->getStringAttribute ("extraFontHeight")));
    else
        extraFontHeight = 0;

    autosaveRemix = xml->getBoolAttribute ("autosaveRemix", false);
    displayHints = xml->getBoolAttribute ("displayHints", true);
    gategridPreviewNotesAsDots = xml->getBoolAttribute ("gategridPreviewNotesAsDots", false);

    // A stored engine is never taken over; one that says 1 is rewritten so the file agrees.
    if (xml->hasAttribute ("randomizationEngine") &&
        (readInteger (xml->getStringAttribute ("randomizationEngine")) & 0xff) == 1)
        save();
}

bool ZLGlobalSettingsManager::save()
{
    if (settingsFile == juce::File())
        return false;

    juce::XmlElement root ("KestroSettings");
    root.setAttribute ("extraFontHeight", extraFontHeight.load());
    root.setAttribute ("autosaveRemix", autosaveRemix.load() ? 1 : 0);
    root.setAttribute ("displayHints", displayHints.load() ? 1 : 0);
    root.setAttribute ("gategridPreviewNotesAsDots", gategridPreviewNotesAsDots.load() ? 1 : 0);
    root.setAttribute ("randomizationEngine", (int) randomizationEngine.load());

    // Replaces the old file only once the new one is whole on disk.
    return ZLStoredFile::writeXml (settingsFile, root);
}
