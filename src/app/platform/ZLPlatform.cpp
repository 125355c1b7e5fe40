/*
 * Resolves the user's folders, the private temporary folder and a few path questions through JUCE
 * and POSIX calls. The known folders and the temporary folder first consult one shared override
 * root, guarded by overrideLock, and fall back to the system's location when it is empty. The
 * temporary folder is also cached, and is checked again on each request before it is handed out.
 */
#include "app/platform/ZLPlatform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::CriticalSection& overrideLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::File& overrideRoot()
{
    static juce::File root;
    return root;
}

juce::File overriddenChild (const char* name)
{
    const juce::ScopedLock sl (overrideLock());
    const auto& root = overrideRoot();
    // An empty root means no override, and the empty result tells callers to use the system's
    // location.
    return root == juce::File() ? juce::File() : root.getChildFile (name);
}

juce::File knownFolder (const char* overrideName, juce::File::SpecialLocationType type)
{
    if (auto f = overriddenChild (overrideName); f != juce::File())
        return f;

    return juce::File::getSpecialLocation (type);
}

// A folder in a shared temporary directory is ours only if it is a real directory (not a link) that
// we own; anything else could be another user's trap.
bool isPrivateFolder (const juce::File& folder)
{
    struct stat info
    {
    };
    // lstat describes a link itself, where stat would follow it and report the directory it points
    // to.
    if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
}

bool makePrivateFolder (const juce::File& folder)
{
    const auto* path = folder.getFullPathName().toRawUTF8();

    // An existing entry is no failure yet: isPrivateFolder then decides whether it can be used.
    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return false;

    // The mode is set again because a folder that already existed may have been open to others.
    return isPrivateFolder (folder) && ::chmod (path, 0700) == 0;
}

juce::File createTemporaryFolder()
{
    auto preferred = overriddenChild ("Temp");
    auto base = preferred.getParentDirectory();

    if (preferred != juce::File())
    {
        // mkdir makes a single level only, so the override root has to exist before "Temp" is made
        // in it.
        base.createDirectory();
    }
    else
    {
        base = juce::File::getSpecialLocation (juce::File::tempDirectory);
        // The user id keeps users apart in the shared directory: user 1000 gets "kestro4-1000".
        preferred = base.getChildFile ("kestro4-" + juce::String ((int) ::getuid()));
    }

    if (makePrivateFolder (preferred))
        return preferred;

    // Something else holds the usual name: fall back to a fresh folder with a random suffix.
    // mkdtemp replaces the six trailing X characters of the template.
    const auto name = "kestro4-" + juce::String::repeatedString ("X", 6);
    auto pattern = base.getChildFile (name).getFullPathName().toStdString();
    if (::mkdtemp (pattern.data()) != nullptr)
        return juce::File (juce::String (pattern));

    return {};
}
} // namespace

juce::File ZLPlatform::getApplicationDataFolder()
{
    return knownFolder ("AppData", juce::File::userApplicationDataDirectory);
}

juce::File ZLPlatform::getDocumentsFolder()
{
    return knownFolder ("Documents", juce::File::userDocumentsDirectory);
}

juce::File ZLPlatform::getPicturesFolder()
{
    return knownFolder ("Pictures", juce::File::userPicturesDirectory);
}

juce::File ZLPlatform::getFolderForDialogs (const juce::File& preferred)
{
    if (preferred != juce::File() && preferred.isDirectory())
        return preferred;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File ZLPlatform::getTemporaryFolder()
{
    // Held through the whole rebuild, so two threads cannot both create a folder.
    // createTemporaryFolder takes the same lock again through overriddenChild, which works because
    // juce::CriticalSection is re-entrant.
    const juce::ScopedLock sl (overrideLock());
    static juce::File cached;
    static juce::File cachedFor;

    // Rebuilt when the override changes, and when the folder was removed behind our back.
    if (cached == juce::File() || cachedFor != overrideRoot() || !isPrivateFolder (cached))
    {
        cachedFor = overrideRoot();
        // After a failure this stays empty, so the next call tries again.
        cached = createTemporaryFolder();
    }

    return cached;
}

juce::String ZLPlatform::getUserName()
{
    return juce::SystemStats::getLogonName();
}

bool ZLPlatform::isAbsolutePath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path);
}

juce::String ZLPlatform::getRealPath (const juce::File& file)
{
    char* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return {};

    const auto path = juce::String::fromUTF8 (resolved);
    // Given a null buffer, realpath allocates the result with malloc, and the caller has to free
    // it.
    std::free (resolved);
    return path;
}

juce::File ZLPlatform::getRootFolder()
{
    return juce::File ("/");
}

juce::StringArray ZLPlatform::getDefaultVst3Folders()
{
    return {"~/.vst3", "/usr/lib/vst3", "/usr/local/lib/vst3"};
}

void ZLPlatform::setWindowBorderColour (juce::Component&, juce::Colour) {}

void ZLPlatform::overrideFolders (const juce::File& root)
{
    const juce::ScopedLock sl (overrideLock());
    overrideRoot() = root;
}
