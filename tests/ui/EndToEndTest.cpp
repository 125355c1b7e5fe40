#include "KestroSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using kestro::test::KestroSession;

// The main road through the real program, driven from outside. Each panel adds its own steps here.

namespace
{
// Design coordinates (1024 x 768) of the places the journey uses.
const juce::Point<float> logoPlace{77.0f, 25.0f};
const juce::Point<float> playPlace{250.0f, 23.0f};
const juce::Point<float> undoPlace{740.0f, 24.0f};
const juce::Point<float> dicePlace{512.0f, 104.0f};
// The instrument's name in the strip, and places in the plug-in browser (opened at 70 % of the window).
const juce::Point<float> instrumentNamePlace{909.0f, 104.0f};
const juce::Point<float> managePlace{245.0f, 618.0f};
const juce::Point<float> allPluginsSectionPlace{269.0f, 346.0f};
const juce::Point<float> firstPluginRowPlace{700.0f, 202.0f};
const juce::Point<float> basicSoundsSectionPlace{269.0f, 250.0f};
const juce::Point<float> basicSawRowPlace{700.0f, 298.0f};

/** A "x y" answer of the hook's place command as a design point. */
juce::Point<float> pointOf (const juce::String& answer)
{
    const auto parts = juce::StringArray::fromTokens (answer, " ", {});
    return {parts[0].getFloatValue(), parts[1].getFloatValue()};
}

// The middle of a gate block of a riff row: the sequencer panel sits at (1, 150), its rows' grids start
// at x 92 and y 140 in it, 838 wide and a sixth of 362 high, with eight blocks of 103.625 and gaps of 1.
juce::Point<float> gateBlockPlace (int riff, int block)
{
    const float rowTop = std::floor (140.0f + 362.0f / 6.0f * static_cast<float> (riff));
    return {1.0f + 92.0f + 1.0f + 104.625f * static_cast<float> (block) + 51.8f, 150.0f + rowTop + 30.0f};
}

// Asks the hook about a riff's grid until the test holds or three seconds pass; the last answer.
juce::String waitForGrid (KestroSession& session, int riff, const std::function<bool (const juce::String&)>& holds)
{
    juce::String answer;
    for (int i = 0; i < 60; ++i)
    {
        answer = session.hook ("gategrid " + juce::String (riff));
        if (holds (answer))
            break;
        juce::Thread::sleep (50);
    }
    return answer;
}

float gridPosition (const juce::String& answer)
{
    return answer.fromFirstOccurrenceOf ("position ", false, false).upToFirstOccurrenceOf (" ", false, false).getFloatValue();
}

juce::String riffsOf (const juce::String& undoState)
{
    return undoState.fromFirstOccurrenceOf ("riffs ", false, false);
}

/** Renders short stretches until the transport plays; false when it did not start within the guard.
    A click or a key travels through the X server while a hook request travels through a file, so
    the request can be served first: on a busy machine a render right after the click heard nothing. */
bool renderUntilPlaying (KestroSession& session)
{
    for (int attempt = 0; attempt < 400; ++attempt)
    {
        if (session.hook ("transport") == "playing 1 bpm 120.00")
            return true;
        session.hook ("render 0.05");
    }
    return false;
}

/** Asks the hook until two answers a moment apart are the same; that answer. */
juce::String settledAnswer (KestroSession& session, const juce::String& command)
{
    auto answer = session.hook (command);
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        juce::Thread::sleep (400);
        const auto again = session.hook (command);
        if (again == answer)
            break;
        answer = again;
    }
    return answer;
}

/** The RMS level in a render answer ("peak 0.2369 rms 0.0498"). */
float rmsOf (const juce::String& renderAnswer)
{
    return renderAnswer.fromFirstOccurrenceOf ("rms ", false, false).getFloatValue();
}
} // namespace

TEST (EndToEnd, MainRoad)
{
    if (!KestroSession::hasXdotool())
        GTEST_SKIP() << "xdotool is missing (scripts/deps installs it)";

    KestroSession session;
    const auto sineBundle = juce::File (KESTRO_TEST_SINE_BINARY_DIR).getParentDirectory().getParentDirectory();
    const auto vst3Folder = session.home().getChildFile (".vst3");
    vst3Folder.createDirectory();
    ASSERT_TRUE (sineBundle.copyDirectoryTo (vst3Folder.getChildFile (sineBundle.getFileName())));
    ASSERT_TRUE (session.probe().isOpen());
    ASSERT_TRUE (session.start());
    ASSERT_TRUE (session.waitForWindow());

    // The window opens with the editor at its design size.
    EXPECT_EQ (session.contentBounds().getWidth(), 1024);
    EXPECT_EQ (session.contentBounds().getHeight(), 768);
    EXPECT_EQ (session.hook ("editor-size"), "1024 768");
    session.screenshot ("01-main-window");

    // The info overlay opens from the header's logo and closes with Escape.
    EXPECT_EQ (session.hook ("open-panel"), "0");
    ASSERT_TRUE (session.click (logoPlace));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "5"), "5");
    session.screenshot ("02-info-overlay");
    ASSERT_TRUE (session.key ("Escape"));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "0"), "0");

    // Play starts the transport and the preview synthesiser sounds. Without a sound card nothing drives
    // the player, so the hook renders in the device's place; the click shows nothing until then.
    EXPECT_EQ (session.hook ("transport"), "playing 0 bpm 120.00");
    ASSERT_TRUE (session.click (playPlace));
    EXPECT_EQ (session.hook ("transport"), "playing 0 bpm 120.00");
    ASSERT_TRUE (renderUntilPlaying (session));
    const auto played = session.hook ("render 3");
    EXPECT_GT (rmsOf (played), 0.005f) << played;
    session.keepRender ("play");
    const auto playing = session.screenshot ("03-playing");
    session.screenshot ("03-header-and-strip", {0, 0, playing.getWidth(), playing.getHeight() * 23 / 100});

    // In the stand-alone program Space is the play button's shortcut.
    ASSERT_TRUE (session.key ("space"));
    juce::String transport;
    for (int attempt = 0; attempt < 50 && transport != "playing 0 bpm 120.00"; ++attempt)
    {
        session.hook ("render 0.05");
        transport = session.hook ("transport");
    }
    EXPECT_EQ (transport, "playing 0 bpm 120.00");

    // The dice changes the riffs as one undo step; the header's undo brings them back, Ctrl+Shift+Z and
    // Ctrl+Z step through the history from the keyboard.
    const auto before = riffsOf (session.hook ("undo-state"));
    ASSERT_FALSE (before.isEmpty());
    ASSERT_TRUE (session.click (dicePlace));
    juce::String afterDice;
    for (int attempt = 0; attempt < 100 && !afterDice.startsWith ("undo 1 redo 0"); ++attempt)
    {
        juce::Thread::sleep (20);
        afterDice = session.hook ("undo-state");
    }
    ASSERT_TRUE (afterDice.startsWith ("undo 1 redo 0")) << afterDice;
    const auto diced = riffsOf (afterDice);
    ASSERT_NE (diced, before) << "the dice changed the riffs";

    ASSERT_TRUE (session.click (undoPlace));
    EXPECT_EQ (session.waitForHookAnswer ("undo-state", "undo 0 redo 1 riffs " + before),
               "undo 0 redo 1 riffs " + before);

    ASSERT_TRUE (session.key ("ctrl+shift+z"));
    EXPECT_EQ (session.waitForHookAnswer ("undo-state", "undo 1 redo 0 riffs " + diced),
               "undo 1 redo 0 riffs " + diced);

    ASSERT_TRUE (session.key ("ctrl+z"));
    EXPECT_EQ (session.waitForHookAnswer ("undo-state", "undo 0 redo 1 riffs " + before),
               "undo 0 redo 1 riffs " + before);

    // Popups answer the keyboard through their buttons: Escape cancels, Return rescans.
    EXPECT_EQ (session.hook ("popup 18 Drums"), "queued");
    ASSERT_EQ (session.waitForHookAnswer ("popups", "1"), "1");
    session.screenshot ("04-popup");
    ASSERT_TRUE (session.key ("Escape"));
    EXPECT_EQ (session.waitForHookAnswer ("popup-result", "-1"), "-1");
    EXPECT_EQ (session.waitForHookAnswer ("popups", "0"), "0");
    EXPECT_EQ (session.hook ("popup 10 Synth"), "queued");
    ASSERT_EQ (session.waitForHookAnswer ("popups", "1"), "1");
    ASSERT_TRUE (session.key ("Return"));
    EXPECT_EQ (session.waitForHookAnswer ("popup-result", "1"), "1");
    EXPECT_EQ (session.hook ("open-panel"), "0") << "Escape on a popup leaves the panels alone";

    // The sequencer panel: a click on a gate block switches it, and while the transport runs the
    // playing position moves over the grids.
    const auto grid = session.hook ("gategrid 1");
    const auto blocks = grid.fromFirstOccurrenceOf ("blocks ", false, false);
    ASSERT_EQ (blocks.length(), 8) << grid;
    auto switched = blocks;
    switched = switched.replaceSection (3, 1, blocks[3] == '1' ? "0" : "1");
    ASSERT_TRUE (session.click (gateBlockPlace (1, 3)));
    EXPECT_TRUE (waitForGrid (session, 1, [&] (const juce::String& a) { return a.endsWith (switched); }).endsWith (switched));

    // Without a sound card the hook renders in the device's place, as for the play button above.
    ASSERT_TRUE (session.click (playPlace));
    ASSERT_TRUE (renderUntilPlaying (session));
    session.hook ("render 0.5");
    const auto first = waitForGrid (session, 0, [] (const juce::String& a) { return gridPosition (a) > 0.0f; });
    ASSERT_GT (gridPosition (first), 0.0f) << first;
    session.hook ("render 0.5");
    const auto later = waitForGrid (session, 0, [&] (const juce::String& a) { return gridPosition (a) != gridPosition (first); });
    EXPECT_NE (gridPosition (later), gridPosition (first)) << "the position moves while the transport runs";
    // The panel from just above its top row to below the last riff, in the window's picture.
    const auto content = session.contentBounds();
    const auto window = session.screenshot ("04s-window-playing");
    const int border = (window.getWidth() - content.getWidth()) / 2;
    const int top = window.getHeight() - content.getHeight() - border;
    session.screenshot ("04s-sequencer-playing", {border, top + 118, content.getWidth(), 556});

    // Space stops (a second click on the same place would not move the pointer).
    ASSERT_TRUE (session.key ("space"));
    for (int attempt = 0; attempt < 50 && session.hook ("transport") != "playing 0 bpm 120.00"; ++attempt)
        session.hook ("render 0.05");
    EXPECT_LT (gridPosition (waitForGrid (session, 0, [] (const juce::String& a) { return gridPosition (a) < 0.0f; })), 0.0f);

    // The block goes back, so that the later steps hear the riffs as they were.
    ASSERT_TRUE (session.click (gateBlockPlace (1, 3)));
    EXPECT_TRUE (waitForGrid (session, 1, [&] (const juce::String& a) { return a.endsWith (blocks); }).endsWith (blocks));

    // The plug-in browser: scan the plug-in folder (our own sine instrument is in ~/.vst3), choose the
    // instrument with a double click, hear it play the riffs, and see its window open.
    ASSERT_TRUE (session.click (instrumentNamePlace));
    EXPECT_EQ (session.waitForHookAnswer ("instrument", "Basic Saw | plugins 0 browser 1 scanning 0 window hidden"),
               "Basic Saw | plugins 0 browser 1 scanning 0 window hidden");
    ASSERT_TRUE (session.click (managePlace));
    juce::Thread::sleep (300);
    session.screenshot ("05-browser-menu");
    ASSERT_TRUE (session.key ("Up"));
    ASSERT_TRUE (session.key ("Return")); // the last entry: scan for VST3 plug-ins
    ASSERT_EQ (session.waitForHookAnswer ("instrument", "Basic Saw | plugins 0 browser 1 scanning 1 window hidden"),
               "Basic Saw | plugins 0 browser 1 scanning 1 window hidden");
    juce::Thread::sleep (300);
    session.screenshot ("05-scan-folders");
    ASSERT_TRUE (session.typeKey ("Return")); // "Scan" over the proposed folders, in the dialog
    const auto scanned = session.waitForHookAnswer ("instrument", "Basic Saw | plugins 1 browser 1 scanning 0 window hidden", 60000);
    ASSERT_EQ (scanned, "Basic Saw | plugins 1 browser 1 scanning 0 window hidden");
    ASSERT_TRUE (session.click (allPluginsSectionPlace));
    juce::Thread::sleep (300);
    session.screenshot ("05-plugin-browser");
    ASSERT_TRUE (session.doubleClick (firstPluginRowPlace));
    auto chosen = session.hook ("instrument");
    const juce::String chosenPrefix ("Kestro Test Sine | plugins 1 browser 0 scanning 0 window ");
    for (int attempt = 0; attempt < 100 && (! chosen.startsWith (chosenPrefix) || chosen.endsWith ("hidden")); ++attempt)
    {
        juce::Thread::sleep (100);
        chosen = session.hook ("instrument");
    }
    EXPECT_TRUE (chosen.startsWith (chosenPrefix) && ! chosen.endsWith ("hidden")) << chosen;
    ASSERT_TRUE (session.key ("space"));
    ASSERT_TRUE (renderUntilPlaying (session));
    const auto sine = session.hook ("render 2");
    EXPECT_GT (rmsOf (sine), 0.001f) << "the riffs play through the chosen instrument: " << sine;
    session.keepRender ("plugin-instrument");
    // Space in the plug-in's window stops it too, while the plug-in's own editor has the keyboard (a click
    // in it gives it the keyboard). The stop waits for the next block; render until it lands, or the
    // play click below would stop.
    const auto shown =
        juce::StringArray::fromTokens (chosen.fromFirstOccurrenceOf (" window ", false, false), " ", "");
    ASSERT_EQ (shown.size(), 4) << chosen;
    const auto editorArea = session.contentBounds();
    const auto inPluginWindow = juce::Point<float> (
        (float) (shown[0].getIntValue() + shown[2].getIntValue() / 2 - editorArea.getX()) * 1024.0f /
            (float) editorArea.getWidth(),
        (float) (shown[1].getIntValue() + shown[3].getIntValue() / 2 - editorArea.getY()) * 768.0f /
            (float) editorArea.getHeight());
    ASSERT_TRUE (session.click (inPluginWindow));
    ASSERT_TRUE (session.typeKey ("space"));
    for (int attempt = 0; attempt < 50 && session.hook ("transport") != "playing 0 bpm 120.00"; ++attempt)
        session.hook ("render 0.05");
    ASSERT_EQ (session.hook ("transport"), "playing 0 bpm 120.00");
    const auto pluginWindow = session.probe().find ("Kestro Test Sine");
    ASSERT_TRUE (pluginWindow.has_value()) << "the plug-in's window is on the screen";
    juce::Thread::sleep (500);
    session.screenshot ("05-plugin-window-place"); // the main window, where the plug-in's window covers it
    {
        const auto shot = session.probe().grab (*pluginWindow);
        EXPECT_TRUE (shot.isValid());
        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getSiblingFile ("e2e")
                              .getChildFile ("05-plugin-window.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (shot, out);
    }

    // Back to the built-in saw: the plug-in's window closes before the instrument changes.
    ASSERT_TRUE (session.click (instrumentNamePlace));
    auto reopened = session.hook ("instrument");
    for (int attempt = 0; attempt < 50 && ! reopened.contains ("browser 1"); ++attempt)
    {
        juce::Thread::sleep (50);
        reopened = session.hook ("instrument");
    }
    EXPECT_TRUE (reopened.contains ("browser 1")) << reopened;
    ASSERT_TRUE (session.click (basicSoundsSectionPlace));
    juce::Thread::sleep (300);
    ASSERT_TRUE (session.doubleClick (basicSawRowPlace));
    EXPECT_EQ (session.waitForHookAnswer ("instrument", "Basic Saw | plugins 1 browser 0 scanning 0 window hidden"),
               "Basic Saw | plugins 1 browser 0 scanning 0 window hidden");

    // The EDIT button opens the riff editor; a note drawn there is heard on the next loop.
    ASSERT_EQ (session.hook ("open-blocks 0"), "done");
    const auto editPlace = juce::StringArray::fromTokens (session.hook ("edit-place"), " ", "");
    ASSERT_EQ (editPlace.size(), 2) << editPlace.joinIntoString (" ");
    ASSERT_TRUE (session.click ({editPlace[0].getFloatValue(), editPlace[1].getFloatValue()}));
    const auto opened = session.waitForHookAnswer ("riff-editor", "open");
    ASSERT_TRUE (opened.startsWith ("open 0 notes ")) << opened;
    const auto heardBefore = juce::StringArray::fromTokens (session.hook ("loop-notes 0"), " ", "");

    // A free cell on a row no note of the riff plays.
    const auto heardPitch = [] (const juce::StringArray& heard, int pitch)
    {
        for (const auto& n : heard)
            if (n.fromFirstOccurrenceOf (":", false, false).getIntValue() == pitch)
                return true;
        return false;
    };
    const auto rows = juce::StringArray::fromTokens (session.hook ("riff-rows"), " ", "");
    ASSERT_EQ (rows.size(), 2) << rows.joinIntoString (" ");
    int pitch = -1, step = -1;
    juce::Point<float> cell;
    juce::StringArray looked;
    for (int p = rows[1].getIntValue() - 1; p > rows[0].getIntValue(); --p)
    {
        if (heardPitch (heardBefore, p))
            continue;
        for (int s = 0; s < 32 && pitch < 0; ++s)
        {
            const auto answer = juce::StringArray::fromTokens (
                session.hook ("riff-cell " + juce::String (s) + " " + juce::String (p)), " ", "");
            looked.add (answer.joinIntoString (","));
            if (answer.size() == 3 && answer[2] == "free")
            {
                pitch = p;
                step = s;
                cell = {answer[0].getFloatValue(), answer[1].getFloatValue()};
            }
        }
        if (pitch >= 0)
            break;
    }
    ASSERT_GE (pitch, 0) << "no free cell: " << looked.joinIntoString (" | ");

    ASSERT_TRUE (session.click (cell));
    const auto riffNote = "riff-note " + juce::String (step);
    EXPECT_EQ (session.waitForHookAnswer (riffNote, juce::String (pitch)), juce::String (pitch));
    session.screenshot ("05-riff-editor");

    const auto heardAfter = juce::StringArray::fromTokens (session.hook ("loop-notes 0"), " ", "");
    EXPECT_TRUE (heardPitch (heardAfter, pitch))
        << pitch << " not in " << heardAfter.joinIntoString (" ") << " (before: " << heardBefore.joinIntoString (" ")
        << ")";

    // The riffs saved as a preset from the header's save icon come back with a double click in the library.
    const auto download = session.hook ("place download");
    ASSERT_NE (download, "none");
    ASSERT_TRUE (session.click (pointOf (download)));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "2"), "2");
    ASSERT_TRUE (session.click (pointOf (session.hook ("place name"))));
    ASSERT_TRUE (session.key ("ctrl+a"));
    ASSERT_TRUE (session.type ("Journey Riffs"));
    ASSERT_TRUE (session.key ("Return"));
    EXPECT_EQ (session.waitForHookAnswer ("current-preset", "UJourney Riffs"), "UJourney Riffs");
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "0"), "0") << "a save closes the library";
    // The dice changes the riffs; the load brings the saved ones back (with the scale lock on, moved
    // into the kept scale, so a note drawn off the scale may move).
    const auto dicedAgain = session.hook ("dice");
    ASSERT_FALSE (dicedAgain.isEmpty());
    ASSERT_TRUE (session.click (pointOf (session.hook ("place download"))));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "2"), "2");
    ASSERT_TRUE (session.click (pointOf (session.hook ("place search"))));
    ASSERT_TRUE (session.type ("Journey"));
    const auto row = session.hook ("place row UJourney Riffs");
    ASSERT_NE (row, "none");
    session.screenshot ("06-library");
    ASSERT_TRUE (session.doubleClick (pointOf (row)));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "0"), "0") << "a double-click load closes the library";
    EXPECT_NE (riffsOf (session.hook ("undo-state")), dicedAgain);
    EXPECT_EQ (session.hook ("current-preset"), "UJourney Riffs");

    // A factory preset found by its name loads with a double click and plays.
    ASSERT_TRUE (session.click (pointOf (session.hook ("place download"))));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "2"), "2");
    // The save form left the user presets on show.
    ASSERT_TRUE (session.click (pointOf (session.hook ("place source 1"))));
    ASSERT_TRUE (session.click (pointOf (session.hook ("place search"))));
    ASSERT_TRUE (session.key ("ctrl+a"));
    ASSERT_TRUE (session.type ("Bass Hooks 01"));
    const auto factoryRow = session.hook ("place row FKestro Bass Hooks 01");
    ASSERT_NE (factoryRow, "none");
    session.screenshot ("07-library-factory");
    ASSERT_TRUE (session.doubleClick (pointOf (factoryRow)));
    EXPECT_EQ (session.waitForHookAnswer ("current-preset", "FKestro Bass Hooks 01"), "FKestro Bass Hooks 01");
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "0"), "0");
    ASSERT_TRUE (session.click (playPlace));
    // The render is kept for listening; the built-in saw chosen above plays it.
    ASSERT_TRUE (renderUntilPlaying (session));
    const auto factorySound = session.hook ("render 3");
    EXPECT_GT (rmsOf (factorySound), 0.005f) << factorySound << " through " << session.hook ("instrument");
    session.keepRender ("factory-preset");

    // An open user row's genre box opens the chooser over the window; a genre chosen there goes into the file.
    ASSERT_TRUE (session.click (pointOf (session.hook ("place download"))));
    EXPECT_EQ (session.waitForHookAnswer ("open-panel", "2"), "2");
    ASSERT_TRUE (session.click (pointOf (session.hook ("place source 2"))));
    ASSERT_TRUE (session.click (pointOf (session.hook ("place search"))));
    ASSERT_TRUE (session.key ("ctrl+a"));
    ASSERT_TRUE (session.type ("Journey"));
    const auto placeOnceShown = [&session] (const juce::String& what)
    {
        auto answer = session.hook ("place " + what);
        for (int tries = 0; answer == "none" && tries < 40; ++tries)
        {
            juce::Thread::sleep (50);
            answer = session.hook ("place " + what);
        }
        return answer;
    };
    const auto openButton = placeOnceShown ("row-open UJourney Riffs");
    ASSERT_NE (openButton, "none");
    ASSERT_TRUE (session.click (pointOf (openButton)));
    const auto tagBox = placeOnceShown ("tagbox 0 UJourney Riffs");
    ASSERT_NE (tagBox, "none");
    int freshTag = 1;
    while (freshTag < 60 && session.hook ("preset-has-tag " + juce::String (freshTag) + " UJourney Riffs") != "no")
        ++freshTag;
    ASSERT_TRUE (session.click (pointOf (tagBox)));
    const auto genre = placeOnceShown ("genre " + juce::String (freshTag) + " UJourney Riffs");
    ASSERT_NE (genre, "none") << "the chooser did not open";
    session.screenshot ("08-library-genres");
    ASSERT_TRUE (session.click (pointOf (genre)));
    EXPECT_EQ (session.waitForHookAnswer ("preset-has-tag " + juce::String (freshTag) + " UJourney Riffs", "yes"),
               "yes");
    EXPECT_EQ (session.hook ("place genre " + juce::String (freshTag) + " UJourney Riffs"), "none")
        << "a choice closes the chooser";

    // A close request quits within a second.
    ASSERT_TRUE (session.requestClose());
    const auto exitCode = session.process().waitForExit (1000);
    if (!exitCode.has_value())
    {
        // Tell a slow shut-down from a lost request.
        const auto late = session.process().waitForExit (10000);
        FAIL() << "still running a second after the close request; "
               << (late.has_value() ? "it quit later" : "it did not quit within 11 s");
    }
    EXPECT_EQ (*exitCode, 0);
}

// Closing the window used to throw the whole session away. Now what the user made comes back at the next
// start: the riffs, tempo, instrument (a VST3), mappings, routing, key zones, remix slots and window size.
// A chosen instrument that has gone since gives the missing-plug-in popup and the built-in saw, and a
// damaged session is set aside with a popup while the program starts as new.
TEST (EndToEnd, TheSessionComesBackAfterAQuit)
{
    if (!KestroSession::hasXdotool())
        GTEST_SKIP() << "xdotool is missing (scripts/deps installs it)";

    KestroSession session;
    const auto sineBundle =
        juce::File (KESTRO_TEST_SINE_BINARY_DIR).getParentDirectory().getParentDirectory();
    const auto installed = session.home().getChildFile (".vst3").getChildFile (sineBundle.getFileName());
    installed.getParentDirectory().createDirectory();
    ASSERT_TRUE (sineBundle.copyDirectoryTo (installed));
    const auto appData =
        session.home().getChildFile (".config").getChildFile ("Zephlorvane").getChildFile ("Kestro 4");
    const auto sessionFile = appData.getChildFile ("session.zlst");

    const auto quit = [&session]
    {
        ASSERT_TRUE (session.requestClose());
        EXPECT_EQ (session.process().waitForExit (20000), std::optional<int> (0));
    };
    const auto restart = [&session]
    {
        ASSERT_TRUE (session.start());
        ASSERT_TRUE (session.waitForWindow());
    };

    ASSERT_TRUE (session.probe().isOpen());
    restart();
    EXPECT_EQ (session.hook ("session-restored"), "nothing");

    // The riffs from the dice, the instrument from the plug-in browser and the window's size from its
    // corner, as a user makes them; the rest through the hook.
    const auto fresh = riffsOf (session.hook ("undo-state"));
    ASSERT_TRUE (session.click (dicePlace));
    juce::String diced;
    for (int attempt = 0; attempt < 100 && (diced.isEmpty() || diced == fresh); ++attempt)
    {
        juce::Thread::sleep (20);
        diced = riffsOf (session.hook ("undo-state"));
    }
    ASSERT_NE (diced, fresh);

    ASSERT_TRUE (session.click (instrumentNamePlace));
    ASSERT_EQ (
        session.waitForHookAnswer ("instrument", "Basic Saw | plugins 0 browser 1 scanning 0 window hidden"),
        "Basic Saw | plugins 0 browser 1 scanning 0 window hidden");
    ASSERT_TRUE (session.click (managePlace));
    juce::Thread::sleep (300);
    ASSERT_TRUE (session.key ("Up"));
    ASSERT_TRUE (session.key ("Return"));
    juce::Thread::sleep (300);
    ASSERT_TRUE (session.typeKey ("Return"));
    ASSERT_EQ (session.waitForHookAnswer ("instrument",
                                          "Basic Saw | plugins 1 browser 1 scanning 0 window hidden", 60000),
               "Basic Saw | plugins 1 browser 1 scanning 0 window hidden");
    ASSERT_TRUE (session.click (allPluginsSectionPlace));
    juce::Thread::sleep (300);
    ASSERT_TRUE (session.doubleClick (firstPluginRowPlace));
    auto chosen = session.hook ("instrument");
    for (int attempt = 0; attempt < 100 && !chosen.startsWith ("Kestro Test Sine | plugins 1 browser 0");
         ++attempt)
    {
        juce::Thread::sleep (100);
        chosen = session.hook ("instrument");
    }
    ASSERT_TRUE (chosen.startsWith ("Kestro Test Sine | plugins 1 browser 0")) << chosen;
    // The plug-in's own window opened over ours; the corner below is the main window's.
    if (const auto pluginWindow = session.probe().find ("Kestro Test Sine"))
        session.probe().requestClose (*pluginWindow);
    juce::Thread::sleep (300);

    ASSERT_TRUE (session.drag ({1019.0f, 763.0f}, {256, 192}));
    const auto size = settledAnswer (session, "editor-size");
    ASSERT_NE (size, "1024 768") << "the corner drag resized the window";

    // Generated remixes arrive one by one over a third of a second.
    EXPECT_EQ (session.hook ("session-change"), "changed");
    const auto before = settledAnswer (session, "session-state");
    const auto riffs = riffsOf (session.hook ("undo-state"));
    ASSERT_TRUE (before.endsWith ("bpm 132.25")) << before;
    quit();
    ASSERT_TRUE (sessionFile.existsAsFile());

    // Everything comes back.
    restart();
    EXPECT_EQ (session.hook ("session-restored"), "restored");
    EXPECT_EQ (session.hook ("session-state"), before);
    EXPECT_EQ (session.hook ("editor-size"), size);
    EXPECT_EQ (session.contentBounds().getWidth(),
               size.upToFirstOccurrenceOf (" ", false, false).getIntValue());
    EXPECT_TRUE (session.hook ("instrument").startsWith ("Kestro Test Sine")) << session.hook ("instrument");
    EXPECT_EQ (session.hook ("popups"), "0");
    session.screenshot ("09-session-restored");
    quit();

    // The instrument has gone: the popup that lists it, the built-in saw, and the riffs as they were.
    ASSERT_TRUE (installed.deleteRecursively());
    restart();
    EXPECT_EQ (session.hook ("session-restored"), "restored");
    EXPECT_EQ (session.waitForHookAnswer ("popups", "1"), "1");
    EXPECT_TRUE (session.hook ("instrument").startsWith ("Basic Saw")) << session.hook ("instrument");
    EXPECT_EQ (riffsOf (session.hook ("undo-state")), riffs);
    EXPECT_TRUE (session.hook ("session-state").endsWith ("bpm 132.25"));
    session.screenshot ("09-session-plugin-missing");
    ASSERT_TRUE (session.key ("Escape"));
    EXPECT_EQ (session.waitForHookAnswer ("popups", "0"), "0");
    quit();

    // A damaged session is set aside; the program starts as new and says so.
    ASSERT_TRUE (sessionFile.replaceWithText ("not a session"));
    restart();
    EXPECT_EQ (session.hook ("session-restored"), "set aside");
    EXPECT_EQ (session.waitForHookAnswer ("popups", "1"), "1");
    EXPECT_EQ (session.hook ("editor-size"), "1024 768");
    EXPECT_EQ (appData.getChildFile ("session.zlst.bad").loadFileAsString(), "not a session");
    session.screenshot ("09-session-set-aside");
    quit();
    EXPECT_TRUE (sessionFile.existsAsFile()) << "the quit kept a new session";
}
