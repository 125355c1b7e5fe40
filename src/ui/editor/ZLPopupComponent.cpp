/*
 * Turns queued messages into stacked boxes and shows or hides the layer to match.
 * showQueuedMessages() empties the controller's queue, both at construction and on each
 * notification, and showPopup() puts one box on top per message. The layer owns the boxes and
 * hands each its callback; closePopup() takes a box out again.
 */
#include "ui/editor/ZLPopupComponent.h"

namespace
{
constexpr juce::uint32 dimColour = 0x4C000000;
constexpr juce::uint32 shadowColour = 0x4C000000;
} // namespace

ZLPopupComponent::ZLPopupComponent (ZLPopupController& c)
    : controller (c)
{
    // Messages queued before this layer existed bring no notification, so they are fetched here.
    showQueuedMessages();
    controller.addListener (this);
}

ZLPopupComponent::~ZLPopupComponent()
{
    controller.removeListener (this);
    popups.clear();
}

void ZLPopupComponent::popupMessageAdded()
{
    showQueuedMessages();
}

void ZLPopupComponent::showQueuedMessages()
{
    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> callback;

    // One notification may find several messages, so the queue is read until it is empty.
    while (controller.popNext (type, text, callback))
        showPopup (type, text, std::move (callback));
}

void ZLPopupComponent::showPopup (ZLPopupType type, const juce::String& text,
                                  std::function<void (int)> callback)
{
    popups.push_back (std::make_unique<Popup> (this, type, text, std::move (callback)));
    auto* popup = popups.back().get();
    addAndMakeVisible (popup);

    // Before the layer has a parent the box is just stored; the layer's later resized() places it.
    if (getParentComponent() == nullptr)
        return;

    // Adding a box does not change the layer's size, so the layout has to be called by hand.
    resized();
    setVisible (true);
    setAlwaysOnTop (true);
    toFront (true);

    // Keyboard focus can only go to a component that is on screen.
    if (isShowing())
        popup->grabKeyboardFocus();
}

void ZLPopupComponent::closePopup (Popup* popup)
{
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    {
        if (it->get() != popup)
            continue;

        // The box is usually closed from its own button's click: it leaves the layer now and is deleted
        // once that click has returned.
        std::shared_ptr<Popup> leaving (std::move (*it));
        // A reverse iterator's base() lies one element further on, so stepping once first makes
        // erase() hit the box just found.
        popups.erase (std::next (it).base());
        removeChildComponent (leaving.get());
        // The empty lambda exists to hold the last reference: the box is deleted when the message
        // loop has run and dropped it.
        juce::MessageManager::callAsync ([leaving] {});
        break;
    }

    if (popups.empty())
        setVisible (false);
    else
        repaint();
}

juce::Rectangle<int> ZLPopupComponent::popupBounds (int layerWidth, int layerHeight)
{
    const auto w = static_cast<float> (layerWidth);
    const auto h = static_cast<float> (layerHeight);
    // Half the width and a quarter of the height, centred: 1000 x 800 gives 500 x 200 at (250,
    // 300).
    return {juce::roundToInt ((w - 0.5f * w) / 2.0f), juce::roundToInt ((h - 0.25f * h) / 2.0f),
            juce::roundToInt (0.5f * w), juce::roundToInt (0.25f * h)};
}

void ZLPopupComponent::resized()
{
    const auto area = popupBounds (getWidth(), getHeight());
    for (auto& popup : popups)
        popup->setBounds (area);
}

void ZLPopupComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dimColour));

    const auto h = static_cast<float> (getHeight());
    const juce::DropShadow shadow (juce::Colour (shadowColour), static_cast<int> (0.06f * h),
                                   {0, static_cast<int> (0.02f * h)});

    // The layer paints before its children, so the shadows fall beneath the boxes. At a height of
    // 800 the blur radius is 48, the offset 16 and the corner radius 32, capped at half the box's
    // sides.
    for (auto* child : getChildren())
    {
        const auto r = child->getBounds().toFloat();
        juce::Path path;
        path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                                  juce::jmin (0.04f * h, r.getWidth() / 2.0f),
                                  juce::jmin (0.04f * h, r.getHeight() / 2.0f));
        shadow.drawForPath (g, path);
    }
}

void ZLPopupComponent::mouseDown (const juce::MouseEvent&)
{
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    {
        // A box already answered is passed over, so the click goes to the newest one still
        // waiting.
        if ((*it)->isAnswered())
            continue;

        if (auto* button = (*it)->getDismissButton())
            button->triggerClick();
        // The search stops at that box even if it has no dismiss button; older boxes beneath it
        // are not pressed instead.
        return;
    }
}
