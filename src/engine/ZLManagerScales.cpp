/*
 * Loads, adds, removes and saves the user's own scales, which live in one list for the whole
 * process. A change is made under the callback lock, and the riffs then look up their scales
 * again. Adding, removing and saving build the document under that lock but write it to disk after
 * the release, so the audio thread does not wait for the file.
 */
#include "engine/ZLManager.h"

#include "engine/ZLCustomScales.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>

std::vector<ZLUserScale>& ZLManager::getUserScales()
{
    static std::vector<ZLUserScale> scales;
    return scales;
}

juce::File ZLManager::getScalesFile() const
{
    return dataFolder.getChildFile (ZLCustomScales::fileName);
}

bool ZLManager::loadUserScales()
{
    // Parse before locking: the audio thread waits for nothing while the file is read.
    auto scales = ZLCustomScales::readFile (getScalesFile());
    // The current list and the riffs stay as they were when readFile yields nothing.
    if (!scales.has_value())
        return false;

    // Locals are destroyed in reverse order, so the deferral has to be declared before the lock to
    // outlive it.
    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (getCallbackLock());
    getUserScales() = std::move (*scales);
    // Inside the lock: until every riff has re-resolved, riffs may point into the old list.
    resolveRiffScales (0);
    return true;
}

bool ZLManager::addUserScale (juce::String name)
{
    std::unique_ptr<juce::XmlElement> document;
    {
        const ZLNotificationDeferral deferral; // listeners after the lock
        const juce::ScopedLock sl (getCallbackLock());
        auto& scales = getUserScales();
        const auto id = ZLCustomScales::nextId (scales);
        if (!id.has_value())
            return false;

        auto& selected = getRiff (getSelectedRiff());
        std::set<uint8_t> degrees;
        {
            const ZLRiffLock::ScopedLockType riffLock (selected.getLock());
            degrees = ZLCustomScales::pitchClassesOf (selected.notes, selected.getScale().getRoot());
        }

        scales.push_back ({std::move (name), std::move (degrees), *id});
        selected.setScaleType (*id);
        // The selected riff has just looked up its new scale; the others need it too, since
        // push_back may have moved the list's storage.
        resolveRiffScales (0, &selected);

        listeners.call (&Listener::scalesChanged);
        document = ZLCustomScales::createDocument (scales);
    }
    // False here means that the file was not written; the scale stays in the list and in use.
    return ZLCustomScales::writeFile (*document, getScalesFile());
}

bool ZLManager::removeUserScale (uint16_t id)
{
    std::unique_ptr<juce::XmlElement> document;
    {
        const ZLNotificationDeferral deferral; // listeners after the lock
        const juce::ScopedLock sl (getCallbackLock());
        auto& scales = getUserScales();
        const auto it =
            std::find_if (scales.begin(), scales.end(), [id] (const ZLUserScale& s) { return s.id == id; });
        if (it != scales.end())
            scales.erase (it);
        resolveRiffScales (id);

        listeners.call (&Listener::scalesChanged);
        document = ZLCustomScales::createDocument (scales);
    }
    return ZLCustomScales::writeFile (*document, getScalesFile());
}

bool ZLManager::writeUserScales()
{
    std::unique_ptr<juce::XmlElement> document;
    {
        const ZLNotificationDeferral deferral; // listeners after the lock
        const juce::ScopedLock sl (getCallbackLock());
        document = ZLCustomScales::createDocument (getUserScales());
    }
    return ZLCustomScales::writeFile (*document, getScalesFile());
}

// Setting even an unchanged type makes the riff look its scale up afresh. With removedId 7, riffs
// of type 7 go to type 1, as do riffs whose type no longer has pitch classes.
void ZLManager::resolveRiffScales (uint16_t removedId, ZLSequencer* skip)
{
    forEachRiff (
        [&] (ZLSequencer& riff)
        {
            if (&riff == skip)
                return;
            const auto type = riff.getScale().getTypeId();
            const bool gone = type == removedId || ZLScale::findPitchClasses (type) == nullptr;
            riff.setScaleType (gone ? uint16_t{1} : type);
        });
}
