/*
 * Keeps the cards in a list and places them in list order, left to right and then down. Adding or
 * clearing cards does not lay them out, so new cards need a later resized() call.
 */
#include "ui/panels/genre/ViewportComponent.h"

#include "ui/look/ZLImageCache.h"

void ViewportComponent::addButton (int index, const juce::String& label, const juce::String& coverName,
                                   bool selected)
{
    auto& card = cards.emplace_back (label, ZLImageCache::getInstance().findPackImage (coverName));
    card.setComponentID (juce::String (index));
    card.setClickingTogglesState (true);
    card.setToggleState (selected, juce::dontSendNotification);
    // The captured reference stays valid because a std::list does not move its elements when
    // others are appended.
    card.onClick = [this, index, &card]
    {
        if (onCardToggled)
            onCardToggled (index, card.getToggleState());
    };
    addAndMakeVisible (card);
}

void ViewportComponent::resized()
{
    const auto w = (float) getWidth();
    const auto cw = cardWidthFor (w);
    const auto ch = cardHeightFor (w);
    int k = 0;
    for (auto& card : cards)
    {
        // Card 3 lands in the second column and row; at a width of 1000, x is 407.5 + 35 + 75 =
        // 517.5.
        const auto x = (cw + 0.035f * w) * (float) (k % 2) + 0.075f * w;
        const auto y = (0.022f * w + ch) * (float) (k / 2) + 0.014f * w;
        card.setBounds (juce::Rectangle<float> (x, y, cw, ch).toNearestInt());
        ++k;
    }
}
