/*
 * Offers the extra font heights 0, 10 and 20 as a row of radio buttons and applies the choice at
 * once. The constructor marks the button for the stored setting; a click goes to select(), which
 * stores the new value and lays the whole window out again. The buttons share one static look,
 * which sizes its drawing from each button's height.
 */
#include "ui/editor/ZLFontSizeSelector.h"

#include "app/ZLGlobalSettingsManager.h"
#include "ui/look/ZLFonts.h"

namespace
{
class FontSizeSelectorLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                               bool) override
    {
        const auto w = (float) button.getWidth();
        const auto h = (float) button.getHeight();
        // The margins follow the height alone: a 100 x 50 button gets a 92 x 40 box at 4, 5.
        const juce::Rectangle<float> r (0.08f * h, 0.10f * h, juce::jmax (0.0f, w - 0.16f * h),
                                        juce::jmax (0.0f, 0.8f * h));
        const bool on = button.getToggleState();
        g.setColour (juce::Colour (on ? 0xFF4C526B : 0xFF22242F));
        g.fillRoundedRectangle (r, (on ? 0.14f : 0.18f) * r.getHeight());
    }

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool) override
    {
        g.setColour (juce::Colour (0xFFC9CCDB));
        g.setFont (ZLFonts::getMainFont ((float) button.getHeight() * 0.28f, 0.1f));
        g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1,
                          1.0f);
    }
};

FontSizeSelectorLAF& sharedLook()
{
    static FontSizeSelectorLAF look;
    return look;
}

void relayOut (juce::Component& c)
{
    // Calls resized() by hand, parent before children, because a new font size changes no bounds
    // and so triggers no layout by itself.
    for (auto* child : c.getChildren())
    {
        child->resized();
        child->repaint();
        relayOut (*child);
    }
}
} // namespace

ZLFontSizeSelector::ZLFontSizeSelector()
{
    static const char* const texts[] = {"DEFAULT", "+10%", "+20%"};
    for (int i = 0; i < 3; ++i)
    {
        auto& b = buttons[(size_t) i];
        b = std::make_unique<juce::TextButton>();
        b->setLookAndFeel (&sharedLook());
        b->setButtonText (texts[i]);
        b->setRadioGroupId (276);
        b->setClickingTogglesState (true);
        b->setTriggeredOnMouseDown (true);
        b->onClick = [this, i] { select (i); };
        addAndMakeVisible (*b);
    }

    // A stored 10 gives index 1; results outside 0 to 2 go to the first or last button. Without
    // notification, select() doesn't run here.
    const auto stored = ZLGlobalSettingsManager::getInstance().extraFontHeight.load() / 10;
    buttons[(size_t) juce::jlimit (0, 2, stored)]->setToggleState (true, juce::dontSendNotification);
}

ZLFontSizeSelector::~ZLFontSizeSelector()
{
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        it->reset();
}

void ZLFontSizeSelector::select (int index)
{
    ZLGlobalSettingsManager::getInstance().setExtraFontHeight (10 * index);

    auto* top = getTopLevelComponent();
    // relayOut() reaches only the children, so the top component is laid out separately, and
    // before them.
    top->resized();
    relayOut (*top);
    top->repaint();
}

void ZLFontSizeSelector::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF22242F));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.12f * (float) getHeight());
}

void ZLFontSizeSelector::resized()
{
    const auto w = (float) getWidth();
    const auto column = w / 3.0f;
    auto x = 0.0f;
    for (auto& b : buttons)
    {
        // Position and width are rounded separately: 100 pixels give starts of 0, 33 and 67 with
        // widths of 33.
        const auto width = juce::jmin (w - x, column);
        b->setBounds (juce::Rectangle<float> (x, 0.0f, width, (float) getHeight()).toNearestInt());
        x += width;
    }
}
