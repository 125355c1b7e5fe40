/*
 * Lets scales be tried on the riffs and then kept or dropped. Everything rests on a stash:
 * stashScaleTargets has to run at each opening, a preview starts by restoring the stash, and
 * selecting a changed scale restores it once more before applying the scale inside an undo
 * transaction. Comparing selectedScaleId with stashedScaleId decides whether SELECT and CLOSE have
 * anything to do to the riffs.
 */
#include "ui/sequencer/ZLScalePopup.h"

#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLScaleTargets.h"
#include "ui/widgets/ZLFade.h"

namespace
{
constexpr juce::uint32 selectFill = 0xFF383B4F;
constexpr juce::uint32 onText = 0xFFC9CCDB;
constexpr juce::uint32 offText = 0xFFA2A7C5;
} // namespace

ZLScalePopup::ZLScalePopup (ZLManager& m, std::function<void()> closeCallback)
    : manager (m)
{
    setLookAndFeel (this);

    // A double click runs the handler of SELECT, which is looked up at that moment, so it may be
    // assigned further down. The id is not used, because the clicks before it have already set
    // selectedScaleId through the preview.
    scaleGrid = std::make_unique<ScaleGrid> (
        manager, [this] (bool builtIn, uint16_t id) { preview (builtIn, id); },
        [this] (uint16_t) { selectButton.onClick(); });

    // Passing false leaves ownership of the grid with scaleGrid; the viewport only shows it.
    viewport.setViewedComponent (scaleGrid.get(), false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFFFFFFFu));
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF252835u));
    addAndMakeVisible (viewport);

    removeButton.onClick = [this]
    {
        manager.removeUserScale (selectedScaleId);
        showRemoveFor (ZLScaleTargets::current (manager));
    };
    selectButton.onClick = [this, closeCallback] { select (closeCallback); };
    closeButton.onClick = [this, closeCallback]
    {
        if (selectedScaleId != stashedScaleId)
            restoreScaleTargets();
        if (closeCallback != nullptr)
            closeCallback();
    };
    for (auto* b : {&removeButton, &selectButton, &closeButton})
        addAndMakeVisible (*b);

    shadow.setShadowProperties (juce::DropShadow (juce::Colour (0x66000000u), 5, {3, 3}));
    setComponentEffect (&shadow);
    setWantsKeyboardFocus (false);
}

ZLScalePopup::~ZLScalePopup()
{
    // The component does not own its effect, its look-and-feel or the viewed grid. The shadow is a
    // member and the look-and-feel a base that is destroyed before the Component base, so all are
    // detached first.
    setComponentEffect (nullptr);
    viewport.setViewedComponent (nullptr, false);
    setLookAndFeel (nullptr);
}

void ZLScalePopup::showRemoveFor (uint16_t scale)
{
    // Ids from 68 up count as custom: 67 hides REMOVE and 68 shows it. Alpha is set along with
    // visibility so that nothing a fade left behind carries over to the next opening.
    const bool custom = scale >= 68;
    removeButton.setVisible (custom);
    removeButton.setAlpha (custom ? 1.0f : 0.0f);
}

void ZLScalePopup::preview (bool builtIn, uint16_t id)
{
    selectedScaleId = id;
    // The restore comes before the apply, so each scale is fitted to the stashed notes. Without
    // it, trying scale B after scale A would start from notes already altered to suit A.
    restoreScaleTargets();
    applyScaleToTargets (id);
    if (! builtIn)
        ZL::fadeIn (&removeButton, 100, false);
    else
        juce::Desktop::getInstance().getAnimator().fadeOut (&removeButton, 100);
}

void ZLScalePopup::select (const std::function<void()>& onClose)
{
    // The preview is taken back before the transaction opens, so the undo step runs from the
    // stashed state to the chosen scale and not from the preview. With an unchanged id the popup
    // just closes.
    if (selectedScaleId != stashedScaleId)
    {
        restoreScaleTargets();
        manager.beginUndoTransaction();
        applyScaleToTargets (selectedScaleId);
        manager.endUndoTransaction();
    }
    if (onClose != nullptr)
        onClose();
}

void ZLScalePopup::stashScaleTargets()
{
    // The refresh has to come first, since it sets the toggle from which the scroll position is
    // read. Both ids then start out equal, so SELECT or CLOSE without a preview leaves the riffs
    // alone.
    scaleGrid->refresh();
    viewport.setViewPosition (0, scaleGrid->topOfSelectedButton());
    stashedScaleId = selectedScaleId = ZLScaleTargets::current (manager);
    ZLScaleTargets::stash (manager);
    showRemoveFor (stashedScaleId);
}

void ZLScalePopup::restoreScaleTargets() { ZLScaleTargets::restore (manager); }

void ZLScalePopup::applyScaleToTargets (uint16_t scaleId) { ZLScaleTargets::apply (manager, scaleId); }

void ZLScalePopup::resized()
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const float m = W * 2.0f / 100.0f;
    // At 1000 by 500 the margin m is 20, C is 450, V is 382.5 for the viewport and B is 67.5 for
    // the button strip. The jmax calls keep a tiny popup from producing negative sizes.
    const float C = juce::jmax (0.0f, H - H * 2.0f / 100.0f - 2.0f * m);
    const float V = 0.85f * C;
    const float B = C - V;
    const auto r = [] (float v) { return juce::roundToInt (juce::jmax (0.0f, v)); };

    viewport.setBounds (r (2.0f * m), r (m), r (W - 4.0f * m), r (V));
    // Half a percent of the viewport width. At a width of 80 that rounds to 0, and the
    // look-and-feel's default width is used instead.
    const int thickness = juce::roundToInt (static_cast<float> (viewport.getWidth()) * 0.5f / 100.0f);
    viewport.setScrollBarThickness (thickness < 1 ? getLookAndFeel().getDefaultScrollbarWidth() : thickness);

    // Integer division adds a row for each six user scales: 0 to 5 of them give 12 rows, 6 give
    // 13. A row is a seventh of the viewport height, so about seven show at once and the rest
    // scroll.
    const int rows = (static_cast<int> (ZLManager::getUserScales().size()) + 72) / 6;
    const int vw = viewport.getWidth();
    scaleGrid->setBounds (0, 0, vw - vw * 2 / 100, rows * viewport.getHeight() / 7);

    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    grid.autoRows = Track (juce::Grid::Fr (1));
    grid.autoColumns = Track (juce::Grid::Fr (1));
    const int gap = scaleGrid->getWidth() / 100;
    grid.columnGap = juce::Grid::Px (gap);
    grid.rowGap = juce::Grid::Px (gap);
    grid.items.add (juce::GridItem (removeButton).withArea (1, 1));
    grid.items.add (juce::GridItem (selectButton).withArea (1, 2));
    grid.items.add (juce::GridItem (closeButton).withArea (1, 3));
    // The strip takes the grid's left edge, width and gap, so it lines up with the scale buttons
    // above. It starts a quarter of B below the viewport and is 0.7 of B high.
    grid.performLayout ({r (2.0f * m), r (m + V + 0.25f * B), scaleGrid->getWidth(), r (0.7f * B)});
}

void ZLScalePopup::paint (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const float m = W * 2.0f / 100.0f;
    const float h = H - H * 2.0f / 100.0f;
    // The second rectangle is one pixel smaller on each side, which leaves the first visible as a
    // thin border. The side margins and the bottom 2 percent stay unpainted, which gives the
    // shadow room.
    g.setColour (juce::Colour (0xFF42475Eu));
    g.fillRoundedRectangle (m, 0.0f, W - 2.0f * m, h, h / 100.0f);
    g.setColour (juce::Colour (0xFF292C3Au));
    g.fillRoundedRectangle (m + 1.0f, 1.0f, W - 2.0f * m - 2.0f, h - 2.0f, (h - 2.0f) / 100.0f);
}

void ZLScalePopup::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over,
                                         bool down)
{
    // Buttons that do not toggle look on only while held. SELECT is tested first and keeps its own
    // fill in every state.
    const bool on = button.getClickingTogglesState() ? button.getToggleState() : down;
    const auto colour = &button == &selectButton ? selectFill : on ? 0xFF4C526Bu : over ? 0xFF373B4Eu : 0xFF323647u;
    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), static_cast<float> (button.getHeight()) * 7.0f / 100.0f);
}

void ZLScalePopup::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const bool on = button.getClickingTogglesState() ? button.getToggleState() : down;
    g.setColour (juce::Colour (&button == &selectButton || on ? onText : offText));
    g.setFont (ZLFonts::getMainFont (static_cast<float> (button.getHeight()) * 30.0f / 100.0f, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 2, 1.0f);
}
