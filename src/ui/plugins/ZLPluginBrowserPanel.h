#pragma once

#include "ui/widgets/ZLDrawableButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class ZLAudioTrackManager;

/** The modal panel in which the user picks the instrument of all six riffs: a built-in preview sound
    or a VST3 instrument of the plug-in manager's known list. It also lists the files that failed to
    scan, keeps favourites for the run, and maintains the list through its menus and folder scans.
    Message thread only. */
class ZLPluginBrowserPanel : public juce::Component,
                             public juce::FileDragAndDropTarget,
                             public juce::ChangeListener
{
public:
    /** The id of a section row. */
    enum Section
    {
        none = 0,
        basicSounds = 1,
        favourites = 2,
        allPlugins = 3,
        categories = 4,
        manufacturers = 5,
        failedToScan = 6
    };

    struct SectionEntry
    {
        int id = 0;
        juce::String title;
        juce::String subtitle;
    };

    struct FilterEntry
    {
        juce::String key;
        juce::String label;
        int count = 0;
    };

    struct RowInfo
    {
        bool isBasicSound = false;
        int pluginIndex = -1;    // into the known list's types
        int basicSoundIndex = 0; // 1 to 4, the track manager's internal instrument type
        juce::String title;
        juce::String details;
        juce::String key;
    };

    class SectionListModel;
    class FilterListModel;
    class PluginListModel;
    class PluginRowComponent;
    class ButtonLookAndFeel;
    class PopupMenuLookAndFeel;
    class Scanner;

    explicit ZLPluginBrowserPanel (ZLAudioTrackManager& trackManager);
    ~ZLPluginBrowserPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void inputAttemptWhenModal() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Scans the dropped ".vst3" items through the folder scanner (off the message thread). */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Rebuilds the instrument indices and all three lists, keeping the selections. */
    void refreshAll();
    void rebuildInstrumentIndices();
    /** Leaves the modal state and hides the panel; the panel stays. */
    void closeBrowser();
    /** Loads the row's instrument and closes, or rescans a failed file. */
    void chooseRow (int row);
    void showOptionsMenu();

    // Lists
    void refreshContent (const juce::String& filterKey, const juce::String& pluginKey);
    void rebuildSections();
    void rebuildFilters();
    void rebuildRows();
    RowInfo getRowInfo (int row) const;
    juce::PluginDescription getDescriptionForRow (int row) const;
    juce::String getSelectedFilterKey() const;
    juce::String getSelectedPluginKey() const;
    static juce::String getCategoryName (const juce::PluginDescription& description);
    static juce::String getRowDetails (const juce::PluginDescription& description);
    bool matchesFilter (const juce::PluginDescription& description) const;
    int countFavourites() const;
    static bool isFavouritePlugin (const juce::String& key);
    void toggleFavouritePlugin (int row);
    /** "None": no instrument, then close. */
    void unloadAndClose();

    // Menus and maintenance
    juce::PopupMenu createOptionsMenu();
    juce::PopupMenu createMenuForRow (int row);
    void scanFor (juce::AudioPluginFormat& format, const juce::StringArray& files);
    void rescanFailedFile (const juce::String& file);
    void removeFailedFile (const juce::String& file);
    void removePluginItem (int index);
    void removeMissingPlugins();
    bool canShowFolderForPlugin (int index) const;
    void showFolderForPlugin (int index);

    /** The run's favourite keys; never stored. */
    static juce::StringArray& favouritePluginIds();

    /** Posted after a plug-in row was loaded; set by the opener. */
    std::function<void()> onPluginLoaded;

    juce::AudioPluginFormatManager& formatManager;
    juce::KnownPluginList& knownList;

    juce::ListBox sectionList;
    juce::ListBox filterList;
    juce::ListBox pluginList;
    juce::TextButton manageButton;
    ZLDrawableButton closeButton{"closeBrowser", juce::DrawableButton::ImageFitted};

    juce::PropertiesFile* scanSettings = nullptr;
    std::vector<int> instrumentIndices;

    std::unique_ptr<ButtonLookAndFeel> buttonLook;
    std::unique_ptr<PopupMenuLookAndFeel> menuLook;
    std::unique_ptr<SectionListModel> sectionModel;
    std::unique_ptr<FilterListModel> filterModel;
    std::unique_ptr<PluginListModel> pluginModel;

    int selectedSection = allPlugins;
    std::vector<SectionEntry> sections;
    std::vector<FilterEntry> filters;
    std::vector<RowInfo> rows;

    std::unique_ptr<Scanner> currentScanner;

    ZLAudioTrackManager& trackManager;

    juce::Rectangle<int> frame, header, body, footer, sectionArea, filterArea, listArea;
    bool isUpdating = false;

private:
    juce::Array<juce::PluginDescription> copyTypes() const;
    juce::StringArray failedInstrumentFiles() const;
    void addToFilter (const juce::String& name);

    JUCE_DECLARE_NON_COPYABLE (ZLPluginBrowserPanel)
};
