/*
 * Supplies the rows of the input list: switch buttons whose names come from the MIDI manager and
 * whose states come from the host. A click goes through setInputEnabled to the host; a refresh
 * reads the state back.
 */
#include "ui/editor/settings/MidiInputsModel.h"

#include "ui/editor/settings/MidiInputHost.h"
#include "ui/look/ZLFonts.h"

MidiInputsModel::MidiInputsModel (ZLMidiManager& manager)
    : midiManager (&manager)
{
}

int MidiInputsModel::getNumRows()
{
    return host == nullptr ? 0 : midiManager->getMidiInputs().size();
}

juce::Component* MidiInputsModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // Without a host there are no rows, so passing this check also means host is not null below.
    // The list hands over existing, which must be deleted or returned.
    if (row >= getNumRows() || row < 0)
    {
        delete existing;
        return nullptr;
    }

    auto* button = dynamic_cast<MidiInputButton*> (existing);
    if (button == nullptr)
    {
        delete existing;
        button = new MidiInputButton();
        button->setClickingTogglesState (true);
    }

    const auto info = midiManager->getMidiInputs()[row];
    if (button->getButtonText() != info.name)
    {
        button->setButtonText (info.name);
        button->repaint();
    }

    // Silent, so that showing the state does not switch the input.
    button->setToggleState (host->isMidiInputEnabled (info.identifier), juce::dontSendNotification);
    // Set at every refresh because the list may reuse a button for another row. The button has
    // already toggled when this runs, so its state is the wanted one.
    button->onClick = [this, button, identifier = info.identifier]
    { setInputEnabled (identifier, button->getToggleState()); };
    return button;
}

void MidiInputsModel::setInputEnabled (const juce::String& identifier, bool enabled)
{
    if (host != nullptr)
        host->setMidiInputEnabled (identifier, enabled);
}

void MidiInputsModel::MidiInputButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto x0 = 0.03f * w;
    const auto y0 = 0.15f * h;
    const auto a = juce::jmax (0.0f, 0.94f * w);
    const auto b = juce::jmax (0.0f, 0.7f * h);
    // At w = 100, s is 10.34: the indicator fills 4 to 12.34 and the name starts at 13.34.
    const auto s = juce::jmin (a, 0.11f * a);

    g.setColour (juce::Colour (getToggleState() ? 0xFF4C526B : 0xFF22242F));
    g.fillRoundedRectangle (x0 + 0.01f * w, y0, juce::jmax (0.0f, s - 0.02f * w), b, 0.10f * b);

    g.setColour (juce::Colour (0xFFC9CCDB));
    g.setFont (ZLFonts::getMainFont (0.40f * b, 0.1f));
    g.drawFittedText (getButtonText(), juce::Rectangle<float> (x0 + s, y0, a - s, b).toNearestInt(),
                      juce::Justification::centred, 1, 1.0f);
}
