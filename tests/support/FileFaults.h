#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace kestro::test
{
/** While it lives, no file of this process may grow past the given size: a write beyond it fails
    part-way, the way it does on a full disk, and SIGXFSZ is ignored so the write only reports the
    error. Process-wide; use it around a single call. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (size_t bytes);
    ~ScopedFileSizeLimit();

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    unsigned long long oldSoft = 0, oldHard = 0;
    void (*oldHandler) (int) = nullptr;
};

/** Records, in order, what happens to the names in one folder (inotify): creation, removal,
    renames and writes. Shows whether a save replaced its target in one step or removed or
    truncated it first. */
class FolderEvents
{
public:
    explicit FolderEvents (const juce::File& folder);
    ~FolderEvents();

    FolderEvents (const FolderEvents&) = delete;
    FolderEvents& operator= (const FolderEvents&) = delete;

    /** Everything that happened to this name so far, oldest first: "created", "deleted",
        "modified", "renamed away", "renamed here". */
    std::vector<std::string> eventsFor (const juce::String& name);

private:
    void collect();

    int fd = -1;
    std::vector<std::pair<std::string, std::string>> seen; // name, event
};
} // namespace kestro::test
