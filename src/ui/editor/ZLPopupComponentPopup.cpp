/*
 * Turns a popup type into a box with a title, a message and a row of buttons, and reports the
 * user's choice. The constructor makes just the buttons the type calls for; layout, painting and
 * the button lookups then test which button pointers are set. A click on any of them ends in
 * answer(), which lets the first press through, runs the sender's callback where there is one to
 * run, and asks the owning layer to close the box. The box is also the look-and-feel of its text
 * buttons, so they are drawn from its own size and must be deleted before it.
 */
#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLPopupTexts.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/widgets/ZLDrawableButton.h"

namespace
{
constexpr juce::uint32 boxColour = 0xFF36394C;
constexpr juce::uint32 barColour = 0xFF252835;
constexpr juce::uint32 buttonDownColour = 0xFF2F3241;
constexpr juce::uint32 textColour = 0xFFEEEEEE;
constexpr juce::uint32 importTitleColour = 0xFF9398B7;
constexpr float kerning = 0.1f;
// Tells answer() to close the box without running the callback. It must differ from the results
// the buttons report, which run from -1 to 2.
constexpr int noResult = -2;

// Matches by caption, so these strings must equal the ones the constructor gives to makeButton();
// a changed caption would fall back to the single-line drawing.
bool isImportChoiceText (const juce::String& text)
{
    return text == "Import To Sequencer" || text == "Create Whole Riff" || text == "Import As Is";
}

// Widths such as half - 1 become -1 while the box has no size yet, so negative sizes are raised to
// 0.
juce::Rectangle<int> nonNegative (int x, int y, int w, int h)
{
    return {x, y, juce::jmax (0, w), juce::jmax (0, h)};
}
} // namespace

ZLPopupComponent::Popup::Popup (ZLPopupComponent* o, ZLPopupType t, juce::String text,
                                std::function<void (int)> callback)
    : type (t)
    , owner (o)
{
    // The box takes the focus itself, so Return and Escape reach only the buttons' shortcuts.
    setWantsKeyboardFocus (true);

    messageLabel = std::make_unique<juce::Label> (juce::String(), juce::String());
    messageLabel->setText (ZL::popupMessage (type, text), juce::dontSendNotification);
    messageLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*messageLabel);

    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);

    switch (type)
    {
        case ZLPopupType::presetOverwrite:
        case ZLPopupType::packDelete:
        case ZLPopupType::presetDelete:
            // The message for this type asks about the presets as well as the pack, so No is an
            // answer of its own. Cancel reports -1 and takes Escape.
            if (type == ZLPopupType::packDelete)
            {
                cancelButton = makeButton ("Cancel", -1, callback);
                cancelButton->addShortcut (escape);
            }
            yesButton = makeButton ("Yes", 1, callback);
            yesButton->addShortcut (enter);
            noButton = makeButton ("No", 0, callback);
            // With two buttons there is no Cancel, so Escape answers No and the callback gets 0.
            if (cancelButton == nullptr)
                noButton->addShortcut (escape);
            break;

        case ZLPopupType::pluginsMissing:
            rescanButton = makeButton ("Rescan", 1, callback);
            rescanButton->addShortcut (enter);
            closeButton = makeButton ("Close", 0, callback);
            closeButton->addShortcut (escape);
            break;

        case ZLPopupType::midiImportChoice:
        {
            // Escape gives a real answer here: the callback runs with 0. Closing without a
            // callback is left to the image button below.
            importToSequencerButton = makeButton ("Import To Sequencer", 0, callback);
            importToSequencerButton->addShortcut (escape);
            createWholeRiffButton = makeButton ("Create Whole Riff", 1, callback);
            createWholeRiffButton->addShortcut (enter);
            importAsIsButton = makeButton ("Import As Is", 2, callback);

            // This button shows images instead of a caption, so it is not built by makeButton()
            // and has to set the same focus flags itself.
            closeImportButton =
                std::make_unique<ZLDrawableButton> ("closeImportPopup", juce::DrawableButton::ImageFitted);
            closeImportButton->imageInsetPercent = 30;
            auto& cache = ZLImageCache::getInstance();
            closeImportButton->setImages (cache.getDrawable ("close"), nullptr,
                                          cache.getDrawable ("closedown"));
            closeImportButton->setWantsKeyboardFocus (false);
            closeImportButton->setMouseClickGrabsKeyboardFocus (false);
            closeImportButton->onClick = [this] { answer (noResult, {}); };
            addAndMakeVisible (*closeImportButton);
            break;
        }

        case ZLPopupType::presetSystemFailed:
        case ZLPopupType::imageLoadFailed:
        case ZLPopupType::packImportFailed:
        case ZLPopupType::packExportFailed:
        case ZLPopupType::packExists:
        case ZLPopupType::presetLoadFailed:
        case ZLPopupType::presetSaveFailed:
        case ZLPopupType::presetExists:
        case ZLPopupType::stateFromNewerVersion:
        case ZLPopupType::midiImportFailed:
        case ZLPopupType::midiExportFailed:
        case ZLPopupType::midiImportTruncated:
        default:
            // These types only inform: with noResult and an empty function, a callback passed to
            // the constructor is not run. The default label gives values without a case of their
            // own an Ok button too, so the box can still be closed.
            okButton = makeButton ("Ok", noResult, {});
            okButton->addShortcut (escape);
            break;
    }
}

ZLPopupComponent::Popup::~Popup()
{
    // The text buttons point to this box as their look-and-feel and their click handlers hold its
    // address, so they are deleted here, while the box is still whole.
    closeImportButton.reset();
    importAsIsButton.reset();
    createWholeRiffButton.reset();
    importToSequencerButton.reset();
    closeButton.reset();
    rescanButton.reset();
    cancelButton.reset();
    noButton.reset();
    yesButton.reset();
    okButton.reset();
    messageLabel.reset();
}

// The caller owns the returned button; the box's child list merely refers to it. The new button
// has no bounds until resized() runs.
std::unique_ptr<juce::TextButton>
ZLPopupComponent::Popup::makeButton (const juce::String& text, int result,
                                     const std::function<void (int)>& callback)
{
    auto button = std::make_unique<juce::TextButton> (juce::String());
    button->setButtonText (text);
    button->setLookAndFeel (this);
    // Neither a click nor the Tab key may move the focus to a button, because the box is meant to
    // hold it.
    button->setWantsKeyboardFocus (false);
    button->setMouseClickGrabsKeyboardFocus (false);
    // Each handler keeps its own copy of the callback, so the constructor's argument need not
    // outlive the construction.
    button->onClick = [this, result, callback] { answer (result, callback); };
    addAndMakeVisible (*button);
    return button;
}

// Runs the callback first and closes second. For example, Yes on an overwrite question calls
// callback (1) and then closePopup (this).
void ZLPopupComponent::Popup::answer (int result, const std::function<void (int)>& callback)
{
    // A second press (a shortcut and a click together, or a click queued before the box left) is ignored,
    // so a message's callback runs once.
    if (answered)
        return;
    // Set before the callback runs, so a press that arrives while the callback is still working is
    // ignored as well.
    answered = true;

    // The callback may queue another message or close the editor's panels; keep what the close needs.
    const juce::Component::SafePointer<ZLPopupComponent> layer (owner);
    const juce::Component::SafePointer<Popup> self (this);

    if (result != noResult && callback)
        callback (result);

    // If the callback has deleted the layer or this box, the matching pointer is now null and
    // nothing more may be touched.
    if (layer != nullptr && self != nullptr)
        layer->closePopup (this);
}

// Each case of the constructor makes exactly one of these four, so the order of the list does not
// matter and a constructed box does not give null.
juce::Button* ZLPopupComponent::Popup::getDismissButton() const noexcept
{
    for (auto* b : {okButton.get(), closeButton.get(), importToSequencerButton.get(), noButton.get()})
        if (b != nullptr)
            return b;
    return nullptr;
}

// Lists the existing buttons in a fixed order, for example Yes, No, Cancel for a pack deletion.
// The pointers stay owned by the box and end with it.
std::vector<juce::Button*> ZLPopupComponent::Popup::getButtons() const
{
    std::vector<juce::Button*> buttons;
    const std::initializer_list<juce::Button*> all = {okButton.get(),
                                                      rescanButton.get(),
                                                      closeButton.get(),
                                                      importToSequencerButton.get(),
                                                      createWholeRiffButton.get(),
                                                      importAsIsButton.get(),
                                                      yesButton.get(),
                                                      noButton.get(),
                                                      cancelButton.get(),
                                                      closeImportButton.get()};
    for (auto* b : all)
        if (b != nullptr)
            buttons.push_back (b);
    return buttons;
}

// Works in shares of the box's size, with the buttons in a bar along the bottom edge. Pixels lost
// to rounding go to one button, so each row still ends exactly at the right edge, which
// drawButtonBackground() tests for.
void ZLPopupComponent::Popup::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const auto wf = static_cast<float> (w);
    const auto hf = static_cast<float> (h);
    const bool importChoice = type == ZLPopupType::midiImportChoice;

    if (closeImportButton != nullptr)
    {
        const auto cw = juce::jmin (wf, 0.1f * wf);
        closeImportButton->setBounds (juce::roundToInt (wf - cw), juce::roundToInt (0.085f * hf),
                                      juce::roundToInt (cw), juce::roundToInt (juce::jmin (hf, 0.15f * hf)));
    }

    // In a box 200 high the bar takes 40 pixels and starts at 160; for the import choice it takes
    // 60 and starts at 140, leaving room for captions on two lines.
    const int bh = juce::jmin (h, static_cast<int> ((importChoice ? 30.0f : 20.0f) * hf / 100.0f));
    const int barY = h - bh;

    if (okButton != nullptr)
        okButton->setBounds (nonNegative (0, barY, w, bh));

    // For a width of 401, half is 200: the left button gets 199 pixels, one stays free as a
    // divider, and the right button gets 201.
    const int half = juce::jmin (w, static_cast<int> (50.0f * wf / 100.0f));
    const int third = juce::jmin (w, static_cast<int> (33.3f * wf / 100.0f));

    // Rescan and Close are made together, so testing one pointer covers both.
    if (rescanButton != nullptr)
    {
        rescanButton->setBounds (nonNegative (0, barY, half - 1, bh));
        closeButton->setBounds (nonNegative (half, barY, w - half, bh));
    }

    if (yesButton != nullptr && cancelButton == nullptr)
    {
        yesButton->setBounds (nonNegative (0, barY, half - 1, bh));
        noButton->setBounds (nonNegative (half, barY, w - half, bh));
    }

    if (cancelButton != nullptr)
    {
        // At a width of 400 both thirds are 133: Yes covers 0 to 132, No starts at 133 and is 134
        // wide, and Cancel starts at 268 and ends at 400. One pixel stays free between neighbours.
        const int third2 = juce::jmin (w - third, static_cast<int> (33.3f * wf / 100.0f));
        yesButton->setBounds (nonNegative (0, barY, third - 1, bh));
        noButton->setBounds (nonNegative (third, barY, w - third - third2, bh));
        cancelButton->setBounds (nonNegative (w - third2 + 1, barY, third2 - 1, bh));
    }

    if (importChoice)
    {
        // At a width of 400, third is 133 and second is 132, so the buttons start at 0, 133 and
        // 265, and the last one takes the remaining 135 pixels.
        const int second = juce::jmin (w - third, third - 1);
        importToSequencerButton->setBounds (nonNegative (0, barY, third - 1, bh));
        createWholeRiffButton->setBounds (nonNegative (third, barY, second - 1, bh));
        importAsIsButton->setBounds (nonNegative (third + second, barY, w - (third + second), bh));
    }

    const int above = barY;
    // The top is held at or above the bar, so the label's height cannot become negative in a very
    // small box.
    const int top = importChoice ? juce::jmin (above, static_cast<int> (6.0f * wf / 100.0f))
                                 : juce::jmin (above, static_cast<int> (17.0f * hf / 100.0f));
    messageLabel->setBounds (nonNegative (0, top, w, above - top));

    const auto font = ZLFonts::getDisplayFontSemiBold (0.07f * hf, kerning);
    if (messageLabel->getFont() != font)
        messageLabel->setFont (font);
}

// Paints what lies behind the child components; the message and the buttons draw themselves on
// top.
void ZLPopupComponent::Popup::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (juce::Colour (boxColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.04f * h);

    if (type == ZLPopupType::midiImportChoice)
    {
        g.setColour (juce::Colour (importTitleColour));
        g.setFont (ZLFonts::getDisplayFontSemiBold (0.07f * h, kerning));
        g.drawText (ZL::popupTitle (type),
                    juce::Rectangle<float> (0.0f, 0.08f * h, w, juce::jmax (0.0f, 0.15f * h)),
                    juce::Justification::centred, false);
    }
    else
    {
        // Depends on the numeric order of the enum, as popupTitle() does: titles of types below
        // the import choice sit at the top edge, the later ones a tenth of the height lower.
        const auto y =
            static_cast<int> (type) < static_cast<int> (ZLPopupType::midiImportChoice) ? 0.0f : 0.1f * h;
        g.setColour (juce::Colour (textColour));
        g.setFont (ZLFonts::getMainFont (0.08f * h, kerning));
        g.drawText (ZL::popupTitle (type), juce::Rectangle<float> (0.0f, y, w, juce::jmax (0.0f, 0.15f * h)),
                    juce::Justification::centred, false);
    }

    // Each box has one of these four, and all buttons in its bar share one height, so the first
    // one found gives the height of the bar.
    juce::Button* reference = nullptr;
    const std::initializer_list<juce::Button*> candidates = {okButton.get(), rescanButton.get(),
                                                             importToSequencerButton.get(), yesButton.get()};
    for (auto* b : candidates)
        if (reference == nullptr && b != nullptr)
            reference = b;

    if (reference != nullptr)
    {
        // One pixel more than the buttons: with buttons 40 high the darker bar is 41, so it shows
        // as a thin line above them and through the gaps between them.
        const auto bar = juce::jmin (h, static_cast<float> (reference->getHeight() + 1));
        g.setColour (juce::Colour (barColour));
        g.fillRoundedRectangle (0.0f, h - bar, w, bar, 0.04f * h);
        // Squares off the upper corners of the bar, so only those on the box's bottom edge stay
        // round.
        g.fillRect (0.0f, h - bar, w, juce::jmax (0.0f, 0.04f * h));
    }
}

// Called for the text buttons because the box is their look-and-feel. The origin is the button's,
// but getWidth() and getHeight() without an object are the box's. Fill and caption are both drawn
// here, and the hover state is ignored.
void ZLPopupComponent::Popup::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour&, bool, bool shouldDrawButtonAsDown)
{
    const auto bw = static_cast<float> (button.getWidth());
    const auto bh = static_cast<float> (button.getHeight());
    const auto corner = juce::jmin (0.04f * static_cast<float> (getHeight()), bh / 2.0f);

    juce::Path shape;
    // Only a bottom corner that coincides with a corner of the box is rounded. Ok spans the width
    // and gets both, while No between Yes and Cancel gets none.
    shape.addRoundedRectangle (0.0f, 0.0f, bw, bh, corner, corner, false, false, button.getX() == 0,
                               button.getRight() == getWidth());
    g.setColour (juce::Colour (shouldDrawButtonAsDown ? buttonDownColour : boxColour));
    g.fillPath (shape);

    const auto text = button.getButtonText();
    g.setColour (juce::Colour (textColour));

    // The import bar is taller, so its font takes a smaller share of it. In a box 200 high, 0.2333
    // of 60 and 0.35 of 40 both give a text height of about 14.
    if (isImportChoiceText (text))
    {
        // The inset is a share of the box's width, not the button's. At 400 it is 36 on each side,
        // which leaves 60 of a 132 pixel button and pushes the caption onto two lines.
        const auto inset = (text == "Import As Is" ? 0.11f : 0.09f) * static_cast<float> (getWidth());
        g.setFont (ZLFonts::getMainFont (0.2333f * bh, kerning));
        g.drawFittedText (
            text,
            juce::Rectangle<float> (inset, 0.0f, juce::jmax (0.0f, bw - 2.0f * inset), bh).toNearestInt(),
            juce::Justification::centred, 2, 1.0f);
        return;
    }

    g.setFont (ZLFonts::getMainFont (0.35f * bh, kerning));
    g.drawFittedText (text, button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}
