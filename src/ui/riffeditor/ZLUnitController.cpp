#include "ui/riffeditor/ZLUnitController.h"

#include "app/ZLFonts.h"

ZLUnitController::Placeholder::Placeholder (const juce::String& text) : caption (text)
{
    setInterceptsMouseClicks (false, false);
}

void ZLUnitController::Placeholder::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xFF2F3241));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (juce::Colour (0xFF6E7391));
    g.setFont (ZLFonts::getMainFont (0.42f * bounds.getHeight(), 0.1f));
    g.drawFittedText (caption, getLocalBounds(), juce::Justification::centred, 1, 0.5f);
}

ZLUnitController::ZLUnitController (uint8_t, ZLManager&, ZLMode laneType, const juce::String& titleText)
    : type (laneType)
{
    const auto bend = type == ZLMode::bend;
    const auto volume = type == ZLMode::volume;

    title.setText (titleText, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (volume ? 0xFFA2A7C5 : (bend ? 0xFF92FFBF : 0xFFDECBFF)));
    title.setColour (juce::Label::backgroundColourId,
                     juce::Colour (volume ? 0xFF3B5C71 : (bend ? 0xFF476561 : 0xFF575073)));
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);

    enableToggle = std::make_unique<Placeholder> ("");
    if (volume)
        fullRangeButton = std::make_unique<Placeholder> ("FULL RANGE");
    else
        amountSlider = std::make_unique<Placeholder> ("AMT.");
    minimumSlider = std::make_unique<Placeholder> (volume ? "" : "MIN");
    maximumSlider = std::make_unique<Placeholder> (volume ? "" : "MAX");
    randomiseButton = std::make_unique<Placeholder> ("RAND.");
    resetButton = std::make_unique<Placeholder> ("");

    for (auto* c : {enableToggle.get(), fullRangeButton.get(), amountSlider.get(), minimumSlider.get(),
                    maximumSlider.get(), randomiseButton.get(), resetButton.get()})
        if (c != nullptr)
            addAndMakeVisible (*c);
}

void ZLUnitController::resized()
{
    const auto w = getWidth();
    const auto m = (int) ((float) w * 5.88f / 100.0f);
    const auto area = getLocalBounds().reduced (m).withWidth (std::max (0, getWidth() - 2 * m))
                          .withHeight (std::max (0, getHeight() - 2 * m));

    using Track = juce::Grid::TrackInfo;
    juce::Grid grid;
    grid.rowGap = juce::Grid::Px (1);
    grid.columnGap = juce::Grid::Px (1);
    grid.templateRows = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1)),
                         Track (juce::Grid::Fr (1))};
    grid.templateColumns = {Track (juce::Grid::Fr (1)), Track (juce::Grid::Fr (1))};
    auto* second = fullRangeButton != nullptr ? fullRangeButton.get() : amountSlider.get();
    grid.items = {juce::GridItem (title).withArea (1, 1, 2, 3), juce::GridItem (*second).withArea (2, 1, 3, 3),
                  juce::GridItem (*minimumSlider), juce::GridItem (*maximumSlider), juce::GridItem (*randomiseButton),
                  juce::GridItem (*resetButton)};
    grid.performLayout (area);

    const auto label = title.getBounds();
    title.setFont (ZLFonts::getMainFont (0.46f * (float) label.getHeight(), 0.1f));
    title.setBorderSize ({0, 0, 0, (int) (1.2f * (float) label.getHeight())});
    const auto s = (int) (0.6f * (float) label.getHeight());
    const auto o = (int) (0.2f * (float) label.getHeight());
    enableToggle->setBounds (label.getRight() - o - s, label.getY() + o, s, s);
}
