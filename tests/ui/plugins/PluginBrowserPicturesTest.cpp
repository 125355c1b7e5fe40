/*
 * Opens the plug-in browser over a shown editor and saves pictures of its sections and of the
 * folder dialog of a scan. The fixture starts the editor first, then replaces the plug-in manager
 * singleton and fills its list with made-up plug-ins. The test selects one section after another,
 * and save pumps messages before each snapshot so that pending updates are in the picture.
 */
#include "../EditorFixture.h"
#include "PluginBrowserTestSupport.h"

#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/plugins/ZLInstrumentSelector.h"
#include "ui/plugins/ZLPluginBrowserScanner.h"

// Pictures of the plug-in browser for a person to look at; nothing is compared. Written only when
// KESTRO_SHOTS_DIR names a folder.
using namespace kestro::test;

namespace
{
class PluginBrowserPictures : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Skipping here leaves the base fixture unstarted. GoogleTest still runs TearDown after a
        // skip, which is why TearDown checks editor before calling the base.
        if (shotsFolder() == juce::File())
            GTEST_SKIP() << "only pictures to look at: KESTRO_SHOTS_DIR is not set";
        EditorFixture::SetUp();
        ZLPluginManager::shutdown();
        auto* plugins = ZLPluginManager::getInstance();
        plugins->autoSaveSuspended = true;
        auto& list = plugins->knownPluginList;
        list.clear();
        list.addType (makeType ("Kestro Test Sine", "Zephlorvane", "Instrument|Synth", "/p/sine.vst3"));
        list.addType (makeType ("Glass Keys", "Zephlorvane", "Instrument|Piano", "/p/keys.vst3"));
        list.addType (makeType ("Low Drone", "Orrin Works", "Instrument|Synth", "/p/drone.vst3"));
        list.addType (makeType ("Tape Echo", "Orrin Works", "Fx|Delay", "/p/echo.vst3", false));
        // Favourites are kept by file path, so this must match the path given to "Glass Keys"
        // above.
        ZLPluginBrowserPanel::favouritePluginIds().addIfNotAlreadyThere ("/p/keys.vst3");
        window = std::make_unique<TestWindow> (1024, 768);
        window->show (*editor, {0, 0, 1024, 768});
    }

    void TearDown() override
    {
        // The window goes while the editor it shows still exists.
        window.reset();
        if (editor != nullptr)
            EditorFixture::TearDown();
        ZLPluginManager::shutdown();
    }

    void save (juce::Component& component, const juce::String& name)
    {
        pumpFor (50);
        saveShotImage (component.createComponentSnapshot (component.getLocalBounds()), name);
    }

    std::unique_ptr<TestWindow> window;
};
} // namespace

TEST_F (PluginBrowserPictures, BrowserOverTheEditor)
{
    auto& selector = *editor->getControlPanel().instrumentSelector;
    selector.showPluginBrowser();
    auto& browser = *selector.browser;
    browser.sectionList.selectRow (ZLPluginBrowserPanel::allPlugins);
    save (*window, "plugin-browser");

    browser.sectionList.selectRow (ZLPluginBrowserPanel::manufacturers);
    save (browser, "plugin-browser-makers");

    browser.sectionList.selectRow (ZLPluginBrowserPanel::favourites);
    // Row 0 is the only favourite this fixture adds, so toggling it takes it out and leaves the
    // section empty.
    browser.toggleFavouritePlugin (0);
    save (browser, "plugin-browser-empty");

    browser.scanFor (*ZLPluginManager::getInstance()->formatManager.getFormat (0), {});
    ASSERT_NE (browser.currentScanner, nullptr);
    save (browser.currentScanner->folderDialog, "plugin-scan-folders");
    // The scanner goes away only once messages run, so the test pumps until it has gone before the
    // fixture is torn down.
    browser.currentScanner->folderDialog.exitModalState (0);
    pumpUntil ([&] { return browser.currentScanner == nullptr; });
}
