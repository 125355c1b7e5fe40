// The three lists of the browser: what each section, filter and row holds, and how the selections
// survive a rebuild.
#include "ui/plugins/ZLPluginBrowserPanel.h"

#include "app/ZLAudioTrackManager.h"
#include "ui/plugins/ZLInstrumentBundle.h"

#include <algorithm>

namespace
{
// Sounds are identified by position: internal instrument number n, counted from 1, is the entry at
// index n - 1.
struct BasicSound
{
    const char* title;
    const char* key;
};

// The order is part of the contract, since getSelectedPluginKey looks up instrument 3 as
// basicSoundTable[2], the saw. A fifth entry would also need the count 4 changed in
// rebuildSections, rebuildFilters, rebuildRows and the range check of getSelectedPluginKey.
constexpr BasicSound basicSoundTable[] = {{"Basic Sine", "internal:basic_sine"},
                                      {"Basic Square", "internal:basic_square"},
                                      {"Basic Saw", "internal:basic_saw"},
                                      {"Basic Triangle", "internal:basic_triangle"}};

bool lessIgnoringCase (const juce::String& a, const juce::String& b)
{
    return a.toUpperCase() < b.toUpperCase();
}

bool equalIgnoringCase (const juce::String& a, const juce::String& b)
{
    return a.toUpperCase() == b.toUpperCase();
}

// A blank maker becomes a named group, so grouping, filtering and row details agree on the same
// text.
juce::String makerOf (const juce::PluginDescription& description)
{
    const auto maker = description.manufacturerName.trim();
    return maker.isEmpty() ? juce::String ("Unknown maker") : maker;
}

// Keeps the first spelling met: adding "SYNTH" after "Synth" leaves one name.
void addDistinct (juce::StringArray& names, const juce::String& name)
{
    for (const auto& existing : names)
        if (equalIgnoringCase (existing, name))
            return;
    names.add (name);
}

// A negative row clears the selection. Otherwise the first true stops the list from scrolling to
// the row and the second drops other selected rows.
void selectOnly (juce::ListBox& list, int row)
{
    if (row < 0)
        list.deselectAllRows();
    else
        list.selectRow (row, true, true);
}
} // namespace

// One function-local static, created on first use and shared by all panels in the process.
juce::StringArray& ZLPluginBrowserPanel::favouritePluginIds()
{
    static juce::StringArray ids;
    return ids;
}

// The false asks for a case-sensitive match, the same as in toggleFavouritePlugin. An empty key is
// never a favourite.
bool ZLPluginBrowserPanel::isFavouritePlugin (const juce::String& key)
{
    return key.isNotEmpty() && favouritePluginIds().contains (key, false);
}

// Reduces a category to the part after an instrument prefix: "Instrument|Synth" gives "Synth",
// while plain "Instrument" matches no prefix and stays. A category that is blank, or blank once
// its prefix is gone, becomes "Uncategorised".
juce::String ZLPluginBrowserPanel::getCategoryName (const juce::PluginDescription& description)
{
    auto name = description.category.trim();
    if (name.isEmpty())
        name = "Uncategorised";

    for (const char* prefix : {"Instrument|", "Instrument/", "Instrument - ", "Instrument: ", "Instrument > "})
    {
        const juce::String p (prefix);
        if (equalIgnoringCase (name.substring (0, p.length()), p))
        {
            name = name.substring (p.length()).trim();
            break;
        }
    }

    return name.isEmpty() ? juce::String ("Uncategorised") : name;
}

juce::String ZLPluginBrowserPanel::getRowDetails (const juce::PluginDescription& description)
{
    const auto format = description.pluginFormatName.trim();
    juce::StringArray parts{makerOf (description), format.isEmpty() ? juce::String ("Unknown format") : format,
                            getCategoryName (description), description.version};

    juce::StringArray kept;
    for (const auto& part : parts)
        if (part.trim().isNotEmpty())
            kept.add (part);

    return kept.joinIntoString ("    ");
}

// Compares with the same helpers that produced the filter keys, so a row lands under the filter
// that counted it. With no filter selected, or in a section without groups, everything passes.
bool ZLPluginBrowserPanel::matchesFilter (const juce::PluginDescription& description) const
{
    const auto key = getSelectedFilterKey();
    if (key.isEmpty())
        return true;
    if (selectedSection == categories)
        return equalIgnoringCase (getCategoryName (description), key);
    if (selectedSection == manufacturers)
        return equalIgnoringCase (makerOf (description), key);
    return true;
}

int ZLPluginBrowserPanel::countFavourites() const
{
    const auto types = copyTypes();
    int count = 0;
    for (const int index : instrumentIndices)
        if (juce::isPositiveAndBelow (index, types.size())
            && isFavouritePlugin (types.getReference (index).fileOrIdentifier))
            ++count;
    return count;
}

juce::StringArray ZLPluginBrowserPanel::failedInstrumentFiles() const
{
    juce::StringArray failed;
    for (const auto& file : knownList.getBlacklistedFiles())
        if (isInstrumentBundle (file))
            failed.add (file);
    return failed;
}

// Distinct names are collected first because the subtitles show their counts. The failed section
// appears when there is something in it, so refreshContent has to check that the selected section
// still exists.
void ZLPluginBrowserPanel::rebuildSections()
{
    const auto types = copyTypes();
    juce::StringArray categoryNames, makers;

    for (const int index : instrumentIndices)
        if (juce::isPositiveAndBelow (index, types.size()))
        {
            addDistinct (categoryNames, getCategoryName (types.getReference (index)));
            addDistinct (makers, makerOf (types.getReference (index)));
        }

    int instruments = 0;
    for (const int index : instrumentIndices)
        if (juce::isPositiveAndBelow (index, types.size()))
            ++instruments;

    const int failed = failedInstrumentFiles().size();

    sections.clear();
    sections.push_back ({none, "None", "Unload current instrument"});
    sections.push_back ({basicSounds, "Basic Sounds", "4 available"});
    sections.push_back ({favourites, "Favourites", juce::String (countFavourites()) + " saved"});
    sections.push_back ({allPlugins, "All Plug-ins", juce::String (instruments) + " available"});
    sections.push_back ({categories, "Categories", juce::String (categoryNames.size()) + " groups"});
    sections.push_back ({manufacturers, "Manufacturers", juce::String (makers.size()) + " makers"});
    if (failed > 0)
        sections.push_back ({failedToScan, "Failed to Scan", juce::String (failed) + " failed"});
}

// A new name starts at 1 and a repeat raises the count: Pad, pad, Bass gives Pad 2 and Bass 1,
// with the first spelling as label.
void ZLPluginBrowserPanel::addToFilter (const juce::String& name)
{
    for (auto& entry : filters)
        if (equalIgnoringCase (entry.key, name))
        {
            ++entry.count;
            return;
        }
    filters.push_back ({name, name, 1});
}

// Sections without groups get a single entry, which keeps row 0 selectable; matchesFilter ignores
// its key.
void ZLPluginBrowserPanel::rebuildFilters()
{
    filters.clear();
    const auto types = copyTypes();
    int instruments = 0;
    for (const int index : instrumentIndices)
        if (juce::isPositiveAndBelow (index, types.size()))
            ++instruments;

    switch (selectedSection)
    {
        case none: filters.push_back ({"none", "No Selection", 0}); break;
        case basicSounds: filters.push_back ({"basic", "Basic Sounds", 4}); break;
        case favourites: filters.push_back ({"favourites", "All Favourites", countFavourites()}); break;
        case allPlugins: filters.push_back ({"all", "All", instruments}); break;
        case categories:
        case manufacturers:
            for (const int index : instrumentIndices)
                if (juce::isPositiveAndBelow (index, types.size()))
                {
                    const auto& type = types.getReference (index);
                    addToFilter (selectedSection == categories ? getCategoryName (type) : makerOf (type));
                }
            std::sort (filters.begin(), filters.end(),
                       [] (const FilterEntry& a, const FilterEntry& b) { return lessIgnoringCase (a.label, b.label); });
            break;
        case failedToScan: filters.push_back ({"blacklisted", "All", failedInstrumentFiles().size()}); break;
        default: break;
    }
}

// Fills the rows from the selected section and filter. A row carries its own identity: a basic
// sound has a number from 1 to 4 and no list index, a plug-in has its index, and a failed file has
// neither and relies on its key.
void ZLPluginBrowserPanel::rebuildRows()
{
    rows.clear();

    if (selectedSection == none)
        return;

    if (selectedSection == basicSounds)
    {
        for (int i = 0; i < 4; ++i)
            rows.push_back ({true, -1, i + 1, basicSoundTable[i].title, "Built-in preview sound", basicSoundTable[i].key});
        return;
    }

    if (selectedSection == failedToScan)
    {
        for (const auto& entry : failedInstrumentFiles())
        {
            // Some formats use identifiers that aren't paths, and juce::File expects an absolute
            // path, so those entries are shown as they stand.
            auto title = juce::File::isAbsolutePath (entry) ? juce::File (entry).getFileNameWithoutExtension()
                                                             : juce::String();
            rows.push_back ({false, -1, 0, title.isEmpty() ? entry : title, entry, entry});
        }
        std::sort (rows.begin(), rows.end(),
                   [] (const RowInfo& a, const RowInfo& b) { return lessIgnoringCase (a.title, b.title); });
        return;
    }

    const auto types = copyTypes();
    for (const int index : instrumentIndices)
    {
        if (! juce::isPositiveAndBelow (index, types.size()))
            continue;

        const auto& type = types.getReference (index);
        if (selectedSection == favourites && ! isFavouritePlugin (type.fileOrIdentifier))
            continue;
        if (matchesFilter (type))
            rows.push_back ({false, index, 0, type.name, getRowDetails (type), type.fileOrIdentifier});
    }

    // Equal titles, such as one plug-in in two formats, are ordered by details. Sorting doesn't
    // upset lookups because pluginIndex moves with the row.
    std::sort (rows.begin(), rows.end(),
               [] (const RowInfo& a, const RowInfo& b)
               {
                   if (! equalIgnoringCase (a.title, b.title))
                       return lessIgnoringCase (a.title, b.title);
                   return lessIgnoringCase (a.details, b.details);
               });
}

// Rebuilds from left to right, as each column depends on the one before it. Selections are passed
// as keys because row numbers shift when entries come, go or are sorted.
void ZLPluginBrowserPanel::refreshContent (const juce::String& filterKey, const juce::String& pluginKey)
{
    rebuildSections();

    const auto hasSelected = std::any_of (sections.begin(), sections.end(),
                                          [this] (const SectionEntry& e) { return e.id == selectedSection; });
    // Happens when the last failed file is gone while its section is showing: the first section
    // takes over.
    if (! hasSelected)
        selectedSection = sections.empty() ? allPlugins : sections.front().id;

    rebuildFilters();
    // The list boxes must learn the new row counts before the selections below, since selectRow
    // doesn't select a row beyond the count it knows.
    sectionList.updateContent();
    filterList.updateContent();

    // Setting a selection calls back into the list models, which return early while this flag is
    // set instead of starting another refresh. The old value is restored at the end so a nested
    // call doesn't lower the flag for its caller.
    const bool wasUpdating = isUpdating;
    isUpdating = true;

    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].id == selectedSection)
            selectOnly (sectionList, (int) i);

    // A key that is empty or no longer present leaves the first row selected, or -1 when there is
    // none.
    int filterRow = filters.empty() ? -1 : 0;
    if (filterKey.isNotEmpty())
        for (size_t i = 0; i < filters.size(); ++i)
            if (equalIgnoringCase (filters[i].key, filterKey))
            {
                filterRow = (int) i;
                break;
            }
    selectOnly (filterList, filterRow);

    // Has to follow the filter selection, which matchesFilter reads back from filterList.
    rebuildRows();
    pluginList.updateContent();

    int pluginRow = rows.empty() ? -1 : 0;
    if (pluginKey.isNotEmpty())
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == pluginKey)
            {
                pluginRow = (int) i;
                break;
            }
    selectOnly (pluginList, pluginRow);

    isUpdating = wasUpdating;
}

// An invalid row yields a blank entry with index -1 and an empty key, so callers can test those
// fields.
ZLPluginBrowserPanel::RowInfo ZLPluginBrowserPanel::getRowInfo (int row) const
{
    if (row < 0 || (size_t) row >= rows.size())
        return {false, -1, 0, {}, {}, {}};
    return rows[(size_t) row];
}

juce::PluginDescription ZLPluginBrowserPanel::getDescriptionForRow (int row) const
{
    const auto info = getRowInfo (row);
    if (info.isBasicSound || info.pluginIndex < 0)
        return {};

    const auto types = copyTypes();
    return juce::isPositiveAndBelow (info.pluginIndex, types.size()) ? types[info.pluginIndex]
                                                                      : juce::PluginDescription();
}

juce::String ZLPluginBrowserPanel::getSelectedFilterKey() const
{
    const int row = filterList.getSelectedRow (0);
    return row >= 0 && (size_t) row < filters.size() ? filters[(size_t) row].key : juce::String();
}

// Falls back in steps: the selected row, then the loaded plug-in, then the internal instrument,
// where 2 gives "internal:basic_square". A number outside 1 to 4 gives an empty key.
juce::String ZLPluginBrowserPanel::getSelectedPluginKey() const
{
    const int row = pluginList.getSelectedRow (0);
    if (row >= 0 && (size_t) row < rows.size() && rows[(size_t) row].key.isNotEmpty())
        return rows[(size_t) row].key;

    if (auto* plugin = trackManager.getPluginInstance())
        return plugin->getPluginDescription().fileOrIdentifier;

    const int type = trackManager.getInternalInstrument();
    return type >= 1 && type <= 4 ? juce::String (basicSoundTable[type - 1].key) : juce::String();
}

// The key is taken before the refresh, which may move the row. In the favourites section a removed
// row vanishes, and the selection then falls to the first row.
void ZLPluginBrowserPanel::toggleFavouritePlugin (int row)
{
    const auto key = getRowInfo (row).key;
    if (key.isEmpty())
        return;

    auto& ids = favouritePluginIds();
    if (ids.contains (key, false))
        ids.removeString (key, false);
    else
        ids.add (key);

    refreshContent (getSelectedFilterKey(), key);
    repaint();
}

void ZLPluginBrowserPanel::unloadAndClose()
{
    trackManager.setInternalInstrument (ZLAudioTrackManager::none);
    closeBrowser();
}
