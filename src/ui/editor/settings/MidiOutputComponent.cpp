/*
 * Shows and edits the output device and channel of one riff. The constructor fills both boxes,
 * selects the values stored in the manager and installs handlers that write a new choice back to
 * it. The row does not listen to the manager for later changes.
 */
#include "ui/editor/settings/MidiOutputComponent.h"

#include "ui/look/ZLFonts.h"

MidiOutputComponent::MidiOutputComponent (ZLMidiManager& manager, uint8_t r, const juce::String& t)
    : midiManager (manager)
    , riff (r)
    , title (t)
{
    deviceBox.setLookAndFeel (&comboLookAndFeel);
    channelBox.setLookAndFeel (&comboLookAndFeel);

    deviceBox.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    deviceBox.addItem ("--", 1);
    const auto outputs = midiManager.getMidiOutputs();
    for (int i = 0; i < outputs.size(); ++i)
        deviceBox.addItem (outputs.getReference (i).name, i + 2);

    // The notices are asynchronous, so they arrive after construction, when onChange is set, and
    // hand the selection back to the manager.
    if (!midiManager.hasRiffOutputDevice (riff))
    {
        deviceBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
    }
    else
    {
        const auto identifier = midiManager.getRiffOutputIdentifier (riff);
        // Item 0 is "--", so output i is item i + 1. A stored device that is not in the list
        // leaves the box without a selection and sends nothing.
        for (int i = 0; i < outputs.size(); ++i)
            if (outputs.getReference (i).identifier == identifier)
            {
                deviceBox.setSelectedItemIndex (i + 1, juce::sendNotificationAsync);
                break;
            }
    }
    deviceBox.onChange = [this]
    {
        // The index is -1 without a selection. Otherwise 0 means no device and 1 the first output
        // of the list.
        const auto index = deviceBox.getSelectedItemIndex();
        if (index >= 0)
            midiManager.setRiffOutputDevice (riff, (uint8_t) index);
    };
    addAndMakeVisible (deviceBox);

    channelBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF22242F));
    for (int n = 1; n <= 16; ++n)
        channelBox.addItem ("Ch. " + juce::String (n), n);
    // Channels count from 1 and items from 0: stored channel 10 selects item 9, and onChange adds
    // the 1 again.
    channelBox.setSelectedItemIndex ((int) midiManager.getStoredRiffOutputChannel (riff) - 1,
                                     juce::sendNotificationAsync);
    channelBox.onChange = [this]
    {
        const auto index = channelBox.getSelectedItemIndex();
        if (index >= 0)
            midiManager.setRiffOutputChannel (riff, (uint8_t) (index + 1));
    };
    addAndMakeVisible (channelBox);
}

MidiOutputComponent::~MidiOutputComponent()
{
    deviceBox.setLookAndFeel (nullptr);
    channelBox.setLookAndFeel (nullptr);
}

void MidiOutputComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At 500 by 40 the title gets 100 pixels, the device 250 and the channel the remaining 150.
    // Margins of 15 and 6 leave boxes 220 and 120 wide, 28 high.
    const int titleW = w * 20 / 100;
    const int deviceW = juce::jmin (w - titleW, w * 50 / 100);
    const int dx = w * 3 / 100;
    const int dy = h * 15 / 100;

    auto shrink = [dx, dy] (juce::Rectangle<int> r)
    {
        return juce::Rectangle<int> (r.getX() + dx, r.getY() + dy, juce::jmax (0, r.getWidth() - 2 * dx),
                                     juce::jmax (0, r.getHeight() - 2 * dy));
    };
    deviceBox.setBounds (shrink ({titleW, 0, deviceW, h}));
    channelBox.setBounds (shrink ({titleW + deviceW, 0, juce::jmax (0, w - titleW - deviceW), h}));
}

void MidiOutputComponent::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    g.setColour (juce::Colour (0xFFC9CCDB));
    g.setFont (ZLFonts::getMainFont (0.40f * h, 0.1f));
    g.drawFittedText (title, 0, 0, juce::jmin (getWidth(), getWidth() * 20 / 100), getHeight(),
                      juce::Justification::centred, 1, 1.0f);
}
