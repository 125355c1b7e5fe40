/*
 * Shows a preset pack's picture, name, author and description and lets the user edit them in
 * place. Each text lives in an editor that is hidden until its pencil is clicked; while it is
 * hidden, paintOverChildren draws the text. With a pack selected, accepted edits go into that pack
 * and are saved. With none, the editors and pendingImage hold a draft, which committing a name
 * turns into a new pack. The listener methods filterChanged and packImageChanged load the selected
 * pack or a blank draft into the same controls.
 */
#include "ui/library/ZLLibraryPackHeader.h"

#include "app/platform/ZLPlatform.h"
#include "engine/ZLManager.h"
#include "ui/editor/ZLRoundedShadow.h"
#include "ui/library/ZLFileNameFilter.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

namespace
{
const juce::Colour headerFill (0xff1b1c25);
const juce::Colour labelColour (0xffa2a7c5);
const juce::Colour valueColour (0xffc9ccdb);

juce::Font fieldFont (int lineHeight)
{
    return ZLFonts::getDisplayFontSemiBold (0.9f * (float) lineHeight, 0.1f);
}

std::unique_ptr<ZLDrawableButton> makeImageButton (const char* normal, const char* down, int inset)
{
    auto& cache = ZLImageCache::getInstance();
    auto button = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    button->setImages (cache.getDrawable (normal), nullptr, cache.getDrawable (down));
    button->imageInsetPercent = inset;
    return button;
}
} // namespace

/** Paints the header's fill and the shadow under the pack image; clicks go through to the header. */
class ZLLibraryPanel::PackHeader::BackgroundImage : public juce::ImageComponent
{
public:
    explicit BackgroundImage (PackHeader& h)
        : header (h)
    {
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (headerFill);
        const auto image = getImage();
        if (!image.isValid() || image.getWidth() == 0 || image.getHeight() == 0)
            return;
        // The shadow follows the picture as fitted into the image view, not the view's own box: a
        // 200 by 100 picture in a 100 by 100 view gives a 100 by 50 rectangle.
        const auto area = header.imageView->getBounds().toFloat();
        const auto fitted = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                .appliedTo (image.getBounds().toFloat(), area)
                                .expanded (0.0025f * (float) getWidth());
        ZL::drawRoundedShadow (g, shadow, fitted, 2.5f);
    }

    PackHeader& header;
    juce::DropShadow shadow{juce::Colour (0xff000000), 21, {0, 0}};
};

ZLLibraryPanel::PackHeader::PackHeader (ZLLibraryPanel& owner)
    : libraryPanel (&owner)
    , presetManager (owner.presetManager)
{
    setOpaque (true);
    auto& cache = ZLImageCache::getInstance();

    // Goes in first because children are painted in the order they were added; added later, its
    // full fill would cover the picture and the buttons.
    backgroundImage = std::make_unique<BackgroundImage> (*this);
    addAndMakeVisible (*backgroundImage);

    imageView = std::make_unique<juce::ImageComponent>();
    imageView->setImagePlacement (juce::RectanglePlacement::centred);
    imageView->setInterceptsMouseClicks (true, false);
    imageView->addMouseListener (this, false);
    addAndMakeVisible (*imageView);

    // Recolours copies, since the cached drawables are shared and would otherwise change for other
    // users of the cache. A missing image stays null.
    const auto recolour = [] (juce::Drawable* source)
    {
        auto copy = source != nullptr ? source->createCopy() : std::unique_ptr<juce::Drawable>();
        if (copy != nullptr)
            for (auto c : {0xff9398b7u, 0xff656393u, 0xffeeeeeeu, 0xffffffffu})
                copy->replaceColour (juce::Colour (c), juce::Colour (0xffa2a7c5));
        return copy;
    };
    plusImage = recolour (cache.getDrawable ("plus"));
    plusDownImage = recolour (cache.getDrawable ("plusdown"));
    addImageButton = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    addImageButton->setImages (plusImage.get(), nullptr, plusDownImage.get());
    addImageButton->imageInsetPercent = 36;
    addImageButton->onClick = [this] { chooseImage(); };
    addAndMakeVisible (*addImageButton);

    removeImageButton = makeImageButton ("close", "closedown", 42);
    removeImageButton->onClick = [this]
    {
        presetManager->setPackImage (presetManager->selectedPack, {}, {}, imageTarget());
        updateImageButtons();
    };
    addChildComponent (*removeImageButton);

    editorLook = std::make_unique<TextEditorLAF>();
    editNameButton = makeImageButton ("editinactive", "editactive", 35);
    packNameEditor = std::make_unique<juce::TextEditor>();
    packNameEditor->setInputFilter (new ZLFileNameFilter (" -_()"), true);
    setUpField (
        *packNameEditor, *editNameButton, [this] { commitPackName(); }, [this] { resetPackName(); });

    editAuthorButton = makeImageButton ("editinactive", "editactive", 35);
    authorEditor = std::make_unique<juce::TextEditor>();
    authorEditor->setInputRestrictions (30);
    setUpField (
        *authorEditor, *editAuthorButton, [this] { commitAuthor(); }, [this] { resetAuthor(); });

    editDescriptionButton = makeImageButton ("editinactive", "editactive", 35);
    descriptionEditor = std::make_unique<juce::TextEditor>();
    descriptionEditor->setMultiLine (true, true);
    // Lets Return reach onReturnKey and commit the text although the field wraps over several
    // lines.
    descriptionEditor->setReturnKeyStartsNewLine (false);
    descriptionEditor->setInputRestrictions (120);
    setUpField (
        *descriptionEditor, *editDescriptionButton, [this] { commitDescription(); },
        [this] { resetDescription(); });

    // Comes last so that a listener call finds the editors and buttons in place.
    presetManager->addListener (this);
}

ZLLibraryPanel::PackHeader::~PackHeader()
{
    presetManager->removeListener (this);
    // imageTarget may have passed the address of pendingImage to the manager, and that member dies
    // with the header.
    presetManager->forgetPackImageTarget (&pendingImage);
    imageView->removeMouseListener (this);
}

void ZLLibraryPanel::PackHeader::setUpField (juce::TextEditor& field, ZLDrawableButton& pencil,
                                             std::function<void()> commit, std::function<void()> reset)
{
    field.setLookAndFeel (editorLook.get());
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff252835));
    field.setColour (juce::TextEditor::textColourId, valueColour);
    field.setColour (juce::TextEditor::highlightColourId, labelColour);
    field.setColour (juce::CaretComponent::caretColourId, valueColour);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.onReturnKey = commit;
    field.onEscapeKey = std::move (reset);
    // Leaving the field keeps what was typed, as Return does.
    field.onFocusLost = [&field, commit]
    {
        // commit and reset both hide the field first, and hiding a focused field makes it lose the
        // focus. The check stops Return from committing twice and Escape from storing the text
        // that reset is about to discard.
        if (field.isVisible())
            commit();
    };
    addChildComponent (field);

    pencil.onClick = [&field]
    {
        // Has to come before grabKeyboardFocus, as a hidden component cannot take the keyboard
        // focus.
        field.setVisible (true);
        field.toFront (true);
        field.grabKeyboardFocus();
        field.selectAll();
    };
    addAndMakeVisible (pencil);
}

ZLPresetPack* ZLLibraryPanel::PackHeader::selectedPack() const
{
    // A null result means that the header is in draft mode. The index is checked at both ends:
    // with three packs, -1 and 3 both give null. The manager keeps ownership of the pack.
    const auto index = presetManager->selectedPack;
    if (index < 0 || (size_t) index >= presetManager->packs.size())
        return nullptr;
    return presetManager->packs[(size_t) index].get();
}

std::pair<juce::String, juce::Image>* ZLLibraryPanel::PackHeader::imageTarget()
{
    auto* pack = selectedPack();
    return pack != nullptr ? &pack->image : &pendingImage;
}

void ZLLibraryPanel::PackHeader::setImages (const juce::Image& image)
{
    imageView->setImage (image);
    backgroundImage->setImage (image);
}

void ZLLibraryPanel::PackHeader::updateImageButtons()
{
    const auto empty = !imageView->getImage().isValid();
    addImageButton->setVisible (empty);
    removeImageButton->setVisible (!empty);
}

void ZLLibraryPanel::PackHeader::mouseDown (const juce::MouseEvent& e)
{
    // A press anywhere on the image area picks an image, also over one already shown.
    if (e.eventComponent == imageView.get())
        addImageButton->triggerClick();
}

void ZLLibraryPanel::PackHeader::chooseImage()
{
    // Pack images are decoded from PNG and JPEG only.
    libraryPanel->fileChooser = std::make_unique<juce::FileChooser> (
        "Load image for pack [" + packNameEditor->getText() + "]..",
        juce::File (libraryPanel->lastImageFolder), "*.jpg;*.jpeg;*.png");
    // The dialog answers later, when the header may already be gone; the SafePointer then reads
    // null and the answer is dropped.
    libraryPanel->fileChooser->launchAsync (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [safe = juce::Component::SafePointer<PackHeader> (this)] (const juce::FileChooser& chooser)
        {
            if (safe != nullptr)
                safe->imageChosen (chooser.getResult());
        });
}

void ZLLibraryPanel::PackHeader::imageChosen (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return;
    presetManager->setPackImage (presetManager->selectedPack, file, {}, imageTarget());
    libraryPanel->lastImageFolder = file.getParentDirectory().getFullPathName();
}

// Renames the selected pack or, without one, creates a pack from the draft. A rename that is
// blank, unchanged or taken by another pack puts the stored name back into the field. That check
// compares whole names with case, so "kit" does not clash with "Kit".
void ZLLibraryPanel::PackHeader::commitPackName()
{
    packNameEditor->setVisible (false);
    const auto typed = packNameEditor->getText();
    const auto trimmed = typed.trim();

    if (auto* pack = selectedPack())
    {
        if (trimmed.isEmpty() || trimmed == pack->name)
        {
            packNameEditor->setText (pack->name, false);
        }
        else if (std::any_of (presetManager->packs.begin(), presetManager->packs.end(),
                              [&] (const auto& other)
                              { return other.get() != pack && other->name == trimmed; }))
        {
            libraryPanel->manager.addPopupMessage (ZLPopupType::packExists, trimmed, nullptr);
            packNameEditor->setText (pack->name, false);
        }
        else
        {
            pack->name = trimmed;
            packNameEditor->setText (trimmed, false);
            presetManager->saveContent();
            libraryPanel->packsChanged();
        }
        repaint();
        return;
    }

    // Author, description and picture alone create nothing; they wait in the controls until a name
    // is committed.
    if (trimmed.isEmpty())
        return;

    auto pack = std::make_unique<ZLPresetPack>();
    pack->name = typed;
    pack->author = authorEditor->getText();
    pack->description = descriptionEditor->getText();
    pack->image = pendingImage;
    // The pointer goes in by reference, and the failure branch still reads pack->name, so addPack
    // has to leave the pack in place when it returns false. After true it may have been moved
    // away, and nothing below reads it.
    if (presetManager->addPack (pack))
    {
        libraryPanel->packsChanged();
    }
    else
    {
        libraryPanel->manager.addPopupMessage (ZLPopupType::packExists, pack->name, nullptr);
        packNameEditor->clear();
    }
    repaint();
}

void ZLLibraryPanel::PackHeader::commitAuthor()
{
    authorEditor->setVisible (false);
    // Without a selected pack the text simply stays in the editor, from where commitPackName
    // collects it when it creates the pack. commitDescription works the same way. Unlike the name,
    // these texts are saved even when empty or unchanged.
    if (auto* pack = selectedPack())
    {
        pack->author = authorEditor->getText();
        presetManager->saveContent();
    }
    repaint();
}

void ZLLibraryPanel::PackHeader::commitDescription()
{
    descriptionEditor->setVisible (false);
    if (auto* pack = selectedPack())
    {
        pack->description = descriptionEditor->getText();
        presetManager->saveContent();
    }
    repaint();
}

void ZLLibraryPanel::PackHeader::resetPackName()
{
    packNameEditor->setVisible (false);
    auto* pack = selectedPack();
    packNameEditor->setText (pack != nullptr ? pack->name : juce::String(), false);
    repaint();
}

void ZLLibraryPanel::PackHeader::resetAuthor()
{
    authorEditor->setVisible (false);
    auto* pack = selectedPack();
    // A draft starts with the user's name as author, the same default that filterChanged sets, so
    // Escape brings that back rather than an empty field.
    authorEditor->setText (pack != nullptr ? pack->author : ZLPlatform::getUserName(), false);
    repaint();
}

void ZLLibraryPanel::PackHeader::resetDescription()
{
    descriptionEditor->setVisible (false);
    auto* pack = selectedPack();
    descriptionEditor->setText (pack != nullptr ? pack->description : juce::String(), false);
    repaint();
}

void ZLLibraryPanel::PackHeader::filterChanged()
{
    // 5 is the category that filterOf returns for pack rows and for the row that creates one;
    // under another category the header keeps its contents.
    if (presetManager->filterCategory != 5)
        return;

    if (auto* pack = selectedPack())
    {
        packNameEditor->setText (pack->name, false);
        authorEditor->setText (pack->author, false);
        descriptionEditor->setText (pack->description, false);
        setImages (pack->image.second);
    }
    else
    {
        packNameEditor->clear();
        descriptionEditor->clear();
        authorEditor->setText (ZLPlatform::getUserName(), false);
        setImages ({});
        pendingImage = {};
    }
    // Selecting another row in the tree lands here: the image buttons follow the shown image.
    updateImageButtons();
    repaint();
}

void ZLLibraryPanel::PackHeader::packImageChanged (int16_t packIndex)
{
    // An index outside the list counts as -1, the draft. The comparison below therefore lets
    // through only -1 or a valid position, which keeps the lookup in packs within range. With
    // three packs and selectedPack at 7, a call for 7 is ignored.
    const auto selected = selectedPack() != nullptr ? presetManager->selectedPack : int16_t (-1);
    if (packIndex != selected)
        return;
    setImages (packIndex < 0 ? pendingImage.second : presetManager->packs[(size_t) packIndex]->image.second);
    updateImageButtons();
    repaint();
}

// Places the picture at the left and three rows of label and field to its right. At 1000 by 200,
// inset is 30 and the picture is 142.8 wide; after a gap of 50 the text column starts at 222.8 and
// is 747.2 wide. A row is 46.7 high, lineHeight rounds to 15, and the name field sits at y 45, 18
// high.
void ZLLibraryPanel::PackHeader::resized()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto inset = 0.15f * H;
    const auto Aw = juce::jmax (0.0f, W - 0.3f * H);
    const auto Ah = juce::jmax (0.0f, 0.7f * H);

    backgroundImage->setBounds (getLocalBounds());
    const auto Iw = juce::jmin (1.02f * Ah, Aw);
    imageView->setBounds (juce::Rectangle<float> (inset, inset, Iw, Ah).toNearestInt());

    const auto plus = 0.6f * H;
    addImageButton->setBounds (juce::Rectangle<float> (plus, plus)
                                   .withCentre (imageView->getBounds().toFloat().getCentre())
                                   .toNearestInt());
    const auto c = 0.1f * H;
    // The button's centre lies half of c inside the picture's top right corner. With c at 20 it is
    // a 60 pixel square that reaches 20 above the picture and 20 beyond its right edge.
    removeImageButton->setBounds (juce::Rectangle<float> ((float) imageView->getRight() - 2.0f * c,
                                                          (float) imageView->getY() - c, 3.0f * c, 3.0f * c)
                                      .toNearestInt());

    const auto gap = juce::jmin (0.05f * W, Aw - Iw);
    const auto x0 = inset + Iw + gap;
    const auto Tw = juce::jmax (0.0f, Aw - Iw - gap);
    const auto R = Ah / 3.0f;
    lineHeight = juce::roundToInt (0.32f * R);
    const auto L = (float) lineHeight;
    // The second limit keeps a field from running into the next row's label.
    const auto fieldHeight = juce::jmin (1.2f * L, R - L);

    packNameEditor->setBounds (juce::Rectangle<float> (x0, inset + L, Tw, fieldHeight).toNearestInt());
    authorEditor->setBounds (juce::Rectangle<float> (x0, inset + R + L, Tw, fieldHeight).toNearestInt());
    const auto descriptionTop = inset + 2.0f * R + L;
    descriptionEditor->setBounds (
        juce::Rectangle<float> (x0, descriptionTop, Tw, juce::jmax (0.0f, 0.97f * H - descriptionTop))
            .toNearestInt());

    // k shifts the pencil right by that share of the header's width. The button is three line
    // heights wide, centred on a square of one line, which gives it a larger area to click.
    const auto placePencil = [&] (ZLDrawableButton& pencil, float k, float rowTop)
    {
        const auto square = juce::Rectangle<float> (x0 + k * W, rowTop, L, L);
        pencil.setBounds (
            juce::Rectangle<float> (3.0f * L, 3.0f * L).withCentre (square.getCentre()).toNearestInt());
    };
    placePencil (*editNameButton, 0.18f, inset);
    placePencil (*editAuthorButton, 0.11f, inset + R);
    placePencil (*editDescriptionButton, 0.18f, inset + 2.0f * R);

    for (auto* field : {packNameEditor.get(), authorEditor.get(), descriptionEditor.get()})
        field->applyFontToAllText (fieldFont (lineHeight), true);
}

void ZLLibraryPanel::PackHeader::paint (juce::Graphics& g)
{
    g.fillAll (headerFill);
}

// Labels, the values of hidden fields and the frame of an empty picture are drawn here rather than
// in paint, because the background child fills the whole header and would cover them.
void ZLLibraryPanel::PackHeader::paintOverChildren (juce::Graphics& g)
{
    if (!isShowing())
        return;

    const auto H = (float) getHeight();
    const auto image = imageView->getImage();
    if (!image.isValid() || image.getWidth() == 0)
    {
        g.setColour (labelColour);
        g.drawRoundedRectangle (imageView->getBounds().toFloat().expanded (0.01f * H), 0.025f * H,
                                0.008f * H);
    }

    const auto L = (float) lineHeight;
    g.setFont (fieldFont (lineHeight));
    g.setColour (labelColour);
    g.drawText ("Pack Name", packNameEditor->getBounds().toFloat().translated (0.0f, -L),
                juce::Justification::centredLeft, true);
    g.drawText ("Author", authorEditor->getBounds().toFloat().translated (0.0f, -L),
                juce::Justification::centredLeft, true);
    const auto description = descriptionEditor->getBounds().toFloat();
    // Takes one line's height instead of the field's, as the description box is several lines high
    // and a label centred in it would slide down into the box.
    g.drawText ("Description", description.withY (description.getY() - L).withHeight (L),
                juce::Justification::centredLeft, true);

    // Stands in for an editor while it is hidden; a visible one draws itself. The placeholder is
    // only painted, not set as text, so committing an empty field does not store it.
    const auto drawValue = [&] (juce::TextEditor& field, const char* placeholder, bool multiLine)
    {
        if (field.isVisible())
            return;
        const auto text = field.getText();
        g.setColour (text.isEmpty() ? labelColour : valueColour);
        const auto shown = text.isEmpty() ? juce::String (placeholder) : text;
        auto area = field.getBounds().toFloat();
        if (multiLine)
            g.drawFittedText (shown, area.translated (0.0f, 0.3f * L).toNearestInt(),
                              juce::Justification::topLeft, 6, 1.0f);
        else
            g.drawText (shown, area.translated (0.0f, 0.1f * L), juce::Justification::centredLeft, true);
    };
    drawValue (*packNameEditor, "Enter new pack name to save it", false);
    drawValue (*authorEditor, "Your name", false);
    drawValue (*descriptionEditor, "Short description goes here", true);
}
