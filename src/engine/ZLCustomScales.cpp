#include "engine/ZLCustomScales.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLScaleDefinition.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr const char* rootTag = "ZephlorvaneKestro_Scales";
constexpr const char* scaleTag = "Scale";
constexpr const char* pitchClassTag = "I";
constexpr const char* idAttribute = "id";
constexpr const char* nameAttribute = "name";

constexpr int maxScaleId = std::numeric_limits<uint16_t>::max();

/** The value of a text made only of decimal digits (white space around them allowed), or nothing
    for anything else and for values above maxValue. Never overflows. */
std::optional<int> parseDecimal (const juce::String& text, int maxValue)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789"))
        return std::nullopt;

    int value = 0;
    for (auto p = trimmed.getCharPointer(); !p.isEmpty(); ++p)
    {
        value = value * 10 + static_cast<int> (*p - '0');
        if (value > maxValue)
            return std::nullopt;
    }
    return value;
}

// The list's most scales, each of up to 12 pitch classes and with a long name, take well under 4 MiB;
// a larger file, or one nested deeper than root, scale and pitch class, is damaged. Reading one as far
// as that limit costs no more than reading the largest good one.
constexpr ZLStoredFile::Limits fileLimits{4 * 1024 * 1024, 4};

/** Ids handed out while a document is read, in one pass: the same rule as nextId, without looking
    at the whole list for every entry. */
class IdBook
{
public:
    bool isTaken (int id) const { return taken[static_cast<size_t> (id)]; }

    void take (int id)
    {
        taken[static_cast<size_t> (id)] = true;
        highest = std::max (highest, id);
    }

    std::optional<uint16_t> next()
    {
        if (highest < maxScaleId)
            return static_cast<uint16_t> (highest + 1);

        // Ids are only ever taken while reading, so the search never has to go back.
        while (lowestFree <= maxScaleId && isTaken (lowestFree))
            ++lowestFree;
        if (lowestFree > maxScaleId)
            return std::nullopt;
        return static_cast<uint16_t> (lowestFree);
    }

private:
    std::vector<bool> taken = std::vector<bool> (static_cast<size_t> (maxScaleId) + 1, false);
    int highest = kFirstCustomScaleId - 1;
    int lowestFree = kFirstCustomScaleId;
};
} // namespace

std::optional<uint16_t> ZLCustomScales::nextId (const std::vector<ZLUserScale>& scales)
{
    if (scales.size() >= maxScales)
        return std::nullopt;

    int highest = kFirstCustomScaleId - 1;
    for (const auto& s : scales)
        highest = std::max (highest, static_cast<int> (s.id));

    if (highest < maxScaleId)
        return static_cast<uint16_t> (highest + 1);

    // The top id is taken (only a hand-edited file gets there): reuse a gap rather than wrap
    // round into the built-in ids.
    std::vector<bool> taken (static_cast<size_t> (maxScaleId) + 1, false);
    for (const auto& s : scales)
        taken[s.id] = true;
    for (int id = kFirstCustomScaleId; id <= maxScaleId; ++id)
        if (!taken[static_cast<size_t> (id)])
            return static_cast<uint16_t> (id);
    return std::nullopt;
}

std::unique_ptr<juce::XmlElement> ZLCustomScales::createDocument (const std::vector<ZLUserScale>& scales)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);

    // Built from the back: adding a child at the end walks all children before it.
    for (auto it = scales.rbegin(); it != scales.rend(); ++it)
    {
        const auto& s = *it;
        auto* scale = new juce::XmlElement (scaleTag);
        root->prependChildElement (scale);
        scale->setAttribute (idAttribute, static_cast<int> (s.id));
        scale->setAttribute (nameAttribute, s.name);
        for (auto pc : s.degrees)
            scale->createNewChildElement (pitchClassTag)
                ->addTextElement (juce::String (static_cast<int> (pc)));
    }
    return root;
}

std::optional<std::vector<ZLUserScale>> ZLCustomScales::parseDocument (const juce::XmlElement& root)
{
    if (!root.hasTagName (rootTag))
        return std::nullopt;

    std::vector<ZLUserScale> scales;
    IdBook ids;
    for (auto* element : root.getChildWithTagNameIterator (scaleTag))
    {
        if (scales.size() >= maxScales)
            break; // the rest of a damaged file is left unread

        ZLUserScale scale;
        scale.name = element->getStringAttribute (nameAttribute);

        bool damaged = false;
        for (auto* pc : element->getChildWithTagNameIterator (pitchClassTag))
        {
            const auto value = parseDecimal (pc->getAllSubText(), 11);
            if (!value.has_value())
            {
                damaged = true;
                break;
            }
            scale.degrees.insert (static_cast<uint8_t> (*value));
        }
        if (damaged || scale.degrees.empty())
            continue;

        // A missing id, like 0, asks for the next free one.
        const auto idText = element->getStringAttribute (idAttribute);
        const auto id = idText.trim().isEmpty() ? std::optional<int> (0) : parseDecimal (idText, maxScaleId);
        if (!id.has_value())
            continue;

        if (*id == 0)
        {
            const auto next = ids.next();
            if (!next.has_value())
                continue;
            scale.id = *next;
        }
        else
        {
            // Ids of built-in scales would never resolve to this entry; repeated ids would hide it.
            if (*id < kFirstCustomScaleId || ids.isTaken (*id))
                continue;
            scale.id = static_cast<uint16_t> (*id);
        }

        ids.take (scale.id);
        scales.push_back (std::move (scale));
    }
    return scales;
}

std::optional<std::vector<ZLUserScale>> ZLCustomScales::readFile (const juce::File& file)
{
    const auto root = ZLStoredFile::readXml (file, fileLimits);
    if (root == nullptr)
        return std::nullopt;
    return parseDocument (*root);
}

bool ZLCustomScales::writeFile (const juce::XmlElement& document, const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;
    return ZLStoredFile::writeXml (file, document);
}
