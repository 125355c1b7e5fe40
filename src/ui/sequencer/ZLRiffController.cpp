/*
 * Builds one riff row's control block and keeps its toggles in step with the engine. A click on
 * solo or mute writes to the riff inside an undo scope, and the listener callbacks bring mute and
 * solo changes back silently, so the two directions cannot feed each other. Regenerate and remix
 * share one path that borrows the manager's dice mode and puts it back. Listeners are added once
 * the controls exist and removed before they are destroyed.
 */
#include "ui/sequencer/ZLRiffController.h"

#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLRiffColours.h"
#include "ui/sequencer/ZLUndoScope.h"

namespace
{
constexpr juce::uint32 pressedImageColour = 0xFFC9CCDB;
constexpr juce::uint32 idleTextColour = 0xFFA2A7C5;
constexpr juce::uint32 soloOnColour = 0xFFFF707F;
constexpr juce::uint32 muteOnColour = 0xFFE4FFB6;

// Dice modes as the manager stores them.
constexpr uint8_t randomDiceMode = 0;
constexpr uint8_t remixDiceMode = 1;

// Scale of the window against a 2048 by 1536 design, taken from the tighter side: a 1024 by 900
// window gives min (0.586, 0.5) = 0.5. A component without a parent is its own top level, so the
// pointer is not null even before the row is added to a window.
float designScaleOf (const juce::Component& c)
{
    const auto* top = c.getTopLevelComponent();
    return juce::jmin (static_cast<float> (top->getHeight()) / 1536.0f, static_cast<float> (top->getWidth()) / 2048.0f);
}
} // namespace

ZLRiffController::ZLRiffController (uint8_t riffIndex, ZLManager& m) : manager (m), riff (riffIndex)
{
    auto& sequencer = manager.getRiff (riff);

    selectorButton = std::make_unique<ZLRiffSelectorButton> (manager, riff);
    addAndMakeVisible (*selectorButton);

    soloButton = std::make_unique<juce::TextButton> ("S");
    muteButton = std::make_unique<juce::TextButton> ("M");
    for (auto* b : {soloButton.get(), muteButton.get()})
    {
        b->setClickingTogglesState (true);
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (idleTextColour));
        b->setLookAndFeel (this);
        addAndMakeVisible (*b);
    }
    // The starting states come from the riff itself, because the callbacks report only later
    // changes.
    soloButton->setToggleState (sequencer.isRiffSoloed(), juce::dontSendNotification);
    muteButton->setToggleState (sequencer.isRiffMuted(), juce::dontSendNotification);
    soloButton->setTooltip ("Solo Riff");
    muteButton->setTooltip ("Mute Riff");

    const auto rowColour = ZL::getRiffRowColour (riff);
    regenerateImage = ZL::makeRecolouredImage ("randomizeSeq", rowColour);
    regenerateDownImage = ZL::makeRecolouredImage ("randomizeSeq", juce::Colour (pressedImageColour));
    regenerateButton = std::make_unique<ZLDrawableButton> ("randomizeRiff", juce::DrawableButton::ImageOnButtonBackground);
    regenerateButton->setImages (regenerateImage.get(), nullptr, regenerateDownImage.get());
    regenerateButton->setLookAndFeel (this);
    regenerateButton->setTooltip ("Generate a new riff instantly");
    addAndMakeVisible (*regenerateButton);

    remixImage = ZL::makeRecolouredImage ("modeRemixOffDark", rowColour);
    remixDownImage = ZL::makeRecolouredImage ("modeRemixOffDark", juce::Colour (pressedImageColour));
    remixButton = std::make_unique<ZLDrawableButton> ("remixRiff", juce::DrawableButton::ImageOnButtonBackground);
    remixButton->setImages (remixImage.get(), nullptr, remixDownImage.get());
    remixButton->setLookAndFeel (this);
    remixButton->setTooltip ("Create an instant remix variation for this riff");
    addAndMakeVisible (*remixButton);

    // The button has already flipped when onClick runs, since clicking toggles it, so
    // getToggleState gives the new state to write to the riff.
    soloButton->onClick = [this]
    {
        ZLUndoScope undo (manager);
        manager.getRiff (riff).setRiffSolo (soloButton->getToggleState());
    };
    muteButton->onClick = [this]
    {
        ZLUndoScope undo (manager);
        manager.getRiff (riff).setRiffMute (muteButton->getToggleState());
    };
    regenerateButton->onClick = [this] { regenerate (randomDiceMode); };
    remixButton->onClick = [this] { regenerate (remixDiceMode); };

    sequencer.addListener (this);
    manager.addListener (this);

    const std::pair<const char*, juce::Component*> boxes[] = {{"select", selectorButton.get()},
                                                              {"solo", soloButton.get()},
                                                              {"mute", muteButton.get()},
                                                              {"regenerate", regenerateButton.get()},
                                                              {"remix", remixButton.get()}};
    for (const auto& [action, control] : boxes)
        ZLMidiMappingPanel::addMappingBox (riffCommandId (riff, action), control);
}

ZLRiffController::~ZLRiffController()
{
    // Both registrations go first, so that no callback can reach a button that is gone. The
    // buttons are then dropped by hand while the images and the look-and-feel base still exist;
    // left to member destruction, the images, declared last, would go before them.
    manager.removeListener (this);
    manager.getRiff (riff).removeListener (this);

    remixButton.reset();
    regenerateButton.reset();
    muteButton.reset();
    soloButton.reset();
    selectorButton.reset();
}

// Generates in the given mode and then restores the mode found on entry, so a click leaves the
// manager's dice setting as it was. The undo scope is a local opened before the mode changes, so
// it spans the whole exchange, including the restore.
void ZLRiffController::regenerate (uint8_t diceMode)
{
    const auto previousMode = manager.getDiceMode();
    ZLUndoScope undo (manager);
    manager.setDiceMode (diceMode);
    // The ghost fill is rolled anew before the sequence is generated, and only for a random roll
    // with root ghost fill on; a remix skips this call.
    if (diceMode == randomDiceMode && manager.getRootGhostFill())
        manager.randomizeRootGhostFill (riff);
    manager.getRiff (riff).generateSequence (5);
    manager.setDiceMode (previousMode);
}

void ZLRiffController::resized()
{
    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    grid.templateColumns = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1))};
    grid.templateRows = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1))};
    grid.columnGap = juce::Grid::Px (1);
    grid.rowGap = juce::Grid::Px (1);
    grid.items = {juce::GridItem (*selectorButton).withArea (1, 1, 3, 2), juce::GridItem (*regenerateButton),
                  juce::GridItem (*soloButton), juce::GridItem (*remixButton), juce::GridItem (*muteButton)};
    grid.performLayout (getLocalBounds());

    // The shifts start from the bounds that performLayout has just set, so they must follow it,
    // and repeated resizes do not add up. At a scale of 0.25 the icons move left by 1 pixel and
    // the letters by 2.
    const auto s = designScaleOf (*this);
    const int iconShift = juce::roundToInt (5.0f * s);
    const int textShift = juce::roundToInt (8.0f * s);
    for (auto* b : {static_cast<juce::Component*> (regenerateButton.get()), static_cast<juce::Component*> (remixButton.get())})
        b->setTopLeftPosition (b->getX() - iconShift, b->getY());
    for (auto* b : {soloButton.get(), muteButton.get()})
        b->setTopLeftPosition (b->getX() - textShift, b->getY());
}

void ZLRiffController::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    // A held button counts as on, so it lights up before the release toggles it. Solo is
    // recognised by its address, and any other lit button takes the mute colour.
    const bool active = button.getToggleState() || down;
    juce::Colour colour = button.findColour (juce::TextButton::textColourOffId);
    if (active)
        colour = juce::Colour (&button == soloButton.get() ? soloOnColour : muteOnColour);

    g.setColour (colour);
    g.setFont (ZLFonts::getMainFont (static_cast<float> (button.getHeight()) * 25.0f / 100.0f, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

void ZLRiffController::riffMuteChanged (uint8_t r, bool muted)
{
    // The callback carries a riff index, so other riffs are filtered out. The silent update
    // matters: a notification would run onClick, which would write the same value back inside a
    // new undo scope.
    if (r == riff)
        muteButton->setToggleState (muted, juce::dontSendNotification);
}

void ZLRiffController::riffSoloChanged (uint8_t r, bool soloed)
{
    if (r == riff)
        soloButton->setToggleState (soloed, juce::dontSendNotification);
}

void ZLRiffController::selectionMaskChanged (uint8_t)
{
    // The mask is not read here; the controls are only redrawn. The selector is left out because
    // it listens to the manager itself.
    for (auto* b : {static_cast<juce::Component*> (regenerateButton.get()), static_cast<juce::Component*> (remixButton.get()),
                    static_cast<juce::Component*> (soloButton.get()), static_cast<juce::Component*> (muteButton.get())})
        b->repaint();
}
