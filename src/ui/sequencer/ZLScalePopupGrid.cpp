/*
 * Builds the grid of scale buttons, matches it to the user scale list and reports clicks through
 * two callbacks. Built-in and custom buttons share one radio group, so at most one is on. A
 * refresh sets that mark silently and lays the grid out, and topOfSelectedButton then reads the
 * position back, so it is only as current as the last refresh. Built-in buttons live in a fixed
 * array, custom ones in a list that grows and shrinks at its end.
 */
#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLScalePopup.h"

namespace
{
constexpr int scaleRadioGroup = 10009;

bool isOn (const juce::Button& button, bool down)
{
    return button.getClickingTogglesState() ? button.getToggleState() : down;
}
} // namespace

void ZLScalePopup::ScaleButton::mouseUp (const juce::MouseEvent& e)
{
    // A release after a drag only scrolled the list.
    const int distance = juce::roundToInt (e.getDistanceFromDragStart());
    // The limit is a tenth of the height, cut to whole pixels, while the distance is rounded: a
    // button 45 high allows 4, so 4.4 pixels still click and 4.6 do not.
    const int tolerance = static_cast<int> (static_cast<float> (getHeight()) * 10.0f / 100.0f);
    if (distance <= tolerance)
        juce::TextButton::mouseUp (e);
}

void ZLScalePopup::ScaleButton::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

ZLScalePopup::ScaleGrid::ScaleGrid (ZLManager& m, std::function<void (bool, uint16_t)> clicked,
                                    std::function<void (uint16_t)> doubleClicked, int textLines)
    : manager (m),
      onScaleClicked (std::move (clicked)),
      onScaleDoubleClicked (std::move (doubleClicked)),
      maxTextLines (textLines)
{
    setLookAndFeel (this);
    for (size_t i = 0; i < builtInButtons.size(); ++i)
    {
        auto& button = builtInButtons[i];
        const auto id = kBuiltInScales[i].id;
        button.setButtonText (kBuiltInScales[i].name);
        // Switching a radio button on also sends a click from the button it switches off, so the
        // toggle state is tested and only the button now on reports. The captured reference stays
        // valid because array elements do not move.
        button.onClick = [this, &button, id]
        {
            if (button.getToggleState() && onScaleClicked != nullptr)
                onScaleClicked (true, id);
        };
        button.onDoubleClick = [this, id]
        {
            if (onScaleDoubleClicked != nullptr)
                onScaleDoubleClicked (id);
        };
        button.setClickingTogglesState (true);
        button.setRadioGroupId (scaleRadioGroup);
        addAndMakeVisible (button);
    }
    refresh();
}

ZLScalePopup::ScaleGrid::~ScaleGrid() { setLookAndFeel (nullptr); }

int ZLScalePopup::ScaleGrid::cellOfBuiltIn (int index) noexcept
{
    // Only places are exchanged: buttons 1, 2 and 3 go to cells 3, 1 and 2. Each cell is still
    // used once, so no gap or overlap arises.
    switch (index)
    {
        case 1: return 3;
        case 2: return 1;
        case 3: return 2;
        default: return index;
    }
}

void ZLScalePopup::ScaleGrid::refresh()
{
    const auto& scales = ZLManager::getUserScales();
    // Only the number of buttons is matched here, at the end of the list; the loop below gives
    // each one its scale. When the first of three scales is removed, the last button goes and the
    // other two are relabelled. A std::list keeps the remaining buttons at their addresses, which
    // the handlers and the parent component rely on.
    while (customButtons.size() > scales.size())
        customButtons.pop_back();
    while (customButtons.size() < scales.size())
        customButtons.emplace_back();

    auto button = customButtons.begin();
    for (const auto& scale : scales)
    {
        auto& b = *button++;
        if (b.getButtonText() != scale.name)
            b.setButtonText (scale.name);
        // The handlers are replaced on every refresh, since a button may now stand for another
        // scale and an old handler would report the former id.
        const auto id = scale.id;
        b.onClick = [this, &b, id]
        {
            if (b.getToggleState() && onScaleClicked != nullptr)
                onScaleClicked (false, id);
        };
        b.onDoubleClick = [this, id]
        {
            if (onScaleDoubleClicked != nullptr)
                onScaleDoubleClicked (id);
        };
        b.setClickingTogglesState (true);
        b.setRadioGroupId (scaleRadioGroup);
        // For a button already in the grid this adds no second child.
        addAndMakeVisible (b);
    }

    // The mark follows the selected riff alone. It is set without a notification, because a click
    // message would start a preview. If no scale has the riff's id, no button is on.
    const auto current = manager.getRiff (manager.getSelectedRiff()).getScale().getTypeId();
    for (size_t i = 0; i < builtInButtons.size(); ++i)
        builtInButtons[i].setToggleState (kBuiltInScales[i].id == current, juce::dontSendNotification);
    button = customButtons.begin();
    for (const auto& scale : scales)
        (button++)->setToggleState (scale.id == current, juce::dontSendNotification);

    // Called directly because the number of buttons can change while the grid's size does not, and
    // then no resize would place the new ones.
    resized();
}

int ZLScalePopup::ScaleGrid::topOfSelectedButton() const
{
    for (const auto& b : builtInButtons)
        if (b.getToggleState())
            return b.getY();
    for (const auto& b : customButtons)
        if (b.getToggleState())
            return b.getY();
    return 0;
}

void ZLScalePopup::ScaleGrid::resized()
{
    // Six equal columns and equal rows, laid out directly: the framework's grid takes quadratic time,
    // and a scales file may hold many thousands of user scales.
    constexpr int columns = 6;
    const int cells = static_cast<int> (builtInButtons.size() + customButtons.size());
    // Starts at the last custom cell; the loop raises it should a built-in button be placed beyond
    // that.
    int lastCell = kNumBuiltInScales + static_cast<int> (customButtons.size()) - 1;
    for (int i = 0; i < static_cast<int> (builtInButtons.size()); ++i)
        lastCell = juce::jmax (lastCell, cellOfBuiltIn (i));
    if (cells == 0)
        return;

    // The row count comes from the highest cell in use: a last cell of 71 gives 12 rows, 72 gives
    // 13.
    const int rows = lastCell / columns + 1;
    // Whole pixels by integer division: a width of 650 gives a gap of 6 and cells of (650 - 30) /
    // 6 = 103.33.
    const auto gap = static_cast<float> (getWidth() / 100);
    const float cellWidth = (static_cast<float> (getWidth()) - gap * (columns - 1)) / columns;
    const float cellHeight = (static_cast<float> (getHeight()) - gap * static_cast<float> (rows - 1)) / static_cast<float> (rows);

    // Cell 8 lands in column 2, row 1. The edges are rounded, not the sizes, so fractions do not
    // add up across a row: with the widths above, column 1 runs from 109.33 to 212.67 and becomes
    // 109 to 213.
    const auto place = [&] (juce::Component& c, int cell)
    {
        const auto column = static_cast<float> (cell % columns);
        const auto row = static_cast<float> (cell / columns);
        c.setBounds (juce::Rectangle<float> (column * (cellWidth + gap), row * (cellHeight + gap), cellWidth, cellHeight)
                         .toNearestIntEdges());
    };
    for (int i = 0; i < static_cast<int> (builtInButtons.size()); ++i)
        place (builtInButtons[static_cast<size_t> (i)], cellOfBuiltIn (i));
    int k = 0;
    // Custom buttons follow the built-in ones in list order, the first in cell kNumBuiltInScales.
    for (auto& b : customButtons)
        place (b, kNumBuiltInScales + k++);
}

void ZLScalePopup::ScaleGrid::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool over, bool down)
{
    // The on colour wins over the hover colour, so the chosen scale stays marked under the
    // pointer.
    const auto colour = isOn (button, down) ? 0xFF4C526Bu : over ? 0xFF373B4Eu : 0xFF323647u;
    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), static_cast<float> (button.getHeight()) * 7.0f / 100.0f);
}

void ZLScalePopup::ScaleGrid::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    g.setColour (juce::Colour (isOn (button, down) ? 0xFFC9CCDBu : 0xFFA2A7C5u));
    g.setFont (ZLFonts::getMainFont (static_cast<float> (button.getHeight()) * 33.0f / 100.0f, 0.1f));
    // A long name wraps onto at most maxTextLines lines; the scale of 1.0 keeps its letters from
    // being squeezed.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, maxTextLines, 1.0f);
}
