/*
 * Keeps a lane's controls laid out in a rounded box without owning them. The setters store the
 * pointer and parent the component, and those for the arrows and the count then run applyForm, so
 * visibility and mouse handling come out the same whether setCompact runs before or after them.
 * Bounds are set only in resized, which setCompact calls but the setters do not.
 */
#include "ui/riffeditor/InfinityContainer.h"

namespace
{
void adopt (juce::Component& parent, juce::Component*& slot, juce::Component* component)
{
    slot = component;
    if (component != nullptr)
        parent.addAndMakeVisible (*component);
}
} // namespace

void InfinityContainer::setToggle (juce::Component* component)
{
    adopt (*this, toggle, component);
}

void InfinityContainer::setDecButton (juce::Component* component)
{
    adopt (*this, decButton, component);
    applyForm();
}

void InfinityContainer::setIncButton (juce::Component* component)
{
    adopt (*this, incButton, component);
    applyForm();
}

void InfinityContainer::setStepsSlider (juce::Component* component)
{
    adopt (*this, stepsSlider, component);
    applyForm();
}

void InfinityContainer::setCompact()
{
    compact = true;
    applyForm();
    resized();
    repaint();
}

void InfinityContainer::applyForm()
{
    for (auto* arrow : {decButton, incButton})
        if (arrow != nullptr)
            arrow->setVisible (!compact);
    // In the full form clicks pass through the count, so only the arrows step it.
    if (stepsSlider != nullptr)
        stepsSlider->setInterceptsMouseClicks (compact, compact);
}

void InfinityContainer::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}

void InfinityContainer::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto innerW = std::max (w - 4, 0);
    const auto innerH = std::max (h - 4, 0);

    // The scale is 1 for a 2048 by 1536 top-level component; the tighter of the two dimensions
    // decides.
    auto scale = 1.0f;
    if (auto* top = getTopLevelComponent())
        scale = std::min ((float) top->getHeight() / 1536.0f, (float) top->getWidth() / 2048.0f);

    const auto toggleWidth = std::min (innerW, juce::roundToInt (0.42f * (float) innerW));
    const auto gap = juce::roundToInt (4.0f * scale + 0.1f * (float) h);
    const auto reach = juce::roundToInt (0.2f * (float) innerH);
    const auto e = juce::roundToInt (0.08f * (float) innerH);

    if (toggle != nullptr)
        toggle->setBounds (2 + gap, 2 - reach, toggleWidth, innerH + 2 * reach);

    // A 104 by 34 box has an inner area of 100 by 30, so toggleWidth is 42, e is 2, and the count
    // area runs from x 48 to 98.
    const juce::Rectangle<int> steps (toggleWidth + e + 4, 2, std::max (innerW - toggleWidth - 2 * e - 4, 0), innerH);
    if (compact)
    {
        if (stepsSlider != nullptr)
            stepsSlider->setBounds (steps);
        return;
    }

    // The full form gives each arrow a square at either end of the count.
    const auto side = std::min (innerH, steps.getWidth() / 3);
    // With that 50-wide area side is min (30, 16) = 16: the arrows take 48 to 64 and 82 to 98, the
    // count what lies between.
    if (decButton != nullptr)
        decButton->setBounds (steps.getX(), 2, side, innerH);
    if (incButton != nullptr)
        incButton->setBounds (steps.getRight() - side, 2, side, innerH);
    if (stepsSlider != nullptr)
        stepsSlider->setBounds (steps.reduced (side, 0));
}
