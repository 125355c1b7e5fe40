// Makes the 301 factory presets at build time and the source that compiles them into the program:
//   kestro_factorypresets <output folder>
// Each preset is a state of the engine itself: the riffs come from our own style generators, driven by
// fixed seeds, and the file is written by the preset manager's own writer. Unchanged output is not
// rewritten, so the program is only rebuilt when the presets really differ.

#include "app/FactoryPresetData.h"
#include "app/ZLGlobalSettingsManager.h"
#include "app/platform/ZLPlatform.h"
#include "engine/ZLConstants.h"
#include "engine/ZLProcessor.h"
#include "persistence/ZLPresetManager.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstring>
#include <iostream>
#include <random>
#include <vector>

// The tool itself runs on an empty set: it makes the presets the program carries.
namespace FactoryPresetData
{
const int namedResourceListSize = 0;
const char* namedResourceList[] = {nullptr};
const char* fileNames[] = {nullptr};

const char* getNamedResource (const char*, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    return nullptr;
}
} // namespace FactoryPresetData

namespace
{
constexpr int presetsPerGroup = 50;

struct Group
{
    const char* fileGroup; // the group's part of the file names
    const char* style;     // the style generator that writes its riffs
    std::array<const char*, 8> genres;
};

const std::array<Group, 6> groups{{
    {"Bass Hooks", "Bass Hooks", {"House", "Techno", "Dubstep", "Drum & Bass", "Trap", "Bass", "Garage", "EDM"}},
    {"Guitar Hybrid", "Guitar", {"Rock", "Indie", "Funk", "Pop", "Blues", "Country", "Metal", "Folk"}},
    {"Hook Riff", "Hook", {"Pop", "EDM", "Dance", "House", "Trance", "Future", "R&B", "Electro"}},
    {"Hybrid", "Hybrid", {"Electronica", "Experimental", "IDM", "Downtempo", "Trip Hop", "Chill Out", "Glitch", "Lo-Fi"}},
    {"Lead Arps", "Lead Arps", {"Trance", "Progressive", "Psytrance", "Future", "EDM", "Techno", "Soundtrack", "Ambient"}},
    {"Pulse", "Pulse", {"Techno", "Minimal", "Ambient", "Electro", "Industrial", "House", "Drone", "Soundtrack"}},
}};

// Scales that suit a riff on its own: major, minor, dorian, mixolydian, phrygian, harmonic minor and
// the two common pentatonics.
const std::array<uint16_t, 8> scaleTypes{3, 4, 5, 6, 7, 10, 13, 14};

uint8_t genreTag (const char* name)
{
    for (size_t i = 1; i < kGenreNames.size(); ++i)
        if (std::strcmp (kGenreNames[i], name) == 0)
            return (uint8_t) i;
    return 0; // a name the table lacks gives no tag
}

juce::String twoDigits (int n)
{
    return juce::String (n).paddedLeft ('0', 2);
}

// One preset: the group's style in every filled riff, one scale for the whole preset, complexities
// spread over the four levels, and gate blocks mostly on.
std::array<uint8_t, 3> composePreset (ZLManager& manager, const Group& group, std::mt19937& rng)
{
    manager.setSelectedStyle (group.style);
    const auto root = (uint8_t) (rng() % 12);
    const auto scaleType = scaleTypes[rng() % scaleTypes.size()];
    const int filled = 3 + (int) (rng() % 4);

    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        riff.clearSequence();
        riff.setScaleRoot (root);
        riff.setScaleType (scaleType);
        riff.getDice().setComplexity ((uint8_t) (10 + rng() % 91));
        riff.getRandom().setSeed ((juce::int64) rng());
        riff.getDice().getRandom().setSeed ((juce::int64) rng());

        const uint8_t blocks = manager.getGategridBlockCount();
        for (uint8_t b = 0; b < blocks; ++b)
            riff.setGategridBlockActive (b, b == 0 || rng() % 4 != 0, true, false, false);

        if (i < filled)
            riff.generateSequence (5);
    }

    std::array<uint8_t, 3> tags{0, 0, 0};
    const int tagCount = 1 + (int) (rng() % 3);
    for (int t = 0; t < tagCount; ++t)
    {
        const auto tag = genreTag (group.genres[rng() % group.genres.size()]);
        if (std::find (tags.begin(), tags.end(), tag) == tags.end())
            tags[(size_t) t] = tag;
    }
    std::sort (tags.begin(), tags.end(), std::greater<>());
    return tags;
}

// Replaces the file only when its content differs, so unchanged output keeps its time stamp.
bool writeIfChanged (const juce::File& file, const void* data, size_t size)
{
    juce::MemoryBlock existing;
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing.getSize() == size
        && std::memcmp (existing.getData(), data, size) == 0)
        return true;
    return file.replaceWithData (data, size);
}

juce::String resourceNameOf (const juce::String& fileName)
{
    juce::String name;
    for (auto c : fileName.replaceCharacters (" .", "__"))
        if (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128)
            name << juce::String::charToString (c);
        else if (c == '_')
            name << "_";
    return name;
}

uint32_t resourceHash (const juce::String& name)
{
    uint32_t hash = 0;
    for (auto* p = name.toRawUTF8(); *p != 0; ++p)
        hash = hash * 31u + (uint32_t) (int32_t) (signed char) *p;
    return hash;
}

uint64_t digest (uint64_t h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001B3ull;
    return h;
}

struct Entry
{
    juce::String fileName, resourceName;
    juce::File file;
    size_t offset = 0, size = 0;
};

// The presets as one block of read-only bytes (pulled in by the assembler, which keeps the build
// quick), the two name tables and the look-up by name hash.
juce::String makeSource (const std::vector<Entry>& entries, uint64_t contentDigest)
{
    juce::String s;
    s << "// Made by kestro_factorypresets from the engine's own generators; not edited by hand.\n"
      << "#include \"app/FactoryPresetData.h\"\n\n"
      << "__asm__ (\"\\t.section .rodata.kestroFactoryPresets,\\\"a\\\",@progbits\\n\"\n"
      << "         \"\\t.balign 16\\n\"\n"
      << "         \"\\t.globl kestroFactoryPresetBytes\\n\"\n"
      << "         \"\\t.hidden kestroFactoryPresetBytes\\n\"\n"
      << "         \"kestroFactoryPresetBytes:\\n\"\n";
    for (const auto& e : entries)
        s << "         \"\\t.incbin \\\"" << e.file.getFullPathName().replace ("\\", "\\\\").replace ("\"", "\\\"")
          << "\\\"\\n\"\n";
    s << "         \"\\t.byte 0\\n\"\n"
      << "         \"\\t.previous\\n\"\n"
      << "         \"\\t# content " << juce::String::toHexString ((juce::int64) contentDigest) << "\\n\");\n\n"
      << "extern \"C\" const char kestroFactoryPresetBytes[];\n\n"
      << "namespace FactoryPresetData\n{\n"
      << "const int namedResourceListSize = " << (int) entries.size() << ";\n\n"
      << "const char* namedResourceList[] = {\n";
    for (const auto& e : entries)
        s << "    \"" << e.resourceName << "\",\n";
    s << "    nullptr};\n\nconst char* fileNames[] = {\n";
    for (const auto& e : entries)
        s << "    \"" << e.fileName << "\",\n";
    s << "    nullptr};\n\n"
      << "const char* getNamedResource (const char* resourceName, int& dataSizeInBytes)\n{\n"
      << "    unsigned int hash = 0;\n"
      << "    if (resourceName != nullptr)\n"
      << "        while (*resourceName != 0)\n"
      << "            hash = 31u * hash + (unsigned int) (int) (signed char) *resourceName++;\n\n"
      << "    switch (hash)\n    {\n";
    for (const auto& e : entries)
        s << "        case 0x" << juce::String::toHexString ((int) resourceHash (e.resourceName)) << "u: dataSizeInBytes = "
          << (int) e.size << "; return kestroFactoryPresetBytes + " << (int) e.offset << ";\n";
    s << "        default: break;\n    }\n\n"
      << "    dataSizeInBytes = 0;\n    return nullptr;\n}\n} // namespace FactoryPresetData\n";
    return s;
}

int run (const juce::File& output)
{
    // Everything the engine writes while the presets are made stays in a scratch folder.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("kestro-factory-" + juce::Uuid().toString());
    if (!scratch.createDirectory())
    {
        std::cerr << "cannot create " << scratch.getFullPathName() << "\n";
        return 1;
    }
    ZLPlatform::overrideFolders (scratch);
    ZLGlobalSettingsManager::getInstance().randomizationEngine = 0; // the style generators

    const auto presetsFolder = output.getChildFile ("presets");
    presetsFolder.createDirectory();

    std::vector<Entry> entries;
    {
        ZLProcessor processor;
        auto& manager = processor.getManager();
        auto& presets = manager.getPresetManager();
        manager.setScaleLock (false);

        // The zero state the manager wrote before it generated anything is every preset's starting
        // point, so nothing of the randomly seeded first riffs reaches a preset.
        const auto zeroState = presets.getPresetFile (ZLPresetManager::zeroStateId);
        const auto zeroCopy = scratch.getChildFile ("Zero State.zlp");
        if (!zeroState.copyFileTo (zeroCopy))
        {
            std::cerr << "no zero state to start from\n";
            return 1;
        }

        for (size_t g = 0; g < groups.size(); ++g)
        {
            for (int n = 1; n <= presetsPerGroup; ++n)
            {
                presets.loadPreset (ZLPresetManager::zeroStateId, false);
                std::mt19937 rng ((uint32_t) (0x4B357200u + g * 1000u + (uint32_t) n));
                const auto tags = composePreset (manager, groups[g], rng);
                const auto name = juce::String ("Kestro ") + groups[g].fileGroup + " " + twoDigits (n);
                if (!presets.savePreset ("F" + name, tags))
                {
                    std::cerr << "cannot write the preset " << name << "\n";
                    return 1;
                }
                entries.push_back ({name + ".zlp", {}, presets.getPresetFile ("F" + name)});
            }
        }

        // The empty state, as the running program writes it at every start.
        entries.push_back ({"Zero State.zlp", {}, zeroCopy});
    }

    uint64_t contentDigest = 0xCBF29CE484222325ull;
    size_t offset = 0;
    for (auto& e : entries)
    {
        juce::MemoryBlock bytes;
        if (!e.file.loadFileAsData (bytes) || bytes.getSize() == 0)
        {
            std::cerr << "cannot read " << e.file.getFullPathName() << "\n";
            return 1;
        }
        e.resourceName = resourceNameOf (e.fileName);
        e.file = presetsFolder.getChildFile (e.fileName);
        e.offset = offset;
        e.size = bytes.getSize();
        offset += e.size;
        contentDigest = digest (contentDigest, bytes.getData(), bytes.getSize());
        if (!writeIfChanged (e.file, bytes.getData(), bytes.getSize()))
        {
            std::cerr << "cannot write " << e.file.getFullPathName() << "\n";
            return 1;
        }
    }

    const auto source = makeSource (entries, contentDigest);
    const bool written = writeIfChanged (output.getChildFile ("FactoryPresetData.cpp"), source.toRawUTF8(),
                                         source.getNumBytesAsUTF8());
    ZLPlatform::overrideFolders ({});
    scratch.deleteRecursively();
    return written ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: kestro_factorypresets <output folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
}
