/*
 * Lets the user choose up to three genres from a grid of toggles and reports each accepted change.
 * The choice lives in three slots, where 0 marks a free one; the toggles only mirror them. A click
 * edits a copy of the slots, setTags stores it and refreshes the toggles, and then the callback
 * runs. Calling setTags from outside updates the display without the callback.
 */
#include "ui/library/ZLPresetGenreFilterPopup.h"

#include "engine/ZLConstants.h"
#include "ui/library/ZLLibraryCloseButton.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

#include <algorithm>

ZLPresetGenreFilterPopup::TagButton::TagButton (uint8_t t, const juce::String& label) : juce::Button (label), tag (t)
{
    setClickingTogglesState (true);
}

// The toggled-on look takes precedence over the hover look, and a button that is neither gets no
// background. It works on a plain juce::Button, so cells of another class can share it.
void ZLPresetGenreFilterPopup::TagButton::paintTag (juce::Graphics& g, juce::Button& button, const juce::String& text,
                                                    bool highlighted, float minimumHorizontalScale)
{
    const auto h = static_cast<float> (button.getHeight());
    const bool on = button.getToggleState();
    if (on || highlighted)
    {
        g.setColour (juce::Colour (on ? 0xff4c526b : 0xff373b4e));
        g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 0.18f * h);
    }
    g.setColour (juce::Colour (on ? 0xffc9ccdb : 0xffa2a7c5));
    g.setFont (ZLFonts::getMainFont (0.33f * h, 0.1f));
    g.drawFittedText (text, button.getLocalBounds(), juce::Justification::centred, 1, minimumHorizontalScale);
}

void ZLPresetGenreFilterPopup::TagButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    paintTag (g, *this, getName(), highlighted, 0.0f); // 0: the framework's default squeeze
}

ZLPresetGenreFilterPopup::ZLPresetGenreFilterPopup()
{
    closeButton = makeLibraryCloseButton();
    closeButton->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*closeButton);

    // Counting starts at 1 because 0 means a free slot, so tagButtons[k] carries tag k + 1.
    for (size_t t = 1; t < kGenreNames.size(); ++t)
    {
        auto button = std::make_unique<TagButton> (static_cast<uint8_t> (t), kGenreNames[t]);
        // The button lives on the heap, so this pointer stays valid when its owner moves into the
        // vector and when the vector grows.
        auto* b = button.get();
        b->onClick = [this, b] { tagClicked (*b); };
        addAndMakeVisible (*b);
        tagButtons.push_back (std::move (button));
    }
}

ZLPresetGenreFilterPopup::~ZLPresetGenreFilterPopup() = default;

void ZLPresetGenreFilterPopup::setTags (const std::array<uint8_t, 3>& tags)
{
    genreTags = tags;
    // The silent update keeps a refresh from running tagClicked again.
    for (auto& b : tagButtons)
        b->setToggleState (std::find (tags.begin(), tags.end(), b->tag) != tags.end(), juce::dontSendNotification);
    repaint();
}

// The button has already flipped when this runs. From {3, 0, 7}, switching on 5 gives {3, 5, 7},
// and then switching off 3 gives {0, 5, 7}: the others keep their places. A fourth tag is switched
// back off without a callback.
void ZLPresetGenreFilterPopup::tagClicked (TagButton& button)
{
    auto tags = genreTags;
    if (button.getToggleState())
    {
        const auto freeSlot = std::find (tags.begin(), tags.end(), uint8_t{0});
        if (freeSlot == tags.end())
        {
            // At most three genres.
            button.setToggleState (false, juce::dontSendNotification);
            return;
        }
        *freeSlot = button.tag;
    }
    else
    {
        std::replace (tags.begin(), tags.end(), button.tag, uint8_t{0});
    }
    setTags (tags);
    // The callback receives the stored array itself by reference, after the update, so a change it
    // makes there stays in genreTags.
    if (onTagsChanged)
        onTagsChanged (genreTags);
}

void ZLPresetGenreFilterPopup::paint (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto T = juce::jmin (H, 0.093f * H);
    const auto corner = 0.015f * H;
    g.setColour (juce::Colour (0xff4c526b));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);
    g.setColour (juce::Colour (0xff292c3a));
    // The inner panel leaves a 4 pixel frame below the title bar. Its radius is 4 less than the
    // outer one so that the curves run parallel, and it is held at 0 for small popups.
    g.fillRoundedRectangle (juce::Rectangle<float> (4.0f, T, juce::jmax (0.0f, W - 8.0f), juce::jmax (0.0f, H - T - 4.0f)),
                            juce::jmax (0.0f, corner - 4.0f));
    g.setColour (juce::Colour (0xffc9ccdb));
    g.setFont (ZLFonts::getMainFont (0.4f * T, 0.1f));
    g.drawText ("Select up to 3 genre tags", juce::Rectangle<float> (0.0f, 0.0f, W, T), juce::Justification::centred,
                true);
}

void ZLPresetGenreFilterPopup::resized()
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    // T must match the title height in paint, or the close button and the grid drift away from the
    // drawn bar.
    const auto T = juce::jmin (H, 0.093f * H);
    const auto side = static_cast<float> (juce::roundToInt (1.4f * T));
    const auto cell = juce::jmin (W, static_cast<float> (juce::roundToInt (1.45f * T)));
    closeButton->setBounds (juce::Rectangle<float> (W - cell + (cell - side) / 2.0f, (T - side) / 2.0f, side, side)
                                .toNearestInt());

    const auto area = juce::Rectangle<float> (0.04f * W, T + 0.03f * H, juce::jmax (0.0f, W - 0.08f * W),
                                              juce::jmax (0.0f, H - T - 0.06f * H));
    const auto gap = 0.02f * W;
    // Eight columns have seven gaps between them. With W at 800 the area is 736 wide and the gap
    // 16, so a column is (736 - 112) / 8 = 78.
    const auto colW = (area.getWidth() - 7.0f * gap) / 8.0f;
    const auto rowH = 0.08f * H;
    const auto rowGap = 0.012f * H;
    for (size_t k = 0; k < tagButtons.size(); ++k)
    {
        // Buttons fill the rows from the left: k = 10 lands in row 1, column 2, both counted from
        // 0.
        const auto row = static_cast<float> (k / 8);
        const auto col = static_cast<float> (k % 8);
        tagButtons[k]->setBounds (juce::Rectangle<float> (area.getX() + col * (colW + gap),
                                                          area.getY() + row * (rowH + rowGap), juce::jmax (0.0f, colW),
                                                          rowH)
                                      .toNearestInt());
    }
}
