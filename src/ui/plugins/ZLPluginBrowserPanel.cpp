/*
 * Shows the instrument browser as three linked lists and turns a chosen row into a loaded
 * instrument. A change in the plug-in manager's known list arrives in changeListenerCallback and
 * runs through refreshAll, which rebuilds the content and repaints. chooseRow hands a built-in
 * sound or a plug-in to the track manager and closes the panel, while failed files and dropped
 * bundles go to a scan instead. resized stores the rectangles that paint draws from, so layout has
 * to come first. The panel holds references into the plug-in manager, which must therefore outlive
 * it.
 */
#include "ui/plugins/ZLPluginBrowserPanel.h"

#include "app/ZLAudioTrackManager.h"
#include "app/ZLPluginManager.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/plugins/ZLPluginBrowserLists.h"
#include "ui/plugins/ZLPluginBrowserLooks.h"
#include "ui/plugins/ZLPluginBrowserScanner.h"
#include "ui/plugins/ZLPluginScanSettings.h"

namespace
{
ZLPluginManager& pluginManager()
{
    return *ZLPluginManager::getInstance();
}

void setUpList (juce::ListBox& list, juce::ListBoxModel* model)
{
    list.setModel (model);
    list.setRowHeight (48);
    list.setMultipleSelectionEnabled (false);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF42455A));
    list.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);

    auto* viewport = list.getViewport();
    viewport->setScrollBarsShown (true, false);
    // The step equals the row height set above, so one scroll step moves the list by one row.
    viewport->setSingleStepSizes (48, 48);
    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

// The cache keeps its own drawable and the caller owns the copy. A name the cache has no drawable
// for gives null.
std::unique_ptr<juce::Drawable> imageCopy (const char* name)
{
    if (auto* drawable = ZLImageCache::getInstance().getDrawable (name))
        return drawable->createCopy();
    return nullptr;
}
} // namespace

ZLPluginBrowserPanel::ZLPluginBrowserPanel (ZLAudioTrackManager& tracks)
    : formatManager (pluginManager().formatManager),
      knownList (pluginManager().knownPluginList),
      trackManager (tracks)
{
    manageButton.setButtonText (TRANS ("Manage"));

    scanSettings = getScanSettingsFile();

    buttonLook = std::make_unique<ButtonLookAndFeel>();
    menuLook = std::make_unique<PopupMenuLookAndFeel>();
    sectionModel = std::make_unique<SectionListModel> (*this);
    filterModel = std::make_unique<FilterListModel> (*this);
    pluginModel = std::make_unique<PluginListModel> (*this);

    // The models must exist before this point, because setModel makes the list box query its model
    // at once.
    setUpList (sectionList, sectionModel.get());
    setUpList (filterList, filterModel.get());
    setUpList (pluginList, pluginModel.get());

    addAndMakeVisible (sectionList);
    addAndMakeVisible (filterList);
    addAndMakeVisible (pluginList);
    manageButton.setLookAndFeel (buttonLook.get());
    addAndMakeVisible (manageButton);

    const auto closeImage = imageCopy ("close");
    const auto closeDownImage = imageCopy ("closedown");
    closeButton.setImages (closeImage.get(), nullptr, closeDownImage.get());
    closeButton.imageInsetPercent = 30;
    addAndMakeVisible (closeButton);

    manageButton.onClick = [this] { showOptionsMenu(); };
    closeButton.onClick = [this] { closeBrowser(); };
    closeButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

    setWantsKeyboardFocus (true);
    // Setting the size calls resized() straight away, so the children have to be added and the
    // layout is ready before the first refresh.
    setSize (720, 520);

    // Scan threads may change the list, but JUCE delivers the change message on the message
    // thread, so the refresh needs no lock of its own.
    knownList.addChangeListener (this);
    refreshAll();
}

ZLPluginBrowserPanel::~ZLPluginBrowserPanel()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // The button is declared before buttonLook and so outlives it during member destruction; it
    // has to let go of the look here.
    manageButton.setLookAndFeel (nullptr);
    menuLook.reset();
    // The listener goes before the scanner, whose destructor may wait for scan threads that still
    // add plug-ins. A late change message then finds no panel to refresh.
    knownList.removeChangeListener (this);
    currentScanner.reset();
    // The list boxes hold plain pointers to the models, and the models, declared later, are
    // destroyed first. Clearing the pointers keeps the lists from calling a dead model.
    sectionList.setModel (nullptr);
    filterList.setModel (nullptr);
    pluginList.setModel (nullptr);
}

void ZLPluginBrowserPanel::refreshAll()
{
    // Both keys are read before the rebuild, since row numbers shift when plug-ins are added or
    // removed, and a key still names the same entry afterwards.
    const auto filterKey = getSelectedFilterKey();
    const auto pluginKey = getSelectedPluginKey();
    rebuildInstrumentIndices();
    refreshContent (filterKey, pluginKey);
    repaint();
}

void ZLPluginBrowserPanel::rebuildInstrumentIndices()
{
    // One snapshot serves the whole loop, so the size and the entries agree even if a scan thread
    // adds a type meanwhile. For the types effect, synth, effect, synth the indices become 1 and
    // 3; they are positions in the known list and go stale as soon as it changes.
    const auto types = copyTypes();
    instrumentIndices.clear();

    for (int i = 0; i < types.size(); ++i)
        if (types.getReference (i).isInstrument)
            instrumentIndices.push_back (i);
}

juce::Array<juce::PluginDescription> ZLPluginBrowserPanel::copyTypes() const
{
    return knownList.getTypes(); // copied under the list's lock
}

void ZLPluginBrowserPanel::closeBrowser()
{
    // The panel may be shown without being modal, or have another modal component in front. In
    // those cases it is just hidden.
    if (juce::Component::getCurrentlyModalComponent() == this)
        exitModalState (0);
    setVisible (false);
}

void ZLPluginBrowserPanel::chooseRow (int row)
{
    const auto info = getRowInfo (row);
    if (info.key.isEmpty())
        return;

    // In this section the key is the file to scan again, not an instrument, so the browser stays
    // open.
    if (selectedSection == failedToScan)
    {
        rescanFailedFile (info.key);
        return;
    }

    if (info.isBasicSound)
    {
        trackManager.setInternalInstrument (info.basicSoundIndex);
    }
    else
    {
        trackManager.loadPluginInstrument (getDescriptionForRow (row));
        // callAsync takes a copy of the callback and runs it from the message loop, after
        // closeBrowser() below has hidden the panel. Built-in sounds do not post it.
        if (onPluginLoaded)
            juce::MessageManager::callAsync (onPluginLoaded);
    }

    closeBrowser();
}

void ZLPluginBrowserPanel::showOptionsMenu()
{
    // The deletion check dismisses the menu without a result if the panel is destroyed while the
    // menu is open.
    createOptionsMenu().showMenuAsync (juce::PopupMenu::Options()
                                           .withDeletionCheck (*this)
                                           .withParentComponent (this)
                                           .withTargetComponent (&manageButton));
}

void ZLPluginBrowserPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshAll();
}

void ZLPluginBrowserPanel::inputAttemptWhenModal()
{
    // A click outside closes the browser, except while a scanner exists, whose dialogs belong to
    // this panel.
    if (currentScanner == nullptr)
        closeBrowser();
}

bool ZLPluginBrowserPanel::isInterestedInFileDrag (const juce::StringArray&)
{
    // Any drag is accepted here; filesDropped sorts out what can be scanned.
    return true;
}

void ZLPluginBrowserPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // Only VST3 bundles are examined, and in the scanner child through the folder scan's thread: a
    // dropped plug-in must neither freeze nor crash the window.
    juce::StringArray bundles;
    // The absolute-path test comes first because juce::File expects a full path. Dropping
    // "/a/Synth.vst3" twice together with "/a/readme.txt" leaves one bundle.
    for (const auto& path : files)
        if (juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (".vst3"))
            bundles.addIfNotAlreadyThere (path);

    if (bundles.isEmpty())
        return;

    // The first bundle picks the format for the whole drop, which works because the entries share
    // one extension.
    for (auto* format : formatManager.getFormats())
        if (format->canScanForPlugins() && format->fileMightContainThisPluginType (bundles[0]))
        {
            scanFor (*format, bundles);
            return;
        }
}

void ZLPluginBrowserPanel::resized()
{
    // A panel narrower than 20 pixels would give the frame a negative width, so sizes are held at
    // zero or above.
    const auto clampedSize = [] (juce::Rectangle<int> r)
    { return r.withSize (juce::jmax (0, r.getWidth()), juce::jmax (0, r.getHeight())); };

    frame = clampedSize ({10, 10, getWidth() - 20, getHeight() - 20});
    auto inner = clampedSize (frame.reduced (1));
    header = inner.removeFromTop (juce::jmin (52, inner.getHeight()));
    body = inner;

    auto rest = body;
    auto strip = rest.removeFromBottom (juce::jmin (44, rest.getHeight()));
    footer = clampedSize (strip.reduced (10, 4));
    manageButton.setBounds (footer.getX(), footer.getY(), juce::jmin (140, footer.getWidth()),
                            juce::jmax (0, footer.getHeight() - 4));

    // At 720 by 520 the body is 698 wide, so a column is round(209.4) = 209. Sections span x 11 to
    // 220 and filters 221 to 430, and the plug-in list gets the remaining 278. The single pixels
    // skipped at 220 and 430 are where paint() draws the dividers.
    const int column = juce::roundToInt (body.getWidth() * 0.3);
    sectionArea = rest.removeFromLeft (juce::jmin (column, rest.getWidth()));
    rest.removeFromLeft (juce::jmin (1, rest.getWidth()));
    filterArea = rest.removeFromLeft (juce::jmin (column, rest.getWidth()));
    rest.removeFromLeft (juce::jmin (1, rest.getWidth()));
    listArea = rest;

    sectionList.setBounds (sectionArea);
    filterList.setBounds (filterArea);
    pluginList.setBounds (listArea);

    const auto closeArea = clampedSize (header.reduced (8));
    const int closeWidth = juce::jmin (32, closeArea.getWidth());
    closeButton.setBounds (closeArea.getRight() - closeWidth, closeArea.getY(), closeWidth,
                           closeArea.getHeight());
}

void ZLPluginBrowserPanel::paint (juce::Graphics& g)
{
    if (frame.getWidth() < 1 || frame.getHeight() < 1)
        return;

    juce::Path outline;
    outline.addRoundedRectangle (frame.toFloat(), 8.0f);
    // The shadow is drawn before the fills, which then cover its inner part and leave it visible
    // in the margin around the frame.
    juce::DropShadow (juce::Colour (0x66000000), 8, {3, 3}).drawForPath (g, outline);

    const auto h = header.toFloat();
    juce::Path headerPath;
    // Radius 7 is the outline's 8 less the one-pixel border. Only the top corners are rounded, so
    // the header meets the body along a straight edge.
    headerPath.addRoundedRectangle (h.getX(), h.getY(), h.getWidth(), h.getHeight(),
                                    juce::jmin (7.0f, h.getWidth() / 2), juce::jmin (7.0f, h.getHeight() / 2),
                                    true, true, false, false);
    g.setColour (juce::Colour (0xFF36394C));
    g.fillPath (headerPath);

    const auto b = body.toFloat();
    juce::Path bodyPath;
    bodyPath.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), 7.0f, 7.0f, false, false,
                                  true, true);
    g.setColour (juce::Colour (0xFF1C1D25));
    g.fillPath (bodyPath);

    g.setColour (juce::Colour (0x1AFFFFFF));
    g.drawRoundedRectangle (frame.toFloat(), 8.0f, 1.0f);

    paintDivider (g, {sectionArea.getRight(), sectionArea.getY(), 1, sectionArea.getHeight()});
    paintDivider (g, {filterArea.getRight(), filterArea.getY(), 1, filterArea.getHeight()});

    g.setColour (juce::Colour (0xFFEEEEEE));
    g.setFont (ZLFonts::getDisplayFontBold (17.0f, 0.05f));
    g.drawText ("Plugins", header, juce::Justification::centred, false);

    // Children paint after their parent, so this text lies beneath the plug-in list and shows
    // through its transparent background.
    if (rows.empty())
    {
        g.setColour (juce::Colour (0xBF9398B7));
        g.setFont (ZLFonts::getMainFont (12.0f, 0.1f));
        const auto area = listArea.reduced (18).withTrimmedTop (18);
        g.drawText ("No plug-ins match this view.", area, juce::Justification::centredTop, true);
    }
}
