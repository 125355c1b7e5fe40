/*
 * Lays the window out as stacked strips and draws the background they sit on. resized() turns
 * percentages of the current size into bounds, stores panelArea and infoArea, and then calls
 * layOutOverlayPanels(), which puts the open one of four panels in its area and the others above
 * the window's top edge. paint() goes through a cached layer that calls paintBackground() when a
 * new image is needed. resized() and paintBackground() compute the same margin from the height, so
 * a change to one formula has to be made in the other.
 */
#include "ui/editor/OverlayBackdrop.h"
#include "ui/editor/ZLEditor.h"
#include "ui/editor/ZLInfoPanel.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/ZLWarningComponent.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/panels/ZLBottomPanel.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLSequencerPanel.h"

namespace
{
constexpr juce::uint32 windowColour = 0xFF1C1D25;
constexpr juce::uint32 backgroundAreaColour = 0xFF373B4E;
constexpr juce::uint32 raisedAreaColour = 0xFF515771;
constexpr juce::uint32 raisedOutlineColour = 0xFF606682;

/** A percentage of a dimension, in float arithmetic. */
float pc (int dimension, float percent)
{
    return static_cast<float> (dimension) * percent / 100.0f;
}

/** Towards zero. */
int cut (float value)
{
    return static_cast<int> (value);
}

int nearest (float value)
{
    return juce::roundToInt (value);
}

/** The soft shadow under the raised area: five growing layers, darkest nearest. */
void drawSoftShadow (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    struct Layer
    {
        float dx, dy, alpha;
    };
    // Drawn widest first, so the alphas build up towards the area. They become bytes, 0.01 giving
    // 3 and 0.045 giving 11, and the cast below picks the withAlpha overload that takes 0 to 255.
    static constexpr Layer layers[] = {{5.0f, 3.8f, 0.01f},
                                       {3.8f, 2.9f, 0.016f},
                                       {2.5f, 2.0f, 0.024f},
                                       {1.4f, 1.1f, 0.035f},
                                       {0.5f, 0.5f, 0.045f}};

    for (const auto& layer : layers)
    {
        g.setColour (juce::Colours::black.withAlpha (
            static_cast<juce::uint8> (juce::roundToInt (layer.alpha * 255.0f))));
        g.fillRoundedRectangle (area.expanded (layer.dx, layer.dy).translated (0.0f, 1.0f),
                                corner + layer.dy);
    }
}
} // namespace

// Each strip takes its share from the height still left, so none gets a negative size, and a null
// panel's space stays reserved. At 1024 x 768 the margin is 1 and the inner height 766: 39 go to
// the header, 141 to the control strip, 483 to the sequencer and the remaining 103 to the bottom.
void ZLEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // At least one pixel: 768 gives 1.92, cut to 1, and heights below 400 would otherwise give 0.
    const int m = juce::jmax (1, cut (pc (h, 0.25f)));
    const int innerW = juce::jmax (0, w - 2 * m);
    const int innerH = juce::jmax (0, h - 2 * m);

    uiScale = pc (h, 0.78125f);

    if (popupComponent != nullptr)
        popupComponent->setBounds (m, m, innerW, innerH);

    const int hH = juce::jmin (innerH, nearest (pc (h, 5.1f)));
    const int r1 = innerH - hH;
    if (headerPanel != nullptr)
        headerPanel->setBounds (m, m, innerW, hH);

    const int cH = juce::jmin (r1, nearest (pc (h, 18.3f)));
    const int r2 = r1 - cH;
    const int y2 = m + hH + cH;
    if (controlPanel != nullptr)
        controlPanel->setBounds (m, m + hH, innerW, cH);

    const int sH = juce::jmin (r2, nearest (pc (h, 62.9f)));
    const int o = nearest (pc (h, 4.166667f));
    if (sequencerPanel != nullptr)
    {
        // Set ahead of setBounds, which may call the panel's resized() at once, so that call
        // already finds the new overlap.
        if (sequencerPanel->topOverlap != juce::jmax (0, o))
            sequencerPanel->topOverlap = juce::jmax (0, o);
        // The overlap extends the panel upwards while its lower edge stays put: at 1024 x 768 y2
        // is 181 and o is 32, so it runs from 150 to 664, which is y3.
        sequencerPanel->setBounds (m, y2 + 1 - o, innerW, juce::jmax (0, sH - 1) + o);
    }
    const int y3 = y2 + sH;
    const int r3 = r2 - sH;

    const int e = nearest (pc (w, 0.78125f));
    // The bottom panel's upward shift follows the smaller of the two size ratios and stops growing
    // at 1024 x 768: 512 x 384 gives 5 pixels, that size and above 10.
    const auto s = juce::jlimit (
        0.0f, 1.0f, juce::jmin (static_cast<float> (h) / 768.0f, static_cast<float> (w) / 1024.0f));
    const int t = nearest (10.0f * s);
    if (bottomPanel != nullptr)
        bottomPanel->setBounds (m + e, y3 + 1 - t, juce::jmax (0, innerW - 2 * e), juce::jmax (0, r3 - 1));

    const int k = cut (pc (h, 6.15f));
    panelArea = {m, m + k, innerW, juce::jmax (0, innerH - k)};

    const int headerHeight = headerPanel != nullptr ? headerPanel->getHeight() : 0;
    // One less than the header's real height, so the info panel overlaps the header's last pixel
    // row and leaves no gap.
    const int hb = juce::jmax (0, headerHeight - 1);
    infoArea = {m, m + hb, innerW, juce::jmax (0, innerH - hb)};

    layOutOverlayPanels();

    if (midiMappingPanel != nullptr)
    {
        // Spans from the first riff controller to the last grid controller, in the editor's
        // coordinates. It stays empty when either is missing; when one has no size, the other's
        // bounds are used alone.
        juce::Rectangle<int> shaded;
        if (sequencerPanel != nullptr && sequencerPanel->riffControllers[0] != nullptr &&
            sequencerPanel->gridControllers[ZLManager::numRiffs - 1] != nullptr)
        {
            const auto first = getLocalArea (sequencerPanel->riffControllers[0]->getParentComponent(),
                                             sequencerPanel->riffControllers[0]->getBounds());
            const auto last =
                getLocalArea (sequencerPanel->gridControllers[ZLManager::numRiffs - 1]->getParentComponent(),
                              sequencerPanel->gridControllers[ZLManager::numRiffs - 1]->getBounds());
            shaded = first.isEmpty() ? last : (last.isEmpty() ? first : first.getUnion (last));
        }
        midiMappingPanel->shadedArea = shaded;
        midiMappingPanel->setBounds (0, 0, w, h);
    }

    if (warningComponent != nullptr)
    {
        const int ww = nearest (pc (w, 57.0f));
        warningComponent->setBounds (m + (innerW - ww) / 2, nearest (pc (h, 38.0f)), ww,
                                     nearest (pc (h, 11.0f)));
    }

    if (riffViewOverlay != nullptr && overlayBackdrop != nullptr)
    {
        const int ow = nearest (pc (w, 98.5f));
        const int oh = nearest (pc (h, 93.25f));
        riffViewOverlay->setBounds (nearest (static_cast<float> (w - ow) * 0.5f), nearest (pc (h, 5.3f)), ow,
                                    oh);

        const int hb2 = headerPanel != nullptr ? headerPanel->getBottom() : 0;
        overlayBackdrop->setBounds (0, hb2, w, juce::jmax (0, h - hb2));
        if (overlayBackdrop->overlayBounds != riffViewOverlay->getBounds())
        {
            overlayBackdrop->overlayBounds = riffViewOverlay->getBounds();
            overlayBackdrop->repaint();
        }

        // The backdrop is raised before the overlay, so that it shades what lies behind without
        // covering the overlay itself.
        if (riffViewOverlay->isVisible())
        {
            overlayBackdrop->toFront (false);
            riffViewOverlay->toFront (false);
            if (auto* corner = resizableCorner.get())
                corner->toFront (false);
        }
    }

    switch (openPanel)
    {
        case OpenPanel::settings:
            settingsPanel->toFront (false);
            break;
        case OpenPanel::library:
            libraryPanel->toFront (false);
            break;
        case OpenPanel::info:
            infoPanel->toFront (false);
            break;
        case OpenPanel::styles:
            genrePanel->toFront (false);
            break;
        case OpenPanel::midiLearn:
        case OpenPanel::none:
            break;
    }

    if (popupComponent != nullptr && popupComponent->isVisible())
        popupComponent->toFront (true);

    // Reported on every layout, so the stored size, which a new editor opens at, follows the
    // window.
    manager.setEditorSize (w, h);
}

// A panel counts as closed unless openPanel names it, so openPanel has to be right before the next
// resize, or a panel in view would be moved away. A closed panel 719 high gets y = -719, its lower
// edge at the window's top.
void ZLEditor::layOutOverlayPanels()
{
    const auto place = [] (juce::Component* panel, bool open, juce::Rectangle<int> area)
    {
        if (panel != nullptr)
            panel->setBounds (open ? area : area.withY (-area.getHeight()));
    };

    place (settingsPanel.get(), openPanel == OpenPanel::settings, panelArea);
    place (libraryPanel.get(), openPanel == OpenPanel::library, panelArea);
    place (genrePanel.get(), openPanel == OpenPanel::styles, panelArea);
    place (infoPanel.get(), openPanel == OpenPanel::info, infoArea);
}

void ZLEditor::paint (juce::Graphics& g)
{
    // Drawn into the layer's image once for a size and a place of the sequencer panel's areas; every other
    // paint only copies it.
    BackgroundKey key;
    if (sequencerPanel != nullptr)
        key = {sequencerPanel->isVisible(), sequencerPanel->getBounds(), sequencerPanel->backgroundArea,
               sequencerPanel->raisedArea, sequencerPanel->getBackgroundKey()};
    backgroundLayer.paint (g, getLocalBounds(), key, [this] (juce::Graphics& lg) { paintBackground (lg); });
}

void ZLEditor::paintBackground (juce::Graphics& g)
{
    // Covers every pixel, since the layer's image is RGB and the rounded frame drawn next leaves
    // the margin and its own corners bare.
    g.fillAll (juce::Colour (windowColour));

    const int h = getHeight();
    const int m = juce::jmax (1, cut (pc (h, 0.25f)));
    const auto innerW = static_cast<float> (juce::jmax (0, getWidth() - 2 * m));
    const auto innerH = static_cast<float> (juce::jmax (0, h - 2 * m));
    const auto top = static_cast<float> (m);

    juce::ColourGradient gradient (juce::Colour (0xFF565C77), 0.0f, top, juce::Colour (0xFF323647), 0.0f,
                                   top + innerH, false);
    gradient.addColour (0.35, juce::Colour (0xFF40455B));
    gradient.addColour (0.45, juce::Colour (0xFF323647));
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (top, top, innerW, innerH, 0.0035f * innerW);

    if (sequencerPanel == nullptr)
        return;

    // The two areas are in the panel's coordinates, so its position is added. They are drawn even
    // while the panel is hidden, unlike its own background further down.
    const auto offset = sequencerPanel->getPosition();
    const auto background = sequencerPanel->backgroundArea;
    if (background.getWidth() > 0 && background.getHeight() > 0)
    {
        const auto area = background.translated (offset.x, offset.y).toFloat();
        g.setColour (juce::Colour (backgroundAreaColour));
        g.fillRoundedRectangle (area, 0.1f * area.getHeight());
    }

    const auto raised = sequencerPanel->raisedArea;
    if (raised.getWidth() > 0 && raised.getHeight() > 0)
    {
        const auto area = raised.translated (offset.x, offset.y).toFloat();
        const auto corner = 0.1f * area.getHeight();
        drawSoftShadow (g, area, corner);
        g.setColour (juce::Colour (raisedAreaColour));
        g.fillRoundedRectangle (area, corner);
        g.setColour (juce::Colour (raisedOutlineColour));
        // Inset by half a pixel, so the one-pixel line fills whole pixels inside the area instead
        // of straddling its edge.
        g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f,
                                juce::jmax (0.0f, area.getWidth() - 1.0f),
                                juce::jmax (0.0f, area.getHeight() - 1.0f), corner, 1.0f);
    }

    // The panel's own background, as the panel would draw it over all this.
    const juce::Graphics::ScopedSaveState state (g);
    // Clipped before the origin moves, because the bounds are in the editor's coordinates; false
    // means nothing of the panel needs drawing. The saved state restores clip and origin
    // afterwards.
    if (sequencerPanel->isVisible() && g.reduceClipRegion (sequencerPanel->getBounds()))
    {
        g.setOrigin (offset);
        sequencerPanel->paintBackground (g);
    }
}
