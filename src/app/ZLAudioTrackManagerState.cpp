// The instrument's stored form: the element `audioTrackManager` of the processor state.
#include "app/ZLAudioTrackManager.h"
#include "app/platform/ZLStoredFile.h"

#include "persistence/ZLStoredIds.h"
#include "vorn/Reader.h"
#include "vorn/Writer.h"

#include <cstring>

namespace ids = ZLStoredIds::instrument;

namespace
{
// Stands in when the stored element has no gain, and equals the value a new manager starts with.
constexpr float defaultGain = 0.75f;

// Indexed by the InternalInstrument value, so the order must follow that enum. These words are
// also the stored form: rename one and states saved with the old word load as none.
const char* const internalNames[] = {"none", "basic_sine", "basic_square", "basic_saw", "basic_triangle"};

// A type outside 0 to 4 gives an empty string instead of reading past the table.
juce::String nameOfInternal (int type)
{
    return type >= 0 && type < (int) std::size (internalNames) ? juce::String (internalNames[type]) : juce::String();
}

int internalOfName (const juce::String& name)
{
    // Accepted on reading but never written: such a state loads as the saw and is next saved as
    // "basic_saw".
    if (name == "synth")
        return ZLAudioTrackManager::basicSaw;
    for (int type = 0; type < (int) std::size (internalNames); ++type)
        if (name == internalNames[type])
            return type;
    return ZLAudioTrackManager::none;
}

/** "Instrument: <name> [<format>] (<file>) (Reason: <error>)", the parts in brackets only when known. */
juce::String failureLine (const juce::PluginDescription& description, const juce::String& error)
{
    juce::String line ("Instrument: ");
    line << (description.name.isNotEmpty() ? description.name : juce::String ("Unknown plugin"));
    line << " [" << (description.pluginFormatName.isNotEmpty() ? description.pluginFormatName
                                                                : juce::String ("Unknown format"))
         << "]";

    const auto where = description.fileOrIdentifier.isNotEmpty() ? description.fileOrIdentifier
                                                                 : description.descriptiveName;
    if (where.isNotEmpty())
        line << " (" << where << ")";
    if (error.isNotEmpty())
        line << " (Reason: " << error << ")";
    return line;
}
} // namespace

void ZLAudioTrackManager::saveInstrument (vorn::Writer& writer) const
{
    writer.writeProperty ({ids::masterGain}, gain.load());
    // Written even while a plug-in is hosted, because loading sets a built-in sound before it
    // tries the plug-in.
    writer.writeProperty ({ids::internalInstrument}, nameOfInternal (internalInstrument));

    if (plugin == nullptr)
        return;

    auto element = writer.element ({ids::instrument});
    // The instance's description says it was updated "now": saving the same instrument twice must
    // give the same bytes.
    auto description = plugin->getPluginDescription();
    description.lastInfoUpdateTime = juce::Time();
    if (auto xml = description.createXml())
        element.writeProperty ({ids::desc}, xml->toString());

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    if (!state.isEmpty())
        element.writeBlob (ids::state, state);
}

// The built-in sound is set first and the plug-in loaded over it, so a return before
// createPluginInstance leaves the built-in sound selected.
std::vector<juce::String> ZLAudioTrackManager::loadInstrument (const vorn::Reader& reader)
{
    const auto& element = reader.backend();

    // Comes first so that a malformed gain throws before the instrument has been touched.
    setGain (element.readProperty (ids::masterGain, defaultGain));
    // Without a stored name the current sound's own name is looked up, which keeps a sound from
    // the table as it is; an unknown name selects none.
    setInternalInstrument (
        internalOfName (element.readProperty (ids::internalInstrument, nameOfInternal (internalInstrument))));

    std::vector<juce::String> failures;
    if (!reader.hasElement ({ids::instrument}))
        return failures;

    const auto instrumentElement = reader.elementById (ids::instrument);
    const auto descText = instrumentElement.backend().readProperty (ids::desc, juce::String());
    // An element without a description counts as no plug-in, not as a failure.
    if (descText.isEmpty())
        return failures;

    juce::PluginDescription description;
    // The description comes with the state, from outside: the same checks as a stored file's XML.
    const auto* descUtf8 = descText.toRawUTF8();
    // The size is counted in bytes, not characters: "é" is one character but two bytes in UTF-8.
    // The pointer belongs to descText, which must outlive this call.
    const auto xml = ZLStoredFile::parseXml (descUtf8, std::strlen (descUtf8), 8);
    if (xml == nullptr || !description.loadFromXml (*xml))
    {
        // With the empty description this reads "Instrument: Unknown plugin [Unknown format]
        // (Reason: Invalid plugin data)".
        failures.push_back (failureLine ({}, "Invalid plugin data"));
        return failures;
    }

    juce::MemoryBlock state;
    try
    {
        state = instrumentElement.readBlob (ids::state);
    }
    catch (...) // a missing or unreadable state only means the plug-in starts from its defaults
    {
        state.reset();
    }

    juce::String error;
    if (!createPluginInstance (description, state.isEmpty() ? nullptr : &state, error))
    {
        failures.push_back (failureLine (description, error));
        return failures;
    }

    // createPluginInstance tells nobody, so the listeners are called here, and only now does
    // getInstrumentName() give the plug-in's name.
    const auto name = getInstrumentName();
    listeners.call ([&name] (Listener& l) { l.instrumentChanged (name); });
    return failures;
}
