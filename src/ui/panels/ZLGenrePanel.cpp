/*
 * Lets the user pick one row of a fixed style table and edit the selected riff's root and scale
 * while the tab is open. Edits go straight to the manager and the riff, so prepareToShow must run
 * first to stash the values that cancelChanges later puts back. The cards are never updated in
 * place: a change of search or selection rebuilds them through updateStyleCards, which also lays
 * the panel out again. resetState ends what must not outlive the open tab, by sending the buttons
 * the same clicks a user would.
 */
#include "ui/panels/ZLGenrePanel.h"

#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLScaleDefinition.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/panels/ZLGenreScalePopup.h"
#include "ui/panels/genre/ButtonLAF.h"
#include "ui/panels/genre/PreviewLAF.h"
#include "ui/panels/genre/RootScaleLAF.h"
#include "ui/panels/genre/SearchLAF.h"
#include "ui/panels/genre/ViewportComponent.h"
#include "ui/widgets/ZLFade.h"

// The position in this table is the index used by selected, saved and the cards. The label is what
// the card shows and what the search looks through; the key is what goes to the manager.
const std::array<ZLGenrePanel::Style, 6> ZLGenrePanel::styleTable{{
    {"Pulse", "Pulse", "Pulse-1600"},
    {"Hook Riffs", "Hook", "Hook-Riffs-1600"},
    {"Guitar Hybrid", "Guitar", "Guitar-and-Hybrid-1600"},
    {"Lead Arps", "Lead Arps", "Lead-Arps-1600"},
    {"Bass Hooks", "Bass Hooks", "Bass-Hooks-1600"},
    {"Hybrid", "Hybrid", "Hybrid-1600"},
}};

namespace
{
// Must stay the index of the "Hybrid" row in styleTable; moving rows there means changing it here.
constexpr int hybridRow = 5;
const juce::String noteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
} // namespace

// The result is a valid row for any input, so prepareToShow can use it as an index unchecked.
// "hook" finds row 1 by its key and "HOOK RIFFS" finds the same row by its label.
int ZLGenrePanel::styleRowFor (const juce::String& style)
{
    if (style.isEmpty())
        return hybridRow;
    for (size_t i = 0; i < styleTable.size(); ++i)
        if (style.equalsIgnoreCase (styleTable[i].key) || style.equalsIgnoreCase (styleTable[i].label))
            return (int) i;
    return hybridRow;
}

juce::String ZLGenrePanel::scaleNameFor (uint16_t type)
{
    // Ids above the built-in count belong to user scales, which are found by id and not by
    // position. An id with no match, such as that of a scale no longer in the list, gives an empty
    // name.
    if (type > kNumBuiltInScales)
    {
        for (const auto& s : ZLManager::getUserScales())
            if (s.id == type)
                return s.name;
        return {};
    }
    // Id 0 is no scale: an empty name rather than a read before the table.
    if (type < 1)
        return {};
    // Ids start at 1 and the table at 0, so id 1 reads entry 0.
    return kBuiltInScales[(size_t) type - 1].name;
}

ZLGenrePanel::ZLGenrePanel (ZLManager& m)
    : manager (m)
{
    searchLook = std::make_unique<genre::SearchLAF>();
    previewLook = std::make_unique<genre::PreviewLAF>();
    buttonLook = std::make_unique<genre::ButtonLAF>();
    rootScaleLook = std::make_unique<genre::RootScaleLAF>();

    searchBox.setLookAndFeel (searchLook.get());
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colour (0xffeeeeee));
    searchBox.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffeeeeee));
    searchBox.setTextToShowWhenEmpty ("Search", juce::Colour (0xff9398b7));
    searchBox.setJustification (juce::Justification::centredLeft);
    addAndMakeVisible (searchBox);

    // The viewport takes ownership through the true passed to setViewedComponent, so this raw
    // pointer must not be deleted here and is valid as long as cardViewport holds it.
    cards = new ViewportComponent();
    cards->setBufferedToImage (true);
    cards->onCardToggled = [this] (int index, bool on) { cardToggled (index, on); };
    cardViewport.setViewedComponent (cards, true);
    cardViewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffffffff));
    cardViewport.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff3b3c53));
    cardViewport.getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId,
                                                   juce::Colour (0xff3b3c53));
    cardViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (cardViewport);

    previewButton.setLookAndFeel (previewLook.get());
    previewButton.setClickingTogglesState (true);
    // The toggle state has already changed when this runs. Starting rewinds the playhead before it
    // names the riff, so the preview begins at the riff's start; stopping passes -1 in place of a
    // riff index.
    previewButton.onClick = [this]
    {
        auto& playhead = manager.getPlayhead();
        if (previewButton.getToggleState())
        {
            playhead.setPosition (0);
            playhead.setTriggeredRiff ((int8_t) manager.getSelectedRiff());
        }
        else
        {
            playhead.setTriggeredRiff (-1);
        }
    };
    addAndMakeVisible (previewButton);

    makeNewRiffButton.setLookAndFeel (buttonLook.get());
    makeNewRiffButton.onClick = [this] { useThisButton.setEnabled (true); };
    addAndMakeVisible (makeNewRiffButton);

    // The entry order follows the template arguments of rootScaleRow: lock, root, scale. Each
    // child has to be created here before getLockToggle, getRootBox or getScaleButton is called,
    // because those dereference it without a check.
    auto& lock = *(rootScaleRow.entry<0>().child = std::make_unique<ZLMultiToggle>());
    rootScaleRow.entry<0>().flex = 13.0f;
    lock.setBackgroundStyle (juce::Colour (0xff252835), {ZLRelativeSize::height, 10.0f});
    lock.setSelectionStyle (juce::Colour (0xff611e3e), juce::Colour (0xff252835),
                            {ZLRelativeSize::height, 10.0f});
    lock.setDeselectable (true);
    auto& images = ZLImageCache::getInstance();
    lock.addDrawableOption (images.getDrawable ("lockGenreInactive"), images.getDrawable ("lockGenreActive"),
                            {ZLRelativeSize::height, 20.0f}, 1.0f, 0.0f, {}, {});
    // The toggle has a single option, so index 0 means locked and any other index, as after
    // deselecting, means unlocked.
    lock.onChange = [this] (int index) { manager.setScaleLock (index == 0); };

    auto& root = *(rootScaleRow.entry<1>().child = std::make_unique<juce::ComboBox>());
    rootScaleRow.entry<1>().flex = 23.0f;
    root.setLookAndFeel (rootScaleLook.get());
    // ComboBox keeps item id 0 for "nothing selected", so the ids run from 1 to 12. The root
    // itself is taken from the item index, which makes C 0 and B 11.
    for (int i = 0; i < 12; ++i)
        root.addItem (noteNames[i], i + 1);
    root.onChange = [this]
    {
        const auto index = getRootBox().getSelectedItemIndex();
        // The index is -1 when no item is selected; cast to uint8_t it would become 255.
        if (index >= 0)
            manager.getRiff (manager.getSelectedRiff()).setScaleRoot ((uint8_t) index);
    };

    auto& scale = *(rootScaleRow.entry<2>().child = std::make_unique<juce::TextButton>());
    rootScaleRow.entry<2>().flex = 70.0f;
    scale.setLookAndFeel (rootScaleLook.get());
    scale.setClickingTogglesState (true);
    scale.onClick = [this] { scaleButtonClicked(); };

    rootScaleRow.forEachEntry ([this] (auto& e) { rootScaleRow.addAndMakeVisible (*e.child); });
    rootScaleRow.setBackgroundColour (juce::Colour (0xff252835));
    rootScaleRow.setCornerSize ({ZLRelativeSize::height, 10.0f});
    addAndMakeVisible (rootScaleRow);

    for (auto* b : {&useThisButton, &cancelButton})
    {
        b->setLookAndFeel (buttonLook.get());
        addAndMakeVisible (*b);
    }

    // The first callback runs after each scale tried in the popup, the second when the popup is
    // closed from inside. The second turns the scale button off without a notification, since a
    // notification would run scaleButtonClicked and start the fade a second time.
    scalePopup = std::make_unique<ZLGenreScalePopup> (
        manager, [this] { updateScaleButtonText(); },
        [this]
        {
            getScaleButton().setToggleState (false, juce::dontSendNotification);
            ZL::fadeOut (scalePopup.get(), 100, false);
            updateScaleButtonText();
        });
    addChildComponent (*scalePopup);
    // A text change leads through updateStyleCards and resized to placeScalePopup, which
    // dereferences scalePopup. The listener is therefore added only once the popup exists.
    searchBox.addListener (this);
}

ZLGenrePanel::~ZLGenrePanel()
{
    // Comes first because it can run the preview and scale button handlers, which still need the
    // children, the popup and the manager. The manager must therefore outlive the panel.
    resetState();
    searchBox.removeListener (this);
    for (auto* c : std::initializer_list<juce::Component*>{&searchBox, &previewButton, &makeNewRiffButton,
                                                           &getRootBox(), &getScaleButton(), &useThisButton,
                                                           &cancelButton})
        c->setLookAndFeel (nullptr);
}

int ZLGenrePanel::getSelectedRow() const
{
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i])
            return (int) i;
    return -1;
}

void ZLGenrePanel::textEditorTextChanged (juce::TextEditor&)
{
    updateStyleCards();
}

void ZLGenrePanel::updateStyleCards()
{
    // Read before the cards are cleared, since the shorter content could move the view.
    const auto position = cardViewport.getViewPosition();
    cards->clearButtons();

    const auto search = searchBox.getText();
    bool shownSelected = false;
    for (size_t i = 0; i < styleTable.size(); ++i)
    {
        const auto& row = styleTable[i];
        // The search matches any part of the label in any letter case: "hook" keeps "Hook Riffs"
        // and "Bass Hooks". Filtering leaves the selection itself untouched.
        if (search.isNotEmpty() && juce::String (row.label).indexOfIgnoreCase (search) < 0)
            continue;
        cards->addButton ((int) i, row.label, row.cover, selected[i]);
        shownSelected = shownSelected || selected[i];
    }

    // The button needs the selected card to be among those shown, so a search that hides it
    // disables the button until the card is back.
    makeNewRiffButton.setEnabled (shownSelected);
    cardViewport.setVisible (true);
    searchBox.setVisible (true);
    // Called directly because setBounds calls resized only when the size changes. Going from one
    // card to two keeps a single row and the same height, and the new card would miss its layout.
    cards->resized();
    resized();

    if (cardViewport.isShowing())
    {
        // The list may be shorter than before, so the old position is held to the new range. With
        // cards 900 high in a view of 400 the limit is 500, and a saved y of 700 becomes 500.
        const auto maxY = juce::jmax (0, cards->getHeight() - cardViewport.getViewHeight());
        cardViewport.setViewPosition (position.x, position.y < 0 ? 0 : juce::jmin (position.y, maxY));
    }
}

void ZLGenrePanel::cardToggled (int index, bool on)
{
    if (!juce::isPositiveAndBelow (index, (int) styleTable.size()))
        return;

    if (on)
    {
        // Clearing all flags before setting one keeps at most one card selected, which
        // getSelectedRow relies on when it returns the first match.
        selected.fill (false);
        selected[(size_t) index] = true;
        manager.setSelectedStyle (styleTable[(size_t) index].key);
        makeNewRiffButton.setEnabled (true);
        useThisButton.setEnabled (true);
    }
    else
    {
        // A selected card stays selected.
        selected[(size_t) index] = true;
    }

    // The cards are rebuilt after the click returns: the clicked card must not be deleted in its own
    // callback.
    juce::Component::SafePointer<ZLGenrePanel> safe (this);
    // By the time the message is handled the panel may be gone; the SafePointer is then null and
    // the rebuild is skipped.
    juce::MessageManager::callAsync (
        [safe]
        {
            if (safe != nullptr)
                safe->updateStyleCards();
        });
}

void ZLGenrePanel::prepareToShow()
{
    // Clearing first means a second call without a resetState between does not add the space key
    // twice.
    previewButton.clearShortcuts();
    // setText also clears the box's undo history.
    searchBox.setText ({}, false);
    searchBox.repaint();

    selected.fill (false);
    selected[(size_t) styleRowFor (manager.getSelectedStyle())] = true;
    // Copied only after the manager's style has been selected, because cancelChanges goes back to
    // exactly this row.
    saved = selected;
    updateStyleCards();

    getLockToggle().setSelectedIndex (manager.getScaleLock() ? 0 : -1, false);
    auto& riff = manager.getRiff (manager.getSelectedRiff());
    // Sent without a notification, otherwise onChange would write the root just read back into the
    // riff.
    getRootBox().setSelectedItemIndex (riff.getScale().getRoot(), juce::dontSendNotification);
    updateScaleButtonText();
    useThisButton.setEnabled (getSelectedRow() >= 0);

    // The stash belongs to the riff, and only the riff selected now gets a fresh one.
    // cancelChanges looks the selected riff up again, so the selection has to stay the same until
    // then.
    auto& stash = riff.getStash();
    {
        // The lock covers only the copy of the steps, so no other holder of it can change them
        // halfway through.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        stash.steps = riff.steps;
    }
    stash.root = riff.getScale().getRoot();
    stash.type = riff.getScale().getTypeId();

    previewButton.addShortcut (juce::KeyPress (juce::KeyPress::spaceKey));
}

// The space key goes first, so it cannot start the preview again. The synchronous notifications
// then run the onClick handlers before this returns: the preview handler passes -1 to the
// playhead, and scaleButtonClicked fades the popup out. A scale being tried stays on the riffs, as
// the popup's own close handler is not involved.
void ZLGenrePanel::resetState()
{
    previewButton.clearShortcuts();
    if (previewButton.getToggleState())
        previewButton.setToggleState (false, juce::sendNotificationSync);
    if (getScaleButton().getToggleState())
        getScaleButton().setToggleState (false, juce::sendNotificationSync);
}

void ZLGenrePanel::cancelChanges()
{
    // The enabled state of USE THIS decides whether the riff is put back; the style below is
    // restored either way and lies outside the undo step.
    if (useThisButton.isEnabled())
    {
        auto& riff = manager.getRiff (manager.getSelectedRiff());
        manager.beginUndoTransaction();
        riff.setScaleRoot (riff.getStash().root);
        riff.setScaleType (riff.getStash().type);
        // The steps come after root and type, so the stashed steps have the last word over
        // anything those two setters do to them.
        riff.restoreStashedSteps();
        manager.endUndoTransaction();
    }

    selected = saved;
    if (const auto row = getSelectedRow(); row >= 0)
        manager.setSelectedStyle (styleTable[(size_t) row].key);
    updateStyleCards();
}

void ZLGenrePanel::scaleButtonClicked()
{
    placeScalePopup();
    if (getScaleButton().getToggleState())
    {
        ZL::fadeIn (scalePopup.get(), 100, false);
        // Takes the state that later tries in the popup start from and that closing it returns to,
        // so it has to run on every opening, before a scale is picked.
        scalePopup->stashScaleTargets();
    }
    else
    {
        // Closed by its own button: a previewed scale stays on the riffs.
        ZL::fadeOut (scalePopup.get(), 100, false);
    }
}

// Reads the y of rootScaleRow, so placeBottomRow has to run first for a new size. In a panel of
// 400 by 600 the row starts at 540; the popup becomes 365 by 296 at x = 17 and y = 244, its bottom
// edge touching the row.
void ZLGenrePanel::placeScalePopup()
{
    const int w = (int) (0.913f * (float) getWidth());
    const int h = (int) (0.494f * (float) getHeight());
    scalePopup->setBounds ((getWidth() - w) / 2, rootScaleRow.getY() - h, w, h);
}

void ZLGenrePanel::updateScaleButtonText()
{
    const auto name = scaleNameFor (manager.getRiff (manager.getSelectedRiff()).getScale().getTypeId());
    auto& button = getScaleButton();
    if (button.getButtonText() != name)
    {
        button.setButtonText (name);
        button.repaint();
    }
}

void ZLGenrePanel::paint (juce::Graphics& g)
{
    // The gradient is in the panel's own coordinates: at y = 50 in a window 850 high it runs from
    // -50 to 800. It is kept as a member because paintOverChildren takes its fade colours from it.
    const auto y = (float) getY();
    const auto top = (float) getTopLevelComponent()->getHeight();
    // Fixed to the window, so the tab's backdrop lines up with the window behind it while it slides.
    background = juce::ColourGradient (juce::Colour (0xff565c77), 0.0f, -y, juce::Colour (0xff323647), 0.0f,
                                       top - y, false);
    background.addColour (0.35, juce::Colour (0xff40455b));
    background.addColour (0.45, juce::Colour (0xff323647));
    g.setGradientFill (background);
    g.fillAll();

    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    g.setColour (juce::Colours::white);
    g.setFont (ZLFonts::getMainFont (0.021f * H, 0.1f));
    g.drawFittedText ("Pick a Style",
                      juce::Rectangle<float> (0.0f, 0.059f * H, W, H - 0.059f * H).toNearestInt(),
                      juce::Justification (12), 1, 1.0f);
    g.setColour (juce::Colour (0xff9398b7));
    g.setFont (ZLFonts::getMainFont (0.0118f * H, 0.1f));
    g.drawFittedText ("Select a style profile to configure the generation engine.\r\nKestro will use your "
                      "selection to generate new riffs and sequences.",
                      juce::Rectangle<float> (0.0f, 0.096f * H, W, 0.049f * H).toNearestInt(),
                      juce::Justification (12), 2, 1.0f);

    setCardScrollBarThickness ((int) (0.005f * W));
}

// A width under 200 gives 0.005 * width below 1, which truncates to 0; the look's default
// thickness is used then, so the bar does not vanish.
void ZLGenrePanel::setCardScrollBarThickness (int thickness)
{
    cardViewport.setScrollBarThickness (
        thickness < 1 ? cardViewport.getLookAndFeel().getDefaultScrollbarWidth() : thickness);
}

void ZLGenrePanel::paintOverChildren (juce::Graphics& g)
{
    // Without a first paint the gradient has no colours to read. Both fades also go away at either
    // end of the list: with cards 900 high in a view of 400 they show from y = 1 to 499.
    const int viewY = cardViewport.getViewPositionY();
    if (background.getNumColours() == 0 || !cardViewport.isVisible() || viewY < 1 ||
        viewY + cardViewport.getViewHeight() >= cards->getHeight())
        return;

    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto v = cardViewport.getBounds().toFloat();
    const float x = v.getX() + 0.04f * W;
    const float width = juce::jmax (0.0f, juce::jmax (0.0f, v.getRight() - x) - 0.06f * W);
    const auto end = background.getColourAtPosition (1.0);

    // The viewport is 0.70 of the panel's height, so starting 0.65 down leaves a band of 0.05. In
    // a panel 800 high the viewport covers 200 to 760 and this fade 720 to 760; the upper one is
    // 40 high too.
    const float y1 = v.getY() + 0.65f * H;
    g.setGradientFill (
        juce::ColourGradient (end.withAlpha (0.0f), 0.0f, y1, end, 0.0f, v.getBottom(), false));
    g.fillRect (x, y1, width, juce::jmax (0.0f, v.getBottom() - y1));

    const float bandHeight = juce::jmax (0.0f, v.getHeight() - 0.65f * H);
    if (bandHeight <= 0.0f)
        return;
    // Turns the viewport's top edge into a position along the gradient, so the fade starts in the
    // colour painted behind it. For a gradient from -50 to 800 and an edge at 200 that is 250 /
    // 850, about 0.29. An empty span would divide by zero and uses the start colour.
    const auto span = background.point2.y - background.point1.y;
    const auto atTop =
        background.getColourAtPosition (span != 0.0f ? (v.getY() - background.point1.y) / span : 0.0);
    // Where the gradient's end falls within the band, as a fraction of it. With the end at 800,
    // the edge at 200 and a band of 40 this is 15, held to 1, so the extra stop has alpha 0. A
    // value of 0.25 would give alpha 191.
    const auto q = juce::jlimit (0.0f, 1.0f, (background.point2.y - v.getY()) / bandHeight);
    juce::ColourGradient top (atTop, 0.0f, v.getY(), end.withAlpha (0.0f), 0.0f, v.getY() + bandHeight,
                              false);
    top.addColour (
        q, juce::Colour (0xff40455b)
               .withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((1.0f - q) * 255.0f))));
    g.setGradientFill (top);
    g.fillRect (x, v.getY(), width, bandHeight);
}

void ZLGenrePanel::resized()
{
    searchBox.setBoundsRelative (0.31f, 0.16f, 0.37f, 0.04f);
    searchBox.applyFontToAllText (ZLFonts::getMainFont (0.35f * (float) searchBox.getHeight(), 0.1f));
    searchBox.setIndents ((int) (0.8f * (float) searchBox.getHeight()), 0);

    // Placed before everything below it, since the card list's size and the bottom row are both
    // worked out from the viewport's bounds.
    cardViewport.setBoundsRelative (0.03f, 0.25f, 0.94f, 0.70f);
    const auto vw = cardViewport.getWidth();
    setCardScrollBarThickness ((int) (0.005f * (float) vw));

    const auto numCards = (int) cards->cards.size();
    // Two cards to a row, rounded up: five cards need three rows.
    const auto rows = (numCards + 1) / 2;
    const auto wv = (float) vw;
    // Card heights plus a margin of 0.014 above and below and a gap of 0.022 between rows, all
    // relative to the viewport's width. Three rows at a width of 1000 add 28 and 44 to the three
    // card heights; no cards give 0, not a negative gap.
    const auto height = rows == 0 ? 0
                                  : (int) ((float) rows * ViewportComponent::cardHeightFor (wv) +
                                           2.0f * 0.014f * wv + (float) (rows - 1) * 0.022f * wv);
    cards->setBounds (0, 0, juce::jmax (0, vw - (int) (0.03f * wv)), juce::jmax (0, height));

    placeBottomRow();
    placeScalePopup();
}

void ZLGenrePanel::placeBottomRow()
{
    // One row under the cards over the viewport's bottom fade: lock, root, scale and preview beneath the
    // left column of cards, MAKE NEW RIFF, CANCEL and USE THIS beneath the right one.
    const auto H = (float) getHeight();
    const auto v = cardViewport.getBounds().toFloat();
    // Must match the width resized gives the card list, including the cast to int, or the buttons
    // drift from the columns. A viewport 940 wide gives 940 - 28 = 912.
    const auto wc = v.getWidth() - (float) (int) (0.03f * v.getWidth());
    const auto card = ViewportComponent::cardWidthFor (wc);
    // A card draws inside 3 % of its width on either side.
    const auto cw = 0.94f * card;
    const auto left = v.getX() + 0.075f * wc + 0.03f * card;
    const auto right = left + card + 0.035f * wc;
    // The row covers 0.90 to 0.95 of the panel's height, which is exactly the band of the lower
    // fade.
    const auto h = 0.05f * H;
    const auto y = H - 2.0f * h;
    const auto gap = 0.03f * cw;

    const auto place = [] (juce::Component& c, float x, float top, float w, float height)
    { c.setBounds (juce::Rectangle<float> (x, top, juce::jmax (0.0f, w), height).toNearestInt()); };

    // Both halves of the row fill the same width cw. If card is 400, cw is 376 and the gap 11.28:
    // root row 255.68 and preview 109.04 on the left, three buttons of 117.81 with two gaps on the
    // right.
    const auto rowWidth = 0.68f * cw;
    place (rootScaleRow, left, y, rowWidth, h);
    place (previewButton, left + rowWidth + gap, y, cw - rowWidth - gap, h);

    const auto third = (cw - 2.0f * gap) / 3.0f;
    place (makeNewRiffButton, right, y, third, h);
    place (cancelButton, right + third + gap, y, third, h);
    place (useThisButton, right + 2.0f * (third + gap), y, third, h);
}
