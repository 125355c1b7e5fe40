#include "ui/editor/ZLSettingsPanel.h"

#include "app/ZLStandaloneHolder.h"
#include "app/ZLWrapperType.h"

namespace
{
constexpr juce::uint32 rowTextColour = 0xFFC2C5D4;
} // namespace

int ZLSettingsPanel::MidiInputsModel::getNumRows()
{
    if (standaloneHolder == nullptr)
    {
        inputs.clear();
        return 0;
    }

    inputs = juce::MidiInput::getAvailableDevices();
    return inputs.size();
}

void ZLSettingsPanel::MidiInputsModel::paintListBoxItem (int, juce::Graphics&, int, int, bool)
{
    // Each row is its switch.
}

juce::Component* ZLSettingsPanel::MidiInputsModel::refreshComponentForRow (int row, bool,
                                                                           juce::Component* existing)
{
    if (!juce::isPositiveAndBelow (row, inputs.size()) || standaloneHolder == nullptr)
    {
        delete existing;
        return nullptr;
    }

    auto* toggle = dynamic_cast<juce::ToggleButton*> (existing);
    if (toggle == nullptr)
    {
        delete existing;
        toggle = new juce::ToggleButton();
        toggle->setColour (juce::ToggleButton::textColourId, juce::Colour (rowTextColour));
    }

    const auto info = inputs.getReference (row);
    toggle->setButtonText (info.name);
    toggle->setToggleState (standaloneHolder->getDeviceManager().isMidiInputDeviceEnabled (info.identifier),
                            juce::dontSendNotification);
    toggle->onClick = [this, toggle, identifier = info.identifier]
    { setInputEnabled (identifier, toggle->getToggleState()); };

    return toggle;
}

void ZLSettingsPanel::MidiInputsModel::setInputEnabled (const juce::String& identifier, bool enabled)
{
    if (standaloneHolder == nullptr)
        return;

    auto& devices = standaloneHolder->getDeviceManager();
    auto& player = standaloneHolder->getPlayer();
    devices.setMidiInputDeviceEnabled (identifier, enabled);

    if (enabled)
        devices.addMidiInputDeviceCallback (identifier, &player);
    else
        devices.removeMidiInputDeviceCallback (identifier, &player);
}

ZLSettingsPanel::ZLSettingsPanel()
{
    if (ZL::isStandaloneWrapper())
        addAndMakeVisible (midiInputsList);
}

ZLSettingsPanel::~ZLSettingsPanel()
{
    midiInputsList.setModel (nullptr);
}

void ZLSettingsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323647));
}

void ZLSettingsPanel::resized()
{
    midiInputsList.setBounds (getLocalBounds());
}
