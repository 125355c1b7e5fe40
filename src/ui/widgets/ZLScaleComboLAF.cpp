/*
 * Draws drop-down selectors and their popup menus. The closed box shows its component ID as a
 * caption, and the value label is placed by measuring that caption in the same font. The menu
 * options name the box's top-level component as parent and the box's height as the standard row
 * height; the menu's corner radius and row sizes then follow from those two. Each menu window is
 * handed to the one shared shadower before it is shown.
 */
#include "ui/widgets/ZLScaleComboLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/widgets/ZLLookScale.h"

#include <cmath>

namespace
{
// Half a percent of the parent's height, so a parent 800 pixels high gives a radius of 4. Without
// a parent the corners are square.
float menuCornerRadius (const juce::Component* parent)
{
    return parent != nullptr ? (float) parent->getHeight() * 0.5f / 100.0f : 0.0f;
}
} // namespace

ZLScaleComboLAF::ZLScaleComboLAF()
{
    // With a transparent background colour the framework does not mark the menu window opaque,
    // which the cut-away corners rely on.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
}

ZLScaleComboLAF::ZLScaleComboLAF (const float* externalScale)
    : ZLDefaultLAF (externalScale)
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
}

ZLScaleComboLAF::~ZLScaleComboLAF() = default;

void ZLScaleComboLAF::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                          const juce::PopupMenu::Options& options)
{
    const auto w = (float) width;
    const auto h = (float) height;
    const auto r = menuCornerRadius (options.getParentComponent());

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, w, h, juce::jmin (r, w / 2.0f, h / 2.0f));
    shadow.drawForPath (g, outline);
    g.setColour (juce::Colour (outlineColour));
    g.fillPath (outline);

    // Covers all but the outer pixel of the filled outline, and that pixel is the border. The
    // radius shrinks by the same pixel so that the two curves run parallel.
    g.setColour (juce::Colour (fieldColour));
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f),
                            juce::jmax (0.0f, r - 1.0f));
}

void ZLScaleComboLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                         bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                         const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // Takes a tenth of the height off all four sides: a 40 pixel item is drawn 32 high, which
    // leaves 8 pixels between neighbouring rows.
    const auto row = area.toFloat().reduced ((float) area.getHeight() * 0.1f);

    // Ticked comes before highlighted, so the current choice keeps its colour under the mouse.
    g.setColour (juce::Colour (isTicked        ? tickedRowColour
                               : isHighlighted ? highlightedRowColour
                                               : fieldColour));
    g.fillRoundedRectangle (row, row.getHeight() * 7.0f / 100.0f);

    const auto inset = juce::jmin (5.0f, row.getWidth() * 5.0f / 100.0f);
    g.setColour (juce::Colour (isTicked ? valueColour : captionColour));
    g.setFont (ZLFonts::getMainFont (row.getHeight() * 0.4f, 0.1f));
    g.drawFittedText (text, row.reduced (inset, 0.0f).toNearestInt(), juce::Justification::centred, 1);
}

juce::Font ZLScaleComboLAF::getPopupMenuFont()
{
    return ZLFonts::getDisplayFontExtraBold (12.0f, 0.1f);
}

void ZLScaleComboLAF::getIdealPopupMenuItemSize (const juce::String& text, bool, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    auto font = getPopupMenuFont();

    if (standardMenuItemHeight > 0)
    {
        // A standard height of 13 limits the font to 10 and makes the row 16 high (15.6 rounded).
        // Without a standard height the row follows from the font instead.
        const auto limit = (float) standardMenuItemHeight / 1.3f;
        if (font.getHeight() > limit)
            font.setHeight (limit);

        idealHeight = juce::roundToInt ((float) standardMenuItemHeight * 1.2f);
    }
    else
    {
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    }

    // The added row height is the space for the margins at both sides of the text.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + idealHeight;
}

// The callback holds a safe pointer, so once the window is deleted it answers 0 instead of reading
// a dead component.
void ZLScaleComboLAF::preparePopupMenuWindow (juce::Component& window)
{
    // Asked at every paint, so a resized editor rounds the shadow like the menu.
    dropShadower.setOwner (
        &window, [safeWindow = juce::Component::SafePointer<juce::Component> (&window)]
        { return safeWindow != nullptr ? menuCornerRadius (safeWindow->getParentComponent()) : 0.0f; });
}

// Shared by drawComboBox and positionComboBoxText. Both must use the same font, or the value label
// would no longer line up with the end of the drawn caption.
juce::Font ZLScaleComboLAF::captionFont (juce::ComboBox& box)
{
    return ZLFonts::getMainFont (lookTextHeightOr (box, (float) box.getHeight() * 33.0f / 100.0f), 0.1f);
}

void ZLScaleComboLAF::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    const auto w = (float) box.getWidth();
    const auto h = (float) box.getHeight();
    const auto corner = h * 7.0f / 100.0f;

    g.setColour (juce::Colour (fieldColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (juce::Colour (outlineColour));
    // A 1 pixel stroke is centred on its path, so the half pixel inset keeps its full width inside
    // the box.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), corner,
                            1.0f);

    g.setColour (juce::Colour (captionColour));
    g.setFont (captionFont (box));
    // The minimum horizontal scale of 1 stops the framework from squeezing the caption, which
    // keeps its width as positionComboBoxText measures it.
    g.drawFittedText (box.getComponentID(),
                      {juce::roundToInt (0.25f * h), 0, juce::roundToInt (juce::jmax (0.0f, w - 0.25f * h)),
                       box.getHeight()},
                      juce::Justification::centredLeft, 1, 1.0f);

    const auto* arrow =
        ZLImageCache::getInstance().getDrawable (box.isPopupActive() ? "stepperdecdown" : "stepperdec");
    if (arrow != nullptr)
    {
        const auto s = juce::jmin (w, h);
        // In a 120 by 40 box the arrow gets a 12 by 12 area at (94, 14), which leaves 14 pixels to
        // the right edge.
        const juce::Rectangle<float> area (w - s + 0.35f * h, 0.35f * h, juce::jmax (0.0f, s - 0.7f * h),
                                           juce::jmax (0.0f, 0.3f * h));
        arrow->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
    }
}

void ZLScaleComboLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = (float) box.getWidth();
    const auto h = (float) box.getHeight();

    // Lets clicks on the text fall through to the box, which opens the menu.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (valueColour));

    const auto font = ZLFonts::getMainFont (lookTextHeightOr (label, h * 35.0f / 100.0f), 0.1f);
    if (label.getFont() != font)
        label.setFont (font);

    // With a caption 40 pixels wide in a 200 by 40 box, the label starts at x 60 and is 110 wide.
    // It ends at 170, just before the arrow's area at 174.
    const auto captionWidth = 1.5f * captionFont (box).getStringWidthFloat (box.getComponentID());
    label.setBounds (juce::roundToInt (captionWidth), juce::roundToInt (0.25f * h),
                     juce::roundToInt (juce::jmax (0.0f, juce::jmax (0.0f, w - captionWidth) - 0.75f * h)),
                     juce::roundToInt (juce::jmax (0.0f, h - 0.5f * h)));
}

juce::PopupMenu::Options ZLScaleComboLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                          juce::Label& label)
{
    // A child of the editor window rather than a desktop window, with rows as tall as the box.
    return ZLDefaultLAF::getOptionsForComboBoxPopupMenu (box, label)
        .withParentComponent (box.getTopLevelComponent())
        .withStandardItemHeight (box.getHeight());
}
