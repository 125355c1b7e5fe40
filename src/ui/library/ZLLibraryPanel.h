#pragma once

#include "persistence/ZLPresetManager.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class GenreFilterButton;
class RemixAllButton;
class ZLManager;
class ZLPresetGenreFilterPopup;
class ZLPresetList;
class ZLSavePresetPanel;
class ZLSearchBox;

/** The preset library overlay: the source tree (all, factory, user, favourites, packs), the preset
    list of the chosen source, the search box, and the save-preset form on request. Every choice goes
    to the preset manager; the list refreshes itself from it. Message thread only. */
class ZLLibraryPanel : public juce::Component,
                       public juce::DragAndDropContainer,
                       private ZLPresetManager::Listener
{
public:
    class BrowserPresetItem;
    class PackHeader;
    class RiffLane;

    explicit ZLLibraryPanel (ZLManager& manager);
    ~ZLLibraryPanel() override;

    /** Re-reads the library file and brings tree, list and selection in line with the stored filter. */
    void prepareToShow();
    /** Opens (on user presets) or closes the save form; either way a running preview ends. */
    void showSavePresetPanel (bool saveMode);
    /** Hands the search text and the genre tags to the list and rebuilds it. */
    void applyFilters();
    /** "Genre/Style" without genre tags, the genre's name for one, else the count and " genres". */
    void updateGenreFilterButtonText();
    /** Schedules the remix of every unlocked riff i after 33 * i ms, each its own undo step. */
    void remixAll();

    /** Opens the chooser of a pack archive to import; its answer goes to importPackFile. */
    void importPack();
    /** Imports an existing archive file in the background; anything else is ignored. */
    void importPackFile (const juce::File& file);
    /** Opens the chooser of the file the named pack is exported to; its answer goes to exportPackTo. */
    void exportPack (const juce::String& packName);
    /** Exports the named pack into the file (".ktpack" added when it has no extension). */
    void exportPackTo (const juce::String& packName, const juce::File& file);

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** A hidden library takes its rows' genre choosers with it: they live in the top-level component. */
    void visibilityChanged() override;
    /** The keyboard goes first to the save page's name field while that page shows. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Called after the save form reports a save. */
    std::function<void()> onPresetSaved;

    ZLManager& manager;
    ZLPresetManager* const presetManager;
    std::unique_ptr<ZLDrawableButton> closeButton;
    std::unique_ptr<juce::TreeView> sourceTree;
    std::unique_ptr<ZLPresetList> presetList;
    std::unique_ptr<ZLSavePresetPanel> savePresetPanel;
    std::unique_ptr<ZLSearchBox> searchBox;
    std::unique_ptr<GenreFilterButton> genreFilterButton;
    std::unique_ptr<ZLPresetGenreFilterPopup> genreFilterPopup;
    std::unique_ptr<RemixAllButton> remixAllButton;
    /** Lane i shows riff i. */
    std::array<std::unique_ptr<RiffLane>, 6> riffLanes;
    /** Genre filter tags handed to the list; 0 is an empty slot. */
    std::array<uint8_t, 3> genreTags{0, 0, 0};
    std::unique_ptr<PackHeader> packHeader;
    /** Shown while a pack import runs. */
    std::unique_ptr<juce::ProgressBar> progressBar;
    /** The chooser of the running image, import or export choice; replaced by the next one. */
    std::unique_ptr<juce::FileChooser> fileChooser;
    /** Where the next image chooser and the next pack chooser start. */
    juce::String lastImageFolder, lastPackFolder;

private:
    void filterChanged() override;
    void favoritesChanged() override;
    void smartPresetsChanged() override;
    void packsChanged() override;
    void endPreviewAndResetSavePanel();
    void hideGenrePopup();
    void toggleGenrePopup();
    void selectSourceItemFor (uint8_t category, int16_t packIndex);

    std::unique_ptr<BrowserPresetItem> rootItem;
    BrowserPresetItem* packsItem = nullptr;
    BrowserPresetItem* favoritesItem = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ZLLibraryPanel)
};
