/*
 * Builds pack archives in memory and reads them back under fixed size limits. On the way out,
 * write gathers the image, presets and legacy samples as entries, describes them in an XML root
 * and sends everything to the stream in one go. On the way in, isWithinLimits judges the declared
 * sizes, readDescription lists the presets, and extractZipEntryToFile goes through readEntry,
 * which holds an entry to the size it declared. The two directions meet in numbering: a preset's
 * position in the description is the number in its entry path. The path helpers keep file names
 * and links within a given folder.
 */
#include "persistence/ZLPackArchive.h"

#include "app/platform/ZLStoredFile.h"

#include <cstring>
#include <memory>
#include <mutex>

const char* const ZLPackArchive::extension = "ktpack";
const char* const ZLPackArchive::rootTag = "zephlorvane.kestro4_Pack";
const char* const ZLPackArchive::descriptionEntry = "pack.zlx";

namespace
{
constexpr const char* legacyPresetTag = "zephlorvane.kestro4_Preset";
constexpr int maxDescriptionDepth = 8;
constexpr int legacySampleSlots = 6;
// Files an export reads are the program's own, but a damaged one must not fill the memory.
constexpr size_t maxSourceBytes = 64 * 1024 * 1024;

struct Entry
{
    juce::MemoryBlock data;
    juce::String path;
    juce::Time time;
};

std::optional<Entry> readSource (const juce::File& file, const juce::String& path)
{
    // A failed read here ends the whole export in write, whereas a file that is simply not there
    // is left out before this is called.
    auto bytes = ZLStoredFile::readBytes (file, maxSourceBytes);
    if (!bytes.has_value())
        return std::nullopt;
    return Entry{std::move (*bytes), path, file.getLastModificationTime()};
}

constexpr int legacyPresetMaxDepth = 16; // as deep as a legacy preset is read anywhere

// The outer element of a legacy preset, read without its body; nothing for current binary presets.
std::unique_ptr<juce::XmlElement> legacyPresetElement (const juce::MemoryBlock& bytes)
{
    const auto* text = static_cast<const char*> (bytes.getData());
    // Leading blanks are skipped only to find the first real character. Anything but '<' there
    // means the bytes are not XML, so a binary preset leaves before any parsing.
    size_t start = 0;
    while (start < bytes.getSize() && juce::CharacterFunctions::isWhitespace (text[start]))
        ++start;
    if (start >= bytes.getSize() || text[start] != '<')
        return nullptr;

    // The parser is only handed text it cannot be led past the end of (the text ends at a first zero
    // byte), and a string is only made of well-formed UTF-8.
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, bytes.getSize()));
    // With 10 bytes and a zero at offset 6, only the first 6 count as text. Without a zero the
    // block's size is the bound, since the block itself need not be terminated.
    const auto length = zero != nullptr ? (size_t) (zero - text) : bytes.getSize();
    if (!ZLStoredFile::isPlainUtf8 (text, length))
        return nullptr;
    const auto string = juce::String::fromUTF8 (text, (int) length);
    const auto* utf8 = string.toRawUTF8();
    if (!ZLStoredFile::isPlainXmlWithinDepth (utf8, std::strlen (utf8), legacyPresetMaxDepth))
        return nullptr;

    // Passing true reads the outer element alone. That is enough here because the sample paths are
    // its attributes, and the preset's body is never built in memory.
    auto element = juce::XmlDocument (string).getDocumentElement (true);
    if (element == nullptr || !element->getTagName().equalsIgnoreCase (legacyPresetTag))
        return nullptr;
    return element;
}
} // namespace

bool ZLPackArchive::isPlainName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return false;

    for (auto c : name)
        if (c < 0x20 || c == 0x7F)
            return false;

    return true;
}

juce::File ZLPackArchive::childInside (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || !isPlainName (fileName))
        return {};

    const auto child = folder.getChildFile (fileName);
    // The result is compared as well as the name, so the child must sit directly in the folder and
    // not merely somewhere below it.
    if (child.getParentDirectory() != folder || !child.isAChildOf (folder))
        return {};
    return child;
}

bool ZLPackArchive::isInside (const juce::File& file, const juce::File& folder)
{
    if (folder == juce::File() || !file.isAChildOf (folder))
        return false;
    // isAChildOf compares paths as text and does not follow links, so a link lying in the folder
    // needs its target tested too.
    return !file.isSymbolicLink() || file.getLinkedTarget().isAChildOf (folder);
}

juce::File ZLPackArchive::reserveFreeFile (const juce::File& folder, const juce::String& fileName)
{
    // The lock is shared by all calls in the process. Testing for a free name and creating the
    // file are separate steps, and without the lock two threads could both find the same name
    // free.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard (lock);

    auto file = childInside (folder, fileName);
    if (file == juce::File() || !folder.createDirectory())
        return {};
    // The sibling's number is added without brackets. The new name has not been through
    // childInside, which is why the location is tested once more before the file is created.
    if (file.exists())
        file = file.getNonexistentSibling (false);
    if (!isInside (file, folder) || !file.create())
        return {};
    return file;
}

bool ZLPackArchive::write (const Contents& contents, juce::OutputStream& target)
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("v", 1);
    root.setAttribute ("name", contents.name);
    root.setAttribute ("author", contents.author);
    root.setAttribute ("description", contents.description);

    std::vector<Entry> entries;

    // An image that is missing or outside its folder is dropped quietly, but one that exists and
    // cannot be read fails the export.
    if (isInside (contents.imageFile, contents.imageFolder) && contents.imageFile.existsAsFile())
    {
        auto image = readSource (contents.imageFile, contents.imageFile.getFileName());
        if (!image.has_value())
            return false;
        entries.push_back (std::move (*image));
        root.setAttribute ("image", contents.imageFile.getFileNameWithoutExtension());
    }

    auto* presetList = root.createNewChildElement ("Presets");
    std::vector<juce::File> samples;
    int presetNumber = 0;

    for (const auto& file : contents.presetFiles)
    {
        const auto inOwnFolder =
            std::any_of (contents.presetFolders.begin(), contents.presetFolders.end(),
                         [&] (const juce::File& folder) { return isInside (file, folder); });
        if (!inOwnFolder || !file.existsAsFile())
            continue;

        // The number advances only for presets that are really added, so entry paths have no gaps.
        // If the second of three files is missing, the others become p0 and p1 and match the first
        // and second "P" child.
        auto preset = readSource (file, "_presets/p" + juce::String (presetNumber) + ".zlp");
        if (!preset.has_value())
            return false;

        auto* p = presetList->createNewChildElement ("P");
        p->setAttribute ("name", file.getFileNameWithoutExtension());

        // The bytes are inspected here, before the entry is moved into the list below and leaves
        // preset empty.
        if (const auto legacy = legacyPresetElement (preset->data))
        {
            for (int k = 0; k < legacySampleSlots; ++k)
            {
                const auto relative = legacy->getStringAttribute ("s" + juce::String (k));
                if (relative.isEmpty())
                    continue;

                // The stored path is relative to the program's documents folder; one that climbs out
                // of it, or is absolute, names somebody else's file and is never shipped.
                const auto sample =
                    contents.sampleFolder.getChildFile (relative.replaceCharacter ('\\', '/'));
                if (!isInside (sample, contents.sampleFolder) || !sample.existsAsFile())
                    continue;

                // A sample used by several presets is packed once. If two presets both name the
                // first sample found, each gets the number 0. Letter case is ignored, so two
                // spellings of one path share a number.
                auto found =
                    std::find_if (samples.begin(), samples.end(),
                                  [&] (const juce::File& s) {
                                      return s.getFullPathName().equalsIgnoreCase (sample.getFullPathName());
                                  });
                // Inserting may move the vector's storage and invalidate older iterators, so found
                // takes the iterator that insert returns before the distance is measured.
                if (found == samples.end())
                    found = samples.insert (samples.end(), sample);
                p->setAttribute ("s" + juce::String (k), (int) std::distance (samples.begin(), found));
            }
        }

        entries.push_back (std::move (*preset));
        ++presetNumber;
    }

    auto* sampleList = root.createNewChildElement ("Samples");
    // The position in this list is the number the "P" attributes hold, so the order must stay as
    // it was collected. The entry path carries only that number; the real file name is kept in the
    // "S" text.
    for (size_t m = 0; m < samples.size(); ++m)
    {
        auto sample = readSource (samples[m], "_samples/s" + juce::String ((int) m));
        if (!sample.has_value())
            return false;
        sampleList->createNewChildElement ("S")->addTextElement (samples[m].getFileName());
        entries.push_back (std::move (*sample));
    }

    // The description never touches the disk: no work file exists for anybody else to claim.
    const auto text = root.toString();
    // The description goes in last because its sample list is complete only now. Readers find it
    // by name, so its place in the archive does not matter.
    entries.push_back ({juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), descriptionEntry,
                        juce::Time::getCurrentTime()});

    juce::ZipFile::Builder builder;
    // Each stream takes over its entry's bytes and the builder takes over the stream, so entries
    // holds no usable data after this loop. Level 0 stores the bytes uncompressed.
    for (auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (std::move (entry.data)), 0, entry.path, entry.time);

    return builder.writeToStream (target, nullptr);
}

bool ZLPackArchive::isWithinLimits (const juce::ZipFile& zip)
{
    if (zip.getNumEntries() > maxEntries)
        return false;

    int64_t total = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr || entry->uncompressedSize < 0)
            return false;
        total += entry->uncompressedSize;
        // The sum is tested after each entry. Entries of 150 and 60 MiB are refused at the second
        // one, while exactly 200 MiB still passes. These are only declared sizes; readEntry checks
        // them against the real data.
        if (total > maxUnpackedBytes)
            return false;
    }
    return true;
}

std::optional<juce::MemoryBlock> ZLPackArchive::readEntry (juce::ZipFile& zip, int index, size_t maxBytes)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->uncompressedSize < 0 || (uint64_t) entry->uncompressedSize > maxBytes)
        return std::nullopt;

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return std::nullopt;

    // One byte more than the entry claims shows an entry that is longer than it says.
    const auto expected = (size_t) entry->uncompressedSize;
    juce::MemoryBlock block;
    // For a declared size of 100 this asks for 101 bytes, so both a short entry giving 99 and an
    // overlong one giving 101 fail the comparison. An entry of declared size 0 that yields nothing
    // is a valid empty block, not a failure.
    const auto read = in->readIntoMemoryBlock (block, (ssize_t) expected + 1);
    if (read != expected)
        return std::nullopt;
    return block;
}

int ZLPackArchive::findEntry (const juce::ZipFile& zip, const juce::String& name)
{
    // The comparison is case-sensitive, and when several entries share a name the first one wins.
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (const auto* entry = zip.getEntry (i); entry != nullptr && entry->filename == name)
            return i;
    return -1;
}

std::optional<ZLPackDescription> ZLPackArchive::readDescription (juce::ZipFile& zip)
{
    const auto index = findEntry (zip, descriptionEntry);
    if (index < 0)
        return std::nullopt;

    const auto bytes = readEntry (zip, index, maxDescriptionBytes);
    if (!bytes.has_value())
        return std::nullopt;

    const auto root = ZLStoredFile::parseXml (bytes->getData(), bytes->getSize(), maxDescriptionDepth);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    ZLPackDescription description;
    description.name = root->getStringAttribute ("name");
    description.author = root->getStringAttribute ("author");
    description.description = root->getStringAttribute ("description");
    description.imageName = root->getStringAttribute ("image");

    // A document without this element is still a valid description, with an empty preset list.
    if (const auto* presets = root->getChildByName ("Presets"))
    {
        int i = 0;
        for (const auto* child : presets->getChildIterator())
        {
            // Text between the elements must not use up an index, or every later preset would
            // point at the wrong numbered entry. Any element counts, whatever its tag.
            if (child->isTextElement())
                continue;
            if (i >= maxEntries)
                break;
            description.presets.push_back ({i++, child->getStringAttribute ("name")});
        }
    }
    return description;
}

bool extractZipEntryToFile (juce::ZipFile& zip, int index, const juce::File& target, size_t maxBytes,
                            const std::function<bool (const juce::MemoryBlock&)>& accept)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || target == juce::File())
        return false;

    // Reading and accepting come before the first change on disk, so a damaged or refused entry
    // does not even create the target's folder.
    const auto bytes = ZLPackArchive::readEntry (zip, index, maxBytes);
    if (!bytes.has_value() || (accept && !accept (*bytes)))
        return false;

    if (!target.getParentDirectory().createDirectory())
        return false;
    if (!ZLStoredFile::writeBytes (target, bytes->getData(), bytes->getSize()))
        return false;

    // The times are set after the write because writing would change them again. Their results are
    // not checked: the content is already in place, so the call still succeeds.
    target.setCreationTime (entry->fileTime);
    target.setLastModificationTime (entry->fileTime);
    target.setLastAccessTime (entry->fileTime);
    return true;
}
