#pragma once

#include "ui/plugins/ZLPluginBrowserPanel.h"

/** Feeds the section column from the panel's section entries. */
class ZLPluginBrowserPanel::SectionListModel : public juce::ListBoxModel
{
public:
    explicit SectionListModel (ZLPluginBrowserPanel& p) : panel (p) {}
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    ZLPluginBrowserPanel& panel;
};

/** Feeds the filter column from the panel's filter entries. */
class ZLPluginBrowserPanel::FilterListModel : public juce::ListBoxModel
{
public:
    explicit FilterListModel (ZLPluginBrowserPanel& p) : panel (p) {}
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    ZLPluginBrowserPanel& panel;
};

/** Feeds the plug-in list with row components from the panel's rows. */
class ZLPluginBrowserPanel::PluginListModel : public juce::ListBoxModel
{
public:
    explicit PluginListModel (ZLPluginBrowserPanel& p) : panel (p) {}
    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void returnKeyPressed (int lastRowSelected) override;

private:
    ZLPluginBrowserPanel& panel;
};

/** One plug-in row: title, details and the favourite heart. */
class ZLPluginBrowserPanel::PluginRowComponent : public juce::Component
{
public:
    explicit PluginRowComponent (ZLPluginBrowserPanel& panel);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    ZLPluginBrowserPanel& panel;
    ZLDrawableButton heartButton{{}, juce::DrawableButton::ImageFitted};
    int row = -1;
    bool selected = false;
};

/** Shows the row's menu inside the panel, against the given target. */
void showRowMenu (ZLPluginBrowserPanel& panel, int row, juce::Component& target);
