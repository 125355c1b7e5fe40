#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

/** Reading and writing the files the program keeps for itself (settings, custom scales, the
    known-plug-in list, presets, window bounds). Every reader and writer of such a file goes through
    here, because a stored file is outside input: it may be damaged, huge, deeply nested, a FIFO or a
    link to a device, and a save may be killed half-way.

    Reading opens regular files only (a symbolic link is followed only to a regular file), never
    blocks on a FIFO or a device, and reads at most the size limit. XML is checked for its nesting
    depth, and for a document type declaration, before the framework's recursive parser sees it.

    Writing goes through a hidden temporary file beside the target that replaces the target only
    once every byte is on disk; the old file stays whole when anything fails. A killed save leaves
    only that temporary file, which `removeStaleTemporaryFiles` clears at the next start.

    Safe from any thread; nothing here holds a lock of the program's.
*/
class ZLStoredFile
{
public:
    ZLStoredFile() = delete;

    /** The most a stored file of one kind may hold: its size in bytes and its element depth (the
        root element is depth 1). */
    struct Limits
    {
        size_t maxBytes;
        int maxDepth;
    };

    /** Why a read gave nothing. */
    enum class Refusal
    {
        none,
        missing,        // nothing at the path, or an empty path
        notRegularFile, // a folder, FIFO, device or socket, or a link to one
        tooLarge,       // more bytes than the limit allows
        unreadable,     // the system refused to open or read it
        tooDeep,        // XML nested deeper than the limit allows
        notXml          // no well-formed XML, a document type declaration, or no UTF-8 / UTF-16 text
    };

    /** The whole content of a regular file of at most maxBytes bytes; nothing otherwise, with the
        reason in why when given. */
    static std::optional<juce::MemoryBlock> readBytes (const juce::File& file, size_t maxBytes,
                                                       Refusal* why = nullptr);

    /** The document element of a stored XML file within the limits; null otherwise, with the
        reason in why when given. The file is never changed. */
    static std::unique_ptr<juce::XmlElement> readXml (const juce::File& file, const Limits& limits,
                                                      Refusal* why = nullptr);

    /** The document element of XML text held in memory (UTF-8, or UTF-16 with a byte order mark),
        after the same checks as readXml; for XML from outside that is not a file of its own (a
        child process's answer, an archive entry, a state blob). */
    static std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size, int maxDepth,
                                                       Refusal* why = nullptr);

    /** True when XML text has the plain shape the framework's writer gives it (no document type,
        no inner instructions, only names and quoted values inside tags, one root) and nests its
        elements no deeper than maxDepth: text the framework's parser then reads safely. Looks at
        the bytes only, without recursion, so any input is safe. */
    static bool isPlainXmlWithinDepth (const void* data, size_t size, int maxDepth);

    /** True when the bytes are well-formed UTF-8: no stray continuation byte, no overlong form,
        no surrogate, nothing past U+10FFFF, nothing cut off. The framework's own check lets
        overlong forms through, and its strings then copy them into room counted for the short
        form. Zero bytes are left to the caller. */
    static bool isPlainUtf8 (const void* data, size_t size) noexcept;

    /** Writes the bytes to a temporary file beside the target, flushes them to disk and then puts
        that file in the target's place. False, with the target untouched, when the target is a
        folder, its folder is missing or anything fails on the way. The folder is not created. */
    static bool writeBytes (const juce::File& target, const void* data, size_t size);

    /** writeBytes with the element's text in the given format. */
    static bool writeXml (const juce::File& target, const juce::XmlElement& element,
                          const juce::XmlElement::TextFormat& format = {});

    /** Whether stale files are looked for below the folder as well. */
    enum class Depth
    {
        folderOnly,
        withSubfolders
    };

    /** Whether the framework's temporary-file names ("name_temp1a2b3c4d.ext") count as ours too:
        only in folders that hold nothing but the program's own files. */
    enum class FrameworkNames
    {
        no,
        yes
    };

    /** Removes the temporary files that writes of this program left behind when they were killed,
        skipping any that a running write still holds. Links are neither followed nor removed.
        Returns how many files went. */
    static int removeStaleTemporaryFiles (const juce::File& folder, Depth depth,
                                          FrameworkNames frameworkNames = FrameworkNames::no);

    /** True when the path names a regular file (symbolic links followed): a FIFO or a device
        would block or have effects when opened. */
    static bool isRegularFile (const juce::File& file);

    /** True when the name is one this class gives its temporary files. */
    static bool isTemporaryFileName (const juce::String& name);

    /** True when the name is one the framework gives temporary files written beside a target. */
    static bool isFrameworkTemporaryFileName (const juce::String& name);
};
