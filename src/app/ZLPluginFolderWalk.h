#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Lists the plug-in files below a set of folders, for a scan. Unlike the format's own search it
    walks every real folder once however many links lead to it (a link to "." or to a parent would
    otherwise be walked without end), lists every plug-in once, keeps no recursion on the stack and
    ends early when asked to stop. Safe from any thread.
*/
class ZLPluginFolderWalk
{
public:
    ZLPluginFolderWalk() = delete;

    /** The files (or bundles) in and, when recursive, below the folders that the format may load,
        in the order found, each under the first path it was found by. Returns what it found so far
        as soon as shouldStop (looked at before each folder) says true. */
    static juce::StringArray findPluginFiles (juce::AudioPluginFormat& format,
                                              const juce::FileSearchPath& folders, bool recursive,
                                              const std::function<bool()>& shouldStop);
};
