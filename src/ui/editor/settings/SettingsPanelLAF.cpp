/*
 * Paints the settings page's controls as flat shapes in a small fixed palette. JUCE calls the
 * overrides while it lays out or paints a combo box, menu, tab or button; menu, tab and button
 * text goes through one helper, and menu rows go through drawItem. No state is kept between calls:
 * sizes are worked out anew from the component at hand, its parent or the enclosing settings
 * panel. A combo box and its menu share one body colour, and the box squares its lower corners
 * while open, so the two read as one surface.
 */
#include "ui/editor/settings/SettingsPanelLAF.h"

#include "ui/editor/ZLSettingsPanel.h"
#include "ui/look/ZLFonts.h"

namespace
{
constexpr juce::uint32 bodyColour = 0xff22242f;
constexpr juce::uint32 tabColour = 0xff2a2d3b;
constexpr juce::uint32 highlightColour = 0xff373b4e;
constexpr juce::uint32 tickedColour = 0xff94cdfa;
constexpr juce::uint32 textColour = 0xffc9ccdb;
constexpr juce::uint32 buttonTextColour = 0xffa2a7c5;

// Sets the font but not the colour, so callers set the colour first. Text stays on one line, and
// the minimum horizontal scale of 1.0 means an overlong text is cut short rather than squeezed.
void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
               juce::Justification just)
{
    g.setFont (ZLFonts::getMainFont (height, 0.1f));
    g.drawFittedText (text, area, just, 1, 1.0f);
}
} // namespace

float SettingsPanelLAF::cornerSizeFor (const juce::Component* reference)
{
    // A reference 700 pixels high gives 28 / 7 = 4 pixels.
    return reference == nullptr ? 0.0f : (float) reference->getHeight() * 0.04f / 7.0f;
}

bool SettingsPanelLAF::isOpen (const juce::ComboBox& box)
{
    return box.isPopupActive() || box.isMouseButtonDown();
}

juce::Path SettingsPanelLAF::comboShape (float width, float height, float corner, bool topRounded,
                                         bool bottomRounded)
{
    juce::Path p;
    // The four flags run top left, top right, bottom left, bottom right, so each parameter is
    // passed twice.
    p.addRoundedRectangle (0.0f, 0.0f, width, height, corner, corner, topRounded, topRounded, bottomRounded,
                           bottomRounded);
    return p;
}

void SettingsPanelLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    // The radius follows the parent's height, not the box's, so boxes of different heights in one
    // parent get equal corners.
    const auto corner = cornerSizeFor (box.getParentComponent());
    g.setColour (juce::Colour (bodyColour));
    g.fillPath (comboShape ((float) width, (float) height, corner, false, !isOpen (box)));
}

void SettingsPanelLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setFont (ZLFonts::getMainFont ((float) box.getHeight() * 0.375f, 0.1f));
    // The label may cover the whole box because drawComboBox paints no arrow that would need room.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setJustificationType (juce::Justification::centred);
}

juce::PopupMenu::Options SettingsPanelLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                           juce::Label& label)
{
    // Keeps the stock options and overrides three. A box 40 pixels high gets menu rows of 30, and
    // the parent component makes the menu a child inside the box's parent instead of a separate
    // desktop window.
    return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label)
        .withStandardItemHeight ((int) ((float) box.getHeight() * 0.75f))
        .withTargetComponent (&box)
        .withParentComponent (box.getParentComponent());
}

void SettingsPanelLAF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (juce::Colour (bodyColour));
}

void SettingsPanelLAF::drawItem (juce::Graphics& g, juce::Rectangle<int> area, bool isActive,
                                 bool isHighlighted, bool isTicked, const juce::String& text, float textShare)
{
    const auto r = area.reduced (1);
    // An inactive item gets no highlight, though its text keeps the usual colour.
    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (highlightColour));
        g.fillRect (r);
    }

    g.setColour (juce::Colour (isTicked ? tickedColour : textColour));
    // The side inset is 5 % of the row, capped at 5 pixels: a width of 58 gives 2.9, rounded to 3.
    const auto inset = juce::roundToInt (juce::jmin ((float) r.getWidth() * 0.05f, 5.0f));
    drawLine (g, text, r.reduced (inset, 0), (float) area.getHeight() * textShare,
              juce::Justification::centred);
}

void SettingsPanelLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool,
                                          bool isActive, bool isHighlighted, bool isTicked, bool,
                                          const juce::String& text, const juce::String&,
                                          const juce::Drawable*, const juce::Colour*)
{
    drawItem (g, area, isActive, isHighlighted, isTicked, text, 0.42f);
}

int SettingsPanelLAF::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    auto& bar = button.getTabbedButtonBar();
    // At least 1, because the widths below are divided by n.
    const int n = juce::jmax (1, bar.getNumTabs());
    const int w = bar.getWidth();
    const int index = button.getIndex();
    // The last tab takes what the integer division leaves, so the tabs fill the bar exactly.
    return index == n - 1 ? w - ((n - 1) * w) / n : w / n;
}

void SettingsPanelLAF::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    // Outside a ZLSettingsPanel the search yields null, and the corner size becomes 0.
    auto corner = cornerSizeFor (button.findParentComponentOfClass<ZLSettingsPanel>());
    corner = juce::jmin (corner, w * 0.5f, h * 0.5f);

    auto& bar = button.getTabbedButtonBar();
    const bool first = button.getIndex() == 0;
    const bool last = button.getIndex() == bar.getNumTabs() - 1;

    juce::Path p;
    // Only the outer top corners of the tab row are rounded; a single tab is both first and last
    // and gets both.
    p.addRoundedRectangle (0.0f, 0.0f, w, h, corner, corner, first, last, false, false);
    auto colour = juce::Colour (tabColour);
    if (button.getToggleState())
        colour = colour.darker (0.13f);
    g.setColour (colour);
    g.fillPath (p);

    g.setColour (juce::Colour (textColour));
    drawLine (g, button.getButtonText(), button.getLocalBounds(), h * 0.4f, juce::Justification::centred);
}

void SettingsPanelLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool, bool down)
{
    // The caption is drawn here because the drawButtonText override is empty. No background is
    // filled, so what lies behind the button stays visible.
    g.setColour (juce::Colour (down ? textColour : buttonTextColour));
    drawLine (g, button.getButtonText(), button.getLocalBounds(), (float) button.getHeight() * 0.4f,
              juce::Justification::centred);
}

void SettingsPanelLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto h = (float) button.getHeight();
    const auto w = (float) button.getWidth();
    // For a height of 50 the well starts at 16.5 and is 17 wide, and the mark inside it is 13.6
    // wide.
    const juce::Rectangle<float> well (0.33f * h, 0.33f * h, 0.34f * h, 0.34f * h);
    const auto mark = well.reduced (well.getHeight() * 0.1f);

    const bool isShapeSwitch = button.getComponentID() == previewShapeId;
    // The shape switch tells its state by shape, square for off and round for on, so its mark is
    // drawn in both states. Other toggles are round and show the mark only while on.
    const bool square = isShapeSwitch && !button.getToggleState();
    auto fill = [&g, square] (juce::Rectangle<float> r)
    {
        if (square)
            g.fillRect (r);
        else
            g.fillEllipse (r);
    };

    g.setColour (juce::Colour (bodyColour));
    fill (well);
    if (isShapeSwitch || button.getToggleState())
    {
        g.setColour (juce::Colour (tickedColour));
        fill (mark);
    }

    g.setColour (juce::Colour (textColour));
    // Text starts to the right of the well; the clamp below keeps its width from going negative on
    // a button narrower than 1.2 times its height.
    const auto x = 1.2f * h;
    drawLine (g, button.getButtonText(),
              juce::Rectangle<float> (x, 0.0f, juce::jmax (0.0f, w - x), h).toNearestInt(), 0.4f * h,
              juce::Justification::centredLeft);
}
