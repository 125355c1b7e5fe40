#pragma once

#include "ui/library/TextEditorLAF.h"
#include "ui/library/ZLLibraryPanel.h"

/** The band above the preset list in the pack view: the selected pack's image, name, author and
    description, edited in place; with "Create New Pack +" selected, the form of a new pack that is
    created when a name is confirmed. Reads the pack through the preset manager every time.
    Message thread only. */
class ZLLibraryPanel::PackHeader : public juce::Component, public ZLPresetManager::Listener
{
public:
    class BackgroundImage;

    explicit PackHeader (ZLLibraryPanel& owner);
    ~PackHeader() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Takes the selected pack's values, or empties the form for a new pack. */
    void filterChanged() override;
    void packImageChanged (int16_t packIndex) override;

    /** The add button shows over an empty image area, the remove button over an image. */
    void updateImageButtons();
    /** Opens the image chooser; its answer goes to imageChosen. */
    void chooseImage();
    /** Hands an existing image file to the preset manager for the selected pack or the new one. */
    void imageChosen (const juce::File& file);

    /** Return in the name field: renames the pack, or creates the new one. */
    void commitPackName();
    /** Return in the author or description field. */
    void commitAuthor();
    void commitDescription();
    /** Escape in a field: shows the stored value again. */
    void resetPackName();
    void resetAuthor();
    void resetDescription();

    /** The selected pack, or nullptr in new-pack mode. */
    ZLPresetPack* selectedPack() const;

    ZLLibraryPanel* libraryPanel;
    ZLPresetManager* presetManager;
    std::unique_ptr<BackgroundImage> backgroundImage;
    std::unique_ptr<juce::ImageComponent> imageView;
    std::unique_ptr<ZLDrawableButton> addImageButton;
    std::unique_ptr<juce::Drawable> plusImage, plusDownImage;
    std::unique_ptr<ZLDrawableButton> removeImageButton;
    /** The rounded look of the three fields; declared before them so it outlives them. */
    std::unique_ptr<TextEditorLAF> editorLook;
    std::unique_ptr<ZLDrawableButton> editNameButton;
    std::unique_ptr<juce::TextEditor> packNameEditor;
    std::unique_ptr<ZLDrawableButton> editAuthorButton;
    std::unique_ptr<juce::TextEditor> authorEditor;
    std::unique_ptr<ZLDrawableButton> editDescriptionButton;
    std::unique_ptr<juce::TextEditor> descriptionEditor;
    int lineHeight = 0;
    /** The image of a pack not created yet. */
    std::pair<juce::String, juce::Image> pendingImage;

private:
    std::pair<juce::String, juce::Image>* imageTarget();
    void setImages (const juce::Image& image);
    void setUpField (juce::TextEditor& field, ZLDrawableButton& pencil, std::function<void()> commit,
                     std::function<void()> reset);

    JUCE_DECLARE_NON_COPYABLE (PackHeader)
};
