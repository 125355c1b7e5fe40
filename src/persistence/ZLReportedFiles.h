#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

/** Remembers the damaged files that were reported, so that each is reported once until it changes.
    A file is known by its path, its size and its modification time; another size or time is a
    changed file, reported again when it fails again.

    Safe from any thread.
*/
class ZLReportedFiles
{
public:
    /** True the first time a failure of the file, as it is now, is noted; false while the file stays
        as it was when its failure was last noted. */
    bool noteFailure (const juce::File& file);

    /** The file read well: a later failure is new again. */
    void noteSuccess (const juce::File& file);

private:
    struct Stamp
    {
        juce::int64 size = 0;
        juce::int64 modified = 0;

        bool operator== (const Stamp& other) const noexcept
        {
            return size == other.size && modified == other.modified;
        }
    };

    static Stamp stampOf (const juce::File& file);

    std::mutex lock;
    std::map<juce::String, Stamp> reported;
};
