/*
 * Walks folder trees with a stack of pending folders and gathers the paths a plug-in format
 * accepts. Resolved paths serve only to detect repeats, while the paths returned stay as they were
 * found. A stop request takes effect between folders, so a folder already begun is listed to its
 * end.
 */
#include "app/ZLPluginFolderWalk.h"

#include "app/platform/ZLPlatform.h"

#include <set>
#include <vector>

juce::StringArray ZLPluginFolderWalk::findPluginFiles (juce::AudioPluginFormat& format,
                                                       const juce::FileSearchPath& folders, bool recursive,
                                                       const std::function<bool()>& shouldStop)
{
    juce::StringArray found;
    std::set<juce::String> listed;  // real paths of the plug-ins found
    std::set<juce::String> visited; // real paths of the folders walked

    // Folders still to walk, the next one last, so the walk goes depth first in listing order.
    std::vector<juce::File> pending;
    for (int i = folders.getNumPaths(); --i >= 0;)
        pending.push_back (folders[i]);

    while (!pending.empty())
    {
        if (shouldStop != nullptr && shouldStop())
            break;

        const auto folder = pending.back();
        pending.pop_back();

        const auto realFolder = ZLPlatform::getRealPath (folder);
        // Checked when a folder is taken, not when it is queued, so one real folder may be pending
        // under several paths and the first one taken wins.
        if (realFolder.isEmpty() || !visited.insert (realFolder).second)
            continue;

        std::vector<juce::File> subfolders;

        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();
            const auto path = file.getFullPathName();

            // A folder the format accepts is a bundle: it is listed but not entered, so its
            // contents are not searched.
            if (format.fileMightContainThisPluginType (path))
            {
                const auto realPath = ZLPlatform::getRealPath (file);
                if (realPath.isNotEmpty() && listed.insert (realPath).second)
                    found.add (path);
            }
            else if (recursive && entry.isDirectory())
            {
                subfolders.push_back (file);
            }
        }

        // With subfolders A and B, B is pushed first, so A and all below it come before B.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            pending.push_back (*it);
    }

    return found;
}
