/*
 * Helpers that take legacy preset data from raw text to step records.
 * hasNoInnerProcessingInstruction runs on the raw bytes before parsing, while the others work on
 * the parsed tree or its text. loadLegacySteps accepts two layouts, a packed block that goes
 * through decodeLegacyBlock or one child element per step, and passes both through makeStep so
 * that the same limits apply. Nothing is kept between calls, and unusable input gives null, no
 * value, a default or unchanged steps.
 */
#include "persistence/ZLLegacyXml.h"

#include <algorithm>

namespace ZL
{
namespace
{
ZLStep makeStep (int volume, int stutter, bool volumeLock, bool stutterLock) noexcept
{
    ZLStep step;
    step.volume = (uint8_t) std::clamp (volume, 0, 127);
    step.stutter = (uint8_t) std::clamp (stutter, 1, 8);
    step.volumeLock = volumeLock;
    step.stutterLock = stutterLock;
    return step;
}

// Every character the framework's decoder takes six bits from.
bool isBase64Character (juce::juce_wchar c) noexcept
{
    // The range is wider than the base-64 alphabet, also taking in characters such as ':' and '['.
    return c >= '+' && c <= 'z';
}
} // namespace

bool hasNoInnerProcessingInstruction (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    size_t start = 0;
    while (start < size && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'
                            || (uint8_t) bytes[start] >= 0x80)) // white space and a byte order mark
        ++start;

    // The declaration may open the text; it ends at its first "?>".
    if (size - start >= 2 && bytes[start] == '<' && bytes[start + 1] == '?')
    {
        start += 2;
        while (start + 1 < size && !(bytes[start] == '?' && bytes[start + 1] == '>'))
            ++start;
        // If the declaration never closes, start ends up past the end of the text, the scan below
        // does not run and the result is true.
        start += 2;
    }

    // A plain byte scan that knows nothing of context, so "<?" inside a comment or CDATA section
    // is refused too.
    for (size_t i = start; i + 1 < size; ++i)
        if (bytes[i] == '<' && bytes[i + 1] == '?')
            return false;
    return true;
}

// Looks at direct children only, and the first match wins. Accepting a null parent lets callers
// chain lookups without testing each one.
const juce::XmlElement* findLegacyChild (const juce::XmlElement* parent, juce::StringRef tagName)
{
    if (parent == nullptr)
        return nullptr;

    for (auto* child : parent->getChildIterator())
        if (!child->isTextElement() && child->getTagName().equalsIgnoreCase (tagName))
            return child;

    return nullptr;
}

std::optional<juce::MemoryBlock> decodeLegacyBlock (const juce::String& text, size_t maxBytes)
{
    const int dot = text.indexOfChar ('.');
    if (dot < 0)
        return std::nullopt;

    const auto countText = text.substring (0, dot).trim();
    // Allowing digits only rules out a sign, and nine digits at most keep the count within a
    // 32-bit int.
    if (countText.isEmpty() || !countText.containsOnly ("0123456789") || countText.length() > 9)
        return std::nullopt;

    const auto count = (size_t) countText.getLargeIntValue();
    const auto body = text.substring (dot + 1);

    // Six bits per base-64 character: a count the text cannot hold is a damaged block.
    size_t characters = 0;
    for (auto p = body.getCharPointer(); !p.isEmpty(); ++p)
        if (isBase64Character (*p))
            ++characters;

    // Must run before decoding, which allocates by the stated count. A block of 1280 bytes needs
    // 10240 bits, so 1707 characters are enough and 1706 are refused.
    if (count > maxBytes || count * 8 > characters * 6)
        return std::nullopt;

    juce::MemoryBlock block;
    if (!block.fromBase64Encoding (text) || block.getSize() != count)
        return std::nullopt;

    return block;
}

void loadLegacySteps (std::array<ZLStep, legacyStepCount>& steps, const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    auto* first = element->getFirstChildElement();
    if (element->getNumChildElements() == 1 && first != nullptr && first->isTextElement())
    {
        // The cap is 128 records of 10 bytes, 1280 in all; a block stating more is refused whole
        // and the steps stay as they were.
        const auto block = decodeLegacyBlock (first->getText(), legacyStepCount * legacyStepRecordSize);
        if (!block.has_value())
            return;

        const auto* bytes = static_cast<const uint8_t*> (block->getData());
        // The division drops an incomplete last record: 25 bytes give 2 records.
        const size_t records = std::min (block->getSize() / legacyStepRecordSize, legacyStepCount);
        for (size_t i = 0; i < records; ++i)
        {
            const auto* r = bytes + i * legacyStepRecordSize;
            steps[i] = makeStep (r[3], r[4], r[8] != 0, r[9] != 0);
        }
        return;
    }

    size_t index = 0;
    for (auto* child : element->getChildIterator())
    {
        // Text between the elements is skipped without using up a step number; any other child
        // counts as a step, whatever its tag.
        if (child->isTextElement())
            continue;
        if (index >= legacyStepCount)
            break;

        steps[index++] = makeStep (child->getIntAttribute ("volume", 80), child->getIntAttribute ("density", 1),
                                   child->getBoolAttribute ("lock-volume", false),
                                   child->getBoolAttribute ("lock-density", false));
    }
}

// Sets no upper limit, so callers clamp or scale the result themselves. writeDice divides by it
// and relies on it never being zero.
int getLegacyStepsCount (const juce::XmlElement& riff)
{
    const int count = riff.getIntAttribute ("steps-count", 32);
    return count <= 0 ? 32 : count;
}
} // namespace ZL
