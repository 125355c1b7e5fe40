/*
 * Builds and lays out the control strip and paints the wells behind its buttons. A choice of mode
 * goes out to the manager or the performance manager, and the change returns through
 * diceModeChanged or triggerModeChanged, which update the controls. A new dice mode also starts a
 * timed slide of modeAnimationValue, which paint() turns into the thumb's position. The buttons
 * draw on top of the panel, so a change in the state of INSTANT or the edit button has to repaint
 * the panel behind it as well.
 */
#include "ui/panels/ZLControlPanel.h"

#include "midi/ZLMidiCommand.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/look/ZLImageCache.h"
#include "ui/panels/ControlDrawableButton.h"
#include "ui/panels/DiceButtonLAF.h"
#include "ui/panels/DiceModeButtonLAF.h"
#include "ui/panels/EditRiffButtonLAF.h"
#include "ui/plugins/ZLInstrumentSelector.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <array>

namespace
{
constexpr uint8_t randomDiceMode = 0;
constexpr uint8_t remixDiceMode = 1;
// When one button is turned on, JUCE turns off the others with this id under the same parent,
// which makes CREATE and REMIX exclusive.
constexpr int diceModeRadioGroup = 10000;
constexpr double slideMs = 120.0;

const juce::Colour wellColour (0xFF3C4055);

void addMappingBox (ZLMidiCommandId id, juce::Component& target)
{
    ZLMidiMappingPanel::addMappingBox (findMidiCommand (id), &target);
}
} // namespace

ZLControlPanel::ZLControlPanel (ZLManager& m)
    : manager (m)
{
    auto& cache = ZLImageCache::getInstance();
    auto& performance = manager.getPerformanceManager();
    const auto diceMode = manager.getDiceMode();

    diceButtonLAF = std::make_unique<DiceButtonLAF>();
    diceModeButtonLAF = std::make_unique<DiceModeButtonLAF>();
    editRiffButtonLAF = std::make_unique<EditRiffButtonLAF>();

    // Only the options' own pictures show the mode: background, highlight and segments are clear.
    triggerModeToggle = std::make_unique<ZLMultiToggle>();
    triggerModeToggle->setBackgroundStyle (juce::Colour (0x00000000), {ZLRelativeSize::height, 15.0f});
    triggerModeToggle->setSelectionStyle (juce::Colour (0x00000000), juce::Colour (0x00000000),
                                          {ZLRelativeSize::height, 8.0f});
    // An option's index is cast to and from ZLSequencerMode, so the options have to be added in
    // the order of that type's values.
    triggerModeToggle->addDrawableOption (cache.getDrawable ("sequencerModePlaybackOff"),
                                          cache.getDrawable ("sequencerModePlaybackOn"),
                                          {ZLRelativeSize::height, 30.0f}, 1.0f, 0.0f,
                                          "Playback mode: Kestro follows playhead to start the playback.", {0.0f, 0.0f});
    triggerModeToggle->addDrawableOption (cache.getDrawable ("sequencerModeKeyboardOff"),
                                          cache.getDrawable ("sequencerModeKeyboardOn"),
                                          {ZLRelativeSize::height, 25.0f}, 1.0f, 0.0f,
                                          "Keyboard mode: Kestro is waiting for MIDI to start the sequencers.",
                                          {5.0f, 0.0f});
    triggerModeToggle->setSelectedIndex ((int) performance.getTriggerMode(), false);
    addAndMakeVisible (*triggerModeToggle);
    triggerModeToggle->listeners.add (this);
    addMappingBox (ZLMidiCommandId::triggerMode, *triggerModeToggle);

    // Gives CREATE, REMIX and INSTANT the same look; the icon's name travels as a button property.
    // The pill and thumb behind them come from paint().
    const auto makeModeButton = [this] (const juce::String& name, const juce::String& icon)
    {
        auto button = std::make_unique<ControlDrawableButton> (name);
        button->setLookAndFeel (diceModeButtonLAF.get());
        button->getProperties().set ("usesSharedDiceToggleBackground", true);
        button->getProperties().set ("ctrlIconName", icon);
        return button;
    };

    createButton = makeModeButton ("CREATE", "createDefault");
    createButton->setRadioGroupId (diceModeRadioGroup);
    createButton->setClickingTogglesState (true);
    createButton->setToggleState (diceMode == randomDiceMode, juce::dontSendNotification);
    createButton->onClick = [this] { manager.setDiceMode (randomDiceMode); };
    addAndMakeVisible (*createButton);
    addMappingBox (ZLMidiCommandId::diceMode, *createButton);
    createButton->setTooltip ("While you are in this mode, Kestro will generate random grooves by clicking the "
                              "randomization button.");

    remixButton = makeModeButton ("REMIX", "modeRemixOff");
    remixButton->setRadioGroupId (diceModeRadioGroup);
    remixButton->setClickingTogglesState (true);
    remixButton->setToggleState (diceMode == remixDiceMode, juce::dontSendNotification);
    remixButton->onClick = [this] { manager.setDiceMode (remixDiceMode); };
    addAndMakeVisible (*remixButton);
    addMappingBox (ZLMidiCommandId::diceMode, *remixButton);
    remixButton->setTooltip (" Switch to this mode to slightly randomize your pattern. A new pattern, similar to "
                             "the previous one, will be generated when you click the randomization button.");

    instantButton = makeModeButton ("INSTANT", "modeTempRandomOff");
    // The well's thumb is painted by the panel and darkens while the button is down, so each state
    // change repaints the panel here. The 8 extra pixels leave room for the thumb's shadow.
    instantButton->onStateChange = [this] { repaint (getLocalBounds().getIntersection (instantButton->getBounds().expanded (8))); };
    // The riffs need the press and the release separately, which onClick cannot give, so the panel
    // listens to the button's mouse events.
    instantButton->addMouseListener (this, true);
    addAndMakeVisible (*instantButton);
    addMappingBox (ZLMidiCommandId::instantRandom, *instantButton);

    editButton = std::make_unique<ZLDrawableButton> ("editRiff", juce::DrawableButton::ImageFitted);
    editButton->setLookAndFeel (editRiffButtonLAF.get());
    editButton->onClick = [this]
    {
        if (onEditRiff)
            onEditRiff();
    };
    editButton->onStateChange = [this] { repaint (getLocalBounds().getIntersection (editButton->getBounds().expanded (8))); };
    editButton->setTooltip ("Open the piano roll editor");
    addAndMakeVisible (*editButton);
    addMappingBox (ZLMidiCommandId::editSeq, *editButton);

    diceButton = std::make_unique<ControlDrawableButton> ("dice");
    diceButton->setLookAndFeel (diceButtonLAF.get());
    diceButton->setIconXPercent (0.0f);
    diceButton->setIconSizePercent (100.0f);
    diceButton->onClick = [this] { rollDice(); };
    addAndMakeVisible (*diceButton);
    addMappingBox (ZLMidiCommandId::globalDice, *diceButton);
    diceButton->setTooltip ("Randomize the Pitch, Duration, Velocity, Density and Bend for the selected or linked "
                            "riff.");

    instrumentSelector = std::make_unique<ZLInstrumentSelector> (manager);
    addAndMakeVisible (*instrumentSelector);

    // Value, start and target begin equal, so the thumb is first painted at rest under the current
    // mode.
    const auto start = diceMode == remixDiceMode ? 1.0f : 0.0f;
    modeAnimationValue = modeAnimationStart = modeAnimationTarget = start;

    // Registered last, because the callbacks dereference the toggle and mode buttons made above.
    manager.addListener (this);
    performance.addListener (this);
}

ZLControlPanel::~ZLControlPanel()
{
    editButton->setLookAndFeel (nullptr);
    manager.removeListener (this);
    manager.getPerformanceManager().removeListener (this);

    // Children go before the looks, and the order is spelled out because the default one would
    // differ: members are destroyed in reverse order of declaration, and diceButton is declared
    // before diceButtonLAF, so it would outlive its look.
    instrumentSelector.reset();
    diceButton.reset();
    editButton.reset();
    instantButton.reset();
    remixButton.reset();
    createButton.reset();
    triggerModeToggle.reset();

    editRiffButtonLAF.reset();
    diceModeButtonLAF.reset();
    diceButtonLAF.reset();
    stopTimer();
}

//==============================================================================
void ZLControlPanel::rollDice()
{
    manager.rollGlobalDice();
}

// Also receives the panel's own mouse events, so eventComponent has to tell which component was
// pressed. A press on INSTANT turns instant random on for the selected and linked riffs; mouseUp()
// makes the same call with false.
void ZLControlPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != instantButton.get())
        return;

    manager.forEachSelectedAndLinkedRiff ([] (ZLSequencer& riff) { riff.setInstantRandom (true); });
}

void ZLControlPanel::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != instantButton.get())
        return;

    manager.forEachSelectedAndLinkedRiff ([] (ZLSequencer& riff) { riff.setInstantRandom (false); });
}

void ZLControlPanel::multiToggleChanged (ZLMultiToggle* toggle, int selectedIndex)
{
    // An index of -1 stands for no selection and must not be cast to a mode.
    if (toggle == triggerModeToggle.get() && selectedIndex >= 0)
        manager.getPerformanceManager().setTriggerMode ((ZLSequencerMode) selectedIndex);
}

void ZLControlPanel::triggerModeChanged (ZLSequencerMode mode)
{
    triggerModeToggle->setSelectedIndex ((int) mode, false);
}

// Brings both buttons and the thumb to the mode the manager reports. dontSendNotification keeps
// onClick from firing, which would call setDiceMode again. A value other than 0 or 1 leaves both
// buttons off and sends the thumb to the CREATE end.
void ZLControlPanel::diceModeChanged (uint8_t mode)
{
    createButton->setToggleState (mode == randomDiceMode, juce::dontSendNotification);
    remixButton->setToggleState (mode == remixDiceMode, juce::dontSendNotification);
    startModeAnimation (mode == remixDiceMode ? 1.0f : 0.0f);
}

//==============================================================================
void ZLControlPanel::startModeAnimation (float target)
{
    modeAnimationTarget = target;

    if (std::abs (modeAnimationValue - target) <= 0.001f)
    {
        modeAnimationValue = modeAnimationStart = target;
        stopTimer();
    }
    else
    {
        // Starts from wherever the thumb stands, so a change of mode during a slide turns it round
        // without a jump: at 0.4 with target 0 it runs from 0.4 to 0, again over the full 120 ms.
        modeAnimationStart = modeAnimationValue;
        modeAnimationStartMs = juce::Time::getMillisecondCounterHiRes();
        startTimer (16);
    }

    repaintModeArea();
}

void ZLControlPanel::timerCallback()
{
    // Progress comes from the clock and not from counting ticks, so late timer calls do not
    // stretch the motion; past 120 ms it is held at 1.
    const auto t = (float) juce::jlimit (0.0, 1.0,
                                         (juce::Time::getMillisecondCounterHiRes() - modeAnimationStartMs) / slideMs);
    // Eases in and out: going from 0 to 1, 30 ms gives t = 0.25 and a value of about 0.156, and 60
    // ms gives 0.5.
    modeAnimationValue = modeAnimationStart + (modeAnimationTarget - modeAnimationStart) * t * t * (3.0f - 2.0f * t);

    if (t >= 1.0f)
    {
        modeAnimationValue = modeAnimationTarget;
        stopTimer();
    }

    repaintModeArea();
}

void ZLControlPanel::repaintModeArea()
{
    const auto a = createButton->getBounds();
    const auto b = remixButton->getBounds();
    // A button without a size is left out, so only the other one counts.
    const auto area = a.isEmpty() ? b : (b.isEmpty() ? a : a.getUnion (b));
    repaint (area.expanded (8).getIntersection (getLocalBounds()));
}

//==============================================================================
float ZLControlPanel::getScale() const
{
    // Gives 1 for a reference of 2048 by 1536 and follows the tighter side: 2048 by 768 gives min
    // (0.5, 1) = 0.5.
    const auto* reference = getParentComponent() != nullptr ? getParentComponent() : this;
    return juce::jmin ((float) reference->getHeight() / 1536.0f, (float) reference->getWidth() / 2048.0f);
}

void ZLControlPanel::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto lift = juce::roundToInt (-13.0f * getScale());

    triggerModeToggle->setBounds (juce::roundToInt (0.02f * w), juce::roundToInt (0.35f * h) + lift,
                                  juce::roundToInt (0.06f * w), juce::roundToInt (0.26f * h));

    const auto d = juce::roundToInt (0.54f * h);
    const auto centreX = juce::roundToInt (0.5f * w);
    const auto centreY = juce::roundToInt (0.5f * h) + lift;
    diceButton->setBounds (centreX - d / 2, centreY - d / 2, d, d);

    // The dice sits in a central box; the buttons sit in slots either side of it.
    const auto boxWidth = juce::roundToInt (0.5f * h);
    const auto x0 = (float) (centreX - boxWidth / 2);
    const auto x1 = x0 + (float) boxWidth;
    const auto b = 0.17f * h;
    const auto buttonHeight = juce::roundToInt (1.067f * b);
    // 0.5335 is half of 1.067, so the row of buttons is centred on the dice whatever the height.
    const auto buttonTop = juce::roundToInt ((float) diceButton->getBounds().getCentreY() - 0.5335f * b);
    const auto slotWidth = juce::roundToInt (0.59f * h);

    // With h = 200 a slot is 118 wide; INSTANT starts 12 past the box and the edit button 142,
    // which leaves a gap of 12 between them.
    instantButton->setBounds (juce::roundToInt (x1 + 0.06f * h), buttonTop, slotWidth, buttonHeight);
    editButton->setBounds (juce::roundToInt (x1 + 0.71f * h), buttonTop, slotWidth, buttonHeight);

    const auto groupLeft = x0 - 1.30f * h;
    const auto groupWidth = 1.24f * h;
    const auto modeWidth = juce::roundToInt (0.45f * groupWidth);
    // CREATE takes 5% to 50% of the group and REMIX 50% to 95%, so they meet in the middle and
    // paint() can treat their union as one pill.
    createButton->setBounds (juce::roundToInt (groupLeft + 0.05f * groupWidth), buttonTop, modeWidth, buttonHeight);
    remixButton->setBounds (juce::roundToInt (groupLeft + 0.50f * groupWidth), buttonTop, modeWidth, buttonHeight);

    struct ButtonLayout
    {
        ControlDrawableButton* button;
        float iconX, iconSize, textGap, textWidth, textY;
    };
    for (const auto& layout : {ButtonLayout{createButton.get(), 12.5f, 36.3f, 12.0f, 56.0f, 3.0f},
                               ButtonLayout{remixButton.get(), 20.5f, 50.0f, 10.0f, 56.0f, 0.0f},
                               ButtonLayout{instantButton.get(), 13.5f, 47.5f, 10.0f, 56.0f, 0.0f}})
    {
        layout.button->setIconXPercent (layout.iconX);
        layout.button->setIconSizePercent (layout.iconSize);
        layout.button->textGapPercent = layout.textGap;
        layout.button->textWidthPercent = layout.textWidth;
        layout.button->textYOffsetPercent = layout.textY;
        // The text values are plain fields, so assigning them triggers no redraw by itself.
        layout.button->repaint();
    }

    // 0.41 h plus half of 0.18 h is 0.50 h, so the selector shares the dice's centre line.
    instrumentSelector->setBounds (juce::roundToInt (0.80f * w), juce::roundToInt (0.41f * h + (float) lift),
                                   juce::roundToInt (0.18f * w), juce::roundToInt (0.18f * h));
}

//==============================================================================
void ZLControlPanel::drawThumb (juce::Graphics& g, juce::Rectangle<float> area, float press)
{
    const auto f = 1.0f / (1.0f + press);
    const auto h = area.getHeight();

    juce::Path thumb;
    thumb.addRoundedRectangle (area, juce::jmin (h / 2.0f, area.getWidth() / 2.0f));

    // Radius and offset stay at 1 or more on small thumbs: at h = 3 the radius of 0.42 would round
    // to 0, and JUCE's DropShadow expects a radius above 0.
    juce::DropShadow (juce::Colour (0x50000000), juce::jmax (juce::roundToInt (0.14f * h), 1),
                      {0, juce::jmax (juce::roundToInt (0.04f * h), 1)})
        .drawForPath (g, thumb);

    g.setColour (DiceButtonLAF::darken (0x5C, 0x63, 0x80, f));
    g.fillPath (thumb);

    // Half a pixel in, so the 1-pixel stroke, centred on its path, stays within the thumb.
    const juce::Rectangle<float> rim (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (area.getWidth() - 1.0f, 0.0f),
                                      juce::jmax (h - 1.0f, 0.0f));
    g.setGradientFill (juce::ColourGradient::vertical (DiceButtonLAF::darken (0x6F, 0x76, 0x94, f), rim.getY(),
                                                       DiceButtonLAF::darken (0x5E, 0x64, 0x7E, f), rim.getBottom()));
    g.drawRoundedRectangle (rim, (h - 1.0f) / 2.0f, 1.0f);
}

void ZLControlPanel::drawControlWell (juce::Graphics& g, juce::Rectangle<float> bounds, float inset, float press)
{
    g.setColour (wellColour);
    g.fillRoundedRectangle (bounds, bounds.getHeight() / 2.0f);
    drawThumb (g, bounds.reduced (inset), press);
}

void ZLControlPanel::paint (juce::Graphics& g)
{
    const auto create = createButton->getBounds().toFloat();
    const auto remix = remixButton->getBounds().toFloat();
    // Without a size for both mode buttons, as before the first layout, there is no pill to build.
    if (create.isEmpty() || remix.isEmpty())
        return;

    const auto inset = juce::jmax (4.0f * getScale(), 1.0f);

    const auto u = create.getUnion (remix);
    g.setColour (wellColour);
    g.fillRoundedRectangle (u, u.getHeight() / 2.0f);

    const auto half = u.getWidth() / 2.0f;
    // The thumb travels half the pill: with a width of 200 and an inset of 4 its left edge goes
    // from 4 to 104, and its width of 92 leaves 4 free at either end.
    const auto thumbX = u.getX() + inset + (u.getWidth() - half) * juce::jlimit (0.0f, 1.0f, modeAnimationValue);
    drawThumb (g,
               {thumbX, u.getY() + inset, juce::jmax (half - 2.0f * inset, 0.0f),
                juce::jmax (u.getHeight() - 2.0f * inset, 0.0f)},
               0.0f);

    for (auto* button : {static_cast<juce::Button*> (instantButton.get()), static_cast<juce::Button*> (editButton.get())})
        drawControlWell (g, button->getBounds().toFloat(), inset,
                         button->getState() == juce::Button::buttonDown ? 0.04f : 0.0f);
}
