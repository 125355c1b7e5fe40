#pragma once

#include "sequencer/ZLStep.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

/** Reading helpers shared by the legacy XML loaders and the legacy preset conversion. Legacy files
    are outside input: children are found by tag name ignoring case, attributes by exact name, and
    every count or size they declare is checked before it is used. Safe from any thread. */
namespace ZL
{
/** Most steps a legacy riff fills. */
constexpr size_t legacyStepCount = 128;

/** Bytes of one step record in a legacy steps block. */
constexpr size_t legacyStepRecordSize = 10;

/** Bytes of a legacy dice block. */
constexpr size_t legacyDiceBlockSize = 36;

/** False when XML text holds a processing instruction ("<?") anywhere but in its leading
    declaration: the framework's parser does not come back from one inside an element, and nothing
    this program reads ever contains one. */
bool hasNoInnerProcessingInstruction (const void* data, size_t size);

/** The first child element whose tag equals the name ignoring case, or null. */
const juce::XmlElement* findLegacyChild (const juce::XmlElement* parent, juce::StringRef tagName);

/** Decodes a block in the framework's memory-block text form ("<byte count>.<base-64 text>").
    None when the text has no '.', when the count is negative or larger than maxBytes, or when the
    text after the '.' cannot hold that many bytes; nothing is allocated beyond maxBytes. */
std::optional<juce::MemoryBlock> decodeLegacyBlock (const juce::String& text, size_t maxBytes);

/** Fills the step records from a legacy "Steps" element, from step 0: either a single text child
    holding a block of 10-byte records (whole records only), or one child element per step with
    "volume", "density", "lock-volume" and "lock-density". At most 128 steps are read; steps not
    reached keep their content; a null element changes nothing. Volumes are kept within 0..127 and
    stutters within 1..8. */
void loadLegacySteps (std::array<ZLStep, legacyStepCount>& steps, const juce::XmlElement* element);

/** The legacy riff's "steps-count"; a missing value, or one of 0 or less, counts as 32. */
int getLegacyStepsCount (const juce::XmlElement& riff);
} // namespace ZL
