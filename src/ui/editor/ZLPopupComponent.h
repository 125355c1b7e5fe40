#pragma once

#include "engine/ZLPopupController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ZLDrawableButton;

/** The layer over the editor's inner area that shows the queued user messages as boxes, all in the
    same centred place, the newest on top. It hides itself when no box is left. Message thread.
*/
class ZLPopupComponent : public juce::Component, private ZLPopupController::Listener
{
public:
    /** One message box: title, text and the buttons of its type. It is itself the look of its buttons.
     */
    class Popup : public juce::Component, public juce::LookAndFeel_V4
    {
    public:
        Popup (ZLPopupComponent* owner, ZLPopupType type, juce::String text,
               std::function<void (int)> callback);
        ~Popup() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        void drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                   const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

        /** The first present of "Ok", "Close", "Import To Sequencer" and "No": what a click beside
            the box presses. */
        juce::Button* getDismissButton() const noexcept;

        /** The buttons, left to right, then the close icon. */
        std::vector<juce::Button*> getButtons() const;

        /** True once a button answered; the box then ignores every further press. */
        bool isAnswered() const noexcept { return answered; }

        const ZLPopupType type;
        ZLPopupComponent* const owner;
        std::unique_ptr<juce::Label> messageLabel;
        std::unique_ptr<juce::TextButton> okButton;
        std::unique_ptr<juce::TextButton> yesButton, noButton;
        std::unique_ptr<juce::TextButton> cancelButton;
        std::unique_ptr<juce::TextButton> rescanButton, closeButton;
        std::unique_ptr<juce::TextButton> importToSequencerButton, createWholeRiffButton, importAsIsButton;
        std::unique_ptr<ZLDrawableButton> closeImportButton;

    private:
        std::unique_ptr<juce::TextButton> makeButton (const juce::String& text, int result,
                                                      const std::function<void (int)>& callback);
        void answer (int result, const std::function<void (int)>& callback);

        bool answered = false;

        JUCE_DECLARE_NON_COPYABLE (Popup)
    };

    /** Shows every message already queued, then follows the queue. */
    explicit ZLPopupComponent (ZLPopupController& controller);
    /** Unregisters and deletes the boxes without calling any callback. */
    ~ZLPopupComponent() override;

    /** Adds a box on top of the others and, once the layer has a parent, shows the layer with the
        box focused. */
    void showPopup (ZLPopupType type, const juce::String& text, std::function<void (int)> callback);

    /** Takes the box off the layer and deletes it once its click has finished; hides the layer when no
        box is left. A box not on the layer changes nothing but the hiding check. */
    void closePopup (Popup* popup);

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** A click beside the boxes presses the newest box's dismiss button. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** The boxes, oldest first; the last one is on top. */
    const std::vector<std::unique_ptr<Popup>>& getPopups() const noexcept { return popups; }

    /** Where every box sits in a layer of this size. */
    static juce::Rectangle<int> popupBounds (int layerWidth, int layerHeight);

private:
    void popupMessageAdded() override;
    void showQueuedMessages();

    ZLPopupController& controller;
    std::vector<std::unique_ptr<Popup>> popups;

    JUCE_DECLARE_NON_COPYABLE (ZLPopupComponent)
};
