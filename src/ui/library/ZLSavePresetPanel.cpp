/*
 * Collects a name and three genre tags and saves them as a user preset. saveClicked checks the
 * name against the factory and user ids, then reaches savePresetWithName directly or through the
 * answer to a question. One genre list serves all three selectors, and activeTagSelector records
 * which one it is open for. The list is a child of the panel's parent, so the panel has to attach,
 * place, hide and detach it itself.
 */
#include "ui/library/ZLSavePresetPanel.h"

#include "engine/ZLConstants.h"
#include "engine/ZLManager.h"
#include "ui/library/ZLFileNameFilter.h"
#include "ui/library/ZLLibraryCloseButton.h"
#include "ui/library/ZLPresetList.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

ZLSavePresetPanel::ZLSavePresetPanel (ZLManager& m, ZLPresetList* list)
    : manager (m), presetManager (&m.getPresetManager()), presetList (list)
{
    auto& cache = ZLImageCache::getInstance();

    buttonLook.backgroundOnColour = juce::Colour (0xff515771);
    buttonLook.backgroundOffColour = juce::Colour (0xff4c526b);
    buttonLook.textOnColour = buttonLook.textOffColour = juce::Colour (0xffc9ccdb);
    buttonLook.dividerWidthPercent = 0.0f;

    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setJustification (juce::Justification::centred);
    nameEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff323647));
    nameEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xffc9ccdb));
    nameEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa2a7c5));
    nameEditor->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffc9ccdb));
    nameEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    nameEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // The second argument hands the filter to the editor, which deletes it.
    nameEditor->setInputFilter (new ZLFileNameFilter (" -_()"), true);
    // Return takes the same path as a click on SAVE. The button is created further down, but it is
    // only looked up when the key arrives.
    nameEditor->onReturnKey = [this] { saveButton->triggerClick(); };
    // Escape goes on to the editor, which closes the library from here as from anywhere.
    nameEditor->setEscapeAndReturnKeysConsumed (false);
    addAndMakeVisible (*nameEditor);

    diceButton = std::make_unique<ZLDrawableButton> ("presetNameDice", juce::DrawableButton::ImageFitted);
    diceButton->setImages (cache.getDrawable ("presetNameDiceDefault"), nullptr,
                           cache.getDrawable ("presetNameDiceClicked"));
    diceButton->imageInsetPercent = 18;
    diceButton->setTooltip ("Generate random preset name");
    diceButton->onClick = [this] { generateRandomName(); };
    addAndMakeVisible (*diceButton);

    for (int i = 0; i < 3; ++i)
    {
        auto& selector = tagSelectors[(size_t) i];
        selector = std::make_unique<TagSelector>();
        selector->onClick = [this, i] { tagSelectorClicked (i); };
        addAndMakeVisible (*selector);
    }

    tagPopup = std::make_unique<TagPopup>();
    tagPopup->setVisible (false);
    tagPopup->onTagSelected = [this] (uint8_t tag)
    {
        // A tag that arrives while no slot is being served is dropped, as -1 cannot index the
        // tags.
        if (activeTagSelector < 0 || activeTagSelector > 2)
            return;
        // The tag is stored first because resetTagState sets the active slot back to -1.
        tags[(size_t) activeTagSelector] = tag;
        resetTagState();
    };
    tagPopup->onClose = [this] { resetTagState(); };

    saveButton = std::make_unique<juce::TextButton> ("SAVE");
    saveButton->setLookAndFeel (&buttonLook);
    saveButton->onClick = [this] { saveClicked(); };
    addAndMakeVisible (*saveButton);

    closeButton = makeLibraryCloseButton();
    closeButton->imageInsetPercent = 30;
    addAndMakeVisible (*closeButton);
}

ZLSavePresetPanel::~ZLSavePresetPanel()
{
    // The list sits in the parent rather than in this panel, so it is taken out there before it is
    // destroyed.
    if (auto* parent = tagPopup->getParentComponent())
        parent->removeChildComponent (tagPopup.get());
    // buttonLook is declared after saveButton and is therefore destroyed before it, so the button
    // must let go of the look here.
    saveButton->setLookAndFeel (nullptr);
}

void ZLSavePresetPanel::initFromCurrentPreset()
{
    const auto id = presetManager->currentPresetId;
    // The first character of an id marks its kind and is not part of the name. "FWarm Pad" becomes
    // "Warm Pad (edit)", since saveClicked would refuse the plain factory name, while "UWarm Pad"
    // becomes "Warm Pad".
    auto name = id.substring (1);
    if (id.startsWithChar ('F'))
        name << " (edit)";
    nameEditor->setText (name, true);
    // Takes the keyboard when showing; a library that opens with this page hands its keyboard here.
    nameEditor->toFront (true);
    nameEditor->selectAll();
    tags = presetManager->currentPresetTags;
    resetTagState();
}

void ZLSavePresetPanel::generateRandomName()
{
    std::unordered_set<std::string> names;
    const auto collect = [&names] (const ZLPresetIdSet& ids)
    {
        for (const auto& id : ids)
        {
            // Names are compared without the kind letter, so "FKick" and "UKick" both block
            // "Kick". An id without such a letter, or one that is a single character long, is
            // taken whole.
            const bool prefixed = id.length() >= 2 && (id.startsWithChar ('F') || id.startsWithChar ('U'));
            const auto name = (prefixed ? id.substring (1) : id).trim();
            if (name.isNotEmpty())
                names.insert (name.toStdString());
        }
    };
    collect (presetManager->factoryPresets);
    collect (presetManager->userPresets);

    const auto name = nameGenerator.makeUniqueName (names, {"any", 32, 128, true});
    // The names went in as UTF-8 through toStdString, so the result is read back the same way.
    nameEditor->setText (juce::String::fromUTF8 (name.c_str()), true);
    // JUCE expects a component to be on screen before it asks for the keyboard.
    if (nameEditor->isShowing())
        nameEditor->grabKeyboardFocus();
    nameEditor->selectAll();
}

void ZLSavePresetPanel::saveClicked()
{
    const auto name = nameEditor->getText().trim();
    if (name.isEmpty())
        return;

    // Factory names are tested first, so a name found in both sets is refused and never offered
    // for overwriting.
    if (presetManager->factoryPresets.count ("F" + name) != 0)
    {
        manager.addPopupMessage (ZLPopupType::presetExists, name, nullptr);
        return;
    }
    if (presetManager->userPresets.count ("U" + name) != 0)
    {
        // The name is copied and the panel held by a safe pointer, so an answer that comes after
        // the panel is deleted does nothing. Any answer but 1 leaves the preset as it is.
        manager.addPopupMessage (ZLPopupType::presetOverwrite, name,
                                 [safe = juce::Component::SafePointer<ZLSavePresetPanel> (this), name] (int answer)
                                 {
                                     if (answer == 1 && safe != nullptr)
                                         safe->savePresetWithName (name);
                                 });
        return;
    }
    savePresetWithName (name);
}

void ZLSavePresetPanel::savePresetWithName (const juce::String& name)
{
    // On failure the form stays open with its name and tags, and neither the library nor the list
    // is refreshed.
    if (!presetManager->savePreset ("U" + name, tags))
    {
        manager.addPopupMessage (ZLPopupType::presetSaveFailed, name, nullptr);
        return;
    }
    // The library is read again before the list is rebuilt, so that the new rows can include the
    // saved preset.
    presetManager->readLibrary();
    if (presetList != nullptr)
        presetList->rebuild (true);
    if (onSaved)
        onSaved();
    else
        closeButton->triggerClick();
}

void ZLSavePresetPanel::tagSelectorClicked (int i)
{
    attachTagPopup();
    // Only a click on the slot already being served closes the list. With the list open for slot
    // 0, a click on slot 2 keeps it open and switches it to that slot's tag.
    if (tagPopup->isVisible() && activeTagSelector == i)
    {
        resetTagState();
        return;
    }

    activeTagSelector = i;
    positionTagPopup();
    tagPopup->currentTag = tags[(size_t) i];
    // The cells are set without notification, so showing the slot's tag is not reported as a
    // choice.
    for (auto& b : tagPopup->choiceButtons)
        b->setToggleState (b->tag == tagPopup->currentTag, juce::dontSendNotification);
    tagPopup->repaint();
    tagPopup->setVisible (true);
    tagPopup->toFront (false);
    // This comes last because the selectors read both the list's visibility and the active slot.
    updateTagSelectors();
}

void ZLSavePresetPanel::resetTagState()
{
    activeTagSelector = -1;
    tagPopup->setVisible (false);
    updateTagSelectors();
}

void ZLSavePresetPanel::updateTagSelectors()
{
    for (size_t i = 0; i < 3; ++i)
    {
        auto& selector = *tagSelectors[i];
        // A tag beyond the end of the genre table is shown as "-" instead of being used as an
        // index.
        selector.label =
            tags[i] < kGenreNames.size() ? juce::String (kGenreNames[tags[i]]) : juce::String ("-");
        selector.active = tagPopup->isVisible() && activeTagSelector == static_cast<int> (i);
        selector.repaint();
    }
}

void ZLSavePresetPanel::visibilityChanged()
{
    // Hiding the panel does not hide the list, which is its sibling, so it is closed here.
    if (!isVisible())
        resetTagState();
}

void ZLSavePresetPanel::parentHierarchyChanged()
{
    attachTagPopup();
    positionTagPopup();
}

void ZLSavePresetPanel::attachTagPopup()
{
    auto* parent = getParentComponent();
    // Without a parent the list stays where it is; when it is already in the right one, nothing is
    // moved.
    if (parent == nullptr || tagPopup->getParentComponent() == parent)
        return;
    if (auto* old = tagPopup->getParentComponent())
        old->removeChildComponent (tagPopup.get());
    // Kept hidden until a selector opens it.
    parent->addChildComponent (*tagPopup);
    tagPopup->toFront (false);
}

void ZLSavePresetPanel::positionTagPopup()
{
    auto* parent = tagPopup->getParentComponent();
    if (parent == nullptr)
        return;
    // The list is larger than the panel and centred in the parent: a 500 by 200 panel gives it 590
    // by 520 pixels.
    const auto w = juce::roundToInt (1.18f * static_cast<float> (getWidth()));
    const auto h = juce::roundToInt (2.6f * static_cast<float> (getHeight()));
    tagPopup->setBounds (parent->getLocalBounds().withSizeKeepingCentre (w, h));
}

void ZLSavePresetPanel::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xff1f222c));
    g.fillRect (0.0f, 0.0f, w, h * 0.9885f);
    g.setColour (juce::Colour (0xffa2a7c5));
    g.setFont (ZLFonts::getMainFont (h * 0.0716f, 0.1f));
    g.drawText ("Save New Preset", juce::Rectangle<float> (0.0f, h * 0.11f, w, h * 0.10f),
                juce::Justification::centred, true);
}

void ZLSavePresetPanel::resized()
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto content = juce::Rectangle<float> (0.15f * W, 0.15f * H, 0.7f * W, 0.7f * H);

    const auto dice = 0.14f * H;
    // The name field takes what the dice and a gap of 1 % leave. In a 600 by 400 panel the content
    // is 420 wide and the dice 56, so the field gets about 360.
    nameEditor->setBounds (juce::Rectangle<float> (content.getX(), 0.29f * H,
                                                   content.getWidth() - dice - 0.01f * content.getWidth(), 0.14f * H)
                               .toNearestInt());
    diceButton->setBounds (juce::Rectangle<float> (content.getRight() - dice, 0.29f * H, dice, dice).toNearestInt());

    const auto selectorW = 0.32f * content.getWidth();
    // Three selectors of 32 % leave two gaps of 2 % of the content width, 8.4 pixels each when it
    // is 420.
    const float xs[3] = {content.getX(), content.getCentreX() - selectorW / 2.0f, content.getRight() - selectorW};
    for (size_t i = 0; i < 3; ++i)
        tagSelectors[i]->setBounds (juce::Rectangle<float> (xs[i], 0.495f * H, selectorW, 0.13f * H).toNearestInt());

    saveButton->setBounds (juce::Rectangle<float> (content.getX(), 0.69f * H, content.getWidth(), 0.16f * H)
                               .toNearestInt());
    closeButton->setBounds (juce::Rectangle<float> (0.924f * W, 0.037f * H, 0.16f * H, 0.16f * H).toNearestInt());

    // The font depends on the field's new height, so it is applied after the bounds are set.
    nameEditor->applyFontToAllText (ZLFonts::getDisplayFontBold (0.4f * static_cast<float> (nameEditor->getHeight()), 0.1f));

    // The list's size derives from the panel's, so it is placed again after each resize.
    attachTagPopup();
    positionTagPopup();
}
