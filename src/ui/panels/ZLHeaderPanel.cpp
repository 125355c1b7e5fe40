#include "ui/panels/ZLHeaderPanel.h"

#include "app/ZLImageCache.h"
#include "engine/ZLProcessor.h"
#include "ui/library/ZLPresetController.h"
#include "ui/widgets/ZLDrawableButton.h"

namespace
{
/** The Styles button: a release runs its own handler instead of the framework's click. */
class StylesButton : public juce::Button
{
public:
    StylesButton()
        : juce::Button (juce::String())
    {
    }

    void paintButton (juce::Graphics& g, bool, bool down) override
    {
        auto& cache = ZLImageCache::getInstance();
        const auto* icon = cache.getDrawable (down ? "generationModeAIInactive" : "generationModeAIActive");
        const auto h = static_cast<float> (getHeight());
        const auto side = 0.55f * h;
        if (icon != nullptr)
            icon->drawWithin (g, {(static_cast<float> (getWidth()) - side) / 2.0f, 0.225f * h, side, side},
                              juce::RectanglePlacement::centred, 1.0f);
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        if (isEnabled() && onReleased)
            onReleased();
    }

    std::function<void()> onReleased;
};

std::unique_ptr<ZLDrawableButton> makeIconButton (const juce::String& name, const juce::String& normal,
                                                  const juce::String& down, const juce::String& normalOn)
{
    auto& cache = ZLImageCache::getInstance();
    auto* normalImage = cache.getDrawable (normal);
    auto button = std::make_unique<ZLDrawableButton> (name, juce::DrawableButton::ImageFitted);
    button->imageInsetPercent = 28;
    button->setImages (normalImage, nullptr, down.isEmpty() ? nullptr : cache.getDrawable (down), nullptr,
                       normalOn.isEmpty() ? nullptr : cache.getDrawable (normalOn));
    return button;
}
} // namespace

ZLHeaderPanel::ZLHeaderPanel (ZLProcessor& processor, ZLPresetList* presetList)
    : manager (processor.getManager())
{
    auto& cache = ZLImageCache::getInstance();
    logoButton =
        std::make_unique<juce::DrawableButton> ("logo", juce::DrawableButton::ImageOnButtonBackground);
    logoButton->setImages (cache.getDrawable ("KESTRO_4_New_Logo"));
    logoButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    logoButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    logoButton->onClick = [this] { infoButton->triggerClick(); };
    addAndMakeVisible (*logoButton);

    auto styles = std::make_unique<StylesButton>();
    styles->onReleased = [this]
    {
        if (onStylesClicked)
            onStylesClicked();
    };
    stylesButton = std::move (styles);
    addAndMakeVisible (*stylesButton);

    undoButton = makeIconButton ("undo", "undoOff", "undoOn", {});
    redoButton = makeIconButton ("redo", "redoOff", "redoOn", {});
    for (auto* b : {undoButton.get(), redoButton.get()})
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    settingsButton = makeIconButton ("settings", "settings", {}, "settingsdown");
    settingsButton->setClickingTogglesState (true);
    addAndMakeVisible (*settingsButton);

    infoButton = makeIconButton ("info", "info", {}, "infoactive");

    midiLearnButton = makeIconButton ("midiLearn", "midilearn", {}, "midilearnclicked");
    midiLearnButton->setClickingTogglesState (true);
    midiLearnButton->setToggleState (false, juce::dontSendNotification);
    addAndMakeVisible (*midiLearnButton);

    presetController = std::make_unique<ZLPresetController> (manager, presetList);
    addAndMakeVisible (*presetController);
}

ZLHeaderPanel::~ZLHeaderPanel()
{
    midiLearnButton.reset();
    infoButton.reset();
    settingsButton.reset();
    redoButton.reset();
    undoButton.reset();
    stylesButton.reset();
    logoButton.reset();
    presetController.reset();
}

void ZLHeaderPanel::buttonClicked (juce::Button* button)
{
    if (button == undoButton.get())
        manager.undo();
    else if (button == redoButton.get())
        manager.redo();
}

void ZLHeaderPanel::paint (juce::Graphics& g)
{
    const auto pill = stylesButton->getBounds().getUnion (presetController->getBounds()).toFloat();
    g.setColour (juce::Colour (0xFF3C4055));
    g.fillRoundedRectangle (pill, 0.15f * pill.getHeight());
}

void ZLHeaderPanel::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto* top = getTopLevelComponent();
    const auto s = juce::jmin (static_cast<float> (top->getHeight()) / 1536.0f,
                               static_cast<float> (top->getWidth()) / 2048.0f);

    const auto logoWidth = juce::jmin (w, 0.13f * w);
    const auto a = juce::jmax (logoWidth - 0.1f * h, 0.0f);
    const auto b = juce::jmax (0.9f * h, 0.0f);
    logoButton->setBounds (juce::roundToInt (0.05f * h + (a - 0.945f * a) / 2.0f + 20.0f * s),
                           juce::roundToInt (0.09f * h + (b - 0.945f * b) / 2.0f + 7.0f * s),
                           juce::roundToInt (0.945f * a), juce::roundToInt (0.945f * b));

    using Item = juce::FlexItem;
    const auto square = 0.85f * h;
    juce::FlexBox row;
    row.items = {Item().withFlex (40.0f),
                 Item (0.11f * w, 0.0f), // the transport's place
                 Item (0.01f * w, 0.0f),
                 Item (*stylesButton).withWidth (square),
                 Item (*presetController).withWidth (0.325f * w),
                 Item (0.01f * w, 0.0f),
                 Item (*undoButton).withWidth (square),
                 Item (*redoButton).withWidth (square),
                 Item().withFlex (68.0f),
                 Item (*midiLearnButton).withWidth (square),
                 Item (*settingsButton).withWidth (square),
                 Item().withFlex (4.0f)};
    for (auto& item : row.items)
        item.flexShrink = 1.0f;

    row.performLayout (juce::Rectangle<float> (logoWidth, 0.28f * h, juce::jmax (w - logoWidth, 0.0f),
                                               juce::jmax (0.66f * h, 0.0f)));
    stylesButton->setBounds (stylesButton->getBounds().translated (0, -2));
}
