#pragma once

#include "engine/ZLConstants.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** The "Genre" chooser that a preset row and the save page open: a rounded panel with a close button
    and one cell per genre, eight to a row, "-" first. The owner makes the cells and decides what a
    click on one does. Message thread only. */
class ZLGenreTagChooser : public juce::Component
{
public:
    ZLGenreTagChooser();
    ~ZLGenreTagChooser() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called with a cell's tag when it is clicked. */
    std::function<void (uint8_t)> onTagSelected;
    /** Called by the close button. */
    std::function<void()> onClose;
    std::unique_ptr<ZLDrawableButton> closeButton;

protected:
    /** Makes the cells of "-" (tag 0) and of every genre of the table, in order; a click on one reports
        its tag through onTagSelected. Cell is a button built from a label and a tag. */
    template <typename Cell>
    void addGenreCells (std::vector<std::unique_ptr<Cell>>& into)
    {
        addGenreCell (into, "-", 0);
        for (size_t i = 1; i < kGenreNames.size(); ++i)
            addGenreCell (into, kGenreNames[i], static_cast<uint8_t> (i));
    }

    template <typename Cell>
    void addGenreCell (std::vector<std::unique_ptr<Cell>>& into, const juce::String& label, uint8_t tag)
    {
        auto& cell = *into.emplace_back (std::make_unique<Cell> (label, tag));
        cell.onClick = [this, tag]
        {
            if (onTagSelected)
                onTagSelected (tag);
        };
        addCell (cell);
    }

private:
    void addCell (juce::Button& cell);

    std::vector<juce::Button*> cells;

    JUCE_DECLARE_NON_COPYABLE (ZLGenreTagChooser)
};
