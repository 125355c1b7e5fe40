#pragma once

#include "engine/ZLUserScale.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

/** The custom-scale list's file, "scales.xml", and the rules for new scale ids.

    The file is XML text: the root "ZephlorvaneKestro_Scales" holds one "Scale" element per
    scale, in list order, with the attributes "id" and "name" and one "I" child per pitch class.
    Everything here works on values; the manager decides when and under which lock.
*/
class ZLCustomScales
{
public:
    /** The file's name in the application-data base folder. */
    static constexpr const char* fileName = "scales.xml";

    /** The most scales the list holds: every set of pitch classes once, and room to spare. A scales
        file that holds more is damaged and read only as far; every scale costs the interface a
        button in each scale popup. */
    static constexpr size_t maxScales = 4096;

    /** The id the next new scale gets: one above the highest id in the list (68 for an empty
        list); when that would pass 65535, the lowest id from 68 up that no scale has. Nothing
        when every id is taken or the list holds its most scales. */
    static std::optional<uint16_t> nextId (const std::vector<ZLUserScale>& scales);

    /** The pitch classes of a riff's notes above the root, always with 0 (the root itself). */
    template <typename Notes>
    static std::set<uint8_t> pitchClassesOf (const Notes& notes, uint8_t root)
    {
        std::set<uint8_t> degrees{0};
        for (const auto& note : notes)
            degrees.insert (static_cast<uint8_t> (((static_cast<int> (note.pitch) - root) % 12 + 12) % 12));
        return degrees;
    }

    /** The file's document for the list. */
    static std::unique_ptr<juce::XmlElement> createDocument (const std::vector<ZLUserScale>& scales);

    /** The list a document describes, or nothing when it is no scales document (another root).
        Damaged entries are left out: an id that is not a number from 68 to 65535 (a missing id,
        or 0, takes the next free one), an id already read, a pitch class that is not a number
        from 0 to 11, or no pitch class at all. A missing name reads as empty. Scales past the
        list's most are not read. */
    static std::optional<std::vector<ZLUserScale>> parseDocument (const juce::XmlElement& root);

    /** Reads the file; nothing when it is missing, empty, not XML or no scales document, and when it
        is no regular file, larger than 4 MiB or nested deeper than the format (left as it is). */
    static std::optional<std::vector<ZLUserScale>> readFile (const juce::File& file);

    /** Writes the document through a temporary file beside the target that then replaces it,
        creating the folder when needed; the old file stays whole when anything fails.
        Answers whether the file was written. */
    static bool writeFile (const juce::XmlElement& document, const juce::File& file);
};
