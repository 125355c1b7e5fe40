#pragma once

#include "ui/panels/ZLReorderableKeyboard.h"

#include <memory>

/** A performance keyboard with its header strip above it: the header takes 27 % of the height, one
    pixel apart from the keyboard. */
template <typename Header, typename Keyboard>
class KeyboardWithHeader : public ZLReorderableKeyboard
{
public:
    /** makeKeyboard builds the keyboard once the header exists (the remixes keyboard reads its header). */
    template <typename MakeKeyboard>
    KeyboardWithHeader (int startNote, std::unique_ptr<Header> h, MakeKeyboard&& makeKeyboard)
        : header (std::move (h))
        , keyboard (makeKeyboard (*header))
    {
        setStartNote (startNote);
        addAndMakeVisible (*header);
        addAndMakeVisible (*keyboard);
    }

    int getNoteCount() const override { return keyboard->noteCount; }

    void setStartNote (int startNote) override
    {
        start = startNote;
        keyboard->setAvailableRange (juce::jlimit (0, 127, startNote),
                                     juce::jlimit (0, 127, startNote + keyboard->noteCount));
        keyboard->setLowestVisibleKey (keyboard->getRangeStart());
        keyboard->resized();
    }

    /** The remixes section orders by its keyboard's lowest note, the others by the start they were given. */
    int getStartNote() const override
    {
        return keyboard->noteCount == 24 ? keyboard->getRangeStart() : start;
    }

    juce::Rectangle<int> getHeaderBounds() const override { return header->getBounds(); }
    void editorPanelClosed() override { header->editorPanelClosed(); }

    void resized() override
    {
        const int w = getWidth(), h = getHeight();
        const int hh = juce::jmin (h, h * 27 / 100);
        header->setBounds (0, 0, w, hh);
        const int gap = juce::jmin (h - hh, 1);
        keyboard->setBounds (0, hh + gap, w, h - hh - gap);
    }

    Header& getHeader() noexcept { return *header; }
    Keyboard& getKeyboard() noexcept { return *keyboard; }

private:
    std::unique_ptr<Header> header;
    std::unique_ptr<Keyboard> keyboard;
    int start = 0;
};
