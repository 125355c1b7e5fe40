/*
 * Runs MIDI learning on screen: it keeps the learn boxes, turns clicks into the learn target and
 * picks the hint to match. The target is stored in ZLMidiMapping, not here, so it has to be
 * written there before the hint is refreshed. Clicks arrive in buttonClicked(), changes of the
 * mapping in mappingChanged() and midiMapUpdated(). Boxes are placed from the present position of
 * their controls, so resized() has to run after those have been laid out.
 */
#include "ui/editor/ZLMidiMappingPanel.h"

#include "ui/look/ZLFonts.h"

// The bar that the static addMappingBox() adds to. The newest bar takes this place, and a bar
// clears it on destruction only if it still holds it.
ZLMidiMappingPanel* ZLMidiMappingPanel::instance = nullptr;

const juce::String ZLMidiMappingPanel::idleHint = "Click a control to activate MIDI learn mode.";
const juce::String ZLMidiMappingPanel::noteHint = "Touch a controller or press a key on your MIDI device to "
                                                  "assign it.\r\nDouble-click or long tap to remove the "
                                                  "mapping.";
const juce::String ZLMidiMappingPanel::controllerHint =
    "Touch a controller on your MIDI device to assign it.\r\nDouble-click or long tap to remove the mapping.";

ZLMidiMappingPanel::ZLMidiMappingPanel (ZLMidiMapping& m)
    : juce::Button (juce::String())
    , mapping (m)
{
    hintLabel = std::make_unique<juce::Label>();
    // Clicks pass through the hint to the bar, so pressing the text also ends learning.
    hintLabel->setInterceptsMouseClicks (false, false);
    hintLabel->setJustificationType (juce::Justification::centredTop);
    hintLabel->setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    updateHintText();
    addAndMakeVisible (*hintLabel);

    clearButton = std::make_unique<juce::TextButton> (juce::String());
    clearButton->setButtonText ("Clear Mappings");
    clearButton->setLookAndFeel (&buttonLookAndFeel);
    clearButton->onClick = [this]
    {
        // The learn target is dropped before the mappings are reset. This handler leaves boxes and
        // hint alone; the mapping callbacks refresh those.
        mapping.setLearnTarget (ZLMidiCommandId::none);
        mapping.resetAllMappings();
    };
    addAndMakeVisible (*clearButton);

    instance = this;
    // The bar listens to itself, so a click on its empty area reaches buttonClicked() like a click
    // on a box.
    addListener (this);
    mapping.addListener (this);
}

ZLMidiMappingPanel::~ZLMidiMappingPanel()
{
    // Unregistering comes first, so no mapping callback can reach boxes that are being deleted.
    mapping.removeListener (this);
    if (instance == this)
        instance = nullptr;
    mappingBoxes.clear();
    // The look is a member of the bar, so the button lets go of it before the members are
    // destroyed.
    clearButton->setLookAndFeel (nullptr);
}

void ZLMidiMappingPanel::addMappingBox (const ZLMidiCommand& command, juce::Component* target)
{
    if (instance == nullptr)
        return;

    auto& bar = *instance;
    // An equal key goes after the boxes already there, so registration order is kept.
    auto& box = *bar.mappingBoxes
                     .emplace (command.id, std::make_unique<ZLMidiMappingBox> (command, target, bar.mapping))
                     ->second;
    bar.addAndMakeVisible (box);
    box.addListener (&bar);
}

void ZLMidiMappingPanel::addMappingBox (ZLMidiCommandId id, juce::Component* target)
{
    addMappingBox (findMidiCommand (id), target);
}

void ZLMidiMappingPanel::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (0x80000000));
    g.fillRect (shadedArea);
}

void ZLMidiMappingPanel::setBoxesLit (ZLMidiCommandId id, bool lit)
{
    // One command may have several boxes, and all of them change together. An id without boxes
    // gives an empty range and changes nothing.
    const auto range = mappingBoxes.equal_range (id);
    for (auto it = range.first; it != range.second; ++it)
        it->second->setToggleState (lit, juce::dontSendNotification);
}

void ZLMidiMappingPanel::buttonClicked (juce::Button* button)
{
    const auto oldTarget = mapping.getLearnTarget();
    auto newTarget = ZLMidiCommandId::none;
    // The target stays none when the sender is the bar itself or a box of the command being
    // learnt. While A is learnt, pressing A ends learning and pressing B moves it to B.
    if (auto* box = dynamic_cast<ZLMidiMappingBox*> (button); box != nullptr && box->commandId != oldTarget)
        newTarget = box->commandId;

    setBoxesLit (oldTarget, false);
    setBoxesLit (newTarget, true);
    mapping.setLearnTarget (newTarget);
    updateHintText();
}

void ZLMidiMappingPanel::updateHintText()
{
    const auto target = mapping.getLearnTarget();
    juce::String text = idleHint;
    // The table check comes first, so an id outside the table is not looked up and gets the
    // controller hint.
    if (target != ZLMidiCommandId::none)
        text = isMidiCommandInTable (target) && findMidiCommand (target).isButton ? noteHint : controllerHint;
    hintLabel->setText (text, juce::dontSendNotification);
}

void ZLMidiMappingPanel::mappingChanged (ZLMidiCommandId id)
{
    const auto range = mappingBoxes.equal_range (id);
    for (auto it = range.first; it != range.second; ++it)
        it->second->updateMappingState();
    updateHintText();
}

void ZLMidiMappingPanel::midiMapUpdated()
{
    for (auto& [id, box] : mappingBoxes)
    {
        box->updateMappingState();
        // After a change of the whole map all boxes go dark, whatever was being learnt.
        box->setToggleState (false, juce::dontSendNotification);
    }
    updateHintText();
}

void ZLMidiMappingPanel::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    hintLabel->setBounds (0, juce::roundToInt (0.48f * h), getWidth(), juce::roundToInt (0.20f * h));
    hintLabel->setFont (ZLFonts::getDisplayFontBold (0.03f * h, 0.1f));
    clearButton->setBounds (juce::roundToInt (0.4f * w), juce::roundToInt (0.74f * h),
                            juce::roundToInt (0.2f * w), juce::roundToInt (0.04f * h));

    bool firstInfinityMode = true;
    for (auto& [id, box] : mappingBoxes)
    {
        auto* control = box->target;
        if (control == nullptr)
            continue;
        if (!control->isShowing())
        {
            // A hidden control's box shrinks to nothing, so it can be neither seen nor pressed.
            box->setBounds (0, 0, 0, 0);
            continue;
        }

        // Controls may sit deep in other components; this converts their area to the bar's
        // coordinates.
        const auto r = getLocalArea (control, control->getLocalBounds()).toFloat();
        auto x = r.getX();
        auto y = r.getY();
        auto cw = r.getWidth();
        auto ch = r.getHeight();
        const juce::String key = findMidiCommand (id).key;
        const bool inTable = isMidiCommandInTable (id);

        if (inTable && key == "infinity-mode")
        {
            const auto width = juce::jmin (cw, 0.5f * ch);
            // The first visible box of this command goes to the right edge of its control, later
            // ones to the left edge. For a 60 x 40 control at x = 100 the box is 20 wide, at 140
            // or at 100. Registration order therefore decides the side.
            x = firstInfinityMode ? x + cw - width : x;
            cw = width;
            firstInfinityMode = false;
        }
        else if (inTable && key == "step-range-start")
        {
            // Both range commands can share one control: at x = 100 and 80 wide, the start gets
            // 100 to 140 and the end 140 to 180.
            cw = cw * 0.5f;
        }
        else if (inTable && key == "step-range-end")
        {
            x = x + cw - cw * 0.5f;
            cw = cw * 0.5f;
        }
        else if (inTable && (key == "infinity-active" || key == "infinity-counter"))
        {
            // Upper half for the active switch, lower half for the counter, with half the height
            // cut off at both ends. A 100 x 40 control at (100, 50) gives 60 x 19.5 at x = 120,
            // with y = 50 or 70.5 before rounding.
            const auto k = 0.5f * ch;
            if (key == "infinity-counter")
                y = y + k + 0.5f;
            ch = ch - (k + 0.5f);
            x = x + k;
            cw = cw - 2.0f * k;
        }

        // The cut above goes negative on a control narrower than it is high, such as 30 - 40 =
        // -10; the width then becomes 0.
        box->setBounds (juce::roundToInt (x), juce::roundToInt (y), juce::jmax (0, juce::roundToInt (cw)),
                        juce::jmax (0, juce::roundToInt (ch)));
    }
}
