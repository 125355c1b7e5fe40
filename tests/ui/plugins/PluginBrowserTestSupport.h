#pragma once

#include "app/ZLAudioTrackManager.h"
#include "app/ZLOutOfProcessScanner.h"
#include "app/ZLPluginManager.h"
#include "support/MessagePump.h"
#include "support/engine/AppTestFolders.h"
#include "ui/look/ZLImageCache.h"
#include "ui/plugins/ZLPluginBrowserPanel.h"
#include "ui/plugins/ZLPluginWindow.h"

#include <gtest/gtest.h>

#include <memory>

// What the plug-in browser tests share: a plug-in manager that scans through the test scanner child
// and saves nothing by itself, our own sine instrument, and small bundle fixtures.
namespace kestro::test
{
inline juce::File builtSineBundleForBrowser()
{
    // The binary lives in <bundle>/Contents/x86_64-linux.
    return juce::File (KESTRO_TEST_SINE_BINARY_DIR).getParentDirectory().getParentDirectory();
}

/** A ".vst3" folder holding only a module-information file with these sub-categories. */
inline juce::File makeBundleWithSubCategories (const juce::File& folder, const juce::String& name,
                                               const juce::String& subCategoriesJson)
{
    const auto bundle = folder.getChildFile (name);
    bundle.getChildFile ("Contents").createDirectory();
    bundle.getChildFile ("Contents/moduleinfo.json")
        .replaceWithText (R"({"Name": "x", "Classes": [{"CID": "1", "Category": "Audio Module Class",
                              "Sub Categories": )"
                          + subCategoriesJson + "}]}");
    return bundle;
}

inline juce::PluginDescription makeType (const juce::String& name, const juce::String& maker,
                                         const juce::String& category, const juce::String& file,
                                         bool instrument = true, int uid = 0)
{
    juce::PluginDescription d;
    d.name = name;
    d.descriptiveName = name;
    d.manufacturerName = maker;
    d.category = category;
    d.fileOrIdentifier = file;
    d.pluginFormatName = "VST3";
    d.isInstrument = instrument;
    d.version = "1.0";
    d.uniqueId = uid != 0 ? uid : name.hashCode();
    d.deprecatedUid = d.uniqueId;
    return d;
}

/** A fresh plug-in manager with an empty list, scanning through the test child. */
class BrowserFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ZLImageCache::acquire();
        ZLPluginManager::shutdown();
        manager = ZLPluginManager::getInstance();
        manager->autoSaveSuspended = true;
        manager->outOfProcessScanner->setChildExecutable (juce::File (KESTRO_SCANNER_CHILD));
        list().clear();
        list().clearBlacklistedFiles();
        ZLPluginBrowserPanel::favouritePluginIds().clear();
        PluginWindowBoundsStore::getFile().deleteFile(); // no window places from an earlier test
    }

    void TearDown() override
    {
        panel.reset();
        pumpFor (10);
        ZLPluginManager::shutdown();
        ZLImageCache::release();
        PluginWindowBoundsStore::getFile().deleteFile();
    }

    juce::KnownPluginList& list() { return manager->knownPluginList; }

    ZLPluginBrowserPanel& makePanel()
    {
        panel = std::make_unique<ZLPluginBrowserPanel> (tracks);
        panel->setBounds (0, 0, 720, 520);
        return *panel;
    }

    juce::AudioPluginFormat& vst3()
    {
        return *manager->formatManager.getFormat (0);
    }

    /** Lets a scan run to its end (the scanner removes itself). */
    bool waitForScan (int maxMilliseconds = 30000)
    {
        return pumpUntil ([this] { return panel->currentScanner == nullptr; }, maxMilliseconds);
    }

    juce::StringArray sectionTexts() const
    {
        juce::StringArray texts;
        for (const auto& s : panel->sections)
            texts.add (s.title + "/" + s.subtitle);
        return texts;
    }

    juce::StringArray rowTitles() const
    {
        juce::StringArray titles;
        for (const auto& r : panel->rows)
            titles.add (r.title);
        return titles;
    }

    void chooseSection (int id)
    {
        for (size_t i = 0; i < panel->sections.size(); ++i)
            if (panel->sections[i].id == id)
                panel->sectionList.selectRow ((int) i);
    }

    ScratchFolder scratch;
    ZLPluginManager* manager = nullptr;
    ZLAudioTrackManager tracks;
    std::unique_ptr<ZLPluginBrowserPanel> panel;
};
} // namespace kestro::test
