// The MIDI routing of a legacy XML state.
#include "midi/ZLMidiManager.h"

#include "persistence/ZLLegacyXml.h"

#include <algorithm>

// Each section is optional: a missing "Inputs", "Outputs" or "Mapping" leaves its settings
// unchanged.
void ZLMidiManager::loadLegacyXml (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    if (auto* inputs = ZL::findLegacyChild (element, "Inputs"))
    {
        // Input channels may be 0, while the output channels below start at 1.
        inputChannel = (uint8_t) std::clamp (inputs->getIntAttribute ("channel", 0), 0, 16);
        listeners.call (&Listener::midiInputsUpdated);
    }

    if (auto* outputs = ZL::findLegacyChild (element, "Outputs"))
    {
        setPluginOutputRiff ((uint8_t) std::clamp (outputs->getIntAttribute ("output-riff", allRiffs), 0, 255));
        for (int i = 0; i < numRiffs; ++i)
        {
            const auto device = outputs->getStringAttribute ("output-device" + juce::String (i));
            if (device.isNotEmpty())
                for (int d = 0; d < midiOutputs.size(); ++d)
                    if (midiOutputs[d].name == device)
                    {
                        // Devices are numbered from 1 here, so the first in the list is passed as
                        // 1. The first matching name wins, and a name not in the list leaves the
                        // riff's device alone.
                        setRiffOutputDevice ((uint8_t) i, (uint8_t) std::min (d + 1, 255));
                        break;
                    }

            // Without a stored channel each riff gets its own: riff 0 takes channel 1, riff 1
            // channel 2.
            riffOutputs[(size_t) i].channel =
                (uint8_t) std::clamp (outputs->getIntAttribute ("output-channel" + juce::String (i), i + 1), 1, 16);
        }
        listeners.call (&Listener::midiOutputRoutingChanged);
    }

    if (auto* mapping = ZL::findLegacyChild (element, "Mapping"))
        getMapping().loadLegacyXml (*mapping);
}
