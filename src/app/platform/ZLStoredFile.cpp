#include "app/platform/ZLStoredFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* temporaryMarker = ".kestro-tmp-";
constexpr int temporaryRandomLength = 6;     // mkstemp's XXXXXX
constexpr int longestTargetPartOfName = 120; // keeps the temporary name inside NAME_MAX
constexpr int deepestCleanup = 16;

void setReason (ZLStoredFile::Refusal* why, ZLStoredFile::Refusal reason)
{
    if (why != nullptr)
        *why = reason;
}

/** A file descriptor closed when it goes. */
class FileDescriptor
{
public:
    explicit FileDescriptor (int d = -1) noexcept
        : fd (d)
    {
    }
    ~FileDescriptor() { reset(); }
    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    int get() const noexcept { return fd; }

    int release() noexcept
    {
        const int d = fd;
        fd = -1;
        return d;
    }
    bool isOpen() const noexcept { return fd >= 0; }

    void reset (int d = -1) noexcept
    {
        if (fd >= 0)
            ::close (fd);
        fd = d;
    }

private:
    int fd = -1;
};

const char* pathOf (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

bool startsWith (const char* p, const char* end, const char* text)
{
    const auto length = std::strlen (text);
    return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
}

/** The position just past the first occurrence of text at or after p, or nullptr. */
const char* findPast (const char* p, const char* end, const char* text)
{
    const auto length = std::strlen (text);
    for (; (size_t) (end - p) >= length; ++p)
        if (std::memcmp (p, text, length) == 0)
            return p + length;
    return nullptr;
}

bool hasUtf16ByteOrderMark (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    return size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE));
}

bool isSameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/** A fresh temporary file beside the target, open and locked, so that another instance's clean-up
    at start leaves it alone while this write runs. */
FileDescriptor createLockedTemporary (const juce::File& target, juce::String& path)
{
    const auto folder = target.getParentDirectory();
    const auto name = target.getFileName().substring (0, longestTargetPartOfName);

    for (int attempt = 0; attempt < 4; ++attempt)
    {
        auto pattern =
            folder.getChildFile ("." + name + temporaryMarker + "XXXXXX").getFullPathName().toStdString();
        FileDescriptor fd (::mkostemp (pattern.data(), O_CLOEXEC));
        if (!fd.isOpen())
            return FileDescriptor();

        struct stat opened
        {
        }, named{};
        if (::flock (fd.get(), LOCK_EX) != 0 || ::fstat (fd.get(), &opened) != 0)
        {
            ::unlink (pattern.c_str());
            return FileDescriptor();
        }

        // Another instance's clean-up may have taken the name between its creation and the lock:
        // then start again with a new one.
        if (::lstat (pattern.c_str(), &named) == 0 && isSameFile (opened, named))
        {
            path = juce::String (pattern);
            return FileDescriptor (fd.release());
        }
    }

    return FileDescriptor();
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= (size_t) written;
    }
    return true;
}

void syncFolder (const juce::File& folder)
{
    FileDescriptor fd (::open (pathOf (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen())
        ::fsync (fd.get());
}

/** Whether every "&" starts a reference the framework's writer makes: "&amp;", "&quot;", "&apos;", "&lt;",
    "&gt;", "&#" and 1 to 12 digits or "&#x" and 1 to 8 hexadecimal digits, then ";", naming a
    character (not zero, not a surrogate, at most U+10FFFF). The framework's parser steps past the
    end of its text on others (a reference cut off by the end, a named one it expands and parses
    again), and a number that is no character makes a string its own string functions then write
    past the end of. */
bool hasOnlyPlainReferences (const char* p, size_t size)
{
    const auto* end = p + size;
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    const auto isHexDigit = [] (char c)
    { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) c) >= 0; };

    while ((p = static_cast<const char*> (std::memchr (p, '&', (size_t) (end - p)))) != nullptr)
    {
        ++p;
        bool named = false;
        for (const char* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            const auto length = std::strlen (name);
            if ((size_t) (end - p) >= length && strncasecmp (p, name, length) == 0)
            {
                p += length;
                named = true;
                break;
            }
        }
        if (named)
            continue;

        if (p == end || *p != '#')
            return false;
        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        const int most = hex ? 8 : 12;
        int digits = 0;
        uint64_t value = 0;
        while (p < end && digits <= most && (hex ? isHexDigit (*p) : isDigit (*p)))
        {
            value = value * (hex ? 16u : 10u) +
                    (uint64_t) juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p);
            ++p;
            ++digits;
        }
        if (digits == 0 || digits > most || p == end || *p != ';')
            return false;
        // Only characters: the parser turns any number into one, and text holding a number past the
        // last code point, a surrogate or a zero is no longer text the framework handles safely.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        ++p;
    }
    return true;
}

bool isXmlSpace (char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r'); // what the framework's parser skips
}

bool isXmlNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

/** Checks XML text without recursion, strictly in the shape the framework's writer gives it: an
    optional declaration, comments, one root element whose tags hold only names and quoted
    attribute values, text, comments and CDATA inside. The framework's parser accepts much more,
    but reads some of it in ways a looser check cannot follow (it skips comments and instructions
    inside tags, rereads text after an inner instruction forever, recurses once per level); what
    passes here it reads exactly as this scan does. tooDeep when elements nest deeper than
    maxDepth, notXml for anything else this refuses, none otherwise. */
ZLStoredFile::Refusal scanXml (const char* p, size_t size, int maxDepth)
{
    using Refusal = ZLStoredFile::Refusal;
    if (!ZLStoredFile::isPlainUtf8 (p, size) || !hasOnlyPlainReferences (p, size))
        return Refusal::notXml;

    const auto* end = p + size;
    const auto skipSpace = [&] { while (p < end && isXmlSpace (*p)) ++p; };
    const auto skipName = [&]
    {
        const auto* start = p;
        while (p < end && isXmlNameChar (*p))
            ++p;
        return p != start;
    };
    // Moves past the closing text; false when there is none.
    const auto skipPastClosing = [&] (const char* closing)
    {
        const auto* past = findPast (p, end, closing);
        p = past == nullptr ? end : past;
        return past != nullptr;
    };

    skipSpace();
    if (startsWith (p, end, "<?"))
    {
        p += 2;
        if (!skipPastClosing ("?>"))
            return Refusal::notXml;
    }

    int depth = 0;
    bool rootSeen = false;
    while (p < end)
    {
        if (*p != '<')
        {
            // Text belongs inside the root; around it only white space.
            if (depth == 0)
            {
                if (!isXmlSpace (*p))
                    return Refusal::notXml;
                ++p;
                continue;
            }
            const auto* next = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));
            p = next == nullptr ? end : next;
            continue;
        }

        if (startsWith (p, end, "<!--"))
        {
            p += 4;
            if (!skipPastClosing ("-->"))
                return Refusal::notXml;
            continue;
        }
        if (startsWith (p, end, "<![CDATA["))
        {
            p += 9;
            if (depth == 0 || !skipPastClosing ("]]>"))
                return Refusal::notXml;
            continue;
        }
        if (startsWith (p, end, "<?") || startsWith (p, end, "<!"))
            return Refusal::notXml; // an inner instruction or a document type: none of our files has one

        if (startsWith (p, end, "</"))
        {
            p += 2;
            if (depth == 0 || !skipName())
                return Refusal::notXml;
            skipSpace();
            if (p == end || *p != '>')
                return Refusal::notXml;
            ++p;
            --depth;
            continue;
        }

        // A start tag, after which the root may not start again.
        if (depth == 0 && rootSeen)
            return Refusal::notXml;
        rootSeen = true;
        ++p;
        if (!skipName())
            return Refusal::notXml;
        for (;;)
        {
            skipSpace();
            if (startsWith (p, end, "/>"))
            {
                p += 2;
                break;
            }
            if (p < end && *p == '>')
            {
                ++p;
                if (++depth > maxDepth)
                    return Refusal::tooDeep;
                break;
            }
            if (!skipName())
                return Refusal::notXml;
            skipSpace();
            if (p == end || *p != '=')
                return Refusal::notXml;
            ++p;
            skipSpace();
            if (p == end || (*p != '"' && *p != '\''))
                return Refusal::notXml;
            const char quote[2] = {*p++, 0};
            if (!skipPastClosing (quote))
                return Refusal::notXml;
        }
    }

    return rootSeen && depth == 0 ? Refusal::none : Refusal::notXml;
}

/** Removes one stale temporary file unless a running write holds its lock. */
bool removeIfStale (const juce::File& file)
{
    const auto* path = pathOf (file);
    FileDescriptor fd (::open (path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return false;

    struct stat opened
    {
    }, named{};
    if (::fstat (fd.get(), &opened) != 0 || !S_ISREG (opened.st_mode) ||
        ::flock (fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;

    // Still the file we locked, not one a write has just put under that name.
    if (::lstat (path, &named) != 0 || !isSameFile (opened, named))
        return false;

    return ::unlink (path) == 0;
}

bool isStale (const juce::String& name, ZLStoredFile::FrameworkNames frameworkNames)
{
    return ZLStoredFile::isTemporaryFileName (name) || (frameworkNames == ZLStoredFile::FrameworkNames::yes &&
                                                        ZLStoredFile::isFrameworkTemporaryFileName (name));
}

int removeStaleIn (const juce::File& folder, ZLStoredFile::Depth depth,
                   ZLStoredFile::FrameworkNames frameworkNames, int level)
{
    int removed = 0;

    // Hidden files included: the temporary files are hidden.
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();
        struct stat info
        {
        };
        if (::lstat (pathOf (file), &info) != 0)
            continue;

        if (S_ISREG (info.st_mode) && isStale (file.getFileName(), frameworkNames))
            removed += removeIfStale (file) ? 1 : 0;
        else if (S_ISDIR (info.st_mode) && depth == ZLStoredFile::Depth::withSubfolders &&
                 level < deepestCleanup)
            removed += removeStaleIn (file, depth, ZLStoredFile::FrameworkNames::no, level + 1);
    }

    return removed;
}
} // namespace

std::optional<juce::MemoryBlock> ZLStoredFile::readBytes (const juce::File& file, size_t maxBytes,
                                                          Refusal* why)
{
    setReason (why, Refusal::none);

    if (file == juce::File())
    {
        setReason (why, Refusal::missing);
        return std::nullopt;
    }

    const auto* path = pathOf (file);

    // Look before opening: opening a FIFO can block and opening a device can have effects.
    struct stat info
    {
    };
    if (::stat (path, &info) != 0)
    {
        setReason (why, errno == ENOENT || errno == ENOTDIR ? Refusal::missing : Refusal::unreadable);
        return std::nullopt;
    }
    if (!S_ISREG (info.st_mode))
    {
        setReason (why, Refusal::notRegularFile);
        return std::nullopt;
    }

    FileDescriptor fd (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
    {
        setReason (why, Refusal::unreadable);
        return std::nullopt;
    }

    // The path may have been swapped for something else since the look above.
    if (::fstat (fd.get(), &info) != 0 || !S_ISREG (info.st_mode))
    {
        setReason (why, Refusal::notRegularFile);
        return std::nullopt;
    }
    if ((unsigned long long) info.st_size > (unsigned long long) maxBytes)
    {
        setReason (why, Refusal::tooLarge);
        return std::nullopt;
    }

    // Read one byte past the limit at most, so a file that grows meanwhile is still refused.
    juce::MemoryBlock content ((size_t) info.st_size + 1);
    size_t total = 0;

    for (;;)
    {
        if (total == content.getSize())
        {
            if (total > maxBytes)
                break;
            content.setSize (juce::jmin (maxBytes + 1, total * 2 + 1));
        }

        const auto got =
            ::read (fd.get(), static_cast<char*> (content.getData()) + total, content.getSize() - total);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            setReason (why, Refusal::unreadable);
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += (size_t) got;
    }

    if (total > maxBytes)
    {
        setReason (why, Refusal::tooLarge);
        return std::nullopt;
    }

    content.setSize (total);
    return content;
}

std::unique_ptr<juce::XmlElement> ZLStoredFile::readXml (const juce::File& file, const Limits& limits,
                                                         Refusal* why)
{
    const auto bytes = readBytes (file, limits.maxBytes, why);
    if (!bytes.has_value())
        return nullptr;

    return parseXml (bytes->getData(), bytes->getSize(), limits.maxDepth, why);
}

std::unique_ptr<juce::XmlElement> ZLStoredFile::parseXml (const void* data, size_t size, int maxDepth,
                                                          Refusal* why)
{
    setReason (why, Refusal::none);

    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
    {
        setReason (why, Refusal::notXml);
        return nullptr;
    }

    juce::String text;

    if (hasUtf16ByteOrderMark (data, size))
    {
        text = juce::String::createStringFromData (data, (int) size);
    }
    else
    {
        // Text the framework would have to guess at is refused rather than read as something else.
        // The byte order mark is dropped here: the framework's own reading of one with nothing
        // after it looks at the byte past the end.
        const auto* bytes = static_cast<const char*> (data);
        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        {
            bytes += 3;
            size -= 3;
        }
        if (size == 0 || !isPlainUtf8 (bytes, size) || std::memchr (bytes, 0, size) != nullptr)
        {
            setReason (why, Refusal::notXml);
            return nullptr;
        }
        text = juce::String::fromUTF8 (bytes, (int) size);
    }

    const auto* utf8 = text.toRawUTF8();
    if (const auto refusal = scanXml (utf8, std::strlen (utf8), maxDepth); refusal != Refusal::none)
    {
        setReason (why, refusal);
        return nullptr;
    }

    // Parsed from text, not from the file: the parser then has no folder to fetch anything from.
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    if (element == nullptr)
        setReason (why, Refusal::notXml);
    return element;
}

bool ZLStoredFile::isPlainUtf8 (const void* data, size_t size) noexcept
{
    const auto* s = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size;)
    {
        const auto lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The second byte's range rules out overlong forms, surrogates and what lies past U+10FFFF.
        size_t following = 0;
        juce::uint8 low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            following = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            following = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            following = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;

        if (size - i <= following || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (size_t k = 2; k <= following; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += following + 1;
    }
    return true;
}

bool ZLStoredFile::isPlainXmlWithinDepth (const void* data, size_t size, int maxDepth)
{
    return scanXml (static_cast<const char*> (data), size, maxDepth) == Refusal::none;
}

bool ZLStoredFile::writeBytes (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory() || !target.getParentDirectory().isDirectory())
        return false;

    juce::String temporaryPath;
    auto fd = createLockedTemporary (target, temporaryPath);
    if (!fd.isOpen())
        return false;

    const auto* temporary = temporaryPath.toRawUTF8();

    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat old
    {
    };
    const auto mode = ::stat (pathOf (target), &old) == 0 ? (old.st_mode & 07777) : (mode_t) 0644;

    const bool written = ::fchmod (fd.get(), mode) == 0 &&
                         writeAll (fd.get(), static_cast<const char*> (data), size) &&
                         ::fsync (fd.get()) == 0;

    if (!written || ::rename (temporary, pathOf (target)) != 0)
    {
        ::unlink (temporary);
        return false;
    }

    syncFolder (target.getParentDirectory());
    return true;
}

bool ZLStoredFile::writeXml (const juce::File& target, const juce::XmlElement& element,
                             const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream text;
    element.writeTo (text, format);
    return writeBytes (target, text.getData(), text.getDataSize());
}

int ZLStoredFile::removeStaleTemporaryFiles (const juce::File& folder, Depth depth,
                                             FrameworkNames frameworkNames)
{
    struct stat info
    {
    };
    if (folder == juce::File() || ::lstat (pathOf (folder), &info) != 0 || !S_ISDIR (info.st_mode))
        return 0;

    return removeStaleIn (folder, depth, frameworkNames, 0);
}

bool ZLStoredFile::isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return file != juce::File() && ::stat (pathOf (file), &info) == 0 && S_ISREG (info.st_mode);
}

bool ZLStoredFile::isTemporaryFileName (const juce::String& name)
{
    const auto marker = name.lastIndexOf (temporaryMarker);
    if (!name.startsWithChar ('.') || marker <= 1)
        return false;

    const auto random = name.substring (marker + (int) std::strlen (temporaryMarker));
    return random.length() == temporaryRandomLength &&
           random.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

bool ZLStoredFile::isFrameworkTemporaryFileName (const juce::String& name)
{
    // "<name>_temp<1 to 8 hex digits><extension>", optionally hidden.
    const auto withoutExtension = name.upToLastOccurrenceOf (".", false, false);
    const auto stem = withoutExtension.isEmpty() || withoutExtension == "." ? name : withoutExtension;
    const auto marker = stem.lastIndexOf ("_temp");
    if (marker <= 0)
        return false;

    const auto hex = stem.substring (marker + 5);
    return hex.length() >= 1 && hex.length() <= 8 && hex.containsOnly ("0123456789abcdef");
}
