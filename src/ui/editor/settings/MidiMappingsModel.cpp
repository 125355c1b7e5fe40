/*
 * Fills the mapping list with one editable row per command of midiCommandTable. The model creates
 * or reuses rows and wires their controls to the ZLMidiMapping; a change there returns through
 * mappingChanged, which updates the row's switch and text. Controls are set silently on that way
 * back, so an update does not write the mapping again. The number menu is built when it opens,
 * since its items depend on the kind, note or controller.
 */
#include "ui/editor/settings/MidiMappingsModel.h"

#include "ui/editor/settings/MidiNames.h"
#include "ui/look/ZLFonts.h"

void MidiMappingsModel::MappingComboBox::showPopup()
{
    // Must run first, as the base opens the menu from the items the box holds at that moment.
    if (onBeforePopup)
        onBeforePopup();
    juce::ComboBox::showPopup();
}

MidiMappingsModel::MidiMappingsModel (ZLMidiMapping& m)
    : mapping (&m)
{
}

juce::Component* MidiMappingsModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (!juce::isPositiveAndBelow (row, getNumRows()))
    {
        delete existing;
        return nullptr;
    }

    const auto& command = midiCommandTable[(size_t) row];
    auto* component = dynamic_cast<MidiMappingComponent*> (existing);
    if (component == nullptr)
    {
        delete existing;
        component = new MidiMappingComponent (*mapping, command.id, command.displayName);
    }

    // A reused row may have stood for another command. The id is set first, since refreshText and
    // the handlers read it from the row.
    component->commandId = command.id;
    component->displayName = command.displayName;
    component->typeButton.setVisible (command.isButton);
    component->typeButton.setToggleState (mapping->getMapping (command.id).isNote,
                                          juce::dontSendNotification);

    auto* m = mapping;
    component->typeButton.onClick = [m, component]
    { m->setMappingIsNote (component->commandId, !m->getMapping (component->commandId).isNote); };
    component->numberBox.onChange = [m, component]
    {
        // Id 1 is "--" and note or controller n has id n + 2, so id 62 stands for 60. Text that
        // matches no item leaves the id at 0, which changes nothing.
        const auto k = component->numberBox.getSelectedId();
        const auto id = component->commandId;
        if (k == 1)
            m->clearMapping (id);
        else if (k >= 2)
        {
            if (m->getMapping (id).isNote)
                m->learnNote (id, (uint8_t) (k - 2));
            else
                m->learnController (id, (uint8_t) (k - 2));
        }
    };

    component->refreshText();
    component->repaint();
    return component;
}

MidiMappingsModel::MidiMappingComponent::MidiMappingComponent (ZLMidiMapping& m, ZLMidiCommandId id,
                                                               juce::String name)
    : mapping (&m)
    , commandId (id)
    , displayName (std::move (name))
{
    typeButton.setClickingTogglesState (true);
    typeButton.setLookAndFeel (this);
    addAndMakeVisible (typeButton);

    numberBox.setLookAndFeel (this);
    numberBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xFFC9CCDB));
    numberBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF2A2D3B));
    numberBox.onBeforePopup = [this] { rebuildItems(); };
    addAndMakeVisible (numberBox);

    mapping->addListener (this);
}

MidiMappingsModel::MidiMappingComponent::~MidiMappingComponent()
{
    // Undone before the members and bases go: the mapping must no longer call this row, and the
    // children must not keep it as their look.
    mapping->removeListener (this);
    numberBox.onBeforePopup = nullptr;
    typeButton.setLookAndFeel (nullptr);
    numberBox.setLookAndFeel (nullptr);
}

void MidiMappingsModel::MidiMappingComponent::refreshText()
{
    const auto entry = mapping->getMapping (commandId);
    juce::String text = "--";
    if (entry.isMapped())
        text = entry.isNote ? MidiNames::note (entry.number)
                            : MidiNames::controller (mapping->getControllerNumber (commandId));
    numberBox.setText (text, juce::dontSendNotification);
}

void MidiMappingsModel::MidiMappingComponent::rebuildItems()
{
    const auto entry = mapping->getMapping (commandId);
    numberBox.clear (juce::dontSendNotification);
    numberBox.addItem ("--", 1);
    for (int n = 0; n < 128; ++n)
        numberBox.addItem (entry.isNote ? MidiNames::note (n) : MidiNames::controller (n), n + 2);
    // Silent, as onChange would otherwise learn the same number again just because the menu opens.
    numberBox.setSelectedId (entry.isMapped() ? entry.number + 2 : 1, juce::dontSendNotification);
}

void MidiMappingsModel::MidiMappingComponent::mappingChanged (ZLMidiCommandId id)
{
    // The row is registered for the whole mapping, so changes of other commands arrive here too.
    if (id != commandId)
        return;
    typeButton.setToggleState (mapping->getMapping (commandId).isNote, juce::dontSendNotification);
    refreshText();
}

void MidiMappingsModel::MidiMappingComponent::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                    const juce::Colour&, bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    g.setColour (juce::Colour (0xFF4C526B));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.10f * h);
    // For KEY a dark inner area leaves a one-pixel rim of the first fill; CC keeps the solid fill.
    if (button.getToggleState())
    {
        g.setColour (juce::Colour (0xFF22242F));
        g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f),
                                0.10f * (h - 2.0f));
    }

    g.setColour (juce::Colour (0xFFC9CCDB));
    g.setFont (ZLFonts::getMainFont (0.375f * h, 0.1f));
    g.drawFittedText (button.getToggleState() ? "KEY" : "CC", button.getLocalBounds(),
                      juce::Justification::centred, 1, 1.0f);
}

void MidiMappingsModel::MidiMappingComponent::drawComboBox (juce::Graphics& g, int width, int height,
                                                            bool down, int bx, int by, int bw, int bh,
                                                            juce::ComboBox& box)
{
    // The base takes its fill from this colour, so it is set before the call.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF2A2D3B));
    MappingComboLAF::drawComboBox (g, width, height, down, bx, by, bw, bh, box);
}

juce::PopupMenu::Options
MidiMappingsModel::MidiMappingComponent::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                         juce::Label& label)
{
    auto options = MappingComboLAF::getOptionsForComboBoxPopupMenu (box, label);
    // With at least six columns the 129 items need about 22 rows in a column.
    return options.withMinimumNumColumns (juce::jmax (6, options.getMinimumNumColumns()));
}

void MidiMappingsModel::MidiMappingComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // For a row of 400 by 40: a = 140, b = 70, dx = 8, dy = 4, so the switch covers x 268 to 322
    // and the box 338 to 392, both 32 high. The vertical margin also comes from the width, hence
    // the clamp at 0 for low rows.
    const int a = juce::jmin (w, w * 35 / 100);
    const int b = juce::jmin (a, a * 50 / 100);
    const int dx = w * 2 / 100;
    const int dy = w * 1 / 100;
    typeButton.setBounds (w - a + dx, dy, juce::jmax (0, b - 2 * dx), juce::jmax (0, h - 2 * dy));
    numberBox.setBounds (w - a + b + dx, dy, juce::jmax (0, a - b - 2 * dx), juce::jmax (0, h - 2 * dy));
}

void MidiMappingsModel::MidiMappingComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto left = w * 5 / 100;
    g.setColour (juce::Colour (0xFFC9CCDB));
    g.setFont (ZLFonts::getMainFont ((float) getHeight() * 0.40f, 0.1f));
    // At w = 400 the name runs from 20 to 240, short of the controls, which start at 268.
    g.drawFittedText (displayName, left, 0, juce::jmax (0, juce::jmin (w, w * 60 / 100) - left), getHeight(),
                      juce::Justification::centredLeft, 1, 1.0f);
}
