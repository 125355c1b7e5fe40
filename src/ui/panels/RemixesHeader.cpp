/*
 * Connects the header's buttons with the performance manager in both directions. Clicks call the
 * manager, and its listener callbacks bring the quantize and HOLD switches back in line when the
 * values change elsewhere. The three edit modes never reach the manager: they live in the buttons'
 * toggle states, which the remixes keyboard reads during a mouse gesture.
 */
#include "ui/panels/RemixesHeader.h"

#include "app/ZLGlobalSettingsManager.h"
#include "midi/ZLMidiCommand.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/look/ZLFonts.h"

RemixesHeader::RemixesHeader (ZLPerformanceManager& pm)
    : KeyboardHeader ("REMIXES", "keyboardHeaderRemixes")
    , performanceManager (pm)
{
    // The table exists just for this loop; its references point at the member buttons, so the
    // settings stay on them.
    const struct
    {
        juce::TextButton& button;
        bool toggles;
        const char* tooltip;
        ZLMidiCommandId command;
    } buttons[] = {
        {generateButton, false, "Generate a set of remixes for the active sequence.",
         ZLMidiCommandId::remixesGenerate},
        {moveButton, true, "When enabled, dragging a key moves the remix.", ZLMidiCommandId::remixesMove},
        {lockButton, true, "When enabled, clicking a key locks the remix to the key.",
         ZLMidiCommandId::remixesLock},
        {eraseButton, true, "When enabled, clicking a key removes the remix.", ZLMidiCommandId::remixesErase},
        {clearAllButton, false, "Clears all non-locked keys.", ZLMidiCommandId::remixesClear},
        {quantizeButton, true,
         "When enabled, clicking a key does not load the remix right away, instead delaying it until "
         "playhead hits a new step.",
         ZLMidiCommandId::remixesQuantize},
    };
    for (const auto& b : buttons)
    {
        b.button.setLookAndFeel (&buttonLAF);
        b.button.setClickingTogglesState (b.toggles);
        b.button.setTooltip (b.tooltip);
        addAndMakeVisible (b.button);
        ZLMidiMappingPanel::addMappingBox (findMidiCommand (b.command), &b.button);
    }

    generateButton.onClick = [this] { performanceManager.generateRemixes(); };
    // onClick runs after the toggle state has flipped, so clicking the active mode again leaves no
    // mode on.
    moveButton.onClick = [this] { keepOnlyMode (moveButton); };
    lockButton.onClick = [this] { keepOnlyMode (lockButton); };
    eraseButton.onClick = [this] { keepOnlyMode (eraseButton); };
    clearAllButton.onClick = [this]
    {
        // Clearing everything also leaves the erase mode, while move and lock stay as they are.
        eraseButton.setToggleState (false, juce::dontSendNotification);
        performanceManager.clearUnlockedRemixes();
    };
    quantizeButton.setToggleState (pm.getQuantizeRemixes(), juce::dontSendNotification);
    quantizeButton.onClick = [this]
    { performanceManager.setQuantizeRemixes (quantizeButton.getToggleState()); };

    setUpHoldToggle (holdToggle, pm.getRemixesHold());
    holdToggle.listeners.add (this);
    addAndMakeVisible (holdToggle);
    ZLMidiMappingPanel::addMappingBox (findMidiCommand (ZLMidiCommandId::remixesHold), &holdToggle);
    performanceManager.addListener (this);
}

// Listeners go first, so no callback can reach a header whose members are being destroyed.
RemixesHeader::~RemixesHeader()
{
    performanceManager.removeListener (this);
    holdToggle.listeners.remove (this);
    for (auto* b :
         {&generateButton, &moveButton, &lockButton, &eraseButton, &clearAllButton, &quantizeButton})
        b->setLookAndFeel (nullptr);
}

void RemixesHeader::keepOnlyMode (juce::Button& on)
{
    // The silent change keeps the other buttons' own handlers from running.
    for (auto* b : {&moveButton, &lockButton, &eraseButton})
        if (b != &on)
            b->setToggleState (false, juce::dontSendNotification);
}

void RemixesHeader::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = h * 19 / 100;
    const int bh = juce::jmax (0, h - 2 * m);
    const auto extra = (float) ZLGlobalSettingsManager::getInstance().extraFontHeight.load();
    const auto font = ZLFonts::getMainFont ((float) h * 34.0f / 100.0f / (1.0f + extra / 100.0f), 0.1f);
    // The label is measured at a size reduced by the extra font height: with 25 a size of 17 is
    // measured at 13.6.
    const int lw = juce::roundToInt (font.getStringWidthFloat (label));
    const int iw = icon != nullptr ? h : 0;
    // What remains for the buttons after the margins, label and icon square. A strip of 800 x 50
    // with a label 70 wide leaves 800 - 9 - 70 - 50 - 3 = 668, so a button is about 92 wide and
    // the gap about 10.
    const int rw = juce::jmax (0, juce::jmax (0, w) - h * 18 / 100 - lw - iw - h * 6 / 100);
    const double u = juce::jmax (0.0, rw * 0.138);
    const double gap = u * 0.11;

    double x = rw * 0.185;
    auto place = [&] (juce::Component& c, double width)
    {
        const int left = juce::roundToInt (x);
        c.setBounds (left, m, juce::roundToInt (width), bh);
        // Continues from the rounded right edge, so rounding errors do not add up along the row.
        // In the example the first button spans 124 to 216 and the next starts at 226.
        x = c.getRight() + gap;
    };
    place (generateButton, u);
    place (moveButton, u);
    place (lockButton, u);
    place (eraseButton, u);
    place (clearAllButton, u);
    place (quantizeButton, juce::jmax (0.0, u * 0.35));
    place (holdToggle, u);
}

void RemixesHeader::remixesQuantizeChanged (bool on)
{
    // Set silently, or the click handler would send the value straight back to the manager.
    quantizeButton.setToggleState (on, juce::dontSendNotification);
}

void RemixesHeader::remixesHoldChanged (bool on)
{
    holdToggle.setSelectedIndex (on ? 0 : -1, false);
}

void RemixesHeader::multiToggleChanged (ZLMultiToggle* toggle, int selectedIndex)
{
    if (toggle != &holdToggle)
        return;
    const bool on = selectedIndex == 0;
    // Skips the call when the manager already has this value, so a change that came from it is not
    // sent back.
    if (on != performanceManager.getRemixesHold())
        performanceManager.setRemixesHold (on);
}
