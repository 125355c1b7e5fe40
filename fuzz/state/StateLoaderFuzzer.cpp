// Feeds arbitrary bytes to the processor's state loader. Whatever the bytes, the loader may not
// crash, hang or throw, and a state it refuses must leave the model exactly as it was.

#include "app/FactoryPresetData.h"
#include "app/ZLWrapperType.h"
#include "app/platform/ZLPlatform.h"
#include "engine/ZLProcessor.h"
#include "vorn/Writer.h"

#include <cstdlib>
#include <memory>

// This build has no factory presets; the loader needs none.
namespace FactoryPresetData
{
const int namedResourceListSize = 0;
const char* namedResourceList[] = { nullptr };
const char* fileNames[] = { nullptr };

const char* getNamedResource (const char*, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    return nullptr;
}
} // namespace FactoryPresetData

namespace
{
struct Session
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile home;
    std::unique_ptr<ZLProcessor> processor;

    Session()
    {
        home.getFile().createDirectory();
        ZLPlatform::overrideFolders (home.getFile());
        ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<ZLProcessor>();
        processor->getStateInformation (start);
    }

    /** The state every input is loaded over, so that a finding replays on its own. */
    juce::MemoryBlock start;
};

Session& session()
{
    static Session s;
    return s;
}

juce::MemoryBlock stateOf (ZLProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

/** Takes every queued popup; true when one of them says the state was refused. */
bool drainRefusal (ZLManager& manager)
{
    bool refused = false;
    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> onButton;
    while (manager.getPopupController().popNext (type, text, onButton))
        refused = refused || type == ZLPopupType::stateFromNewerVersion;
    return refused;
}

void writeSeed (const juce::File& folder, const char* name, const juce::MemoryBlock& data)
{
    folder.getChildFile (name).replaceWithData (data.getData(), data.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    auto& processor = *session().processor;
    if (auto* folder = std::getenv ("KESTRO_FUZZ_SEED_DIR"))
    {
        const juce::File seeds (juce::String::fromUTF8 (folder));
        seeds.createDirectory();
        writeSeed (seeds, "state-default", stateOf (processor));

        auto& manager = processor.getManager();
        manager.getPerformanceManager().storeRemix (3);
        manager.getPerformanceManager().toggleRemixLock (3);
        manager.getRiff (1).applySpeedChange (2.0);
        writeSeed (seeds, "state-remix", stateOf (processor));

        juce::MemoryBlock preset;
        {
            juce::MemoryOutputStream stream (preset, false);
            {
                vorn::Writer writer (stream);
                manager.saveState (writer, true);
            }
            stream.flush();
        }
        writeSeed (seeds, "preset-body", preset);

        // A legacy state in the framework's binary XML form.
        juce::XmlElement legacy ("ZephlorvaneKestro_State");
        legacy.setAttribute ("v", 1);
        legacy.createNewChildElement ("Sequencer0")->setAttribute ("steps", 16);
        juce::MemoryBlock legacyBlob;
        juce::AudioProcessor::copyXmlToBinary (legacy, legacyBlob);
        writeSeed (seeds, "state-legacy", legacyBlob);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = *session().processor;
    auto& manager = processor.getManager();

    const auto& start = session().start;
    processor.setStateInformation (start.getData(), (int) start.getSize());
    const auto before = stateOf (processor);
    drainRefusal (manager);

    processor.setStateInformation (data, (int) size);

    // A refused state is reported, and nothing of it may stay behind.
    if (drainRefusal (manager) && !(stateOf (processor) == before))
        std::abort();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    return 0;
}
