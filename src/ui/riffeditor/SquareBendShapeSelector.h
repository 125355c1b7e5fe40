#pragma once

#include "ui/riffeditor/BendShapeButton.h"
#include "ui/widgets/ZLAggregateComponent.h"

#include <utility>

namespace SquareBendShapeSelectorDetail
{
template <typename Sequence>
struct Row;

template <size_t... I>
struct Row<std::index_sequence<I...>>
{
    template <size_t>
    using Button = BendShapeButton;
    using type = ZLAggregateComponent<Button<I>...>;
};
} // namespace SquareBendShapeSelectorDetail

/** The row of the thirteen bend-shape buttons: square buttons as tall as the row, spread evenly from the left
    edge to the right edge (overlapping when the row is too narrow), over a rounded background. */
class SquareBendShapeSelector
    : public SquareBendShapeSelectorDetail::Row<std::make_index_sequence<13>>::type
{
public:
    static constexpr int numShapes = 13;

    SquareBendShapeSelector() = default;

    /** Puts the button into slot i with weight 1. */
    void setButton (int index, std::unique_ptr<BendShapeButton> button);
    /** The button in slot i, or null. */
    BendShapeButton* getButton (int index);

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE (SquareBendShapeSelector)
};
