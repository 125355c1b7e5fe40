/*
 * Tells from a bundle's JSON module information whether it declares an instrument.
 * isInstrumentBundle filters by path and extension, then moduleInfoDeclaresInstrument reads a
 * limited number of bytes, checks the nesting, parses the text and searches the sub-categories.
 * Answers are remembered under the exact text passed in, negative ones included, so a bundle that
 * changes on disk keeps its first answer during the run.
 */
#include "ui/plugins/ZLInstrumentBundle.h"

#include "app/platform/ZLStoredFile.h"

#include <string>
#include <unordered_map>

namespace
{
constexpr size_t maxModuleInfoBytes = 1024 * 1024;
constexpr int maxJsonDepth = 64;

// The framework's JSON parser recurses once per nesting level; a bundle from anywhere must not be
// able to exhaust the stack, so the nesting is counted first.
bool isJsonWithinDepth (const char* text, size_t size)
{
    int depth = 0;
    bool inString = false;

    for (size_t i = 0; i < size; ++i)
    {
        const char c = text[i];

        if (inString)
        {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, whose brackets must not count as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            // A depth of 64 passes; the 65th open level fails.
            if (++depth > maxJsonDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return true;
}
} // namespace

bool moduleInfoDeclaresInstrument (const juce::File& bundle)
{
    const auto bytes = ZLStoredFile::readBytes (bundle.getChildFile ("Contents/moduleinfo.json"),
                                                maxModuleInfoBytes);
    // The order matters: the bytes must exist before they are scanned, and the scan must pass
    // before the recursive parser runs.
    if (! bytes.has_value()
        || ! isJsonWithinDepth (static_cast<const char*> (bytes->getData()), bytes->getSize()))
        return false;

    const auto info = juce::JSON::parse (bytes->toString());
    // A missing or non-array "Classes" gives null here. The array belongs to info, which must
    // outlive this pointer.
    const auto* classes = info.getProperty ("Classes", {}).getArray();

    if (classes == nullptr || classes->isEmpty())
        return false;

    for (const auto& entry : *classes)
        if (const auto* subCategories = entry.getProperty ("Sub Categories", {}).getArray())
            for (const auto& category : *subCategories)
            {
                const auto text = category.toString();
                // This is a substring test, so "Synthesizer" matches as well.
                if (text.containsIgnoreCase ("Instrument") || text.containsIgnoreCase ("Synth"))
                    return true;
            }

    return false;
}

bool isInstrumentBundle (const juce::String& fileOrIdentifier)
{
    // No lock guards this map, hence the limit to one thread.
    static std::unordered_map<std::string, bool> answers;

    const auto key = fileOrIdentifier.toStdString();
    if (const auto known = answers.find (key); known != answers.end())
        return known->second;

    bool answer = false;
    // Only absolute paths name a file; anything else (an identifier) is no bundle.
    if (juce::File::isAbsolutePath (fileOrIdentifier))
    {
        const juce::File file (fileOrIdentifier);
        // The extension is compared first, so other files are not read; ".VST3" passes too.
        answer = file.getFileExtension().toLowerCase() == ".vst3" && moduleInfoDeclaresInstrument (file);
    }

    answers.emplace (key, answer);
    return answer;
}
