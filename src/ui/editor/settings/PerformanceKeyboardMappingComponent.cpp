/*
 * Shows and edits the channel and start note of one performance feature's key zone. A choice goes
 * to the performance manager through onChange; the listener call keyZonesChanged reads the zone
 * back into the boxes. That way back is silent, so the two directions do not trigger each other.
 * paint places its captions by the box bounds that resized has set.
 */
#include "ui/editor/settings/PerformanceKeyboardMappingComponent.h"

#include "ui/editor/settings/MidiNames.h"
#include "ui/look/ZLFonts.h"

namespace
{
// Covers notes 0 to 120 in steps of 12; a twelfth entry would be 132, past the MIDI limit of 127.
constexpr int numOctaves = 11;
}

PerformanceKeyboardMappingComponent::PerformanceKeyboardMappingComponent (
    ZLPerformanceManager& manager, ZLPerformanceManager::PerformanceFeature f, const juce::String& t)
    : performanceManager (manager)
    , feature (f)
    , title (t)
{
    channelBox.setLookAndFeel (&comboLookAndFeel);
    rootNoteBox.setLookAndFeel (&comboLookAndFeel);

    channelBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xFFC9CCDB));
    channelBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF22242F));
    // OMNI is item 0 and channel n is item n, so the item index equals the zone's channel value in
    // both directions.
    channelBox.addItem ("OMNI", 1);
    for (int n = 1; n <= 16; ++n)
        channelBox.addItem (juce::String (n), n + 1);
    channelBox.onChange = [this]
    {
        const auto index = channelBox.getSelectedItemIndex();
        if (index >= 0)
            performanceManager.setKeyZoneChannel (feature, (uint8_t) index);
    };
    addAndMakeVisible (channelBox);

    rootNoteBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xFF94CDFA));
    rootNoteBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF2A2D3B));
    // Item k is note 12 * k, from C-2 to C8. Ids start at 1 because the combo box reserves 0 for
    // no selection.
    for (int k = 0; k < numOctaves; ++k)
        rootNoteBox.addItem (MidiNames::note (12 * k), 12 * k + 1);
    rootNoteBox.onChange = [this]
    {
        const auto index = rootNoteBox.getSelectedItemIndex();
        if (index >= 0)
            performanceManager.setKeyZoneStart (feature, 12 * index);
    };
    addAndMakeVisible (rootNoteBox);

    keyZonesChanged();
    performanceManager.addListener (this);
}

PerformanceKeyboardMappingComponent::~PerformanceKeyboardMappingComponent()
{
    performanceManager.removeListener (this);
    channelBox.setLookAndFeel (nullptr);
    rootNoteBox.setLookAndFeel (nullptr);
}

void PerformanceKeyboardMappingComponent::keyZonesChanged()
{
    const auto zone = performanceManager.getKeyZone (feature);
    channelBox.setSelectedItemIndex (zone.channel, juce::dontSendNotification);
    // Rounds down to whole octaves: start note 60 selects item 5, C3, and 65 would show the same
    // item.
    rootNoteBox.setSelectedItemIndex (zone.startNote / 12, juce::dontSendNotification);
}

void PerformanceKeyboardMappingComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At 400 by 100: x = 180, r = 220, y = 30. The boxes are 72.6 wide and 50 high; spaceAround
    // leaves 18.7 at the ends and 37.4 between them.
    const int x = w * 45 / 100;
    const int r = juce::jmax (0, w - x);
    const int y = h * 30 / 100;

    juce::FlexBox row;
    row.justifyContent = juce::FlexBox::JustifyContent::spaceAround;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    const auto itemWidth = (float) r * 33.0f / 100.0f;
    row.items.add (juce::FlexItem (channelBox).withWidth (itemWidth));
    row.items.add (juce::FlexItem (rootNoteBox).withWidth (itemWidth));
    row.performLayout (juce::Rectangle<int> (x, y, r, juce::jmax (0, (h - y) - h * 20 / 100)));
}

void PerformanceKeyboardMappingComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto h = (float) getHeight();
    g.setColour (juce::Colour (0xFFC9CCDB));
    g.setFont (ZLFonts::getMainFont (0.22f * h, 0.1f));
    g.drawFittedText (title, 0, 0, juce::jmin (w, w * 45 / 100), getHeight(), juce::Justification::centred, 1,
                      1.0f);

    g.setColour (juce::Colour (0xFFA2A7C5));
    g.setFont (ZLFonts::getMainFont (0.15f * h, 0.1f));
    // The captions take the strip between the top edge and the boxes, 30 pixels in a height of
    // 100.
    for (const auto& [box, caption] : {std::pair<juce::Component*, const char*>{&channelBox, "MIDI CHANNEL"},
                                       std::pair<juce::Component*, const char*>{&rootNoteBox, "ROOT NOTE"}})
        g.drawFittedText (caption, box->getX(), 0, box->getWidth(), box->getY(), juce::Justification::centred,
                          1, 1.0f);
}
