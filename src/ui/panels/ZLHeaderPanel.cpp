/*
 * Builds the children of the top bar, wires their clicks and lays them out in a row beside the
 * logo. Undo and redo clicks arrive in buttonClicked() and go to the manager's history, a Styles
 * release reaches onStyleButton through a local button class, and a logo click is passed on to
 * infoButton, which is not in the component tree. paint() draws one background from the bounds
 * that resized() has set, so a change to the row also changes that background.
 */
#include "ui/panels/ZLHeaderPanel.h"

#include "engine/ZLProcessor.h"
#include "ui/library/ZLPresetController.h"
#include "ui/look/ZLImageCache.h"
#include "ui/panels/ZLTransportComponent.h"
#include "ui/widgets/ZLDrawableButton.h"

namespace
{
/** The Styles ("A.I.") button: its release opens the Styles tab at once, and its icon flashes for a
    moment to show that the release was taken. */
class GenreSelectorButton : public juce::Button, private juce::Timer
{
public:
    GenreSelectorButton()
        : juce::Button (juce::String())
    {
    }

    ~GenreSelectorButton() override { stopTimer(); }

    std::function<void()> onReleased;
    bool isFlashing = false;

    void paintButton (juce::Graphics& g, bool, bool down) override
    {
        // The held look and the flash share one icon, so it stays the same from the press until
        // the timer ends.
        const auto* icon = ZLImageCache::getInstance().getDrawable (isFlashing || down ? "generationModeAIInactive"
                                                                                        : "generationModeAIActive");
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        // The icon's side is 55 % of the height, and (1 - 0.55) / 2 = 0.225 centres it: at a
        // height of 40 it is 22 high with 9 above and 9 below.
        const auto side = 0.55f * h;
        if (icon != nullptr)
            icon->drawWithin (g, {(w - side) / 2.0f, 0.225f * h, side, side}, juce::RectanglePlacement::centred,
                              1.0f);
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        // The release is handled here alone: no framework click, no listener call. The base class
        // never sees the release, so the held look is dropped here rather than on the next move.
        setState (isMouseOver (true) ? buttonOver : buttonNormal);
        // Tested after the state change, so a button that was disabled while held still loses its
        // held look.
        if (!isEnabled())
            return;

        isFlashing = true;
        repaint();
        // Starting a running timer restarts its interval, so a second release within 120 ms
        // prolongs the flash.
        startTimer (120);

        if (onReleased)
            onReleased();
    }

private:
    void timerCallback() override
    {
        // A JUCE timer repeats until it is stopped; one tick is enough to end the flash.
        stopTimer();
        isFlashing = false;
        repaint();
    }
};

std::unique_ptr<ZLDrawableButton> makeIconButton (const juce::String& name, const char* normal, const char* down,
                                                  const char* normalOn)
{
    auto& cache = ZLImageCache::getInstance();
    auto button = std::make_unique<ZLDrawableButton> (name, juce::DrawableButton::ImageFitted);
    // Where no down or on image is given, JUCE's button draws the normal image for that state.
    button->setImages (cache.getDrawable (normal), nullptr, down != nullptr ? cache.getDrawable (down) : nullptr,
                       nullptr, normalOn != nullptr ? cache.getDrawable (normalOn) : nullptr);
    button->imageInsetPercent = 28;
    return button;
}
} // namespace

ZLHeaderPanel::ZLHeaderPanel (ZLProcessor& p, ZLPresetList* presetList)
    : processor (p)
    , manager (p.getManager())
{
    transport = std::make_unique<ZLTransportComponent> (manager);
    addAndMakeVisible (*transport);

    logoButton = std::make_unique<juce::DrawableButton> ("logo", juce::DrawableButton::ImageOnButtonBackground);
    logoButton->setImages (ZLImageCache::getInstance().getDrawable ("KESTRO_4_New_Logo"));
    logoButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    logoButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    // infoButton is made further down; the lambda reads the member at click time, so that order
    // does no harm. triggerClick() posts the click, so infoButton reacts after this handler has
    // returned.
    logoButton->onClick = [this] { infoButton->triggerClick(); };
    addAndMakeVisible (*logoButton);

    auto styles = std::make_unique<GenreSelectorButton>();
    styles->onReleased = [this]
    {
        // Tested at each release, because the callback is a public member that may still be empty.
        if (onStyleButton)
            onStyleButton();
    };
    styles->setTooltip ("Click to open the Styles tab and choose the Riff Generation engine Kestro will use to "
                        "Create Riffs");
    stylesButton = std::move (styles);
    addAndMakeVisible (*stylesButton);

    undoButton = makeIconButton ("undo", "undoOff", "undoOn", nullptr);
    redoButton = makeIconButton ("redo", "redoOff", "redoOn", nullptr);
    for (auto* button : {undoButton.get(), redoButton.get()})
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }
    undoButton->setTooltip ("Undo last action");
    redoButton->setTooltip ("Redo last action");

    settingsButton = makeIconButton ("settings", "settings", nullptr, "settingsdown");
    // The button flips its own toggle state before it calls its listeners, so they can read the
    // new state from it.
    settingsButton->setClickingTogglesState (true);
    addAndMakeVisible (*settingsButton);
    settingsButton->setTooltip ("Open Settings Panel");

    infoButton = makeIconButton ("info", "info", nullptr, "infoactive");
    infoButton->setTooltip ("Open Info Panel");

    midiLearnButton = makeIconButton ("midiLearn", "midilearn", nullptr, "midilearnclicked");
    midiLearnButton->setClickingTogglesState (true);
    midiLearnButton->setToggleState (false, juce::dontSendNotification);
    midiLearnButton->setTooltip ("Open Midi Learn Mappings");
    addAndMakeVisible (*midiLearnButton);

    presetController = std::make_unique<ZLPresetController> (manager, presetList);
    addAndMakeVisible (*presetController);
}

ZLHeaderPanel::~ZLHeaderPanel()
{
    // The children go in the reverse of their declaration order, as they would by themselves, but
    // while all the other members still exist. Keep both orders in step when a child is added.
    midiLearnButton.reset();
    settingsButton.reset();
    infoButton.reset();
    redoButton.reset();
    undoButton.reset();
    stylesButton.reset();
    transport.reset();
    logoButton.reset();
    presetController.reset();
    onStyleButton = nullptr;
}

void ZLHeaderPanel::buttonClicked (juce::Button* button)
{
    if (button == undoButton.get())
        manager.getUndoHistory().undo();
    else if (button == redoButton.get())
        manager.getUndoHistory().redo();
}

void ZLHeaderPanel::paint (juce::Graphics& g)
{
    if (stylesButton == nullptr || presetController == nullptr)
        return;

    // The two are neighbours in the row without a gap, so their union covers no other control.
    const auto pill = stylesButton->getBounds().getUnion (presetController->getBounds()).toFloat();
    g.setColour (juce::Colour (0xFF3C4055));
    g.fillRoundedRectangle (pill, 0.15f * pill.getHeight());
}

void ZLHeaderPanel::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto* top = getTopLevelComponent();
    // The size of one design pixel for a 2048 by 1536 design: a 1024 by 768 window gives 0.5, so
    // the logo's offsets of 20 and 7 become 10 and 3.5. Without a parent the panel is its own top
    // level, so the pointer is not null.
    const auto s = juce::jmin ((float) top->getHeight() / 1536.0f, (float) top->getWidth() / 2048.0f);

    // 94.5 % of the logo area, centred in it, then moved 20 design pixels right and 7 down.
    const auto logoWidth = juce::jmin (w, 0.13f * w);
    // For a bar of 1000 by 80 and s = 0.5, logoWidth is 130, a is 122 and b is 72. The logo
    // becomes 115 by 68, at x = 4 + 3.355 + 10, rounded to 17, and y = 7.2 + 1.98 + 3.5, rounded
    // to 13.
    const auto a = juce::jmax (logoWidth - 0.1f * h, 0.0f);
    const auto b = juce::jmax (0.9f * h, 0.0f);
    logoButton->setBounds (juce::roundToInt (0.05f * h + (a - 0.945f * a) / 2.0f + 20.0f * s),
                           juce::roundToInt (0.09f * h + (b - 0.945f * b) / 2.0f + 7.0f * s),
                           juce::roundToInt (0.945f * a), juce::roundToInt (0.945f * b));

    using Item = juce::FlexItem;
    const auto square = 0.85f * h;
    juce::FlexBox row;
    // In a bar of 1000 by 80 the row is 870 wide and the fixed widths take 795. The remaining 75
    // are split 40 : 68 : 4 among the flexible gaps, about 27, 46 and 3 pixels.
    row.items = {Item().withFlex (40.0f),
                 Item (*transport).withWidth (0.11f * w),
                 Item().withWidth (0.01f * w),
                 Item (*stylesButton).withWidth (square),
                 Item (*presetController).withWidth (0.325f * w),
                 Item().withWidth (0.01f * w),
                 Item (*undoButton).withWidth (square),
                 Item (*redoButton).withWidth (square),
                 Item().withFlex (68.0f),
                 Item (*midiLearnButton).withWidth (square),
                 Item (*settingsButton).withWidth (square),
                 Item().withFlex (4.0f)};
    // In a tall, narrow bar the widths taken from the height can exceed the row; shrinking lets
    // the items give way.
    for (auto& item : row.items)
        item.flexShrink = 1.0f;

    row.performLayout (juce::Rectangle<float> (logoWidth, 0.28f * h, juce::jmax (w - logoWidth, 0.0f),
                                               juce::jmax (0.66f * h, 0.0f)));
    // Has to follow performLayout(), which sets the bounds afresh; so repeated layouts do not add
    // up the shift.
    stylesButton->setBounds (stylesButton->getBounds().translated (0, -2));
}
