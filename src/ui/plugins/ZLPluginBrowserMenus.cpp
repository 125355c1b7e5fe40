// The browser's two menus and the maintenance of the known-plug-in list behind them.
#include "ui/plugins/ZLPluginBrowserPanel.h"

#include "app/ZLAudioTrackManager.h"
#include "ui/plugins/ZLPluginBrowserLooks.h"
#include "ui/plugins/ZLPluginBrowserScanner.h"

namespace
{
// Fills the XFMTX marker in an item text with the format's name.
juce::String withFormatName (const char* text, juce::AudioPluginFormat& format)
{
    return juce::String (text).replace ("XFMTX", format.getName());
}

void addItem (juce::PopupMenu& menu, const juce::String& text, bool enabled, std::function<void()> action)
{
    juce::PopupMenu::Item item (text);
    item.setEnabled (enabled);
    item.setAction (std::move (action));
    menu.addItem (std::move (item));
}
} // namespace

// The actions run after this method has returned, so they capture copies and a SafePointer, and
// each checks that the panel still exists. Whether an item is enabled is worked out now, when the
// menu is built.
juce::PopupMenu ZLPluginBrowserPanel::createOptionsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLook.get());
    juce::Component::SafePointer<ZLPluginBrowserPanel> safe (this);

    addItem (menu, "Clear loaded plug-ins list", true,
             [safe]
             {
                 if (safe != nullptr)
                 {
                     // Clears the known types while the blacklist stays, then unloads the current
                     // instrument.
                     safe->knownList.clear();
                     safe->trackManager.setInternalInstrument (ZLAudioTrackManager::none);
                 }
             });
    addItem (menu, "Clear failed scan plug-ins list", ! knownList.getBlacklistedFiles().isEmpty(),
             [safe]
             {
                 if (safe != nullptr)
                 {
                     safe->knownList.clearBlacklistedFiles();
                     safe->refreshAll();
                 }
             });
    menu.addSeparator();

    const auto types = knownList.getTypes();
    for (auto* format : formatManager.getFormats())
        if (format->canScanForPlugins())
        {
            const auto name = format->getName();
            // Enabled when at least one known plug-in belongs to this format.
            const bool any = std::any_of (types.begin(), types.end(),
                                          [&name] (const juce::PluginDescription& d) { return d.pluginFormatName == name; });
            addItem (menu, withFormatName ("Remove all XFMTX plug-ins", *format), any,
                     [safe, name]
                     {
                         if (safe == nullptr)
                             return;
                         // getTypes returns a copy, so removing entries inside the loop doesn't
                         // disturb the iteration.
                         for (const auto& type : safe->knownList.getTypes())
                             if (type.pluginFormatName == name)
                                 safe->knownList.removeType (type);
                     });
        }
    menu.addSeparator();

    const int selectedRow = pluginList.getSelectedRow (0);
    // The row is captured as it is now, so a later change of selection doesn't redirect the
    // action. Basic sounds and failed files have no list index and are left alone.
    const auto selected = getRowInfo (selectedRow);
    addItem (menu, "Remove selected plug-in from list", selectedRow >= 0 && selectedRow < (int) rows.size(),
             [safe, selected]
             {
                 if (safe != nullptr && ! selected.isBasicSound && selected.pluginIndex >= 0)
                     safe->removePluginItem (selected.pluginIndex);
             });
    addItem (menu, "Remove any plug-ins whose files no longer exist", true,
             [safe]
             {
                 if (safe != nullptr)
                     safe->removeMissingPlugins();
             });
    menu.addSeparator();

    // An index of -1 fails the range check in canShowFolderForPlugin, which disables the item.
    const int folderIndex = selected.isBasicSound ? -1 : selected.pluginIndex;
    addItem (menu, "Show folder containing selected plug-in", canShowFolderForPlugin (folderIndex),
             [safe, folderIndex]
             {
                 if (safe != nullptr)
                     safe->showFolderForPlugin (folderIndex);
             });
    menu.addSeparator();

    // The format is captured as a raw pointer, which relies on formatManager keeping its formats
    // for as long as the menu can be open.
    for (auto* format : formatManager.getFormats())
        if (format->canScanForPlugins())
            addItem (menu, withFormatName ("Scan for new or updated XFMTX plug-ins", *format), true,
                     [safe, format]
                     {
                         if (safe != nullptr)
                             safe->scanFor (*format, {});
                     });

    return menu;
}

// Plug-in rows and failed rows never share items: a failed row has index -1, and a plug-in row
// doesn't appear in the failed section. A basic sound gets neither group, so showRowMenu receives
// an empty menu.
juce::PopupMenu ZLPluginBrowserPanel::createMenuForRow (int row)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLook.get());
    juce::Component::SafePointer<ZLPluginBrowserPanel> safe (this);

    const auto info = getRowInfo (row);
    const int index = info.isBasicSound ? -1 : info.pluginIndex;

    if (index >= 0)
    {
        addItem (menu, "Remove plug-in from list", true,
                 [safe, index]
                 {
                     if (safe != nullptr)
                         safe->removePluginItem (index);
                 });
        addItem (menu, "Show folder containing plug-in", canShowFolderForPlugin (index),
                 [safe, index]
                 {
                     if (safe != nullptr)
                         safe->showFolderForPlugin (index);
                 });
    }

    if (selectedSection == failedToScan && info.key.isNotEmpty())
    {
        // Copied by value because the row may be rebuilt before the item is chosen.
        const auto key = info.key;
        addItem (menu, "Re-scan plug-in", true,
                 [safe, key]
                 {
                     if (safe != nullptr)
                         safe->rescanFailedFile (key);
                 });
        addItem (menu, "Remove from list", true,
                 [safe, key]
                 {
                     if (safe != nullptr)
                         safe->removeFailedFile (key);
                 });
    }

    return menu;
}

// Removal goes through the local copy: types keeps the description alive while removeType changes
// the real list. An index past the end does nothing.
void ZLPluginBrowserPanel::removePluginItem (int index)
{
    const auto types = knownList.getTypes();
    if (juce::isPositiveAndBelow (index, types.size()))
        knownList.removeType (types.getReference (index));
}

// Positions come from a copy and removal goes by description, so the real list may shrink
// meanwhile. A plug-in whose format isn't registered has nobody to ask and is removed too.
void ZLPluginBrowserPanel::removeMissingPlugins()
{
    const auto types = knownList.getTypes();

    for (int i = types.size(); --i >= 0;)
    {
        const auto& type = types.getReference (i);
        juce::AudioPluginFormat* format = nullptr;
        for (auto* candidate : formatManager.getFormats())
            if (candidate->getName() == type.pluginFormatName)
            {
                format = candidate;
                break;
            }

        if (format == nullptr || ! format->doesPluginStillExist (type))
            knownList.removeType (type);
    }
}

// Order matters: the path must be known to be absolute before a juce::File is made from it.
// Identifiers that aren't paths end here with false.
bool ZLPluginBrowserPanel::canShowFolderForPlugin (int index) const
{
    const auto types = knownList.getTypes();
    if (! juce::isPositiveAndBelow (index, types.size()))
        return false;

    const auto path = types.getReference (index).fileOrIdentifier;
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).exists();
}

void ZLPluginBrowserPanel::showFolderForPlugin (int index)
{
    // Checks again because the file or the list may have changed since the menu was built.
    if (canShowFolderForPlugin (index))
        juce::File (knownList.getTypes().getReference (index).fileOrIdentifier).revealToUser();
}

void ZLPluginBrowserPanel::removeFailedFile (const juce::String& file)
{
    knownList.removeFromBlacklist (file);
    refreshAll();
}

void ZLPluginBrowserPanel::rescanFailedFile (const juce::String& file)
{
    // KnownPluginList refuses to scan a blacklisted file, so the entry has to go first.
    knownList.removeFromBlacklist (file);

    // The first format that accepts the file gets it, and no further format is tried.
    for (auto* format : formatManager.getFormats())
        if (format->canScanForPlugins() && format->fileMightContainThisPluginType (file))
        {
            scanFor (*format, juce::StringArray (file));
            return;
        }
}

// The panel owns one scanner at a time. The options menu passes an empty file list,
// rescanFailedFile a single file.
void ZLPluginBrowserPanel::scanFor (juce::AudioPluginFormat& format, const juce::StringArray& files)
{
    // The old scan ends first: ending it stops the shared scanner child, which would stop a new scan too.
    currentScanner.reset();
    currentScanner = std::make_unique<Scanner> (*this, format, files, scanSettings, true, 1,
                                                "Scanning for plug-ins...",
                                                "Searching for all possible plug-in files...");
}
