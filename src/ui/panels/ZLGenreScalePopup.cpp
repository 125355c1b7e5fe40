/*
 * Tries scales on the target riffs while it is open and then either keeps the last one or puts the
 * old state back. stashScaleTargets must run at each opening, as it records the state that every
 * later restore returns to. Picking a scale in the grid changes the targets at once, and the two
 * buttons only settle the outcome before handing over to onClose. The popup is also its own look
 * and feel, drawing the buttons beneath it that have no look of their own.
 */
#include "ui/panels/ZLGenreScalePopup.h"

#include "engine/ZLManager.h"
#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLScaleTargets.h"

ZLGenreScalePopup::ZLGenreScalePopup (ZLManager& m, std::function<void()> onScaleChanged,
                                      std::function<void()> onClose)
    : manager (m)
{
    setLookAndFeel (this);

    scaleGrid = std::make_unique<GenreScaleGrid> (
        manager,
        [this, onScaleChanged] (bool, uint16_t id)
        {
            selectedScaleId = id;
            // Each try starts from the stashed state: picking one scale and then another applies
            // the second to the original riffs, not to the result of the first. The callback comes
            // last because the panel reads the scale name back from the riff.
            restoreScaleTargets();
            applyScaleToTargets (id);
            if (onScaleChanged != nullptr)
                onScaleChanged();
        },
        [this] (uint16_t) { selectButton.onClick(); }, 1);

    // Passing false leaves ownership with the scaleGrid pointer, so the viewport must not delete
    // the grid.
    viewport.setViewedComponent (scaleGrid.get(), false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFFFFFFFu));
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF252835u));
    addAndMakeVisible (viewport);

    // Unlike the sequencer's popup, a kept scale makes no undo step here: the tab's CANCEL owns that.
    selectButton.onClick = [this, onClose]
    {
        // If the selection equals the stashed scale the targets are left as they are.
        if (selectedScaleId != stashedScaleId)
        {
            restoreScaleTargets();
            applyScaleToTargets (selectedScaleId);
        }
        if (onClose != nullptr)
            onClose();
    };
    closeButton.onClick = [this, onClose]
    {
        // The restore precedes onClose, so the name the panel then shows on its scale button is
        // the restored one.
        if (selectedScaleId != stashedScaleId)
            restoreScaleTargets();
        if (onClose != nullptr)
            onClose();
    };
    addAndMakeVisible (selectButton);
    addAndMakeVisible (closeButton);

    shadow.setShadowProperties (juce::DropShadow (juce::Colour (0x66000000u), 5, {3, 3}));
    setComponentEffect (&shadow);
}

ZLGenreScalePopup::~ZLGenreScalePopup()
{
    // The effect and the look are this object's own parts, so both are detached before they are
    // destroyed.
    setComponentEffect (nullptr);
    viewport.setViewedComponent (nullptr, false);
    setLookAndFeel (nullptr);
}

void ZLGenreScalePopup::stashScaleTargets()
{
    // The grid is brought up to date first, because the scroll position on the next line is read
    // from it.
    scaleGrid->refresh();
    viewport.setViewPosition (0, scaleGrid->topOfSelectedButton());
    // Both ids start out equal, which is how the buttons can tell that no other scale has been
    // picked.
    stashedScaleId = selectedScaleId = ZLScaleTargets::current (manager);
    ZLScaleTargets::stash (manager);
}

void ZLGenreScalePopup::restoreScaleTargets()
{
    ZLScaleTargets::restore (manager);
}

void ZLGenreScalePopup::applyScaleToTargets (uint16_t scaleId)
{
    ZLScaleTargets::apply (manager, scaleId);
}

void ZLGenreScalePopup::resized()
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    // At 400 by 300 the margin m is 8, C is 278, V about 236 for the grid and B about 42 for the
    // button strip.
    const float m = W * 2.0f / 100.0f;
    const float C = juce::jmax (0.0f, H - H * 2.0f / 100.0f - 2.0f * m);
    const float V = 0.85f * C;
    const float B = C - V;
    const auto r = [] (float v) { return juce::roundToInt (juce::jmax (0.0f, v)); };

    viewport.setBounds (r (2.0f * m), r (m), r (W - 4.0f * m), r (V));
    const int thickness = juce::roundToInt (static_cast<float> (viewport.getWidth()) * 0.5f / 100.0f);
    viewport.setScrollBarThickness (thickness < 1 ? getLookAndFeel().getDefaultScrollbarWidth() : thickness);

    // Rounds up to full rows of six: 72 is the 67 built-in scales plus 5. No user scales give 12
    // rows, six give 13.
    const int rows = (static_cast<int> (ZLManager::getUserScales().size()) + 72) / 6;
    const int vw = viewport.getWidth();
    // A row is a seventh of the viewport's height, so seven are visible at a time. A viewport of
    // 368 by 236 with 12 rows gives a grid of 361 by 404.
    scaleGrid->setBounds (0, 0, vw - vw * 2 / 100, rows * viewport.getHeight() / 7);

    // An empty item over the first four columns puts the two buttons under the grid's last two.
    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    grid.autoRows = Track (juce::Grid::Fr (1));
    grid.autoColumns = Track (juce::Grid::Fr (1));
    const int gap = scaleGrid->getWidth() / 100;
    grid.columnGap = juce::Grid::Px (gap);
    grid.rowGap = juce::Grid::Px (gap);
    grid.items.add (juce::GridItem().withArea (1, 1, 2, 5));
    grid.items.add (juce::GridItem (selectButton).withArea (1, 5));
    grid.items.add (juce::GridItem (closeButton).withArea (1, 6));
    grid.performLayout ({r (2.0f * m), r (m + V + 0.25f * B), scaleGrid->getWidth(), r (0.7f * B)});
}

void ZLGenreScalePopup::paint (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const float m = W * 2.0f / 100.0f;
    const float h = H - H * 2.0f / 100.0f;
    g.setColour (juce::Colour (0xFF42475Eu));
    // The second, smaller rectangle covers all but a one-pixel rim of this one, which remains as
    // the border.
    g.fillRoundedRectangle (m, 0.0f, W - 2.0f * m, h, h / 100.0f);
    g.setColour (juce::Colour (0xFF292C3Au));
    g.fillRoundedRectangle (m + 1.0f, 1.0f, W - 2.0f * m - 2.0f, h - 2.0f, (h - 2.0f) / 100.0f);
}

void ZLGenreScalePopup::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool over, bool down)
{
    // A button that toggles counts as on by its toggle state, any other only while it is pressed.
    // The select button keeps one colour throughout, and on takes precedence over hover.
    const bool on = button.getClickingTogglesState() ? button.getToggleState() : down;
    const auto colour = &button == &selectButton ? 0xFF383B4Fu
                        : on                     ? 0xFF4C526Bu
                        : over                   ? 0xFF373B4Eu
                                                 : 0xFF323647u;
    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(),
                            static_cast<float> (button.getHeight()) * 7.0f / 100.0f);
}

void ZLGenreScalePopup::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const bool on = button.getClickingTogglesState() ? button.getToggleState() : down;
    g.setColour (juce::Colour (&button == &selectButton || on ? 0xFFC9CCDBu : 0xFFA2A7C5u));
    // A button 30 high gets a font height of 9.
    g.setFont (ZLFonts::getMainFont (static_cast<float> (button.getHeight()) * 30.0f / 100.0f, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}
