/*
 * Supplies the rows of the source tree. A selection passes through itemSelectionChanged to
 * filterOf, which turns the row's kind and place into a category and pack index for the preset
 * manager. Pack and import rows bring their own component; for other rows createItemComponent
 * returns null and paintItem draws them.
 */
#include "ui/library/ZLLibraryBrowserItem.h"

#include "ui/library/ZLLibraryImportButton.h"
#include "ui/library/ZLLibraryPackRow.h"
#include "ui/look/ZLFonts.h"

ZLLibraryPanel::BrowserPresetItem::BrowserPresetItem (ZLLibraryPanel& owner, uint16_t k, juce::String n,
                                                      juce::Colour colour, juce::Drawable* inactive,
                                                      juce::Drawable* active, bool group)
    : ownerPanel (owner), kind (k), name (std::move (n)), textColour (colour), iconInactive (inactive),
      iconActive (active), isGroup (group)
{
}

int ZLLibraryPanel::BrowserPresetItem::getItemHeight() const
{
    return static_cast<int> (0.05f * static_cast<float> (ownerPanel.getHeight()));
}

int16_t ZLLibraryPanel::BrowserPresetItem::packIndex() const
{
    // The index is the row's place among all children of its parent, so pack rows have to come
    // first there and in the preset manager's order.
    if (kind == pack)
        if (auto* parent = getParentItem())
            for (int i = 0; i < parent->getNumSubItems(); ++i)
                if (parent->getSubItem (i) == this)
                    return static_cast<int16_t> (i);
    return -1;
}

std::unique_ptr<juce::Component> ZLLibraryPanel::BrowserPresetItem::createItemComponent()
{
    if (kind == pack)
        return std::make_unique<PackComponent> (*this);
    if (kind == importPack)
        return std::make_unique<ImportButton> (ownerPanel);
    return nullptr;
}

std::pair<uint8_t, int16_t> ZLLibraryPanel::BrowserPresetItem::filterOf() const
{
    if (kind == pack)
        return {uint8_t{5}, packIndex()};
    // The row for a new pack shares the category of the pack rows; -1 marks that none of the
    // existing ones is meant.
    if (kind == createPack)
        return {uint8_t{5}, int16_t{-1}};
    return {static_cast<uint8_t> (kind), int16_t{-1}};
}

void ZLLibraryPanel::BrowserPresetItem::itemSelectionChanged (bool isNowSelected)
{
    if (!isNowSelected || kind == importPack || kind > createPack || isGroup)
        return;
    // Ignores rows whose parent is not one of these items, such as the tree's root, which has no
    // parent.
    if (dynamic_cast<BrowserPresetItem*> (getParentItem()) == nullptr)
        return;
    const auto [category, packIndex] = filterOf();
    ownerPanel.presetManager->setFilter (category, packIndex);
}

void ZLLibraryPanel::BrowserPresetItem::paintItem (juce::Graphics& g, int, int height)
{
    const auto W = static_cast<float> (ownerPanel.getWidth());
    const auto TW = static_cast<float> (getOwnerView() != nullptr ? getOwnerView()->getWidth() : 0);
    auto x = 0.03f * W;
    auto w = juce::jmax (0.0f, TW - 0.06f * W);
    if (kind == pack)
    {
        x += 0.01f * W;
        w = juce::jmax (0.0f, w - 0.01f * W);
    }
    if (dragHover)
        g.fillAll (juce::Colour (0xff1b1c25));
    const bool lit = isSelected() || isGroup;
    const auto colour = lit ? juce::Colour (0xffc9ccdb) : juce::Colour (0xffa2a7c5);
    const auto h = static_cast<float> (height);
    g.setColour (colour);
    g.setFont (ZLFonts::getDisplayFontBold (0.3f * h, 0.1f));
    // Names of 28 characters or more shrink to 26 plus two dots; 27 are still passed on whole.
    const auto text = name.length() >= 28 ? name.substring (0, 26) + ".." : name;
    g.drawText (text, juce::Rectangle<float> (x, 0.0f, w, h), juce::Justification::centredLeft, true);

    auto* icon = lit && iconActive != nullptr ? iconActive : iconInactive;
    if (icon != nullptr)
    {
        // Works on a copy because the drawable is only borrowed; recolouring it directly would
        // also leave no black to replace at the next paint.
        auto copy = icon->createCopy();
        copy->replaceColour (juce::Colours::black, colour);
        copy->drawWithin (g, juce::Rectangle<float> (x + 0.2f * TW, 0.37f * h, h, 0.26f * h),
                          juce::RectanglePlacement::centred, 1.0f);
    }
}
