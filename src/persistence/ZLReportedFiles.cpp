#include "persistence/ZLReportedFiles.h"

ZLReportedFiles::Stamp ZLReportedFiles::stampOf (const juce::File& file)
{
    // A missing file has size 0 and time 0: one that comes back is a changed file.
    return {file.getSize(), file.getLastModificationTime().toMilliseconds()};
}

bool ZLReportedFiles::noteFailure (const juce::File& file)
{
    const auto stamp = stampOf (file);
    const std::lock_guard<std::mutex> guard (lock);
    const auto [it, added] = reported.try_emplace (file.getFullPathName(), stamp);
    if (added)
        return true;
    if (it->second == stamp)
        return false;
    it->second = stamp;
    return true;
}

void ZLReportedFiles::noteSuccess (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (lock);
    reported.erase (file.getFullPathName());
}
