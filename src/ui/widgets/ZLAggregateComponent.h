#pragma once

#include "ui/widgets/ZLRelativeSize.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <tuple>
#include <utility>

/** A row that owns one child per listed type, laid out by flex weights with weighted gaps after each, over a
    rounded background. The owner fills the slots; empty slots take no space in the layout's children but keep
    their weights. Message thread.
*/
template <typename... Ts>
class ZLAggregateComponent : public juce::Component
{
public:
    /** One slot: the child, its flex weight and the weight of the gap after it. */
    template <typename T>
    struct Entry
    {
        std::unique_ptr<T> child;
        float flex = 1.0f;
        float gap = 0.0f;
    };

    ZLAggregateComponent() = default;

    ~ZLAggregateComponent() override
    {
        forEachEntry ([] (auto& entry) { entry.child.reset(); });
    }

    /** The slot of the I-th type. */
    template <size_t I>
    auto& entry() noexcept
    {
        return std::get<I> (entries);
    }

    /** Calls fn on every slot, first type first. */
    template <typename Fn>
    void forEachEntry (Fn&& fn)
    {
        std::apply ([&fn] (auto&... e) { (fn (e), ...); }, entries);
    }

    void setBackgroundColour (juce::Colour colour)
    {
        backgroundColour = colour;
        repaint();
    }

    void setCornerSize (ZLRelativeSize size)
    {
        cornerSize = size;
        repaint();
    }

    void setMargin (ZLRelativeSize size)
    {
        margin = size;
        resized();
    }

    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    ZLRelativeSize getCornerSize() const noexcept { return cornerSize; }

    void resized() override
    {
        const auto bounds = getLocalBounds().toFloat();
        const auto p = (int) margin.resolve (bounds);

        juce::FlexBox box;
        std::vector<juce::Component*> children;
        forEachEntry (
            [&] (auto& e)
            {
                box.items.add (juce::FlexItem().withFlex (e.flex));
                children.push_back (e.child.get());
                box.items.add (juce::FlexItem().withFlex (e.gap));
                children.push_back (nullptr);
            });
        box.performLayout (juce::Rectangle<float> (0.0f, 0.0f, std::max (0.0f, bounds.getWidth() - 2.0f * (float) p),
                                                   std::max (0.0f, bounds.getHeight() - 2.0f * (float) p)));

        for (int i = 0; i < box.items.size(); ++i)
            if (auto* child = children[(size_t) i])
            {
                const auto r = box.items[i].currentBounds.translated ((float) p, (float) p);
                child->setBounds (juce::Rectangle<int>::leftTopRightBottom ((int) r.getX(), (int) r.getY(),
                                                                            (int) r.getRight(), (int) r.getBottom()));
            }
    }

    void paint (juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat();
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (bounds, cornerSize.resolve (bounds));
    }

private:
    std::tuple<Entry<Ts>...> entries;
    juce::Colour backgroundColour{0x00000000};
    ZLRelativeSize cornerSize{ZLRelativeSize::height, 0.0f};
    ZLRelativeSize margin{ZLRelativeSize::height, 0.0f};

    JUCE_DECLARE_NON_COPYABLE (ZLAggregateComponent)
};
