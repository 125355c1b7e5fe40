/*
 * Draws the browser's three columns and turns clicks and keys into panel actions. The models keep
 * no data of their own: they read the panel's sections, filters and rows at the moment of the
 * call. A change of section or filter goes to refreshContent, which rebuilds the entries and sets
 * selections itself; isUpdating stops the callbacks this causes. Plug-in rows are components
 * because they hold a button, and they are reused, so their row number holds until the next
 * rebuild.
 */
#include "ui/plugins/ZLPluginBrowserLists.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/plugins/ZLPluginBrowserLooks.h"

// A row with no actions, such as a basic sound, shows no menu. The call returns at once, and the
// deletion check dismisses the menu if the panel goes away first.
void showRowMenu (ZLPluginBrowserPanel& panel, int row, juce::Component& target)
{
    auto menu = panel.createMenuForRow (row);
    if (menu.getNumItems() == 0)
        return;

    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withMousePosition()
                            .withDeletionCheck (panel)
                            .withParentComponent (&panel)
                            .withTargetComponent (&target));
}

int ZLPluginBrowserPanel::SectionListModel::getNumRows()
{
    return (int) panel.sections.size();
}

void ZLPluginBrowserPanel::SectionListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height,
                                                               bool selected)
{
    if (row >= 0 && (size_t) row < panel.sections.size())
    {
        const auto& entry = panel.sections[(size_t) row];
        paintTwoLineRow (g, {0, 0, width, height}, entry.title, entry.subtitle, selected, true);
    }
}

// Choosing None is an action and not a view: it unloads, closes and leaves selectedSection as it
// was.
void ZLPluginBrowserPanel::SectionListModel::selectedRowsChanged (int lastRowSelected)
{
    if (panel.isUpdating || lastRowSelected < 0 || (size_t) lastRowSelected >= panel.sections.size())
        return;

    const int id = panel.sections[(size_t) lastRowSelected].id;
    if (id == none)
    {
        panel.unloadAndClose();
        return;
    }

    panel.selectedSection = id;
    // The empty filter key selects the new section's first filter. The plug-in key is read before
    // the rebuild, so the same plug-in stays selected if the new section lists it.
    panel.refreshContent ({}, panel.getSelectedPluginKey());
    panel.repaint();
}

int ZLPluginBrowserPanel::FilterListModel::getNumRows()
{
    return (int) panel.filters.size();
}

void ZLPluginBrowserPanel::FilterListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height,
                                                              bool selected)
{
    if (row >= 0 && (size_t) row < panel.filters.size())
    {
        const auto& entry = panel.filters[(size_t) row];
        paintTwoLineRow (g, {0, 0, width, height}, entry.label, juce::String (entry.count) + " available",
                         selected, false);
    }
}

void ZLPluginBrowserPanel::FilterListModel::selectedRowsChanged (int)
{
    if (panel.isUpdating)
        return;
    panel.refreshContent (panel.getSelectedFilterKey(), panel.getSelectedPluginKey());
    panel.repaint();
}

int ZLPluginBrowserPanel::PluginListModel::getNumRows()
{
    return (int) panel.rows.size();
}

// The list box hands over existing, which may be null, and owns what is returned, so a component
// of another type must be deleted here. A reused one may have shown a different row, so its fields
// are all set again.
juce::Component* ZLPluginBrowserPanel::PluginListModel::refreshComponentForRow (int row, bool selected,
                                                                               juce::Component* existing)
{
    auto* component = dynamic_cast<PluginRowComponent*> (existing);
    if (component == nullptr)
    {
        delete existing;
        component = new PluginRowComponent (panel);
    }

    component->row = row;
    component->selected = selected;
    const auto info = panel.getRowInfo (row);
    component->heartButton.setVisible (! info.isBasicSound && info.key.isNotEmpty());
    // With a notification this would run onClick and toggle the favourite.
    component->heartButton.setToggleState (isFavouritePlugin (info.key), juce::dontSendNotification);
    component->repaint();
    return component;
}

void ZLPluginBrowserPanel::PluginListModel::selectedRowsChanged (int)
{
    if (! panel.isUpdating)
        panel.repaint();
}

void ZLPluginBrowserPanel::PluginListModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        showRowMenu (panel, row, panel.pluginList);
}

void ZLPluginBrowserPanel::PluginListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    panel.chooseRow (row);
}

void ZLPluginBrowserPanel::PluginListModel::returnKeyPressed (int lastRowSelected)
{
    panel.chooseRow (lastRowSelected);
}

ZLPluginBrowserPanel::PluginRowComponent::PluginRowComponent (ZLPluginBrowserPanel& p) : panel (p)
{
    auto& images = ZLImageCache::getInstance();
    heartButton.setImages (images.getDrawable ("loveInactive"), nullptr, nullptr, nullptr,
                           images.getDrawable ("loveActive"));
    heartButton.imageInsetPercent = 30;
    heartButton.setClickingTogglesState (true);
    // Toggling rebuilds the list, which may delete this row: the toggle runs after the click.
    heartButton.onClick = [this]
    {
        // The callback takes a copy of the row number and a SafePointer to the panel, since this
        // component or the panel may be gone when it runs.
        juce::Component::SafePointer<ZLPluginBrowserPanel> safePanel (&panel);
        juce::MessageManager::callAsync ([safePanel, index = row]
                                         {
                                             if (safePanel != nullptr)
                                                 safePanel->toggleFavouritePlugin (index);
                                         });
    };
    addAndMakeVisible (heartButton);
}

void ZLPluginBrowserPanel::PluginRowComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int innerWidth = juce::jmax (w - 32, 0);
    // For a 300 by 48 row the inner width is 268 and the side is the least of 38, 34 and 268, so
    // 34. That puts the heart at x 250, ending 16 short of the right edge.
    const int side = juce::jmin (h - 10, 34, innerWidth);
    heartButton.setBounds (16 + innerWidth - side, 7, side, juce::jmax (h - 14, 0));
}

void ZLPluginBrowserPanel::PluginRowComponent::paint (juce::Graphics& g)
{
    const auto info = panel.getRowInfo (row);
    if (info.key.isEmpty())
        return;

    g.fillAll (juce::Colour (selected ? 0xFF121217 : 0xFF1C1D25));

    const int innerWidth = juce::jmax (getWidth() - 32, 0);
    // Reserves 42 on the right, the heart's 34 and a gap of 8: at width 300 the text ends at 242.
    auto text = juce::Rectangle<int> (16, 8, innerWidth - juce::jmin (innerWidth, 42), juce::jmax (getHeight() - 16, 0));
    // Cuts the details strip off the bottom, so text is left holding the title's part.
    const auto details = text.removeFromBottom (juce::jmin (text.getHeight(), 14));

    g.setFont (ZLFonts::getDisplayFontBold (14.0f, 0.1f));
    g.setColour (selected ? juce::Colour (0xFFEEEEEE)
                          : juce::Colour (0xFF9398B7).interpolatedWith (juce::Colour (0xFFEEEEEE), 0.2f));
    g.drawText (info.title, text, juce::Justification::centredLeft, true);

    g.setFont (ZLFonts::getMainFont (11.5f, 0.1f));
    g.setColour (juce::Colour (selected ? 0xA6EEEEEE : 0xF29398B7));
    g.drawText (info.details, details, juce::Justification::centredLeft, true);
}

// The component covers its list row, so it has to select the row itself. Selecting first makes the
// menu's row the visible selection.
void ZLPluginBrowserPanel::PluginRowComponent::mouseDown (const juce::MouseEvent& e)
{
    if (heartButton.isVisible() && heartButton.getBounds().contains (e.getPosition()))
        return;

    panel.pluginList.selectRow (row, true, true);
    if (e.mods.isRightButtonDown())
        showRowMenu (panel, row, *this);
}

void ZLPluginBrowserPanel::PluginRowComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (heartButton.isVisible() && heartButton.getBounds().contains (e.getPosition()))
        return;
    panel.chooseRow (row);
}
