#pragma once

#include "ui/widgets/ZLAggregateComponent.h"
#include "ui/widgets/ZLMultiToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ZLManager;
class ZLGenreScalePopup;
class ViewportComponent;

namespace genre
{
class SearchLAF;
class PreviewLAF;
class ButtonLAF;
class RootScaleLAF;
} // namespace genre

/** The Styles tab: six style cards with covers and a search box to pick the manager's generation style,
    and the controls that act on the selected riff while the tab is open (genre lock, root, scale name,
    preview). CANCEL puts the riff and the style back as one undo step. Message thread.
*/
class ZLGenrePanel : public juce::Component, private juce::TextEditor::Listener
{
public:
    /** One row of the style table: the card's label, the stored key and the cover's name. */
    struct Style
    {
        const char* label;
        const char* key;
        const char* cover;
    };
    static const std::array<Style, 6> styleTable;
    /** The row of a stored style: its key or label in any letter case; else "Hybrid". */
    static int styleRowFor (const juce::String& style);
    /** The name of a scale id: built in (1..67), a user scale, or empty for any other id. */
    static juce::String scaleNameFor (uint16_t type);

    explicit ZLGenrePanel (ZLManager& manager);
    ~ZLGenrePanel() override;

    /** Before the tab opens: clears the search, selects the manager's style, reads lock and root,
        stashes the selected riff's steps, root and type, and gives the preview the space key. */
    void prepareToShow();
    /** When the tab closes: the preview stops, the space key is released and the scale popup closes. */
    void resetState();
    /** CANCEL: the selected riff's stashed root, type and steps come back as one undo step, and the
        style chosen when the tab opened. */
    void cancelChanges();

    /** Rebuilds the cards from the search and the selection, keeping the scroll position. */
    void updateStyleCards();
    /** Shows the selected riff's scale name on the scale button. */
    void updateScaleButtonText();

    void paint (juce::Graphics& g) override;
    /** Fades the cards into the background at the viewport's edges while the list can scroll both ways. */
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The selected card's row, -1 for none. */
    int getSelectedRow() const;

    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::Viewport& getCardViewport() noexcept { return cardViewport; }
    ViewportComponent& getCards() noexcept { return *cards; }
    juce::TextButton& getPreviewButton() noexcept { return previewButton; }
    juce::TextButton& getMakeNewRiffButton() noexcept { return makeNewRiffButton; }
    ZLMultiToggle& getLockToggle() noexcept { return *rootScaleRow.entry<0>().child; }
    juce::ComboBox& getRootBox() noexcept { return *rootScaleRow.entry<1>().child; }
    juce::TextButton& getScaleButton() noexcept { return *rootScaleRow.entry<2>().child; }
    juce::Component& getRootScaleRow() noexcept { return rootScaleRow; }
    ZLGenreScalePopup& getScalePopup() noexcept { return *scalePopup; }

private:
    void textEditorTextChanged (juce::TextEditor&) override;
    void cardToggled (int index, bool on);
    void scaleButtonClicked();
    void placeScalePopup();
    void placeBottomRow();
    void setCardScrollBarThickness (int thickness);

    // The looks come before every child that uses them, so they are destroyed last.
    std::array<bool, 6> selected{};
    std::array<bool, 6> saved{};
    ZLManager& manager;
    std::unique_ptr<genre::SearchLAF> searchLook;
    std::unique_ptr<genre::PreviewLAF> previewLook;
    std::unique_ptr<genre::ButtonLAF> buttonLook;
    std::unique_ptr<genre::RootScaleLAF> rootScaleLook;
    juce::TextEditor searchBox;
    juce::Viewport cardViewport;
    ViewportComponent* cards = nullptr;
    juce::TextButton previewButton;
    juce::TextButton makeNewRiffButton{"MAKE NEW RIFF"};
    ZLAggregateComponent<ZLMultiToggle, juce::ComboBox, juce::TextButton> rootScaleRow;

public:
    juce::TextButton useThisButton{"USE THIS"};
    juce::TextButton cancelButton{"CANCEL"};

private:
    std::unique_ptr<ZLGenreScalePopup> scalePopup;
    juce::ColourGradient background;

    JUCE_DECLARE_NON_COPYABLE (ZLGenrePanel)
};
