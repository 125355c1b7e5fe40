/*
 * Draws a track, a round thumb, a caption and a value text over an invisible slider that holds the
 * value and takes the drags. Painting, layout and the text editor take their places from
 * getGeometry(), so what is drawn and what is hit stay aligned. A click on the value text opens
 * the editor, and applying the typed number sets the slider, whose listener call repaints the
 * control.
 */
#include "ui/sequencer/ZLFillAmountSliderControl.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/sequencer/ZLRiffColours.h"

namespace
{
constexpr juce::uint32 accent = 0xFF94CDFA;
constexpr juce::uint32 muted = 0xFFA2A7C5;
constexpr juce::uint32 bright = 0xFFEEEEEE;
constexpr juce::uint32 trackColour = 0xFF373B4E;

juce::Rectangle<int> rounded (float x, float y, float w, float h)
{
    return {juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h)};
}
} // namespace

ZLFillAmountSliderControl::ValueSlider::ValueSlider (std::function<juce::String (int)> fn)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), valueToText (std::move (fn))
{
    // A press leaves the value where it is and dragging moves it from there, so touching the wide
    // mouse area causes no jump.
    setSliderSnapsToMousePosition (false);
    setWantsKeyboardFocus (false);
    // The control draws the slider; the slider only takes the mouse.
    setAlpha (0.0f);
}

void ZLFillAmountSliderControl::LinkButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                     const juce::Colour&, bool, bool)
{
    g.setColour (juce::Colour (trackColour));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), static_cast<float> (button.getHeight()) * 18.0f / 100.0f);
}

void ZLFillAmountSliderControl::LinkButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (juce::Colour (button.getToggleState() ? accent : muted));
    g.setFont (ZLFonts::getMainFont (static_cast<float> (button.getHeight()) * 42.0f / 100.0f, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 0.85f);
}

ZLFillAmountSliderControl::ZLFillAmountSliderControl (juce::String captionText, std::function<juce::String (int)> fn)
    : caption (std::move (captionText)), valueToText (std::move (fn))
{
    // The slider keeps its own copy of the function, and paint() asks the slider for the text;
    // replacing the control's valueToText later does not change what is shown.
    slider = std::make_unique<ValueSlider> (valueToText);
    slider->addListener (this);
    addAndMakeVisible (*slider);

    linkButton = std::make_unique<juce::TextButton> ("LINK");
    linkButton->setClickingTogglesState (true);
    linkButton->setLookAndFeel (&linkLook);
    linkButton->setTooltip ("When enabled, CREATE randomizes the Fill value before generating a new riff.");
    addAndMakeVisible (*linkButton);

    textEditor.setJustification (juce::Justification::centredRight);
    textEditor.setInputRestrictions (4, "0123456789%");
    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x5994CDFAu));
    textEditor.setColour (juce::TextEditor::textColourId, juce::Colour (bright));
    textEditor.onReturnKey = [this] { endTextEntry (true); };
    textEditor.onFocusLost = [this] { endTextEntry (true); };
    textEditor.onEscapeKey = [this]
    {
        if (textEditor.isVisible())
        {
            // Hidden first, so a focus loss that follows finds the editor invisible in
            // endTextEntry() and does not apply the text.
            textEditor.setVisible (false);
            repaint();
        }
    };
    addChildComponent (textEditor);
}

ZLFillAmountSliderControl::~ZLFillAmountSliderControl()
{
    slider->removeListener (this);
    // linkLook is declared after linkButton and so destroyed before it; the button must let go of
    // the look first.
    linkButton->setLookAndFeel (nullptr);
}

ZLFillAmountSliderControl::Geometry ZLFillAmountSliderControl::getGeometry() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float u = w / 254.0f;
    const float m = h * 7.0f / 100.0f;
    // Worked at 254 x 50: u is 1, m 3.5 and w1 216; g1 takes 14.04, g2 30.24 and g3 12, which
    // leaves a track 159.72 wide and 4.5 thick from x 20.54. The jmin and jmax calls keep the
    // lengths from going negative in a tiny view.
    const float w1 = juce::jmax (0.0f, 223.0f * u - 2.0f * m);
    const float g1 = juce::jmin (w1, 0.065f * w1);
    const float g2 = juce::jmin (w1 - g1, 0.14f * w1);
    const float w2 = w1 - g1 - g2;
    const float g3 = juce::jmin (w2, 12.0f * u);
    const float thickness = juce::jmax (0.0f, juce::jmax (2.0f, m + 1.0f));
    return {u, h, 3.0f * u + m + g1, h / 2.0f - thickness / 2.0f, w2 - g3, thickness};
}

juce::Rectangle<float> ZLFillAmountSliderControl::getValueTextArea() const
{
    const auto geo = getGeometry();
    const auto w = static_cast<float> (getWidth());
    // The box is a fifth of the control's width and ends where the track ends: at 254 x 50 it
    // spans x 129.46 to 180.26.
    return {geo.trackX + geo.trackWidth - 0.2f * w, geo.h * 15.0f / 100.0f, 0.2f * w, geo.h * 26.0f / 100.0f};
}

void ZLFillAmountSliderControl::resized()
{
    const auto geo = getGeometry();
    const float h = geo.h;
    // The mouse area reaches past the drawn track, by 10 units at each end and 18 % of the height
    // above and below, which makes the thin track easier to grab.
    slider->setBounds (rounded (geo.trackX - 10.0f * geo.u, geo.trackY - h * 18.0f / 100.0f,
                                juce::jmax (0.0f, geo.trackWidth + 20.0f * geo.u),
                                juce::jmax (0.0f, geo.thickness + h * 36.0f / 100.0f)));
    linkButton->setBounds (rounded (200.0f * geo.u, h / 2.0f - 17.0f * geo.u / 2.0f, 35.0f * geo.u, 17.0f * geo.u));
    const auto area = getValueTextArea();
    textEditor.setBounds (rounded (area.getX(), area.getY(), area.getWidth(), area.getHeight()));
}

void ZLFillAmountSliderControl::paint (juce::Graphics& g)
{
    const auto geo = getGeometry();
    const juce::Rectangle<float> track{geo.trackX, geo.trackY, geo.trackWidth, geo.thickness};
    if (const auto* image = ZL::findCachedImage ("fillSliderTrack"))
        fillDrawableOutline (g, *image, track, juce::Colour (trackColour), juce::RectanglePlacement::stretchToFit);

    const double range = slider->getMaximum() - slider->getMinimum();
    // An empty range puts the thumb at the left end instead of dividing by zero; with a range of 0
    // to 100 the value 25 gives p = 0.25.
    const auto p = static_cast<float> (
        juce::jlimit (0.0, 1.0, range > 0.0 ? (slider->getValue() - slider->getMinimum()) / range : 0.0));
    const float side = juce::jmax (4.0f * geo.u + geo.thickness, 6.0f * geo.u);
    g.setColour (juce::Colour (accent));
    g.fillEllipse (geo.trackX + geo.trackWidth * p - side / 2.0f, geo.h / 2.0f - side / 2.0f, side, side);

    g.setColour (juce::Colour (muted));
    g.setFont (ZLFonts::getMainFont (geo.h * 20.0f / 100.0f, 0.1f));
    g.drawFittedText (caption,
                      rounded (geo.trackX - 2.0f * geo.u, track.getBottom() + geo.h * 13.0f / 100.0f,
                               0.36f * geo.trackWidth, geo.h * 24.0f / 100.0f),
                      juce::Justification::centredLeft, 1, 0.85f);

    const auto valueArea = getValueTextArea();
    g.setColour (juce::Colour (bright));
    g.setFont (ZLFonts::getMainFont (geo.h * 22.0f / 100.0f, 0.1f));
    g.drawFittedText (slider->getTextFromValue (slider->getValue()),
                      rounded (valueArea.getX(), valueArea.getY(), valueArea.getWidth(), valueArea.getHeight()),
                      juce::Justification::centredRight, 1, 0.85f);
}

void ZLFillAmountSliderControl::mouseUp (const juce::MouseEvent& e)
{
    if (! textEntryEnabled || e.getNumberOfClicks() != 1)
        return;
    // A release 3 pixels or more from the press counts as a drag and leaves the editor closed.
    if (juce::roundToInt (e.getDistanceFromDragStart()) >= 3)
        return;
    const auto area = getValueTextArea();
    if (e.position.x >= area.getX() && e.position.y >= area.getY() && e.position.x < area.getRight()
        && e.position.y < area.getBottom())
        beginTextEntry();
}

// textEntryEnabled is tested in mouseUp() and not here, so a direct call opens the editor
// regardless.
void ZLFillAmountSliderControl::beginTextEntry()
{
    textEditor.applyFontToAllText (ZLFonts::getMainFont (static_cast<float> (textEditor.getHeight()) * 78.0f / 100.0f, 0.1f));
    textEditor.setText (slider->getTextFromValue (slider->getValue()), false);
    // The editor has to be visible before it can take the keyboard focus, and the text is selected
    // last so that the first key typed replaces it.
    textEditor.setVisible (true);
    textEditor.toFront (false);
    textEditor.grabKeyboardFocus();
    textEditor.selectAll();
}

void ZLFillAmountSliderControl::endTextEntry (bool apply)
{
    // Hiding the editor below can make it lose focus and call this method again; the second call
    // ends here.
    if (! textEditor.isVisible())
        return;
    if (apply)
    {
        auto text = textEditor.getText().trim();
        // "35%" and "35%7" both give 35, while an empty text or a lone "%" leaves the value as it
        // was; 250 in a range of 0 to 100 becomes 100.
        if (text.containsChar ('%'))
            text = text.upToFirstOccurrenceOf ("%", false, false);
        text = text.trim();
        if (text.isNotEmpty())
            slider->setValue (juce::jlimit (slider->getMinimum(), slider->getMaximum(), text.getDoubleValue()),
                              juce::sendNotificationSync);
    }
    textEditor.setVisible (false);
    repaint();
}
