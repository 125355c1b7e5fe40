/*
 * Drives plug-in scans through the browser panel, and checks the helpers that tell instrument
 * bundles, keep search folders and refuse unsuitable ones. A scan starts with scanFor, a file drop
 * or a chosen failed row; without files it first asks for folders in a modal dialog. The tests
 * answer a dialog by calling exitModalState with a button's number, then pump messages until the
 * scanner has removed itself from the panel. Plug-in list and settings are looked at after that,
 * since a scan goes on after the call that started it has returned.
 */
#include "PluginBrowserTestSupport.h"

#include "app/ZLAppFolders.h"
#include "support/MouseDriver.h"
#include "ui/plugins/ZLInstrumentBundle.h"
#include "ui/plugins/ZLPluginBrowserScanner.h"
#include "ui/plugins/ZLPluginScanSettings.h"

// Folder scans through the browser: the dialogs' answers, the settings file, dropped files and the
// instrument test of failed bundles. The plug-ins are examined by the real scanner child.
using namespace kestro::test;

namespace
{
std::unique_ptr<juce::PropertiesFile> memorySettings (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off the timed save, so changes stay in the object until it is saved
    // explicitly or destroyed.
    options.millisecondsBeforeSaving = -1;
    return std::make_unique<juce::PropertiesFile> (file, options);
}
} // namespace

using PluginBrowserScan = BrowserFixture;

TEST_F (PluginBrowserScan, ModuleInfoTellsInstrumentBundles)
{
    struct Case
    {
        const char* name;
        // Raw JSON put unquoted into the module information, so a case can also supply something
        // that is not an array.
        const char* subCategories;
        bool instrument;
    };
    // One matching entry is enough: "Fx" with "Synth" counts, "Fx" alone does not. Case is ignored
    // and the part before a bar can match, as "instrument|Piano" shows. A plain string in place of
    // the array gives false, and so does a folder without the .vst3 ending, even though its JSON
    // lists "Synth".
    const Case cases[] = {
        {"FxSynth.vst3", R"(["Fx", "Synth"])", true}, {"Fx.vst3", R"(["Fx"])", false},
        {"Inst.vst3", R"(["instrument|Piano"])", true}, {"Empty.vst3", "[]", false},
        {"NotArray.vst3", R"("Synth")", false},       {"Synth.txt", R"(["Synth"])", false},
    };

    for (const auto& c : cases)
    {
        const auto bundle = makeBundleWithSubCategories (scratch.get(), c.name, c.subCategories);
        EXPECT_EQ (isInstrumentBundle (bundle.getFullPathName()), c.instrument) << c.name;
    }

    // The JSON breaks off inside the array, after "Synth" has been named. Text that cannot be
    // parsed gives false, as does a bundle that does not exist.
    const auto broken = scratch.get().getChildFile ("Broken.vst3");
    broken.getChildFile ("Contents").createDirectory();
    broken.getChildFile ("Contents/moduleinfo.json").replaceWithText ("{\"Classes\": [ {\"Sub Categories\": [\"Synth\"");
    EXPECT_FALSE (moduleInfoDeclaresInstrument (broken));
    EXPECT_FALSE (moduleInfoDeclaresInstrument (scratch.get().getChildFile ("Missing.vst3")));

    // Nested deeper than any module information: refused before the recursive parser sees it.
    const auto deep = scratch.get().getChildFile ("Deep.vst3");
    deep.getChildFile ("Contents").createDirectory();
    deep.getChildFile ("Contents/moduleinfo.json")
        .replaceWithText ("{\"Classes\": [{\"Sub Categories\": [\"Synth\"], \"x\": "
                          + juce::String::repeatedString ("[", 200000) + "}]}");
    // A recursive parser would make a nested call for each of the 200000 brackets, so this also
    // checks that the call returns at all instead of running out of stack.
    EXPECT_FALSE (moduleInfoDeclaresInstrument (deep));

    // The answer for a path is kept for the run.
    const auto changing = makeBundleWithSubCategories (scratch.get(), "Changing.vst3", R"(["Synth"])");
    EXPECT_TRUE (isInstrumentBundle (changing.getFullPathName()));
    // Rewrites the same bundle as a plain effect. The next answer is still true because it comes
    // from the first look at that path, so tests that need a different answer must use a different
    // path.
    makeBundleWithSubCategories (scratch.get(), "Changing.vst3", R"(["Fx"])");
    EXPECT_TRUE (isInstrumentBundle (changing.getFullPathName()));
    EXPECT_FALSE (isInstrumentBundle ("not/a/path.vst3"));
}

TEST_F (PluginBrowserScan, LastSearchPathsAreKeptPerFormatAndBlanksGiveTheDefaults)
{
    auto settings = memorySettings (scratch.get().getChildFile ("s.settings"));
    auto& format = vst3();
    const auto defaults = format.getDefaultLocationsToSearch().toString();

    EXPECT_EQ (getLastSearchPath (*settings, format).toString(), defaults);

    // Blanks are a stored value, not a missing key. Reading them gives the defaults and also
    // removes the key, so getLastSearchPath can change the settings it reads.
    settings->setValue ("lastPluginScanPath_VST3", "   ");
    EXPECT_EQ (getLastSearchPath (*settings, format).toString(), defaults);
    EXPECT_FALSE (settings->containsKey ("lastPluginScanPath_VST3"));

    juce::FileSearchPath path;
    path.add (juce::File ("/a/b"));
    // The semicolon separates folders in the stored text, so a folder with one in its name has to
    // be quoted. Without the quotes the text would read back as three folders, "/a/b", "/c" and
    // "d", instead of two.
    path.add (juce::File ("/c;d"));
    setLastSearchPath (*settings, format, path);
    EXPECT_EQ (settings->getValue ("lastPluginScanPath_VST3"), "/a/b;\"/c;d\"");
    const auto back = getLastSearchPath (*settings, format);
    ASSERT_EQ (back.getNumPaths(), 2);
    EXPECT_EQ (back[1].getFullPathName(), "/c;d");

    // An empty path removes the key rather than storing an empty text, so the next lookup falls
    // back to the defaults.
    setLastSearchPath (*settings, format, {});
    EXPECT_FALSE (settings->containsKey ("lastPluginScanPath_VST3"));
}

TEST_F (PluginBrowserScan, FoldersThatHoldMoreThanPluginsAreUnsuitable)
{
    using Scanner = ZLPluginBrowserPanel::Scanner;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    EXPECT_TRUE (Scanner::isUnsuitableFolder (juce::File ("/")));
    EXPECT_TRUE (Scanner::isUnsuitableFolder (home));
    EXPECT_TRUE (Scanner::isUnsuitableFolder (home.getParentDirectory()));
    EXPECT_TRUE (Scanner::isUnsuitableFolder (temp));
    // Only the folder itself is judged, not where it lies: home is refused, but .vst3 directly
    // inside it is accepted.
    EXPECT_FALSE (Scanner::isUnsuitableFolder (home.getChildFile (".vst3")));
    EXPECT_FALSE (Scanner::isUnsuitableFolder (scratch.get()));
}

TEST_F (PluginBrowserScan, AFolderScanFindsTheInstrumentAndRemembersTheFolder)
{
    const auto folder = scratch.get().getChildFile ("plugins");
    folder.createDirectory();
    // The folder holds this one bundle and nothing else, which is why exactly one type is expected
    // after the scan.
    builtSineBundleForBrowser().copyDirectoryTo (folder.getChildFile (builtSineBundleForBrowser().getFileName()));

    auto& p = makePanel();
    p.scanFor (vst3(), {});
    // This plain pointer is good only while the scan runs; the panel's currentScanner becomes null
    // at the end, so scanner must not be used after waitForScan.
    auto* scanner = p.currentScanner.get();
    ASSERT_NE (scanner, nullptr);
    EXPECT_TRUE (scanner->folderDialog.isCurrentlyModal (false));
    EXPECT_EQ (scanner->folderDialog.getName(), "Select folders to scan...");

    // The path has to be set before the dialog is left, because the answer "Scan" takes the
    // folders from this list.
    scanner->folderList.setPath (juce::FileSearchPath (folder.getFullPathName()));
    scanner->folderDialog.exitModalState (1); // "Scan"
    ASSERT_TRUE (waitForScan());

    ASSERT_EQ (list().getNumTypes(), 1);
    EXPECT_EQ (list().getTypes()[0].name, "Kestro Test Sine");
    // The fixture suspended automatic saving; the end of a scan lifts that, and the list file
    // appears on disk.
    EXPECT_FALSE (manager->autoSaveSuspended);
    EXPECT_TRUE (ZLPluginManager::getKnownPluginListFile().existsAsFile()) << "the list is saved at the end";

    auto* settings = getScanSettingsFile();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getValue ("lastPluginScanPath_VST3"), folder.getFullPathName());
    const auto settingsFile = getAppFolders().appDataFolder.getChildFile (".zlvnkest.plugin-scan.settings");
    ASSERT_TRUE (settingsFile.existsAsFile());
    EXPECT_TRUE (settingsFile.loadFileAsString().contains (folder.getFullPathName()));

    // The browser lists it; a double click loads it and the window request follows.
    bool windowRequested = false;
    p.onPluginLoaded = [&] { windowRequested = true; };
    // Setting the field directly does not rebuild the rows, so refreshAll must follow before a row
    // can be chosen.
    p.selectedSection = ZLPluginBrowserPanel::allPlugins;
    p.refreshAll();
    ASSERT_EQ (p.rows.size(), 1u);
    p.setVisible (true);
    // Loading happens inside this call: the instance is there and the panel hidden as soon as it
    // returns. Only the window request waits for the message loop.
    p.chooseRow (0);
    ASSERT_NE (tracks.getPluginInstance(), nullptr);
    EXPECT_EQ (tracks.getInstrumentName(), "Kestro Test Sine");
    EXPECT_FALSE (p.isVisible());
    EXPECT_FALSE (windowRequested) << "posted, not called";
    pumpUntil ([&] { return windowRequested; });
    EXPECT_TRUE (windowRequested);
}

TEST_F (PluginBrowserScan, TheDialogsOpenInFrontInsideTheWindowAndTheProgressIsPainted)
{
    const auto folder = scratch.get().getChildFile ("plugins");
    folder.createDirectory();
    const auto sine = folder.getChildFile (builtSineBundleForBrowser().getFileName());
    builtSineBundleForBrowser().copyDirectoryTo (sine);

    TestWindow window (1024, 768);
    auto& p = makePanel();
    // Centres the browser in the window: (1024 - 720) / 2 = 152 and (768 - 538) / 2 = 115.
    window.show (p, {152, 115, 720, 538});
    // With the browser in front of its siblings, a dialog passes the check below only if it is
    // placed above it.
    p.toFront (false);

    const auto expectInFront = [&] (juce::AlertWindow& dialog, const char* name)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (dialog.getParentComponent(), &window);
        EXPECT_FALSE (dialog.isOnDesktop());
        EXPECT_TRUE (dialog.isShowing());
        juce::Component* frontmost = nullptr;
        // Children are ordered from back to front, so the first visible one found from the end is
        // the frontmost.
        for (int i = window.getNumChildComponents(); --i >= 0 && frontmost == nullptr;)
            if (window.getChildComponent (i)->isVisible())
                frontmost = window.getChildComponent (i);
        EXPECT_EQ (frontmost, &dialog) << "above the browser";
        EXPECT_TRUE (window.getLocalBounds().contains (dialog.getBounds()));

        // The window's own picture holds the dialog's box: its fill just inside the left edge.
        const auto picture = window.createComponentSnapshot (window.getLocalBounds());
        // The dialog is a child of the window, so its bounds are already in the picture's
        // coordinates.
        const auto box = dialog.getBounds();
        EXPECT_EQ (picture.getPixelAt (box.getX() + 6, box.getCentreY()), juce::Colour (0xFF1C1D25));
    };

    p.scanFor (vst3(), {});
    ASSERT_NE (p.currentScanner, nullptr);
    expectInFront (p.currentScanner->folderDialog, "Select folders to scan...");
    p.currentScanner->folderDialog.exitModalState (0); // "Cancel"
    // The panel holds one scanner at a time, so the cancelled one must be gone before the next
    // scan is started.
    ASSERT_TRUE (waitForScan (5000));

    // A scan of given files shows its progress at once.
    p.scanFor (vst3(), juce::StringArray (sine.getFullPathName()));
    ASSERT_NE (p.currentScanner, nullptr);
    ASSERT_TRUE (p.currentScanner->progressDialog.isCurrentlyModal (false));
    expectInFront (p.currentScanner->progressDialog, "Scanning for plug-ins...");
    ASSERT_TRUE (waitForScan());
    EXPECT_EQ (list().getNumTypes(), 1);
}

TEST_F (PluginBrowserScan, CancelInTheFolderDialogScansNothing)
{
    list().addType (makeType ("Kept", "Acme", "Synth", "/p/kept.vst3"));
    auto& p = makePanel();
    p.setVisible (true);
    p.scanFor (vst3(), {});
    ASSERT_NE (p.currentScanner, nullptr);
    // This is the call JUCE makes when the user clicks outside a modal component; calling it
    // directly needs no real mouse.
    p.inputAttemptWhenModal();
    EXPECT_TRUE (p.isVisible()) << "a click outside does not close the browser while a scan runs";
    p.currentScanner->folderDialog.exitModalState (0);
    ASSERT_TRUE (waitForScan (5000));
    // The one type left is "Kept", so cancelling neither adds to the list nor clears it.
    EXPECT_EQ (list().getNumTypes(), 1);
}

TEST_F (PluginBrowserScan, AbortAndStopKeepWhatEarlierScansFound)
{
    const auto folder = scratch.get().getChildFile ("plugins");
    folder.createDirectory();
    const auto sine = folder.getChildFile (builtSineBundleForBrowser().getFileName());
    builtSineBundleForBrowser().copyDirectoryTo (sine);

    for (const int result : {(int) ZLPluginBrowserPanel::Scanner::abort, (int) ZLPluginBrowserPanel::Scanner::stop})
    {
        // Each round starts afresh, because the round before may have added the sine before it was
        // ended.
        list().clear();
        list().addType (makeType ("Earlier", "Acme", "Synth", "/p/earlier.vst3"));
        auto& p = makePanel();

        p.scanFor (vst3(), juce::StringArray (sine.getFullPathName()));
        ASSERT_NE (p.currentScanner, nullptr);
        EXPECT_TRUE (p.currentScanner->progressDialog.isCurrentlyModal (false));
        p.currentScanner->progressDialog.exitModalState (result);
        ASSERT_TRUE (waitForScan());

        // Only the earlier entry is checked. Whether the sine is also listed depends on how far
        // the scan had come when the dialog was answered.
        EXPECT_NE (list().getTypeForFile ("/p/earlier.vst3"), nullptr) << "result " << result;
        EXPECT_FALSE (manager->autoSaveSuspended);
    }
}

TEST_F (PluginBrowserScan, SkipKeepsTheProgressDialogOpen)
{
    const auto folder = scratch.get().getChildFile ("plugins");
    folder.createDirectory();
    const auto sine = folder.getChildFile (builtSineBundleForBrowser().getFileName());
    builtSineBundleForBrowser().copyDirectoryTo (sine);
    auto& p = makePanel();

    p.scanFor (vst3(), juce::StringArray (sine.getFullPathName()));
    auto* scanner = p.currentScanner.get();
    ASSERT_NE (scanner, nullptr);
    scanner->progressDialog.exitModalState (ZLPluginBrowserPanel::Scanner::skipPlugin);
    // The dialog's answer is handled from the message loop, so a few milliseconds of pumping are
    // needed before it can be open again.
    pumpFor (5);
    if (p.currentScanner != nullptr) // the scan may already be over
    {
        // The scanner pointer may be used here only because currentScanner, which owns the object,
        // was just found not to be null.
        EXPECT_TRUE (scanner->progressDialog.isCurrentlyModal (false));
    }
    ASSERT_TRUE (waitForScan());
}

TEST_F (PluginBrowserScan, DroppedFilesAreScannedOffTheMessageThreadAndOnlyAsBundles)
{
    const auto sine = scratch.get().getChildFile (builtSineBundleForBrowser().getFileName());
    builtSineBundleForBrowser().copyDirectoryTo (sine);
    const auto text = scratch.get().getChildFile ("notes.txt");
    text.replaceWithText ("hello");

    auto& p = makePanel();
    // A drag of any file name is welcomed, even a text file; sorting out happens on the drop.
    EXPECT_TRUE (p.isInterestedInFileDrag ({text.getFullPathName()}));

    // The scratch folder contains the sine bundle but is not a bundle itself, so this also shows
    // that a drop does not search inside folders.
    p.filesDropped ({text.getFullPathName(), scratch.get().getFullPathName()}, 0, 0);
    EXPECT_EQ (p.currentScanner, nullptr) << "nothing to scan";

    p.filesDropped ({text.getFullPathName(), sine.getFullPathName()}, 0, 0);
    ASSERT_NE (p.currentScanner, nullptr);
    EXPECT_EQ (list().getNumTypes(), 0) << "the drop returns before the plug-in is examined";
    ASSERT_TRUE (waitForScan());
    ASSERT_EQ (list().getNumTypes(), 1);
    // Of the two dropped files, the text file was left out and the bundle was listed under its own
    // path.
    EXPECT_EQ (list().getTypes()[0].fileOrIdentifier, sine.getFullPathName());
}

TEST_F (PluginBrowserScan, ChoosingAFailedFileRescansItAndKeepsThePanelOpen)
{
    const auto sine = scratch.get().getChildFile (builtSineBundleForBrowser().getFileName());
    builtSineBundleForBrowser().copyDirectoryTo (sine);
    // The built bundle carries no module information; give it one so it counts as an instrument.
    sine.getChildFile ("Contents/moduleinfo.json")
        .replaceWithText (R"({"Classes": [{"Sub Categories": ["Instrument", "Synth"]}]})");
    // The module information must be in place before anything asks about this path, since the
    // first answer is kept for the run. The blacklist entry is what puts the file into the failed
    // section.
    list().addToBlacklist (sine.getFullPathName());

    auto& p = makePanel();
    p.setVisible (true);
    p.selectedSection = ZLPluginBrowserPanel::failedToScan;
    p.refreshAll();
    ASSERT_EQ (p.rows.size(), 1u);
    p.chooseRow (0);
    EXPECT_TRUE (p.isVisible());
    // The file leaves the blacklist when it is chosen, before the new scan has examined it.
    EXPECT_TRUE (list().getBlacklistedFiles().isEmpty());
    ASSERT_NE (p.currentScanner, nullptr);
    ASSERT_TRUE (waitForScan());
    EXPECT_EQ (list().getNumTypes(), 1);
}
