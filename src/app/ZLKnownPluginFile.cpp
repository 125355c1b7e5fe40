/*
 * Reads the known-plug-in document and reduces it to entries worth rebuilding the list from.
 * Reading goes through the size and depth limits first, then each entry is tested, checked against
 * those already kept and copied into a new document. Writing passes the document on without
 * filtering it.
 */
#include "app/ZLKnownPluginFile.h"

#include "app/platform/ZLPlatform.h"

#include <set>
#include <tuple>
#include <vector>

namespace
{
constexpr int longestText = 1024;
constexpr int longestPath = 4096;
constexpr int mostChannels = 1024;

bool isSaneText (const juce::String& text, int longest)
{
    return text.length() <= longest;
}

using PluginKey = std::tuple<juce::String, int, int>;

// The framework's own duplicate rule: same file and the same two ids.
PluginKey keyOf (const juce::PluginDescription& d)
{
    // One file can hold several plug-ins, so the path alone would drop all but the first.
    return {d.fileOrIdentifier, d.deprecatedUid, d.uniqueId};
}
} // namespace

std::unique_ptr<juce::XmlElement> ZLKnownPluginFile::read (const juce::File& file,
                                                           const juce::StringArray& formatNames)
{
    const auto document = ZLStoredFile::readXml (file, limits);
    return document == nullptr ? nullptr : sanitise (*document, formatNames);
}

std::unique_ptr<juce::XmlElement> ZLKnownPluginFile::sanitise (const juce::XmlElement& document,
                                                               const juce::StringArray& formatNames)
{
    if (!document.hasTagName ("KNOWNPLUGINS"))
        return nullptr;

    std::vector<const juce::XmlElement*> kept;
    std::set<PluginKey> plugins;
    std::set<juce::String> blacklisted;

    for (const auto* entry : document.getChildIterator())
    {
        if (entry->hasTagName ("BLACKLISTED"))
        {
            const auto id = entry->getStringAttribute ("id");
            // The insert comes last, so refused entries never use up a place and a repeated path
            // fails on the insert itself.
            if ((int) blacklisted.size() < maxBlacklisted && id.isNotEmpty() &&
                isSaneText (id, longestPath) && blacklisted.insert (id).second)
                kept.push_back (entry);
            continue;
        }

        juce::PluginDescription description;
        // Same order as above: a full set skips the parsing, and only a sensible description is
        // recorded as seen. The first of two equal entries wins.
        if ((int) plugins.size() < maxPlugins && description.loadFromXml (*entry) &&
            isSensible (description, formatNames) && plugins.insert (keyOf (description)).second)
            kept.push_back (entry);
    }

    // Built from the back: adding a child at the end walks all children before it.
    auto result = std::make_unique<juce::XmlElement> ("KNOWNPLUGINS");
    // Kept entries A, B, C are prepended as C, B, A and so end up in their old order. Each is a
    // copy because the source document keeps its own children.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        result->prependChildElement (new juce::XmlElement (**it));
    return result;
}

bool ZLKnownPluginFile::isSensible (const juce::PluginDescription& d, const juce::StringArray& formatNames)
{
    // A name of blanks alone is refused. The channel test accepts 0, so an instrument without
    // inputs passes, as does 1024 but not 1025.
    return d.name.trim().isNotEmpty() && formatNames.contains (d.pluginFormatName) &&
           ZLPlatform::isAbsolutePath (d.fileOrIdentifier) && isSaneText (d.fileOrIdentifier, longestPath) &&
           isSaneText (d.name, longestText) && isSaneText (d.descriptiveName, longestText) &&
           isSaneText (d.category, longestText) && isSaneText (d.manufacturerName, longestText) &&
           isSaneText (d.version, longestText) &&
           juce::isPositiveAndNotGreaterThan (d.numInputChannels, mostChannels) &&
           juce::isPositiveAndNotGreaterThan (d.numOutputChannels, mostChannels);
}

bool ZLKnownPluginFile::write (const juce::File& file, const juce::XmlElement& document)
{
    return ZLStoredFile::writeXml (file, document);
}
