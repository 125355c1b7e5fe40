#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The messages the application and its scanner child exchange.

    A request is the format name and the plug-in file (or identifier), each as UTF-8 followed by one
    0 byte. An answer is the text of an XML document "PLUGINS" with one "PLUGIN" child per description
    found, UTF-8 without a terminating 0. Both sides build and read their messages here, so the two
    ends cannot drift apart. Safe from any thread.
*/
class ZLPluginScannerChannel
{
public:
    ZLPluginScannerChannel() = delete;

    /** The command-line id that turns the program into a scanner child. */
    static constexpr const char* commandLineId = "kestropluginscanner";

    /** Root element of an answer. */
    static constexpr const char* answerTag = "PLUGINS";

    /** The request for one file. */
    static juce::MemoryBlock makeRequest (const juce::String& formatName,
                                          const juce::String& fileOrIdentifier);

    /** Reads the two strings of a request (missing ones come back empty). */
    static void readRequest (const juce::MemoryBlock& request, juce::String& formatName,
                             juce::String& fileOrIdentifier);

    /** The answer that carries these descriptions, in order. */
    static juce::MemoryBlock makeAnswer (const juce::OwnedArray<juce::PluginDescription>& descriptions);

    /** The parsed answer, or null when the bytes are empty, no XML, or nested deeper than an answer. */
    static std::unique_ptr<juce::XmlElement> parseAnswer (const juce::MemoryBlock& answer);

    /** Adds every child of the answer that reads as a description; others are skipped. */
    static void readDescriptions (const juce::XmlElement& answer,
                                  juce::OwnedArray<juce::PluginDescription>& result);
};

/** The program's own executable, which is started as the scanner child. */
juce::File getScannerExecutable();
