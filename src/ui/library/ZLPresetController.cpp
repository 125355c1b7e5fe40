/*
 * Builds a bar that shows the loaded preset and lets the user step to its neighbours or mark it as
 * a favorite. The arrows hand the step to the preset list, which picks and loads the neighbour.
 * The name and heart buttons don't wait for the bar: each listens to the preset manager itself and
 * updates when the current preset changes. The manager must therefore outlive the bar, and the
 * list pointer is not owned and may be null.
 */
#include "ui/library/ZLPresetController.h"

#include "engine/ZLManager.h"
#include "ui/library/ZLPresetList.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

// The button's text serves as its state: it is set from the current id at construction and again
// on each change, and paintButton draws whatever it holds.
class ZLPresetController::PresetButton : public juce::TextButton, private ZLPresetManager::Listener
{
public:
    explicit PresetButton (ZLPresetManager& p) : presets (p)
    {
        setButtonText (nameTextOf (presets.currentPresetId));
        presets.addListener (this);
    }
    ~PresetButton() override { presets.removeListener (this); }

    void paintButton (juce::Graphics& g, bool, bool) override
    {
        g.setColour (juce::Colour (0xffc9ccdb));
        g.setFont (ZLFonts::getDisplayFontBold (static_cast<float> (getHeight()) * 35.0f / 100.0f, 0.1f));
        g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
    }

private:
    void currentPresetChanged (const juce::String& presetId) override
    {
        // Ids that differ only in their first character, or beyond the cut, give the same text,
        // and then nothing is set.
        if (const auto text = nameTextOf (presetId); text != getButtonText())
            setButtonText (text);
    }
    void previewPresetChanged (const juce::String&) override { repaint(); }

    ZLPresetManager& presets;
};

// Data flows both ways. A click stores the new toggle state for the preset loaded at that moment,
// and a preset change sets the toggle from the favorites.
class ZLPresetController::FavoriteButton : public ZLDrawableButton, private ZLPresetManager::Listener
{
public:
    explicit FavoriteButton (ZLPresetManager& p)
        : ZLDrawableButton ({}, juce::DrawableButton::ImageFitted), presets (p)
    {
        setClickingTogglesState (true);
        setToggleState (presets.favorites.count (presets.currentPresetId) != 0, juce::dontSendNotification);
        presets.addListener (this);
    }
    ~FavoriteButton() override { presets.removeListener (this); }

    void clicked() override { presets.setFavorite (presets.currentPresetId, getToggleState()); }

private:
    void currentPresetChanged (const juce::String& presetId) override
    {
        // With a notification this would count as a click and write to the favorites on each
        // preset change.
        setToggleState (presets.favorites.count (presetId) != 0, juce::dontSendNotification);
    }

    ZLPresetManager& presets;
};

// The first character of an id is not part of the shown name. An id of 21 characters shows its 20
// character name whole; one of 22 shows characters 1 to 19 and "..", so 21 in total. An empty id
// gives an empty text.
juce::String ZLPresetController::nameTextOf (const juce::String& presetId)
{
    return presetId.length() < 22 ? presetId.substring (1) : presetId.substring (1, 20) + "..";
}

ZLPresetController::ZLPresetController (ZLManager& m, ZLPresetList* list) : manager (m), presetList (list)
{
    auto& cache = ZLImageCache::getInstance();
    auto& presets = manager.getPresetManager();
    // The lambda is used only inside this constructor, so capturing the local reference is enough.
    // The inset it sets is a default that a caller may replace, as the download button does.
    const auto arrow = [&cache] (const char* normal, const char* down, const char* tip)
    {
        auto b = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
        b->setImages (cache.getDrawable (normal), nullptr, cache.getDrawable (down));
        b->imageInsetPercent = 30;
        b->setTooltip (tip);
        return b;
    };

    presetButton = std::make_unique<PresetButton> (presets);
    presetButton->setTooltip ("Open Library Manager");
    addAndMakeVisible (*presetButton);

    previousButton = arrow ("ArrowLightLeftInactive", "ArrowLightLeftActive", "Load the previous available preset.");
    previousButton->onClick = [this]
    {
        // Without a list the arrow stays visible but a click has no effect.
        if (presetList != nullptr)
            presetList->selectAdjacentPreset (-1);
    };
    addAndMakeVisible (*previousButton);

    nextButton = arrow ("ArrowLightRightInactive", "ArrowLightRightActive", "Load next available preset.");
    nextButton->onClick = [this]
    {
        if (presetList != nullptr)
            presetList->selectAdjacentPreset (1);
    };
    addAndMakeVisible (*nextButton);

    favoriteButton = std::make_unique<FavoriteButton> (presets);
    // The arguments are the normal, over, down and disabled images, then the normal image for the
    // toggled-on state, so the filled variant appears only while the toggle is on.
    favoriteButton->setImages (cache.getDrawable ("loveInactive"), nullptr, nullptr, cache.getDrawable ("loveInactive"),
                               cache.getDrawable ("loveActive"));
    favoriteButton->imageInsetPercent = 30;
    favoriteButton->setTooltip ("Mark loaded preset as Favorite.");
    addAndMakeVisible (*favoriteButton);

    downloadButton = arrow ("downloadinactive", "downloadactive", "Open Save Preset Manager.");
    downloadButton->imageInsetPercent = 32;
    addAndMakeVisible (*downloadButton);
}

// Deleting the name and heart buttons runs their own destructors, which remove them from the
// manager's listeners.
ZLPresetController::~ZLPresetController() = default;

void ZLPresetController::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff3c4055));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), static_cast<float> (getHeight()) * 15.0f / 100.0f);
}

void ZLPresetController::resized()
{
    const auto w = static_cast<float> (getWidth());
    using Item = juce::FlexItem;
    juce::FlexBox row;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    row.items.add (Item (*previousButton).withFlex (12.0f, 1.0f));
    // The name keeps a fixed share and does not grow; the four icon buttons split the rest evenly.
    // At a width of 400 the name gets 188 and each icon (400 - 188) / 4 = 53.
    row.items.add (Item (*presetButton).withWidth (0.47f * w).withFlex (0.0f, 1.0f));
    for (auto* b : {nextButton.get(), static_cast<ZLDrawableButton*> (favoriteButton.get()), downloadButton.get()})
        row.items.add (Item (*b).withFlex (12.0f, 1.0f));
    row.performLayout (getLocalBounds());
}
