/*
 * Makes disk trouble repeatable and shows what a save did to a folder. One class lowers the
 * process's file-size limit while it lives and then puts back the old limit and signal handler.
 * The other owns an inotify descriptor, and each query first drains its queued events into a list
 * that keeps growing.
 */
#include "support/FileFaults.h"

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kestro::test
{
ScopedFileSizeLimit::ScopedFileSizeLimit (size_t bytes)
{
    // This comes before the limit is lowered, because the default action of SIGXFSZ ends the
    // process.
    oldHandler = std::signal (SIGXFSZ, SIG_IGN);

    rlimit limit{};
    ::getrlimit (RLIMIT_FSIZE, &limit);
    oldSoft = limit.rlim_cur;
    oldHard = limit.rlim_max;
    // Only the soft limit moves: an unprivileged process can raise it again up to the hard limit,
    // but could never raise a lowered hard limit.
    limit.rlim_cur = (rlim_t) bytes;
    ::setrlimit (RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    limit.rlim_cur = (rlim_t) oldSoft;
    limit.rlim_max = (rlim_t) oldHard;
    ::setrlimit (RLIMIT_FSIZE, &limit);
    // The handler comes back last, so the signal stays ignored until the old limit is in force.
    std::signal (SIGXFSZ, oldHandler);
}

FolderEvents::FolderEvents (const juce::File& folder)
    : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd >= 0)
        ::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(),
                             IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO);
}

FolderEvents::~FolderEvents()
{
    if (fd >= 0)
        ::close (fd);
}

void FolderEvents::collect()
{
    alignas (inotify_event) char buffer[64 * 1024];

    // The descriptor is non-blocking, so a read from an empty queue fails at once and ends the
    // loop.
    for (;;)
    {
        const auto got = ::read (fd, buffer, sizeof (buffer));
        if (got <= 0)
            return;

        for (ssize_t offset = 0; offset < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
            const std::string name = event->len > 0 ? event->name : "";
            const char* what = (event->mask & IN_CREATE) != 0       ? "created"
                               : (event->mask & IN_DELETE) != 0     ? "deleted"
                               : (event->mask & IN_MODIFY) != 0     ? "modified"
                               : (event->mask & IN_MOVED_FROM) != 0 ? "renamed away"
                               : (event->mask & IN_MOVED_TO) != 0   ? "renamed here"
                                                                    : "other";
            seen.emplace_back (name, what);
            // Records vary in length, as len counts the name with its padding: a 16-byte header
            // with len 16 puts the next record 32 bytes on.
            offset += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    }
}

std::vector<std::string> FolderEvents::eventsFor (const juce::String& name)
{
    collect();
    std::vector<std::string> result;
    for (const auto& [eventName, what] : seen)
        if (eventName == name.toStdString())
            result.push_back (what);
    return result;
}
} // namespace kestro::test
