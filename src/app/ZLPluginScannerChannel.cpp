#include "app/ZLPluginScannerChannel.h"

#include "app/platform/ZLStoredFile.h"

namespace
{
// PLUGINS, PLUGIN and nothing below; one spare level.
constexpr int answerDepth = 3;
} // namespace

juce::MemoryBlock ZLPluginScannerChannel::makeRequest (const juce::String& formatName,
                                                       const juce::String& fileOrIdentifier)
{
    juce::MemoryOutputStream out;
    out.writeString (formatName);
    out.writeString (fileOrIdentifier);
    return out.getMemoryBlock();
}

void ZLPluginScannerChannel::readRequest (const juce::MemoryBlock& request, juce::String& formatName,
                                          juce::String& fileOrIdentifier)
{
    // readString stops at the end of the block, so a request cut short gives empty strings rather
    // than reading past it.
    juce::MemoryInputStream in (request, false);
    formatName = in.readString();
    fileOrIdentifier = in.readString();
}

juce::MemoryBlock
ZLPluginScannerChannel::makeAnswer (const juce::OwnedArray<juce::PluginDescription>& descriptions)
{
    juce::XmlElement root (answerTag);

    for (auto* description : descriptions)
        if (description != nullptr)
            root.addChildElement (description->createXml().release());

    const auto text = root.toString();
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

std::unique_ptr<juce::XmlElement> ZLPluginScannerChannel::parseAnswer (const juce::MemoryBlock& answer)
{
    // The child runs foreign code: its answer is outside input like any file, so it is checked for
    // depth before the framework's recursive parser sees it.
    return ZLStoredFile::parseXml (answer.getData(), answer.getSize(), answerDepth);
}

void ZLPluginScannerChannel::readDescriptions (const juce::XmlElement& answer,
                                               juce::OwnedArray<juce::PluginDescription>& result)
{
    for (auto* child : answer.getChildIterator())
    {
        auto description = std::make_unique<juce::PluginDescription>();

        if (description->loadFromXml (*child))
            result.add (description.release());
    }
}

juce::File getScannerExecutable()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
