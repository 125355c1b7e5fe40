// Preset files: writing, loading, previewing, header and tag access.
#include "persistence/ZLPresetManager.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "persistence/ZLLegacyConversion.h"
#include "persistence/ZLPresetFileHeader.h"
#include "vorn/Reader.h"
#include "vorn/SerializationFormatError.h"
#include "vorn/Writer.h"

#include <algorithm>
#include <set>

namespace
{
// The name a user sees: the id without its kind.
juce::String nameOf (const juce::String& presetId)
{
    return presetId.substring (1);
}

// A riff counts as empty when no note starts inside the 32-step grid.
bool isRiffEmpty (ZLSequencer& riff)
{
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    bool empty = true;
    riff.forEachNote ([&] (uint8_t, ZLNote& n) { empty = empty && n.start >= ZLSequencerBase::gridEnd; });
    return empty;
}
} // namespace

//==============================================================================
bool ZLPresetManager::isPlainPresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return false;

    for (auto c : name)
        if (c < 0x20 || c == 0x7F)
            return false;

    return true;
}

juce::String ZLPresetManager::findStoredId (const juce::String& presetId) const
{
    // Ids that differ only in letter case are one preset: the one the sets hold names the file.
    for (const auto* set : {&factoryPresets, &userPresets})
        if (auto it = set->find (presetId); it != set->end() && ((*it)[0] == 'F') == (presetId[0] == 'F'))
            return *it;
    return presetId;
}

std::optional<juce::MemoryBlock> ZLPresetManager::readPresetBytes (const juce::String& presetId) const
{
    const auto file = getPresetFile (presetId);
    if (file == juce::File())
        return std::nullopt;
    return ZLStoredFile::readBytes (file, ZL::maxPresetFileBytes);
}

//==============================================================================
uint8_t ZLPresetManager::computePresetKind() const
{
    const uint8_t blockCount = manager.getGategridBlockCount();
    float sum = 0.0f;
    int counted = 0;

    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        const ZLRiffLock::ScopedLockType sl (riff.getLock());

        std::set<int> pitches, octaves;
        int noteCount = 0;
        riff.forEachNote (
            [&] (uint8_t, ZLNote& n)
            {
                pitches.insert (n.pitch);
                octaves.insert (n.pitch / 12);
                ++noteCount;
            });
        if (noteCount == 0)
            continue;

        // The stored flags: a held Riffs key makes every block play, not the preset more complex.
        int activeBlocks = 0;
        for (size_t b = 0; b < std::min<size_t> (blockCount, riff.gategridBlocks.size()); ++b)
            if (riff.gategridBlocks[b] != 0)
                ++activeBlocks;

        const float p = (float) pitches.size();
        const float o = (float) octaves.size();
        const float n = (float) noteCount;
        const float s = (float) riff.stepsCount;
        const float blocks = blockCount == 0 ? 0.0f : (float) activeBlocks / (float) blockCount;
        const float d = std::max (s * 0.5f, 1.0f);
        const float density = std::min (d, n) / d;

        sum += (2.0f * 0.25f * std::min (p, 4.0f) + 2.0f * density + 0.5f * std::min (o - 1.0f, 2.0f) + blocks)
               / 6.0f;
        ++counted;
    }

    if (counted == 0)
        return 0;

    return (uint8_t) juce::jlimit (0, 3, juce::roundToInt (3.0f * (sum / (float) counted)));
}

ZLPresetHeader ZLPresetManager::makeHeader (const std::array<uint8_t, 3>& tags) const
{
    ZLPresetHeader header;
    header.tags = tags;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        header.riffEmpty[(size_t) r] = isRiffEmpty (manager.getRiff (r)) ? 1 : 0;
    header.kind = computePresetKind();
    return header;
}

juce::MemoryBlock ZLPresetManager::writeStateBlock (const ZLPresetHeader* header) const
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream stream (block, false);
        vorn::Writer writer (stream);
        if (header != nullptr)
            ZLPresetFileHeader::write (writer, *header);
        manager.saveState (writer, true);
    }
    return block;
}

bool ZLPresetManager::savePreset (const juce::String& requestedId, const std::array<uint8_t, 3>& tags)
{
    if (requestedId.isEmpty() || !isPlainPresetName (nameOf (requestedId)))
        return false;
    if (requestedId[0] != 'F' && factoryPresets.count ("F" + nameOf (requestedId)) > 0)
        return false;

    const auto presetId = findStoredId (requestedId);

    try
    {
        const auto header = makeHeader (tags);
        const auto block = writeStateBlock (&header);
        if (!ZLStoredFile::writeBytes (getPresetFile (presetId), block.getData(), block.getSize()))
            return false;
    }
    catch (const std::exception&) // the state writer reports its errors this way
    {
        return false;
    }

    currentPresetId = presetId;
    currentPresetTags = tags;
    (presetId[0] == 'F' ? factoryPresets : userPresets).insert (presetId);
    listeners.call (&Listener::currentPresetChanged, currentPresetId);

    if (previewPresetId.isNotEmpty())
    {
        previewPresetId = {};
        listeners.call (&Listener::previewPresetChanged, previewPresetId);
    }
    return true;
}

//==============================================================================
juce::MemoryBlock ZLPresetManager::applyPresetFile (const juce::String& presetId)
{
    const auto file = getPresetFile (presetId);
    if (file == juce::File())
        throw vorn::SerializationFormatError();

    ZL::convertLegacyFileIfNeeded (file);

    const auto bytes = readPresetBytes (presetId);
    if (!bytes.has_value())
        throw vorn::SerializationFormatError();

    juce::MemoryInputStream stream (*bytes, false);
    const vorn::Reader reader (stream);
    manager.loadState (reader, true);
    return *bytes;
}

void ZLPresetManager::loadPreset (const juce::String& presetId, bool asPreview)
{
    tryLoadPreset (presetId, asPreview);
}

bool ZLPresetManager::tryLoadPreset (const juce::String& requestedId, bool asPreview)
{
    const auto presetId = findStoredId (requestedId);

    try
    {
        auto& selected = manager.getRiff (manager.getSelectedRiff());
        const auto root = selected.getScale().getRoot();
        const auto type = selected.getScale().getTypeId();

        const auto bytes = applyPresetFile (presetId);
        reportedFiles.noteSuccess (getPresetFile (presetId));

        if (manager.getScaleLock())
            manager.forEachRiff (
                [&] (ZLSequencer& riff)
                {
                    riff.setScaleRoot (root);
                    riff.setScaleType (type);
                    riff.fitToScale();
                    riff.focusPitchRange (false);
                });

        if (asPreview)
        {
            previewPresetId = presetId;
            return true;
        }

        currentPresetId = presetId;
        juce::MemoryInputStream stream (bytes, false);
        ZLPresetFileHeader::readTags (vorn::Reader (stream), currentPresetTags);
        previewPresetId = {};
        manager.getPlayhead().setTriggeredRiff (-1);
        listeners.call (&Listener::currentPresetChanged, currentPresetId);
        listeners.call (&Listener::previewPresetChanged, previewPresetId);

        readPresetHeader (presetId);
        const bool zeroState = presetId == zeroStateId;
        for (uint8_t i = 0; i < ZLManager::numRiffs; ++i)
        {
            const auto label = zeroState || info.riffEmpty[i] != 0
                                   ? juce::String()
                                   : "Riff " + juce::String (i + 1) + ": " + nameOf (presetId);
            notifyRiffPresetChanged (i, label);
        }

        if (zeroState)
        {
            manager.setRiffSelectionMask (0);
            manager.randomizeGategridBlocksForSelected();
        }
        return true;
    }
    catch (const std::exception&) // a missing, unreadable or malformed preset is reported, never thrown on
    {
        reportPresetLoadFailure (presetId);
        return false;
    }
}

void ZLPresetManager::reportPresetLoadFailure (const juce::String& presetId)
{
    const auto file = getPresetFile (presetId);
    if (file == juce::File() || reportedFiles.noteFailure (file))
        manager.addPopupMessage (ZLPopupType::presetLoadFailed, nameOf (presetId), nullptr);
}

void ZLPresetManager::backUpLiveState()
{
    liveState = writeStateBlock (nullptr);
}

bool ZLPresetManager::restoreLiveState()
{
    try
    {
        juce::MemoryInputStream stream (liveState, false);
        const vorn::Reader reader (stream);
        manager.loadState (reader, true);
        return true;
    }
    catch (const std::exception&) // the backup is our own; a failure leaves the state as the load left it
    {
        return false;
    }
}

void ZLPresetManager::setPreviewPreset (const juce::String& requestedId)
{
    const auto presetId = requestedId.isEmpty() ? juce::String() : findStoredId (requestedId);
    if (presetId == previewPresetId)
        return;

    if (previewPresetId.isEmpty())
    {
        try
        {
            backUpLiveState();
        }
        catch (const std::exception&) // without a backup no preview may start
        {
            return;
        }
    }

    auto& playhead = manager.getPlayhead();

    if (presetId.isEmpty())
    {
        restoreLiveState();
        previewPresetId = {};
        playhead.setTriggeredRiff (-1);
        listeners.call (&Listener::previewPresetChanged, previewPresetId);
        return;
    }

    if (!tryLoadPreset (presetId, true))
    {
        // The failed load may have applied part of the preset: the live state comes back and the
        // preview ends, so that the next preview backs up a whole state.
        restoreLiveState();
        const bool wasPreviewing = previewPresetId.isNotEmpty();
        previewPresetId = {};
        playhead.setTriggeredRiff (-1);
        if (wasPreviewing)
            listeners.call (&Listener::previewPresetChanged, previewPresetId);
        return;
    }

    playhead.setPosition (0);
    playhead.setTriggeredRiff (-2);
    listeners.call (&Listener::previewPresetChanged, previewPresetId);
}

//==============================================================================
void ZLPresetManager::readPresetHeader (const juce::String& presetId)
{
    readHeaderOf (presetId);
}

bool ZLPresetManager::readHeaderOf (const juce::String& requestedId)
{
    const auto presetId = findStoredId (requestedId);

    try
    {
        const auto bytes = readPresetBytes (presetId);
        if (!bytes.has_value())
            throw vorn::SerializationFormatError();

        juce::MemoryInputStream stream (*bytes, false);
        const vorn::Reader reader (stream);
        infoPresetId = presetId;
        ZLPresetFileHeader::read (reader, info);
        listeners.call (&Listener::presetInfoChanged, infoPresetId);
        return true;
    }
    catch (const std::exception&) // reported only when the user asks for the preset itself
    {
        return false;
    }
}

bool ZLPresetManager::setPresetTags (const juce::String& requestedId, const std::array<uint8_t, 3>& tags)
{
    const auto presetId = findStoredId (requestedId);

    try
    {
        const auto bytes = readPresetBytes (presetId);
        if (!bytes.has_value())
            return false;

        const auto rewritten = ZLPresetFileHeader::withTags (*bytes, tags);
        if (!ZLStoredFile::writeBytes (getPresetFile (presetId), rewritten.getData(), rewritten.getSize()))
            return false;
    }
    catch (const std::exception&) // a file without tags, or a damaged one, stays as it was
    {
        return false;
    }

    if (presetId == infoPresetId)
    {
        info.tags = tags;
        listeners.call (&Listener::presetInfoChanged, infoPresetId);
    }
    if (presetId == currentPresetId)
        currentPresetTags = tags;

    rescanUserPresets();
    return true;
}

bool ZLPresetManager::presetHasTag (const juce::String& presetId, uint8_t tag) const
{
    try
    {
        const auto bytes = readPresetBytes (findStoredId (presetId));
        if (!bytes.has_value())
            return false;

        juce::MemoryInputStream stream (*bytes, false);
        std::array<uint8_t, 3> tags{0, 0, 0};
        ZLPresetFileHeader::readTags (vorn::Reader (stream), tags);
        return std::find (tags.begin(), tags.end(), tag) != tags.end();
    }
    catch (const std::exception&) // an unreadable file carries no tag
    {
        return false;
    }
}
