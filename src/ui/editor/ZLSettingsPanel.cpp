/*
 * Builds the settings page and connects its controls to the MIDI manager, the MIDI mapping, the
 * performance manager and the global settings. The constructor loads the current values, and from
 * then on a change in a control is written straight back, with no apply step. The panel also
 * listens to the MIDI manager and the mapping, and moves their notices to the message thread
 * before it touches a list. resized() places the controls by shares of the panel's size, and
 * paint() draws headers and backgrounds around the resulting bounds, so the two must agree.
 */
#include "ui/editor/ZLSettingsPanel.h"

#include "app/ZLGlobalSettingsManager.h"
#include "app/ZLWrapperType.h"
#include "app/platform/ZLAudioThreadPriority.h"
#include "engine/ZLManager.h"
#include "ui/editor/ZLFontSizeSelector.h"
#include "ui/editor/settings/LayoutComponent.h"
#include "ui/editor/settings/MidiInputsList.h"
#include "ui/editor/settings/MidiInputsModel.h"
#include "ui/editor/settings/MidiMappingsModel.h"
#include "ui/editor/settings/MidiOutputComponent.h"
#include "ui/editor/settings/NoMidiDevicesLine.h"
#include "ui/editor/settings/PerformanceKeyboardMappingComponent.h"
#include "ui/editor/settings/SettingsPanelLAF.h"
#include "ui/look/ZLFonts.h"

namespace
{
constexpr juce::uint32 textColour = 0xFFC9CCDB;
constexpr juce::uint32 backdropColour = 0xFF22242F;
constexpr juce::uint32 headerColour = 0xFF2A2D3B;

// The box keeps only a pointer to the look-and-feel, so the destructor has to detach it before
// that object goes.
void styleBox (juce::ComboBox& box, juce::LookAndFeel& look)
{
    box.setLookAndFeel (&look);
    box.setColour (juce::ComboBox::textColourId, juce::Colour (textColour));
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (backdropColour));
}

// The lists draw no background of their own, so the one painted by the panel shows through.
void styleList (juce::ListBox& list)
{
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::textColourId, juce::Colours::transparentBlack);
}
} // namespace

// Keeps references into the manager, which must therefore outlive the panel.
ZLSettingsPanel::ZLSettingsPanel (ZLManager& m)
    : manager (m)
    , midiManager (m.getMidiManager())
    , midiMapping (m.getMidiManager().getMapping())
{
    // A promise to JUCE that paint() covers every pixel with solid colour; the gradient there
    // keeps it. Nothing behind the panel is drawn.
    setOpaque (true);
    // Comes before the controls, because styling them dereferences it.
    lookAndFeel = std::make_unique<SettingsPanelLAF>();

    ccChannelBox = std::make_unique<juce::ComboBox>();
    // JUCE reserves item ID 0 for no selection, so IDs start at 1. The code below works with the
    // index instead: 0 is Omni and 1 to 16 are the channels.
    ccChannelBox->addItem ("Omni", 1);
    for (int i = 1; i <= 16; ++i)
        ccChannelBox->addItem (juce::String (i), i + 1);
    styleBox (*ccChannelBox, *lookAndFeel);
    // The notice is delivered later, when onChange is already set, so the handler runs once and
    // writes back the index the box then shows.
    ccChannelBox->setSelectedItemIndex ((int) midiManager.inputChannel.load(), juce::sendNotificationAsync);
    ccChannelBox->onChange = [this]
    {
        // The index is -1 when nothing is selected; cast to uint8_t it would be stored as 255.
        const auto index = ccChannelBox->getSelectedItemIndex();
        if (index >= 0)
            midiManager.inputChannel = (uint8_t) index;
    };
    addAndMakeVisible (*ccChannelBox);

    pluginOutputBox = std::make_unique<juce::ComboBox>();
    pluginOutputBox->addItem ("All", 1);
    for (int i = 1; i <= 6; ++i)
        pluginOutputBox->addItem ("Riff " + juce::String (i), i + 1);
    styleBox (*pluginOutputBox, *lookAndFeel);
    const auto outputRiff = midiManager.getPluginOutputRiff();
    // The first item stands for all riffs, so riff numbers shift by one: a stored 2 selects index
    // 3, which reads Riff 3, and the handler below turns index 3 back into 2.
    pluginOutputBox->setSelectedItemIndex (outputRiff >= ZLMidiManager::allRiffs ? 0 : outputRiff + 1,
                                           juce::dontSendNotification);
    pluginOutputBox->onChange = [this]
    {
        const auto index = pluginOutputBox->getSelectedItemIndex();
        if (index >= 0)
            midiManager.setPluginOutputRiff (index == 0 ? ZLMidiManager::allRiffs : (uint8_t) (index - 1));
    };
    addAndMakeVisible (*pluginOutputBox);

    keyboardMappings = std::make_unique<LayoutComponent>();
    using Feature = ZLPerformanceManager::PerformanceFeature;
    for (const auto& [feature, title] : {std::pair<Feature, const char*>{Feature::riffs, "Riffs"},
                                         std::pair<Feature, const char*>{Feature::sequencer, "Sequencer"},
                                         std::pair<Feature, const char*>{Feature::remixes, "Remixes"}})
        keyboardMappings->add (std::make_unique<PerformanceKeyboardMappingComponent> (
            manager.getPerformanceManager(), feature, title));
    addAndMakeVisible (*keyboardMappings);

    deviceTabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
    deviceTabs->setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::transparentBlack);
    deviceTabs->setColour (juce::TabbedComponent::outlineColourId, juce::Colours::transparentBlack);
    deviceTabs->setOutline (0);
    deviceTabs->setLookAndFeel (lookAndFeel.get());

    // Outside the stand-alone program the model and the list pointer stay null, which is why
    // midiInputsUpdated() and resized() test the pointer first.
    if (ZL::isStandaloneWrapper())
    {
        midiInputsModel = std::make_unique<MidiInputsModel> (midiManager);
        auto* list = new MidiInputsList (*midiInputsModel);
        styleList (*list);
        // The last argument of addTab() makes the tabs own the list; this member is just a way to
        // reach it later. The list uses the model, so the tabs must be deleted before the model.
        midiInputsList = list;
        deviceTabs->addTab ("MIDI Inputs", juce::Colour (headerColour), list, true);
    }

    auto outputs = new LayoutComponent();
    // The rows are built once, so the line is decided once too.
    if (midiManager.getMidiOutputs().isEmpty())
        outputs->add (std::make_unique<NoMidiDevicesLine> (NoMidiDevicesLine::noOutputs));
    // Riffs count from 0 inside and from 1 on screen. The addition also promotes the uint8_t to
    // int, so the title gets a number.
    for (uint8_t riff = 0; riff < ZLMidiManager::numRiffs; ++riff)
        outputs->add (
            std::make_unique<MidiOutputComponent> (midiManager, riff, "Riff " + juce::String (riff + 1)));
    deviceTabs->addTab ("External MIDI Outputs", juce::Colour (headerColour), outputs, true);
    // Replaces the colour given to addTab(), so the background that paint() draws behind the tabs
    // stays visible.
    for (int i = 0; i < deviceTabs->getNumTabs(); ++i)
        deviceTabs->setTabBackgroundColour (i, juce::Colours::transparentBlack);
    addAndMakeVisible (*deviceTabs);

    auto& settings = ZLGlobalSettingsManager::getInstance();
    hintsToggle = std::make_unique<juce::ToggleButton> ("Enable hints");
    hintsToggle->setLookAndFeel (lookAndFeel.get());
    hintsToggle->setToggleState (settings.displayHints.load(), juce::dontSendNotification);
    hintsToggle->onClick = [this]
    { ZLGlobalSettingsManager::getInstance().setDisplayHints (hintsToggle->getToggleState()); };
    addAndMakeVisible (*hintsToggle);

    previewShapeToggle = std::make_unique<juce::ToggleButton>();
    previewShapeToggle->setComponentID (SettingsPanelLAF::previewShapeId);
    previewShapeToggle->setLookAndFeel (lookAndFeel.get());
    previewShapeToggle->setToggleState (settings.gategridPreviewNotesAsDots.load(),
                                        juce::dontSendNotification);
    // The caption is derived from the toggle state, so this must follow setToggleState().
    updatePreviewShapeText();
    // JUCE flips the state before it calls onClick, so the handler already reads the new value.
    previewShapeToggle->onClick = [this]
    {
        ZLGlobalSettingsManager::getInstance().setGategridPreviewNotesAsDots (
            previewShapeToggle->getToggleState());
        updatePreviewShapeText();
    };
    addAndMakeVisible (*previewShapeToggle);

    fontSizeSelector = std::make_unique<ZLFontSizeSelector>();
    addAndMakeVisible (*fontSizeSelector);

    midiMappingsModel = std::make_unique<MidiMappingsModel> (midiMapping);
    // The list box keeps a plain pointer to its model, so the model is made first and deleted
    // after the list.
    mappingList = std::make_unique<juce::ListBox> (juce::String(), midiMappingsModel.get());
    // Lets the mouse as well as touch scroll the list by dragging.
    mappingList->getViewport()->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    mappingList->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                                   juce::Colour (headerColour));
    styleList (*mappingList);
    addAndMakeVisible (*mappingList);

    resetButton = std::make_unique<juce::TextButton> ("RESET");
    resetButton->setLookAndFeel (lookAndFeel.get());
    resetButton->onClick = [this] { midiMapping.resetAllMappings(); };
    addAndMakeVisible (*resetButton);

    panicButton = std::make_unique<juce::TextButton> ("PANIC");
    panicButton->setLookAndFeel (lookAndFeel.get());
    panicButton->setTooltip ("Send all-notes-off and reset active sequencer note state");
    // Only raises a flag and returns; no note is stopped within this call.
    panicButton->onClick = [this] { midiManager.panicRequested = true; };
    addAndMakeVisible (*panicButton);

    // Registered last, so a notice cannot arrive before the lists it refreshes exist.
    midiManager.addListener (this);
    midiMapping.addListener (this);
}

ZLSettingsPanel::~ZLSettingsPanel()
{
    // Unregistering comes first, so no new notice is sent to a panel whose lists are already gone.
    midiManager.removeListener (this);
    midiMapping.removeListener (this);

    // These are the controls that were given the panel's look-and-feel. JUCE asserts when such an
    // object is deleted while a component still uses it. The casts give the list one common
    // element type.
    for (auto* c :
         {static_cast<juce::Component*> (ccChannelBox.get()),
          static_cast<juce::Component*> (pluginOutputBox.get()),
          static_cast<juce::Component*> (deviceTabs.get()), static_cast<juce::Component*> (hintsToggle.get()),
          static_cast<juce::Component*> (previewShapeToggle.get()),
          static_cast<juce::Component*> (resetButton.get()),
          static_cast<juce::Component*> (panicButton.get())})
        c->setLookAndFeel (nullptr);

    // The order matters: mappingList goes before midiMappingsModel, deviceTabs with the inputs
    // list inside it goes before midiInputsModel, and the look-and-feel goes last.
    panicButton.reset();
    resetButton.reset();
    mappingList.reset();
    fontSizeSelector.reset();
    previewShapeToggle.reset();
    hintsToggle.reset();
    deviceTabs.reset();
    keyboardMappings.reset();
    pluginOutputBox.reset();
    ccChannelBox.reset();
    midiMappingsModel.reset();
    midiInputsModel.reset();
    lookAndFeel.reset();
}

// Must be called after each change of the toggle, since nothing else keeps the caption in step
// with it.
void ZLSettingsPanel::updatePreviewShapeText()
{
    const juce::String text =
        previewShapeToggle->getToggleState() ? "Preview notes as dots" : "Preview notes as squares";
    if (previewShapeToggle->getButtonText() != text)
    {
        previewShapeToggle->setButtonText (text);
        previewShapeToggle->repaint();
    }
}

// On the message thread the list is refreshed at once. On another thread the call posts itself and
// returns, and the second pass then takes the direct path.
void ZLSettingsPanel::midiInputsUpdated()
{
    if (midiInputsList == nullptr)
        return;

    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        midiInputsList->updateContent();
        midiInputsList->repaint(); // its no-device line
        return;
    }

    // The panel may be deleted before the posted call runs; the weak reference is then null and
    // the notice is dropped.
    juce::WeakReference<ZLSettingsPanel> weak (this);
    juce::MessageManager::callAsync (
        [weak]
        {
            if (auto* panel = weak.get())
                panel->midiInputsUpdated();
        });
}

// Takes the same two paths as midiInputsUpdated(), but needs no null test because the mapping list
// is made in every kind of program.
void ZLSettingsPanel::midiMapUpdated()
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // Refreshes every visible row, so each shows the new assignment.
        mappingList->updateContent();
        return;
    }

    juce::WeakReference<ZLSettingsPanel> weak (this);
    juce::MessageManager::callAsync (
        [weak]
        {
            if (auto* panel = weak.get())
                panel->midiMapUpdated();
        });
}

// Positions and sizes are fractions of the panel. At 1000 by 800 the channel box lands at 40, 94
// and is 210 by 40. The gaps above the controls leave room for the headers from paint(), which are
// 4% of the height.
void ZLSettingsPanel::resized()
{
    const auto W = (float) getWidth();
    const auto H = getHeight();
    auto place = [this, W, H] (juce::Component& c, float x, float y, float w, float h)
    {
        c.setBounds (juce::roundToInt (x * W), juce::roundToInt (y * (float) H), juce::roundToInt (w * W),
                     juce::roundToInt (h * (float) H));
    };

    place (*ccChannelBox, 0.04f, 0.11697917f, 0.21f, 0.05f);
    place (*pluginOutputBox, 0.27f, 0.11697917f, 0.21f, 0.05f);
    place (*keyboardMappings, 0.04f, 0.23697916f, 0.44f, 0.24f);
    place (*deviceTabs, 0.04f, 0.50697917f, 0.44f, 0.36f);

    if (midiInputsList != nullptr)
    {
        // Six rows fill the height of the tab component, for example 48 pixels each at 288. The
        // minimum of 1 keeps the row height valid while the panel has no size, and one vertical
        // scroll step moves by one row.
        const auto rowHeight = juce::jmax (1, deviceTabs->getHeight() / 6);
        midiInputsList->setRowHeight (rowHeight);
        midiInputsList->getViewport()->setSingleStepSizes (20, rowHeight);
        midiInputsList->updateContent();
    }
    // The same 4% as the headers in paint(), so the tab bar lines up with them in height.
    const int depth = (int) ((float) H * 4.0f / 100.0f);
    if (deviceTabs->getTabBarDepth() != depth)
        deviceTabs->setTabBarDepth (depth);

    place (*hintsToggle, 0.04f, 0.89046878f, 0.21f, 0.04f);
    place (*previewShapeToggle, 0.04f, 0.93046874f, 0.24f, 0.04f);
    place (*panicButton, 0.18f, 0.89046878f, 0.065f, 0.04f);
    place (*fontSizeSelector, 0.81f, 0.89697915f, 0.15f, 0.04f);
    place (*mappingList, 0.52f, 0.11697917f, 0.44f, 0.75f);
    // Shows about 18 rows at once: a list 600 high gets rows of 33 pixels.
    mappingList->setRowHeight (juce::jmax (1, mappingList->getHeight() / 18));
    mappingList->updateContent();

    // Puts the reset button into the right fifth of the mapping list's header. With the list at
    // 520, 94 and 440 wide in a panel 800 high, the button starts at 872, 62 and is 88 by 32.
    const auto list = mappingList->getBounds();
    const int d = list.getWidth() * 80 / 100;
    const int t = (int) ((float) H * 4.0f / 100.0f);
    resetButton->setBounds (list.getX() + d, list.getY() - t, juce::jmax (0, list.getWidth() - d),
                            juce::jmax (0, t));
}

// Reads the bounds of the child components, so it depends on resized() having placed them.
void ZLSettingsPanel::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto panelY = (float) getY();
    const auto topHeight = (float) getTopLevelComponent()->getHeight();

    // The gradient spans the whole window, not just the panel. For a panel at y 60 in a window 800
    // high it runs from -60 to 740. getY() counts from the parent, so this lines up while the
    // parent starts at the window's top.
    juce::ColourGradient gradient (juce::Colour (0xFF565C77), 0.0f, -panelY, juce::Colour (0xFF323647), 0.0f,
                                   topHeight - panelY, false);
    gradient.addColour (0.35, juce::Colour (0xFF40455B));
    // The end colour is already reached at 45%, so everything below that point is flat.
    gradient.addColour (0.45, juce::Colour (0xFF323647));
    g.setGradientFill (gradient);
    g.fillRect (getLocalBounds());

    const auto hh = H * 4.0f / 100.0f;
    const auto r = hh / 7.0f;

    // Draws a header of height hh directly above a control and a background over the control's own
    // bounds.
    auto section = [&] (const juce::Component& control, const juce::String& title)
    {
        const auto b = control.getBounds().toFloat();
        g.setColour (juce::Colour (headerColour));
        g.fillRoundedRectangle ({b.getX(), b.getY() - hh, b.getWidth(), hh}, r);
        // Covers the lower half of the header, so only its upper corners stay round.
        g.fillRect (juce::Rectangle<float> (b.getX(), b.getY() - hh / 2.0f, b.getWidth(), hh / 2.0f));
        g.setColour (juce::Colour (textColour));
        g.setFont (ZLFonts::getMainFont (0.4f * hh, 0.1f));
        g.drawFittedText (title,
                          juce::Rectangle<float> (b.getX(), b.getY() - hh, b.getWidth(), hh).toNearestInt(),
                          juce::Justification::centred, 1, 1.0f);
        g.setColour (juce::Colour (backdropColour));
        g.fillRoundedRectangle (b, r);
        // Squares off the upper corners of the background, so it joins the header without notches.
        g.fillRect (juce::Rectangle<float> (b.getX(), b.getY(), b.getWidth(), r));
    };

    section (*ccChannelBox, "MIDI CC Channel");
    section (*pluginOutputBox, "Plugin MIDI Output");
    section (*keyboardMappings, "Performance Keyboard");

    // The tabs get a background but no header, since their own tab bar takes that place.
    g.setColour (juce::Colour (backdropColour));
    g.fillRoundedRectangle (deviceTabs->getBounds().toFloat(), r);

    section (*mappingList, "MIDI Mapping");

    // The caption ends 2% of the panel's width left of the selector. At a width of 1000 the
    // selector starts at 810 and the text area runs from 635 to 790, aligned right.
    const auto selector = fontSizeSelector->getBounds();
    const int b = juce::jmax (0, (int) (W * 15.5f / 100.0f));
    const int x = selector.getX() - (int) (W * 2.0f / 100.0f) - b;
    g.setColour (juce::Colour (textColour));
    g.setFont (ZLFonts::getMainFont (H * 1.2f / 100.0f, 0.1f));
    g.drawText ("FONT SIZE", x, selector.getY(), b, selector.getHeight(), juce::Justification::centredRight,
                true);

    // Only the stand-alone program runs an audio device's thread of its own.
    if (ZL::isStandaloneWrapper())
        g.drawText (ZLAudioThreadPriority::describe (ZLAudioThreadPriority::getLastAnswer()),
                    juce::Rectangle<float> (0.52f * W, 0.945f * H, 0.44f * W, 0.03f * H).toNearestInt(),
                    juce::Justification::centredRight, true);
}
