/*
 * Builds the library overlay and keeps its parts in step with the preset manager, which holds the
 * current filter, packs and favorites. Listener callbacks from the manager update the tree, the
 * pack header and the preset list, while search text and genre tags are pushed to the list by
 * applyFilters. The save form and the pack header share the column above the list, so showing or
 * hiding either needs a call to resized. File choosers answer asynchronously and may outlive the
 * panel or the rows, so their callbacks hold safe pointers and pack names.
 */
#include "ui/library/ZLLibraryPanel.h"

#include "app/platform/ZLPlatform.h"
#include "engine/ZLConstants.h"
#include "engine/ZLManager.h"
#include "persistence/ZLPackArchive.h"
#include "ui/library/GenreFilterButton.h"
#include "ui/library/RemixAllButton.h"
#include "ui/library/ZLLibraryBrowserItem.h"
#include "ui/library/ZLLibraryCloseButton.h"
#include "ui/library/ZLLibraryPackHeader.h"
#include "ui/library/ZLLibraryRiffLane.h"
#include "ui/library/ZLPresetGenreFilterPopup.h"
#include "ui/library/ZLPresetList.h"
#include "ui/library/ZLSavePresetPanel.h"
#include "ui/library/ZLSearchBox.h"
#include "ui/look/ZLImageCache.h"

#include <algorithm>

// Children are created before the callbacks that use them can run. The parts that depend on a mode
// start hidden through addChildComponent.
ZLLibraryPanel::ZLLibraryPanel (ZLManager& m) : manager (m), presetManager (&m.getPresetManager())
{
    setOpaque (true);
    auto& cache = ZLImageCache::getInstance();

    rootItem = std::make_unique<BrowserPresetItem> (*this, BrowserPresetItem::root, juce::String(),
                                                    juce::Colour (0xffeeeeee), nullptr, nullptr, true);
    const auto white = juce::Colour (0xffeeeeee);
    // The order of these first four rows is a contract: selectSourceItemFor uses the filter
    // category 0 to 3 directly as the child index, so a row inserted among them would shift the
    // selection.
    rootItem->addSubItem (new BrowserPresetItem (*this, BrowserPresetItem::all, "All", white, nullptr, nullptr, false));
    rootItem->addSubItem (
        new BrowserPresetItem (*this, BrowserPresetItem::factory, "Factory Presets", white, nullptr, nullptr, false));
    rootItem->addSubItem (
        new BrowserPresetItem (*this, BrowserPresetItem::user, "User Presets", white, nullptr, nullptr, false));
    // The root item owns its sub-items; favoritesItem and packsItem are plain pointers that stay
    // valid as long as rootItem does.
    favoritesItem = new BrowserPresetItem (*this, BrowserPresetItem::favorites, "Favorites", juce::Colour (0xffff707f),
                                           cache.getDrawable ("loveInactive"), cache.getDrawable ("loveActive"), false);
    rootItem->addSubItem (favoritesItem);
    packsItem = new BrowserPresetItem (*this, BrowserPresetItem::packs, "Packs", white, cache.getDrawable ("pack"),
                                       cache.getDrawable ("pack"), true);
    rootItem->addSubItem (packsItem);

    closeButton = makeLibraryCloseButton();
    closeButton->imageInsetPercent = 40;
    addAndMakeVisible (*closeButton);

    sourceTree = std::make_unique<juce::TreeView>();
    sourceTree->setRootItemVisible (false);
    sourceTree->setOpenCloseButtonsVisible (true);
    sourceTree->setDefaultOpenness (true);
    sourceTree->setIndentSize (0);
    sourceTree->setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff1f222c));
    sourceTree->setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colour (0xff1b1c25));
    sourceTree->getViewport()->setScrollBarsShown (true, false);
    sourceTree->getViewport()->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                                                 juce::Colour (0xff252835));
    sourceTree->setRootItem (rootItem.get());
    addAndMakeVisible (*sourceTree);

    presetList = std::make_unique<ZLPresetList> (manager);
    // Loading a preset closes the library by the same route as a click on the close button, after
    // the preview has ended.
    presetList->onPresetLoaded = [this]
    {
        endPreviewAndResetSavePanel();
        closeButton->triggerClick();
    };
    addAndMakeVisible (*presetList);

    packHeader = std::make_unique<PackHeader> (*this);
    addChildComponent (*packHeader);

    savePresetPanel = std::make_unique<ZLSavePresetPanel> (manager, presetList.get());
    // Hiding the form does not move its neighbours; resized hands its height back to the list.
    savePresetPanel->closeButton->onClick = [this]
    {
        endPreviewAndResetSavePanel();
        hideGenrePopup();
        resized();
    };
    savePresetPanel->onSaved = [this]
    {
        endPreviewAndResetSavePanel();
        hideGenrePopup();
        resized();
        // The outside callback comes last, when the form is already hidden and the layout settled.
        if (onPresetSaved)
            onPresetSaved();
    };
    addChildComponent (*savePresetPanel);

    // The bar keeps a reference to importProgress and polls it, so the manager must outlive the
    // bar.
    progressBar = std::make_unique<juce::ProgressBar> (presetManager->importProgress);
    progressBar->setPercentageDisplay (false);
    progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff1b1c25));
    progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xffa2a7c5));
    addChildComponent (*progressBar);
    // The job calls these on a pool thread: they only post the change of the bar's visibility.
    const auto showProgress = [safe = juce::Component::SafePointer<ZLLibraryPanel> (this)] (bool show)
    {
        juce::MessageManager::callAsync (
            [safe, show]
            {
                if (safe != nullptr)
                    safe->progressBar->setVisible (show);
            });
    };
    presetManager->onImportStarted = [showProgress] { showProgress (true); };
    presetManager->onImportFinished = [showProgress] { showProgress (false); };
    lastImageFolder = ZLPlatform::getFolderForDialogs (ZLPlatform::getPicturesFolder()).getFullPathName();
    lastPackFolder = ZLPlatform::getFolderForDialogs (ZLPlatform::getDocumentsFolder()).getFullPathName();

    searchBox = std::make_unique<ZLSearchBox>();
    searchBox->onSearchTextChanged = [this] (const juce::String&) { applyFilters(); };
    addAndMakeVisible (*searchBox);

    genreFilterButton = std::make_unique<GenreFilterButton>();
    genreFilterButton->onClick = [this] { toggleGenrePopup(); };
    addAndMakeVisible (*genreFilterButton);

    genreFilterPopup = std::make_unique<ZLPresetGenreFilterPopup>();
    // The popup's tags are copied into genreTags, which stays the one source for the button text,
    // the list and the next opening of the popup.
    genreFilterPopup->onTagsChanged = [this] (std::array<uint8_t, 3>& tags)
    {
        genreTags = tags;
        updateGenreFilterButtonText();
        applyFilters();
    };
    genreFilterPopup->onClose = [this] { hideGenrePopup(); };
    addChildComponent (*genreFilterPopup);

    updateGenreFilterButtonText();

    remixAllButton = std::make_unique<RemixAllButton>();
    remixAllButton->onClick = [this] { remixAll(); };
    addAndMakeVisible (*remixAllButton);
    for (uint8_t i = 0; i < riffLanes.size(); ++i)
    {
        riffLanes[i] = std::make_unique<RiffLane> (i, *this);
        addAndMakeVisible (*riffLanes[i]);
    }
    // Registered last because the listener callbacks use the tree, list, header and save form
    // built above.
    presetManager->addListener (this);
}

// With riff 2 locked, the others start after 0, 33, 99, 132 and 165 ms.
void ZLLibraryPanel::remixAll()
{
    // Locked riffs keep their slot in the stagger.
    for (int i = 0; i < static_cast<int> (riffLanes.size()); ++i)
        if (!manager.getRiff (i).locked)
            riffLanes[static_cast<size_t> (i)]->scheduleRemix (33 * i);
}

// The manager is not owned here, so its callbacks and listener entry are removed first. The tree
// must also let go of the root: rootItem is declared after sourceTree and is therefore destroyed
// before it.
ZLLibraryPanel::~ZLLibraryPanel()
{
    presetManager->onImportStarted = nullptr;
    presetManager->onImportFinished = nullptr;
    presetManager->removeListener (this);
    sourceTree->setRootItem (nullptr);
}

// Leaves the layout alone; callers that keep the library open call resized afterwards to close the
// gap.
void ZLLibraryPanel::endPreviewAndResetSavePanel()
{
    presetManager->setPreviewPreset ({});
    savePresetPanel->resetTagState();
    savePresetPanel->setVisible (false);
}

void ZLLibraryPanel::hideGenrePopup()
{
    genreFilterButton->setToggleState (false, juce::dontSendNotification);
    genreFilterPopup->setVisible (false);
}

void ZLLibraryPanel::toggleGenrePopup()
{
    if (genreFilterPopup->isVisible())
    {
        hideGenrePopup();
        return;
    }
    genreFilterButton->setToggleState (true, juce::dontSendNotification);
    // The popup takes over the current tags before it appears, so it opens with the filter that is
    // in force.
    genreFilterPopup->setTags (genreTags);
    genreFilterPopup->setVisible (true);
    genreFilterPopup->toFront (false);
}

// Counts the used slots, wherever they are: {0, 7, 0} shows the name of genre 7, {3, 0, 5} shows
// "2 genres". A single tag beyond the name table gives an empty label instead of reading past its
// end.
void ZLLibraryPanel::updateGenreFilterButtonText()
{
    const auto count = std::count_if (genreTags.begin(), genreTags.end(), [] (uint8_t t) { return t != 0; });
    auto& b = *genreFilterButton;
    if (count == 0)
        b.label = "Genre/Style";
    else if (count == 1)
    {
        const auto tag = *std::find_if (genreTags.begin(), genreTags.end(), [] (uint8_t t) { return t != 0; });
        b.label = tag < kGenreNames.size() ? kGenreNames[tag] : "";
    }
    else
        b.label = juce::String ((int) count) + " genres";
    b.active = count != 0;
    b.repaint();
}

// Highlights the row that matches a filter without sending a notification, so the selection does
// not come back as a new choice. Category 5 with an index of 0 or more picks that pack's row, with
// a negative index the create row; category 4 has no row and clears the selection.
void ZLLibraryPanel::selectSourceItemFor (uint8_t category, int16_t packIndex)
{
    juce::TreeViewItem* item = nullptr;
    // Works because packsChanged adds one row per pack in the manager's order, before any other
    // row.
    if (category == 5 && packIndex >= 0)
        item = packsItem->getSubItem (packIndex);
    else if (category == 5)
    {
        // The pack view without a pack is the one "Create New Pack +" chooses.
        for (int i = 0; i < packsItem->getNumSubItems() && item == nullptr; ++i)
            if (auto* row = dynamic_cast<BrowserPresetItem*> (packsItem->getSubItem (i));
                row != nullptr && row->kind == BrowserPresetItem::createPack)
                item = row;
    }
    else if (category < 4)
        item = rootItem->getSubItem (category);
    if (item != nullptr)
        item->setSelected (true, true, juce::dontSendNotification);
    else
        sourceTree->clearSelectedItems();
}

namespace
{
/** Starts the keyboard at a given field when there is one, else where the framework would. */
class FieldFirstTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit FieldFirstTraverser (juce::Component* f)
        : field (f)
    {
    }

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        return field != nullptr ? field : juce::KeyboardFocusTraverser::getDefaultComponent (parent);
    }

private:
    juce::Component* field;
};
} // namespace

// isShowing also requires the parents to be visible, so the name field is not offered while the
// library itself is hidden.
std::unique_ptr<juce::ComponentTraverser> ZLLibraryPanel::createKeyboardFocusTraverser()
{
    auto* field = savePresetPanel->isShowing() ? savePresetPanel->nameEditor.get() : nullptr;
    return std::make_unique<FieldFirstTraverser> (field);
}

// The order matters: the library is read first, the pack rows are rebuilt from it, and only then
// can the stored filter be matched to a row. Each rebuild of the list is followed by selecting the
// current preset again.
void ZLLibraryPanel::prepareToShow()
{
    hideGenrePopup();
    savePresetPanel->resetTagState();
    for (auto& lane : riffLanes)
        lane->syncToggles();
    presetManager->readLibrary();
    packsChanged();
    presetList->rebuild (false);
    presetList->selectPreset (presetManager->currentPresetId);
    presetList->setVisible (true);
    packHeader->setVisible (presetManager->filterCategory == 5);
    packHeader->filterChanged();
    selectSourceItemFor (presetManager->filterCategory, presetManager->selectedPack);
    presetList->rebuild (false);
    presetList->selectPreset (presetManager->currentPresetId);
}

void ZLLibraryPanel::showSavePresetPanel (bool saveMode)
{
    presetManager->setPreviewPreset ({});
    if (saveMode)
    {
        prepareToShow();
        // Category 2 is the user presets row, and -1 means no pack. filterChanged hides the save
        // form, so the filter is set before the form is made visible.
        presetManager->setFilter (2, -1);
        savePresetPanel->setVisible (true);
        savePresetPanel->initFromCurrentPreset();
    }
    else
    {
        savePresetPanel->setVisible (false);
    }
    hideGenrePopup();
    resized();
}

// Searching or filtering by genre while the save form is open closes the form and ends its
// preview. The list receives the new values even when hidden, but is rebuilt only when visible.
void ZLLibraryPanel::applyFilters()
{
    if (savePresetPanel->isVisible())
    {
        endPreviewAndResetSavePanel();
        resized();
    }
    presetList->searchText = searchBox->editor->getText();
    presetList->genreTags = genreTags;
    if (presetList->isVisible())
        presetList->rebuild (true);
}

void ZLLibraryPanel::filterChanged()
{
    endPreviewAndResetSavePanel();
    hideGenrePopup();
    selectSourceItemFor (presetManager->filterCategory, presetManager->selectedPack);
    // Must precede resized, which reserves height for the header only if it is visible.
    packHeader->setVisible (presetManager->filterCategory == 5);
    resized();
}

void ZLLibraryPanel::favoritesChanged()
{
    auto& cache = ZLImageCache::getInstance();
    // The row's resting icon doubles as an indicator: it uses the active heart as soon as one
    // favorite exists.
    favoritesItem->iconInactive = cache.getDrawable (presetManager->favorites.empty() ? "loveInactive" : "loveActive");
    sourceTree->repaint();
    presetList->rebuild (true);
}

void ZLLibraryPanel::smartPresetsChanged()
{
    presetList->rebuild (true);
}

// Discards and recreates all rows under "Packs", so pointers to those rows must not be kept across
// this call. With three packs, rows 0 to 2 are the packs, row 3 creates and row 4 imports.
void ZLLibraryPanel::packsChanged()
{
    packsItem->clearSubItems();
    const auto white = juce::Colour (0xffeeeeee);
    const bool packView = presetManager->filterCategory == 5;
    for (size_t i = 0; i < presetManager->packs.size(); ++i)
    {
        const auto& pack = presetManager->packs[i];
        // A null pack still gets a row, with an empty name, so that row index and pack index stay
        // equal.
        auto* item = new BrowserPresetItem (*this, BrowserPresetItem::pack, pack != nullptr ? pack->name : juce::String(),
                                            white, nullptr, nullptr, false);
        packsItem->addSubItem (item);
        // Selected only after being added, since deselecting the other items starts from the top
        // of the tree the row belongs to.
        if (packView && presetManager->selectedPack == static_cast<int16_t> (i))
            item->setSelected (true, true, juce::dontSendNotification);
    }
    auto* create = new BrowserPresetItem (*this, BrowserPresetItem::createPack, "Create New Pack +", white, nullptr,
                                          nullptr, false);
    packsItem->addSubItem (create);
    if (packView && presetManager->selectedPack < 0)
        create->setSelected (true, true, juce::dontSendNotification);
    packsItem->addSubItem (new BrowserPresetItem (*this, BrowserPresetItem::importPack, juce::String(),
                                                  juce::Colours::transparentBlack, nullptr, nullptr, false));
}

void ZLLibraryPanel::paint (juce::Graphics& g)
{
    // The panel is declared opaque, so it has to cover its whole area itself.
    g.fillAll (juce::Colour (0xff2a2d3b));
    g.setColour (juce::Colour (0xff1f222c));
    // Continues the tree's background behind the remix button and the riff lanes below it.
    g.fillRect (sourceTree->getX(), sourceTree->getY(), sourceTree->getWidth(),
                juce::jmax (0, getHeight() - 1 - sourceTree->getY()));
}

void ZLLibraryPanel::visibilityChanged()
{
    if (!isVisible())
        presetList->closeTagPopups();
}

// Lays everything out in fractions of the panel's size, clamped so that small sizes give no
// negative areas. The examples below assume 1000 by 1000, where the top band T is 100 high and the
// left column S is 300 wide.
void ZLLibraryPanel::resized()
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto T = juce::jmin (getHeight(), static_cast<int> (0.1f * H));

    const auto searchW = static_cast<int> (0.4f * W);
    const auto searchH = static_cast<int> (0.04f * H);
    searchBox->setBounds ((getWidth() - searchW) / 2, (T - searchH) / 2, searchW, searchH);
    // The search box spans x 300 to 700 and y 30 to 70; the genre button then lands at x 170, y
    // 35, 110 wide and 30 high, leaving a gap of 20 before the box.
    const auto genre = juce::Rectangle<float> (static_cast<float> (searchBox->getX()) - 0.13f * W,
                                               static_cast<float> (searchBox->getY()) + 0.005f * H, 0.11f * W,
                                               juce::jmax (0.0f, static_cast<float> (searchH) - 0.01f * H))
                           .toNearestInt();
    genreFilterButton->setBounds (genre);
    genreFilterPopup->setBounds (static_cast<int> (static_cast<float> (genre.getX()) - 0.06f * W),
                                 static_cast<int> (static_cast<float> (genre.getBottom()) + 0.02f * H),
                                 static_cast<int> (0.818f * W), static_cast<int> (0.6f * H));

    const auto S = juce::jmin (getWidth(), static_cast<int> (0.3f * W));
    const auto closeW = juce::jmin (T, getWidth() - S);
    closeButton->setBounds (getWidth() - closeW, 0, closeW, T);
    // A thin strip at the lower edge of the top band: y 93, height 4.
    progressBar->setBounds (0, T - static_cast<int> (0.01f * H) + static_cast<int> (0.003f * H), S,
                            juce::jmax (0, static_cast<int> (0.01f * H) - static_cast<int> (0.006f * H)));

    // The riff lanes sit as rows under the source tree, "Remix All" above them.
    auto lanes = juce::Rectangle<int> (0, T, S, getHeight() - T);
    const auto laneH = static_cast<int> (0.065f * H);
    // The block is cut from the bottom first: six lanes of 65 plus 60 for the button make 450, and
    // the tree keeps the other 450 of the column's 900. If the column is too short, the block
    // takes all of it and the tree gets no height.
    auto laneArea = lanes.removeFromBottom (juce::jmin (lanes.getHeight(), 6 * laneH + static_cast<int> (0.06f * H)));
    const auto pad = static_cast<int> (0.01f * H);
    remixAllButton->setBounds (laneArea.removeFromTop (static_cast<int> (0.06f * H)).reduced (pad, pad / 2));
    for (auto& lane : riffLanes)
        lane->setBounds (laneArea.removeFromTop (laneH));
    sourceTree->setBounds (lanes);

    const auto G = juce::jmin (getWidth() - S, juce::jmax (1, static_cast<int> (0.001f * W)));
    const auto x = S + G + static_cast<int> (0.003f * W);
    const auto w = juce::jmax (0, getWidth() - S - G - static_cast<int> (0.006f * W));
    // R is the height still free and y the next top edge; each visible part above the list takes
    // its share from both.
    auto R = getHeight() - T;
    // Set before the form and header take their share, so the list learns the full column height
    // of 900, not its own.
    presetList->availableHeight = R;
    auto y = T;
    if (savePresetPanel->isVisible())
    {
        const auto h = juce::jmin (R, static_cast<int> (0.23f * H));
        savePresetPanel->setBounds (x, y, w, h);
        y += h;
        R -= h;
    }
    if (packHeader->isVisible())
    {
        const auto h = juce::jmin (R, static_cast<int> (0.25f * H));
        packHeader->setBounds (x, y, w, h);
        y += h;
        R -= h;
    }
    // With only the pack header visible the list gets 900 - 250 = 650; with the save form as well,
    // 230 less, so 420.
    presetList->setBounds (x, y, w, juce::jmax (0, R));
    const auto thickness = static_cast<int> (0.02f * static_cast<float> (presetList->getWidth()));
    // A list 693 wide gets a bar of 13; one too narrow for even a single pixel falls back to 8.
    presetList->getViewport()->setScrollBarThickness (thickness >= 1 ? thickness : 8);
}

void ZLLibraryPanel::importPack()
{
    // Kept in a member because the chooser must stay alive until its asynchronous answer arrives.
    fileChooser = std::make_unique<juce::FileChooser> ("Import pack..", juce::File (lastPackFolder),
                                                       juce::String ("*.") + ZLPackArchive::extension);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = juce::Component::SafePointer<ZLLibraryPanel> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (safe != nullptr)
                                      safe->importPackFile (chooser.getResult());
                              });
}

void ZLLibraryPanel::importPackFile (const juce::File& file)
{
    // A cancelled chooser returns an empty File, which ends here and leaves the remembered folder
    // unchanged.
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return;
    lastPackFolder = file.getParentDirectory().getFullPathName();
    presetManager->importPack (juce::URL (file));
}

void ZLLibraryPanel::exportPack (const juce::String& packName)
{
    // Proposes the pack's name as the file name in the last used pack folder; without such a
    // folder the start is left to the chooser.
    const auto start = lastPackFolder.isEmpty() ? juce::File() : juce::File (lastPackFolder).getChildFile (packName);
    fileChooser = std::make_unique<juce::FileChooser> ("Export pack " + packName + "..", start,
                                                       juce::String ("*.") + ZLPackArchive::extension);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe = juce::Component::SafePointer<ZLLibraryPanel> (this), packName] (const juce::FileChooser& chooser)
                              {
                                  if (safe != nullptr)
                                      safe->exportPackTo (packName, chooser.getResult());
                              });
}

void ZLLibraryPanel::exportPackTo (const juce::String& packName, const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return;
    // An empty suffix asks whether there is no extension at all: "Bass" becomes "Bass.ktpack",
    // while "Bass.zip" is kept as typed.
    const auto file = chosen.hasFileExtension ("") ? chosen.withFileExtension (ZLPackArchive::extension) : chosen;
    lastPackFolder = file.getParentDirectory().getFullPathName();

    // The rows may have been rebuilt while the chooser was open: the pack is found by its name.
    for (size_t i = 0; i < presetManager->packs.size(); ++i)
        if (presetManager->packs[i] != nullptr && presetManager->packs[i]->name == packName)
        {
            // The first pack with the name is exported; if it was renamed or deleted in the
            // meantime, the loop finds nothing and no export starts.
            presetManager->exportPack (static_cast<int16_t> (i), file, nullptr);
            return;
        }
}
