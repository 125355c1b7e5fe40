// The instrument element with a real hosted VST3 instrument: our own sine, built beside the tests.
#include "app/ZLAudioTrackManager.h"
#include "persistence/ZLStoredIds.h"
#include "vorn/Vorn.h"

#include <gtest/gtest.h>

namespace
{
// Scans the bundle and returns its first plug-in, or an empty description when the scan finds
// none.
juce::PluginDescription testSineDescription()
{
    // The binary lives in <bundle>/Contents/x86_64-linux.
    const auto bundle = juce::File (KESTRO_TEST_SINE_BINARY_DIR).getParentDirectory().getParentDirectory();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

// Finds the parameter by its display name, asking for at most 32 characters. The result belongs to
// the plug-in and is null when no name matches.
juce::AudioProcessorParameter* levelOf (juce::AudioPluginInstance& plugin)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (32) == "Level")
            return p;
    return nullptr;
}

juce::MemoryBlock saved (const ZLAudioTrackManager& instrument)
{
    juce::MemoryBlock blob;
    {
        // The false makes the stream replace the block's contents and not append. The block may be
        // larger than the data until the stream is flushed or destroyed, and its exact size
        // matters because blobs are compared whole below.
        juce::MemoryOutputStream stream (blob, false);
        {
            // The writer's scope closes before the flush, so nothing it does on destruction can
            // come too late for the blob.
            vorn::Writer writer (stream);
            instrument.saveInstrument (writer);
        }
        stream.flush();
    }
    return blob;
}

std::vector<juce::String> load (ZLAudioTrackManager& instrument, const juce::MemoryBlock& blob)
{
    // The stream reads the blob in place without a copy, so the blob must outlive the reader.
    juce::MemoryInputStream stream (blob, false);
    const vorn::Reader reader (stream);
    return instrument.loadInstrument (reader);
}

struct Heard : ZLAudioTrackManager::Listener
{
    // Names in the order they were announced.
    std::vector<juce::String> changes;
    void instrumentChanged (const juce::String& name) override { changes.push_back (name); }
};
} // namespace

TEST (InstrumentElementVst3, AHostedInstrumentComesBackWithItsOwnState)
{
    const auto description = testSineDescription();
    // Stops the test here if the scan found nothing, since the steps below need a real plug-in.
    ASSERT_EQ (description.name, "Kestro Test Sine");

    ZLAudioTrackManager source;
    juce::String error;
    ASSERT_TRUE (source.createPluginInstance (description, nullptr, error)) << error;
    // The level belongs to the plug-in and the gain to the manager, so the two values test both
    // halves of what is saved.
    levelOf (*source.getPluginInstance())->setValueNotifyingHost (0.25f);
    source.setGain (0.5f);
    const auto blob = saved (source);

    {
        juce::MemoryInputStream stream (blob, false);
        const vorn::Reader reader (stream);
        // Looks into the blob without a manager: the description is stored as XML text and the
        // plug-in's state as a separate binary value.
        const auto plugin = reader.element ({ZLStoredIds::instrument::instrument});
        const auto xml = juce::parseXML (plugin.readProperty ({ZLStoredIds::instrument::desc}, juce::String()));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "PLUGIN");
        EXPECT_GT (plugin.readBlob (ZLStoredIds::instrument::state).getSize(), 0u);
    }

    ZLAudioTrackManager target;
    Heard heard;
    target.addListener (&heard);
    EXPECT_TRUE (load (target, blob).empty());
    // The listener is destroyed before the manager, so it has to be taken off first.
    target.removeListener (&heard);

    ASSERT_NE (target.getPluginInstance(), nullptr);
    EXPECT_EQ (target.getPluginInstance()->getName(), "Kestro Test Sine");
    EXPECT_FLOAT_EQ (levelOf (*target.getPluginInstance())->getValue(), 0.25f);
    EXPECT_EQ (target.getGain(), 0.5f);
    ASSERT_FALSE (heard.changes.empty());
    // Only the last name counts, so further announcements during the load are allowed.
    EXPECT_EQ (heard.changes.back(), "Kestro Test Sine");

    // a second write holds the same instrument
    EXPECT_TRUE (saved (target) == blob);
}

TEST (InstrumentElementVst3, AnInternalSoundReplacesAHostedInstrument)
{
    ZLAudioTrackManager instrument;
    juce::String error;
    // A plug-in must really be loaded first, or the null check at the end would hold without any
    // replacement.
    ASSERT_TRUE (instrument.createPluginInstance (testSineDescription(), nullptr, error)) << error;

    // A second manager produces the saved form of the internal sound, so the first one changes
    // only through loading.
    ZLAudioTrackManager plain;
    plain.setInternalInstrument (ZLAudioTrackManager::basicTriangle);
    EXPECT_TRUE (load (instrument, saved (plain)).empty());

    EXPECT_EQ (instrument.getPluginInstance(), nullptr);
    EXPECT_EQ (instrument.getInternalInstrument(), ZLAudioTrackManager::basicTriangle);
}
