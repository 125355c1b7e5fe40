#pragma once

#include "ui/panels/genre/StyleCardButton.h"

#include <functional>
#include <list>

/** The cards of the Styles tab in two columns; what the tab's viewport scrolls. Message thread. */
class ViewportComponent : public juce::Component
{
public:
    /** Appends a card for the row (its component ID is the index), selected or not, with the cover the
        image cache finds for the name. */
    void addButton (int index, const juce::String& label, const juce::String& coverName, bool selected);
    /** Deletes every card. */
    void clearButtons() { cards.clear(); }
    void resized() override;

    /** Card width and height for a container width. */
    static float cardWidthFor (float width)
    {
        return (width - 0.075f * width - 0.075f * width - 0.035f * width) * 0.5f;
    }
    static float cardHeightFor (float width) { return cardWidthFor (width) / 3.6036036f; }

    /** Called after a card's toggle state changed, with its row index. */
    std::function<void (int index, bool toggledOn)> onCardToggled;
    std::list<StyleCardButton> cards;
};
