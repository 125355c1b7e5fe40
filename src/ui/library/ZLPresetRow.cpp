/*
 * Builds and runs the component of one preset row: its buttons, its name editor and, once the row
 * is taller than its title line, genre boxes and riff buttons. Clicks go to the preset manager,
 * whose listener callbacks bring the play button, riff labels and genre boxes up to date. A
 * rebuild of the list deletes the row, so work that may cause one runs later, from posted or popup
 * callbacks holding copies and safe pointers. The pointer handlers share pressCount and
 * dragStarted to tell selecting, dragging rows out and scrolling with a second pointer apart.
 */
#include "ui/library/ZLPresetRow.h"

#include "engine/ZLConstants.h"
#include "engine/ZLManager.h"
#include "ui/library/ZLFileNameFilter.h"
#include "ui/library/ZLPresetRowRiffButton.h"
#include "ui/library/ZLPresetRowTagComboBox.h"
#include "ui/library/ZLPresetRowTagPopup.h"
#include "ui/library/ZLViewportDragScroller.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

namespace
{
// A null name for down or on leaves that state without an image of its own, and the button falls
// back on its normal one.
std::unique_ptr<ZLDrawableButton> makeButton (const char* normal, const char* down, const char* on, int inset)
{
    auto& cache = ZLImageCache::getInstance();
    auto b = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    b->setImages (cache.getDrawable (normal), nullptr, down != nullptr ? cache.getDrawable (down) : nullptr, nullptr,
                  on != nullptr ? cache.getDrawable (on) : nullptr);
    b->imageInsetPercent = inset;
    return b;
}

/** Renames a user preset, asking first when another user preset has the name. Runs from popups too,
    so it holds only copied values and a safe pointer to the list. */
void renameTo (ZLPresetManager& presets, juce::Component::SafePointer<ZLPresetList> list, const juce::String& oldId,
               const juce::String& newName)
{
    if (!presets.renamePreset (oldId, "U" + newName))
        return;
    // The rename itself does not need the list, so it stands even when the list has gone by the
    // time a popup is answered.
    if (list == nullptr)
        return;
    // Without a search text the new name changes a row's place but not whether it is listed, so
    // sorting is enough. With one, the row may drop out: "Soft Pad" renamed to "Drone" no longer
    // matches "pad", which takes a rebuild.
    if (list->searchText.isEmpty())
    {
        list->sortRows();
        if (auto* row = list->findRow ("U" + newName))
            list->scrollToKeepItemVisible (row);
    }
    else
    {
        list->rebuild (true);
    }
}
} // namespace

// Controls that a kind of row does not offer are still created but not added as children. The
// handlers and the layout can therefore use the pointers without null checks, and a factory row
// still has a nameEditor whose bounds place its title.
ZLPresetList::PresetItem::PresetComponent::PresetComponent (PresetItem& owner)
    : item (owner), presetManager (owner.presetManager)
{
    const bool user = !item.isFactory;

    playButton = makeButton ("playinactive", nullptr, "playactive", 25);
    playButton->setTriggeredOnMouseDown (true);
    playButton->setToggleState (item.isPreviewed, juce::dontSendNotification);
    playButton->onClick = [this]
    {
        selectAlone();
        // The button does not toggle itself, so the manager's id decides: pressing the row being
        // previewed hands over no id, another row its own. The lit state then follows through
        // previewPresetChanged.
        presetManager->setPreviewPreset (item.presetId == presetManager->previewPresetId ? juce::String()
                                                                                         : item.presetId);
    };
    if (!item.isZeroState)
        addChildComponent (*playButton);
    playButton->setVisible (!item.isZeroState && !item.isCurrent);

    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setJustification (juce::Justification::centredLeft);
    nameEditor->setIndents (12, 2);
    nameEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff252835));
    nameEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xffc9ccdb));
    nameEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff9398b7));
    nameEditor->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffeeeeee));
    nameEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    nameEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // The editor takes ownership of the filter through the second argument, so nothing here
    // deletes it.
    nameEditor->setInputFilter (new ZLFileNameFilter (" -_()"), true);
    nameEditor->onReturnKey = [this] { commitRename(); };
    nameEditor->onEscapeKey = [this]
    {
        nameEditor->setVisible (false);
        nameEditor->setText (presetName(), true);
    };
    nameEditor->onFocusLost = [this]
    {
        // Hiding the editor takes its focus away, so this handler also runs from within the Escape
        // handler and commitRename. By then isVisible is false, which keeps a cancelled name from
        // being committed and a committed one from being committed twice.
        if (nameEditor->isVisible())
            commitRename();
    };
    if (user)
        addChildComponent (*nameEditor);

    editButton = makeButton ("editinactive", "editactive", nullptr, 35);
    editButton->onClick = [this] { startRename(); };
    if (user)
        addAndMakeVisible (*editButton);

    loveButton = makeButton ("loveInactive", nullptr, "loveActive", 38);
    loveButton->setClickingTogglesState (true);
    loveButton->setToggleState (item.isFavorite, juce::dontSendNotification);
    loveButton->onClick = [this]
    {
        selectAlone();
        // The flag changes at once, the manager later. The posted call reads the button again, so
        // after two quick clicks both calls carry the latest state; if the button has gone by
        // then, the state captured here is used.
        item.isFavorite = loveButton->getToggleState();
        // The favourites view rebuilds on this change, which deletes this row: never from its own click.
        juce::MessageManager::callAsync (
            [presets = presetManager, id = item.presetId, safe = juce::Component::SafePointer<ZLDrawableButton> (
                                                              loveButton.get()), favourite = item.isFavorite]
            { presets->setFavorite (id, safe != nullptr ? safe->getToggleState() : favourite); });
    };
    if (!item.isZeroState)
        addAndMakeVisible (*loveButton);

    eraseButton = makeButton ("eraseinactive", "eraseactive", nullptr, 38);
    eraseButton->onClick = [this] { askToErase(); };
    if (user)
        addAndMakeVisible (*eraseButton);

    openButton = makeButton ("arrowDownActive", nullptr, "arrowUpActive", 40);
    openButton->setClickingTogglesState (true);
    openButton->setToggleState (item.isOpen(), juce::dontSendNotification);
    openButton->onClick = [this]
    {
        selectAlone();
        // The button has already toggled when onClick runs, so its state is the openness wanted.
        // The item then reports back through onOpennessChanged, which sets the same state without
        // a notification and so cannot loop.
        item.setOpen (openButton->getToggleState());
    };
    if (!item.isZeroState)
        addAndMakeVisible (*openButton);

    for (int t = 0; t < 3; ++t)
    {
        auto& box = tagBoxes[(size_t) t];
        box = std::make_unique<TagComboBox>();
        box->setLookAndFeel (&item.list.tagComboLAF);
        box->setSelectedId (1, juce::dontSendNotification);
        box->setEnabled (user);
        box->onClick = [this, t] { showTagPopup (t); };
        addChildComponent (*box);
    }

    tagPopup = std::make_unique<TagPopup>();
    tagPopup->setVisible (false);
    tagPopup->onTagSelected = [this] (uint8_t tag) { tagSelected (tag); };
    tagPopup->onClose = [this] { hideTagPopup(); };

    for (int i = 0; i < 6; ++i)
    {
        riffButtons[(size_t) i] = std::make_unique<RiffButton> (*this, i);
        addChildComponent (*riffButtons[(size_t) i]);
    }

    // The manager holds the header of one preset at a time. If that is this row's, it may have
    // been read before this component existed and registered as a listener, so waiting for
    // presetInfoChanged could leave the labels and genres unfilled.
    if (presetManager->infoPresetId == item.presetId)
        showHeader();

    // The callback is stored in the item, which can outlast its component, hence the safe pointer
    // here and the reset in the destructor.
    item.onOpennessChanged = [safe = juce::Component::SafePointer<PresetComponent> (this)] (bool open)
    {
        if (safe != nullptr)
            safe->openButton->setToggleState (open, juce::dontSendNotification);
    };
    presetManager->addListener (this);
}

ZLPresetList::PresetItem::PresetComponent::~PresetComponent()
{
    presetManager->removeListener (this);
    for (auto& box : tagBoxes)
        box->setLookAndFeel (nullptr);
    // The chooser sits in the top-level component: take it from there.
    tagPopup.reset();
    if (item.onOpennessChanged)
        item.onOpennessChanged = nullptr;
}

// Uses the closed percentage even while the row is open, so the title line keeps its size as the
// details unfold. With 610 available, 7 percent is 42.7, cut to 42.
int ZLPresetList::PresetItem::PresetComponent::closedRowHeight() const
{
    return static_cast<int> (item.list.availableHeight * item.closedHeight * 0.01);
}

void ZLPresetList::PresetItem::PresetComponent::selectAlone()
{
    item.setSelected (true, true, juce::sendNotification);
}

void ZLPresetList::PresetItem::PresetComponent::startRename()
{
    selectAlone();
    nameEditor->setText (presetName(), true);
    // JUCE gives keyboard focus to a component only while it is showing, so the editor must appear
    // before it grabs the focus. Selecting comes last, so that typing replaces the whole name.
    nameEditor->setVisible (true);
    nameEditor->toFront (true);
    nameEditor->grabKeyboardFocus();
    nameEditor->selectAll();
}

void ZLPresetList::PresetItem::PresetComponent::commitRename()
{
    nameEditor->setVisible (false);
    const auto newName = nameEditor->getText().trim();
    const auto oldId = item.presetId;
    // An exact match counts as no change. A change of case alone, "pad" to "Pad", goes on as a
    // rename, and the equalsIgnoreCase test further down keeps it from being taken for a clash
    // with itself.
    if (newName.isEmpty() || "U" + newName == oldId)
    {
        nameEditor->setText (presetName(), false);
        return;
    }

    auto& presets = *presetManager;
    auto& manager = item.list.manager;
    const juce::Component::SafePointer<ZLPresetList> list (&item.list);
    const auto taken = [] (const ZLPresetIdSet& set, const juce::String& id) { return set.count (id) != 0; };

    // The ids "FPad" and "UPad" would differ, yet a user preset may not share a factory preset's
    // name. The user gets a message without a question, and the old name stays.
    if (taken (presets.factoryPresets, "F" + newName))
    {
        manager.addPopupMessage (ZLPopupType::presetExists, newName, nullptr);
        nameEditor->setText (presetName(), false);
        return;
    }
    // Another user preset under that name (ignoring case) is replaced only when the user says so.
    if (taken (presets.userPresets, "U" + newName) && !oldId.equalsIgnoreCase ("U" + newName))
    {
        // The editor goes back to the old name while the question is open; the new one travels in
        // the callback's copy. The other preset is deleted on answer 1 alone, just before the
        // rename takes over its id.
        nameEditor->setText (presetName(), false);
        manager.addPopupMessage (ZLPopupType::presetOverwrite, newName,
                                 [&presets, list, oldId, newName] (int answer)
                                 {
                                     if (answer != 1)
                                         return;
                                     presets.deletePreset ("U" + newName, false);
                                     renameTo (presets, list, oldId, newName);
                                 });
        return;
    }

    // The rename may re-sort or rebuild the rows, which can delete this component: copies only.
    juce::MessageManager::callAsync ([&presets, list, oldId, newName] { renameTo (presets, list, oldId, newName); });
}

void ZLPresetList::PresetItem::PresetComponent::askToErase()
{
    auto& presets = *presetManager;
    const juce::Component::SafePointer<ZLPresetList> list (&item.list);
    item.list.manager.addPopupMessage (ZLPopupType::presetDelete, presetName(),
                                       [&presets, list, id = item.presetId] (int answer)
                                       {
                                           if (answer == 0)
                                               return;
                                           // The library is read again before the rebuild is
                                           // posted, so the new rows are made without the erased
                                           // preset. The list is checked once more inside the
                                           // posted call because it can go away in between.
                                           presets.deletePreset (id, false);
                                           presets.readLibrary();
                                           if (list != nullptr)
                                               juce::MessageManager::callAsync (
                                                   [list]
                                                   {
                                                       if (list != nullptr)
                                                           list->rebuild (false);
                                                   });
                                       });
}

void ZLPresetList::PresetItem::PresetComponent::currentPresetChanged (const juce::String& presetId)
{
    // Each row component hears every change, so the row that was loaded and the one that now is
    // both correct themselves. The repaint is for the title, whose colour depends on isCurrent.
    item.isCurrent = presetId == item.presetId;
    playButton->setVisible (!item.isZeroState && !item.isCurrent);
    repaint();
}

void ZLPresetList::PresetItem::PresetComponent::previewPresetChanged (const juce::String& presetId)
{
    item.isPreviewed = presetId == item.presetId;
    playButton->setToggleState (item.isPreviewed, juce::dontSendNotification);
}

void ZLPresetList::PresetItem::PresetComponent::presetInfoChanged (const juce::String& presetId)
{
    if (presetId == item.presetId)
        showHeader();
}

void ZLPresetList::PresetItem::PresetComponent::showHeader()
{
    // The manager's info must belong to this preset when this runs; both callers compare the ids
    // first. An empty riff is labelled "-", the others count from one, so index 2 reads "Riff 3".
    const auto& header = presetManager->info;
    for (size_t i = 0; i < riffButtons.size(); ++i)
    {
        riffButtons[i]->label = header.riffEmpty[i] != 0 ? juce::String ("-") : "Riff " + juce::String (i + 1);
        riffButtons[i]->repaint();
    }
    tags = header.tags;
    showTags();
}

void ZLPresetList::PresetItem::PresetComponent::showTags()
{
    // Box ids are the tag plus one, because a combo box uses id 0 for no selection: tag 4 selects
    // id 5. A tag beyond the name table falls back to id 1, the entry of tag 0.
    for (size_t t = 0; t < 3; ++t)
        tagBoxes[t]->setSelectedId (tags[t] < kGenreNames.size() ? tags[t] + 1 : 1, juce::dontSendNotification);
}

void ZLPresetList::PresetItem::PresetComponent::positionTagPopup()
{
    auto* top = item.list.getTopLevelComponent();
    // The chooser belongs to the top-level component so that neither the row nor the viewport
    // clips it. It is moved there on first use and again if the list's top-level component
    // changes. In a window of 1000 by 500 it measures 820 by 310 and sits at 90, 95.
    if (tagPopup->getParentComponent() != top)
    {
        top->addChildComponent (*tagPopup);
        tagPopup->setVisible (false);
        tagPopup->toFront (false);
    }
    const auto w = static_cast<int> (top->getWidth() * 0.82);
    const auto h = static_cast<int> (top->getHeight() * 0.62);
    tagPopup->setBounds (juce::roundToInt (top->getWidth() * 0.5 - w * 0.5),
                         juce::roundToInt (top->getHeight() * 0.5 - h * 0.5), w, h);
}

void ZLPresetList::PresetItem::PresetComponent::showTagPopup (int boxIndex)
{
    if (boxIndex < 0 || boxIndex > 2)
        return;
    positionTagPopup();
    // A second click on the same box closes the chooser. Visibility is tested too, because
    // positionTagPopup can hide the chooser without resetting popupBoxIndex, and the click must
    // then open it.
    if (popupBoxIndex == boxIndex && tagPopup->isVisible())
    {
        hideTagPopup();
        return;
    }
    // Starts from what the boxes show, with the item index as the tag; jmax turns the -1 of a box
    // without a selection into 0.
    for (size_t t = 0; t < 3; ++t)
        tags[t] = static_cast<uint8_t> (juce::jmax (0, tagBoxes[t]->getSelectedItemIndex()));
    popupBoxIndex = boxIndex;
    // The three boxes share one chooser, so its buttons are marked afresh for the box that opens
    // it.
    for (auto& b : tagPopup->buttons)
        b->setToggleState (b->tag == tags[(size_t) boxIndex], juce::dontSendNotification);
    tagPopup->repaint();
    tagPopup->setVisible (true);
    tagPopup->toFront (false);
}

void ZLPresetList::PresetItem::PresetComponent::hideTagPopup()
{
    popupBoxIndex = -1;
    tagPopup->setVisible (false);
}

void ZLPresetList::PresetItem::PresetComponent::tagSelected (uint8_t tag)
{
    if (popupBoxIndex < 0 || popupBoxIndex > 2)
        return;
    auto chosen = tags;
    // The slot must be filled before hideTagPopup, which resets popupBoxIndex to -1. With tags 3,
    // 0, 7 and tag 5 chosen for box 1, the manager is offered 3, 5, 7. The member changes only
    // after the manager has accepted them.
    chosen[(size_t) popupBoxIndex] = tag;
    hideTagPopup();
    // A file that cannot take the tags keeps the boxes as they were.
    if (!presetManager->setPresetTags (item.presetId, chosen))
        return;
    tags = chosen;
    showTags();

    // The row may no longer pass the genre filter; the rebuild deletes it, so never from this click.
    const auto& filter = item.list.genreTags;
    if (filter[0] != 0 || filter[1] != 0 || filter[2] != 0)
        juce::MessageManager::callAsync (
            [list = juce::Component::SafePointer<ZLPresetList> (&item.list)]
            {
                if (list != nullptr)
                    list->rebuild (true);
            });
}

void ZLPresetList::PresetItem::PresetComponent::paint (juce::Graphics& g)
{
    if (item.isSelected())
        g.fillAll (juce::Colour (0xff1b1c25));

    const auto u = closedRowHeight();
    // The title is drawn where the editor lies, so the editor's opaque background covers it during
    // a rename. The inset is 30 percent of the editor's height, rounded down: 7 pixels for a
    // height of 25.
    const auto e = nameEditor->getBounds();
    const auto x = e.getX() + e.getHeight() * 30 / 100;
    g.setColour (juce::Colour (item.isCurrent ? 0xffc9ccdb : 0xffa2a7c5));
    g.setFont (ZLFonts::getDisplayFontBold (static_cast<float> (u) * 27.0f / 100.0f, 0.1f));
    g.drawFittedText (presetName(), x, e.getY(), juce::jmax (0, e.getRight() - x), e.getHeight(),
                      juce::Justification::centredLeft, 1, 1.0f);
}

void ZLPresetList::PresetItem::PresetComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto u = closedRowHeight();
    // The title line is as high as a closed row, or as the component if that is lower. Whatever
    // lies below r in an open row is left to the details.
    const auto r = static_cast<float> (juce::jmin (h, u));
    const auto scrollBar = item.list.getViewport()->getScrollBarThickness();

    using Item = juce::FlexItem;
    juce::FlexBox line;
    line.flexWrap = juce::FlexBox::Wrap::noWrap;
    line.alignItems = juce::FlexBox::AlignItems::stretch;
    // The play button and the editor are laid out even while hidden. The loaded row thus keeps an
    // empty play slot and its name stays in line with the others. The remaining buttons count only
    // when visible, so a factory row gives the room of edit and erase to its name.
    line.items.add (Item (*playButton).withWidth (1.2f * r));
    line.items.add (Item (*nameEditor).withFlex (1.0f).withHeight (0.6f * r).withAlignSelf (Item::AlignSelf::center));
    for (auto* b : {editButton.get(), loveButton.get(), eraseButton.get(), openButton.get()})
        if (b->isVisible())
            line.items.add (Item (*b).withWidth (0.7f * r));
    line.performLayout (juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (juce::jmax (0, w - scrollBar)), r));

    nameEditor->applyFontToAllText (ZLFonts::getDisplayFontBold (r * 27.0f / 100.0f, 0.1f));

    positionTagPopup();

    // The details appear with the first animation step that makes the row taller than its title
    // line, not when it is fully open.
    const bool detail = w > 0 && h > static_cast<int> (r);
    for (auto& box : tagBoxes)
        box->setVisible (detail);
    for (auto& riff : riffButtons)
        riff->setVisible (detail);
    if (!detail)
        return;
    const auto mx = 3 * u / 10;
    const auto my = 2 * u / 10;
    // With u at 70 and a row 150 high, the margins are 21 and 14, so the area starts at 84 and is
    // 70 - 28 = 42 high. Early in the animation, at 80, the 10 pixels left less 28 would be
    // negative, so the height is held at 0.
    const auto area = juce::Rectangle<int> (mx, static_cast<int> (r) + my, juce::jmax (0, w - 2 * mx),
                                            juce::jmax (0, juce::jmin (h - static_cast<int> (r), u) - 2 * my));
    juce::FlexBox details;
    for (auto& box : tagBoxes)
    {
        // The flex shares add up to 3.3 for the boxes with their gaps and 6.25 for the riffs with
        // theirs. In an area 955 wide, a box or riff gets 100 pixels, the gap after a box 10 and
        // the one between riffs 5.
        details.items.add (Item (*box).withFlex (1.0f));
        details.items.add (Item().withFlex (0.1f));
    }
    // The riffs share the genre line, after the boxes.
    for (size_t i = 0; i < riffButtons.size(); ++i)
    {
        if (i > 0)
            details.items.add (Item().withFlex (0.05f));
        details.items.add (Item (*riffButtons[i]).withFlex (1.0f));
    }
    details.performLayout (area);
}

bool ZLPresetList::PresetItem::PresetComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::deleteKey)
        return false;
    // Goes through the button, so the key asks the same question as a click. On a row without an
    // erase button the key is still consumed and does not travel on to the parent.
    if (eraseButton->isShowing())
        eraseButton->triggerClick();
    return true;
}

void ZLPresetList::PresetItem::PresetComponent::mouseDown (const juce::MouseEvent& e)
{
    auto* view = item.getOwnerView();
    // Extending needs a selected row to start from. With nothing selected, a shift press acts like
    // a plain one and selects this row alone.
    const bool extend = e.mods.isShiftDown() && view != nullptr && view->getNumSelectedItems() > 0;
    if (e.source.getIndex() == 0 && !extend)
        selectAlone();

    // Counts the pointers that have gone down since the primary one was last lifted. Lifting
    // another pointer does not lower it, so once a second one has joined, the gesture cannot turn
    // back into a row drag. The cap keeps the byte from wrapping to 0.
    pressCount = static_cast<uint8_t> (juce::jmin (255, pressCount + 1));
    if (pressCount == 1)
    {
        if (extend)
            extendSelectionToThis();
        return;
    }
    // A further pointer while the primary one is down scrolls the list instead.
    item.list.dragScroller->engage();
    dragStarted = true;
}

void ZLPresetList::PresetItem::PresetComponent::extendSelectionToThis()
{
    auto* parent = item.getParentItem();
    if (parent == nullptr)
        return;
    int first = -1;
    int self = -1;
    for (int i = 0; i < parent->getNumSubItems(); ++i)
    {
        auto* sub = parent->getSubItem (i);
        if (first < 0 && sub->isSelected())
            first = i;
        if (sub == &item)
            self = i;
    }
    if (first < 0 || self < 0)
        return;
    // From the first selected row (excluded) to this one (included), in either direction.
    const auto step = self >= first ? 1 : -1;
    for (int i = first + step; i != self + step; i += step)
    {
        auto* sub = parent->getSubItem (i);
        if (sub->canBeSelected() && !sub->isSelected())
        {
            sub->setSelected (true, false, juce::sendNotification);
            sub->repaintItem();
        }
    }
}

void ZLPresetList::PresetItem::PresetComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.source.getIndex() != 0 || pressCount != 1 || dragStarted)
        return;
    auto& list = item.list;
    const auto d = e.getOffsetFromDragStart();
    // The pointer must travel more than a tenth of the list's width, 30 pixels for a width of 300,
    // so that an unsteady click does not start a drag.
    if (d.getDistanceFromOrigin() <= list.getWidth() * 10 / 100)
        return;

    juce::Array<juce::var> description;
    juce::StringArray names;
    for (int i = 0; i < list.getNumSelectedItems(); ++i)
        if (auto* row = dynamic_cast<PresetItem*> (list.getSelectedItem (i)))
        {
            description.add ("p" + row->presetId);
            // The prefix letter is left out of the label. An id of 31 characters still shows its
            // 30-character name in full; from 32 on, the first 29 characters of the name are
            // followed by two dots.
            names.add (row->presetId.length() >= 32 ? row->presetId.substring (1, 30) + ".."
                                                    : row->presetId.substring (1));
        }
    if (description.isEmpty())
        return;

    const auto u = static_cast<float> (list.availableHeight) * static_cast<float> (item.closedHeight) * 0.01f;
    // For a list 400 wide and a u of 40 the image is 400 - 48 - 80 = 272 wide, and three names
    // make it 120 high. A very narrow list gives 0, and then no drag starts.
    const auto width = juce::jmax (0, juce::jmax (0, list.getWidth() - (int) (1.2f * u)) - (int) (2.0f * u));
    const auto height = (int) (static_cast<float> (names.size()) * u);
    if (width <= 0 || height <= 0)
        return;
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff4c4f58).withAlpha ((juce::uint8) 0x33));
        g.setColour (juce::Colour (0xffeeeeee).withAlpha ((juce::uint8) 0x80));
        g.setFont (ZLFonts::getDisplayFontBold (0.27f * u, 0.1f));
        int y = 0;
        for (const auto& name : names)
        {
            const auto h = juce::jmin (height - y, (int) u);
            g.drawText (name, (int) (1.2f * u), y, width, h, juce::Justification::centredLeft, true);
            y += (int) u;
        }
    }

    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        // The negative offset puts the image's top left corner on that of this row, so it starts
        // out in place instead of jumping to the pointer.
        const juce::Point<int> offset (-e.x, -e.y);
        container->startDragging (juce::var (description), this, juce::ScaledImage (image), false, &offset);
        dragStarted = true;
    }
}

void ZLPresetList::PresetItem::PresetComponent::mouseUp (const juce::MouseEvent& e)
{
    if (e.source.getIndex() != 0)
        return;
    // Read before both fields are reset for the next press. A second pointer that joined during
    // the drag makes pressCount 2, and the release then removes nothing.
    const bool wasDragging = dragStarted && pressCount == 1;
    dragStarted = false;
    pressCount = 0;
    if (!wasDragging)
        return;

    auto& list = item.list;
    auto& presets = *presetManager;
    const auto screen = e.getScreenPosition();
    // Dropping rows outside the list takes them out of the selected pack. A drop back on the list,
    // another filterCategory or an index outside the packs leaves everything as it was.
    if (list.getScreenBounds().contains (screen) || presets.filterCategory != 5 || presets.selectedPack < 0
        || static_cast<size_t> (presets.selectedPack) >= presets.packs.size())
        return;
    // Pack rows and riff lanes take their drops themselves.
    if (auto* under = juce::Desktop::getInstance().findComponentAt (screen))
        for (auto* c = under; c != nullptr; c = c->getParentComponent())
            if (c->getComponentID() == "pack" || c->getComponentID().startsWith ("sL"))
                return;

    juce::StringArray ids;
    for (int i = 0; i < list.getNumSelectedItems(); ++i)
        if (auto* row = dynamic_cast<PresetItem*> (list.getSelectedItem (i)))
            ids.add (row->presetId);
    auto& pack = *presets.packs[(size_t) presets.selectedPack];
    for (const auto& id : ids)
        pack.presetIds.erase (id);
    // Saved once, after the last id has been erased, and before the posted rebuild reads the rows
    // anew.
    presets.saveContent();
    // The rebuild deletes this row: never from inside its own handler.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<ZLPresetList> (&list)]
        {
            if (safe != nullptr)
                safe->rebuild (false);
        });
}

void ZLPresetList::PresetItem::PresetComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // The list and the id are taken into locals, so nothing after loadPreset reads this row, which
    // a listener reacting to the load might have deleted.
    auto& list = item.list;
    const auto id = item.presetId;
    presetManager->setPreviewPreset ({});
    presetManager->loadPreset (id, false);
    if (list.onPresetLoaded)
        list.onPresetLoaded();
}
