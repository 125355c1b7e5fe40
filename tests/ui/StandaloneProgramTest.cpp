#include "ProgramProcess.h"
#include "XDisplayProbe.h"

#include "app/ZLOutOfProcessScanner.h"
#include "app/ZLPluginScannerChannel.h"
#include "app/ZLPluginScannerCoordinator.h"
#include "support/engine/AppTestFolders.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using kestro::test::ProgramProcess;
using kestro::test::XDisplayProbe;

// The real program, started as its own process under the test's X server with its home folder in a
// scratch folder, looked at and closed from outside the way a window manager would.

namespace
{
constexpr juce::uint32 windowColour = 0xFF1C1D25;
constexpr int startWaitMs = 60000;

juce::File program()
{
    return juce::File (KESTRO_EXECUTABLE);
}

juce::File builtFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

bool isWindowColour (juce::Colour c)
{
    return c.getARGB() == windowColour;
}

class Program : public testing::Test
{
protected:
    Program()
    {
        home = scratch.get().getChildFile ("home");
        appData = home.getChildFile (".config").getChildFile ("Zephlorvane").getChildFile ("Kestro 4");
        appData.createDirectory();
    }

    bool start()
    {
        return process.start (program(), {},
                              {"HOME=" + home.getFullPathName(),
                               "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName()});
    }

    /** Waits until the program's window is on the screen and painted; the window as it was then. */
    std::optional<XDisplayProbe::Window> waitForPaintedWindow()
    {
        const auto end = juce::Time::getMillisecondCounter() + startWaitMs;
        while (juce::Time::getMillisecondCounter() < end && process.isRunning())
        {
            if (const auto w = probe.find ("Kestro 4", process.getPid()); w.has_value() && w->viewable)
                if (isWindowColour (probe.pixelAt (*w, {4, 4})))
                    return w;

            juce::Thread::sleep (20);
        }
        return std::nullopt;
    }

    kestro::test::ScratchFolder scratch;
    juce::File home, appData;
    XDisplayProbe probe;
    ProgramProcess process;
};
} // namespace

TEST_F (Program, OpensItsWindowAndQuitsWhenTheWindowIsClosed)
{
    ASSERT_TRUE (probe.isOpen());
    const auto stateFile = appData.getChildFile ("state.zlx");
    ASSERT_TRUE (stateFile.replaceWithText ("left over"));

    ASSERT_TRUE (start());
    const auto window = waitForPaintedWindow();
    ASSERT_TRUE (window.has_value());

    // The editor's 1024 x 768 inside a one-pixel frame below a 26-pixel title bar, centred on the screen.
    EXPECT_EQ (window->bounds.getWidth(), 1024 + 2);
    EXPECT_EQ (window->bounds.getHeight(), 768 + 26 + 2);
    const auto screen = probe.screenBounds();
    EXPECT_LE (std::abs (window->bounds.getCentreX() - screen.getCentreX()), 1);
    EXPECT_LE (std::abs (window->bounds.getCentreY() - screen.getCentreY()), 1);

    const auto image = probe.grab (*window);
    ASSERT_TRUE (image.isValid());
    juce::PNGImageFormat png;
    const auto shot = builtFolder().getChildFile ("kestro-program-window.png");
    shot.deleteFile();
    {
        juce::FileOutputStream out (shot);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (png.writeImageToStream (image, out));
    }

    // The title bar is the window colour with the title on it.
    EXPECT_TRUE (isWindowColour (image.getPixelAt (4, 4)));
    EXPECT_TRUE (isWindowColour (image.getPixelAt (image.getWidth() - 80, 13)));
    bool titleDrawn = false;
    for (int x = image.getWidth() / 2 - 40; x < image.getWidth() / 2 + 40 && !titleDrawn; ++x)
        for (int y = 4; y < 22 && !titleDrawn; ++y)
            titleDrawn = !isWindowColour (image.getPixelAt (x, y));
    EXPECT_TRUE (titleDrawn);

    EXPECT_TRUE (stateFile.existsAsFile()) << "nothing touches the state file while the program runs";

    ASSERT_TRUE (probe.requestClose (*window));
    const auto exitCode = process.waitForExit (20000);
    ASSERT_TRUE (exitCode.has_value()) << "closing the window quits";
    EXPECT_EQ (*exitCode, 0);
    EXPECT_FALSE (stateFile.exists()) << "a left-over state file is removed at shut-down";
    EXPECT_FALSE (probe.find ("Kestro 4", process.getPid()).has_value());
}

// A close request that came while the first paints were under way was lost in about one start of
// ten: every start here is closed at once, each a little later after the window appeared.
TEST_F (Program, NeverLosesACloseRequestThatComesRightAfterTheWindowAppears)
{
    ASSERT_TRUE (probe.isOpen());
    for (int run = 0; run < 25; ++run)
    {
        ProgramProcess early;
        ASSERT_TRUE (early.start (program(), {},
                                  {"HOME=" + home.getFullPathName(),
                                   "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName()}));

        std::optional<XDisplayProbe::Window> window;
        const auto end = juce::Time::getMillisecondCounter() + startWaitMs;
        while (!window.has_value() && early.isRunning() && juce::Time::getMillisecondCounter() < end)
        {
            if (const auto w = probe.find ("Kestro 4", early.getPid()); w.has_value() && w->viewable)
                window = w;
            else
                juce::Thread::sleep (1);
        }
        ASSERT_TRUE (window.has_value()) << "run " << run;

        juce::Thread::sleep ((run * 6) % 150);
        ASSERT_TRUE (probe.requestClose (*window));
        EXPECT_EQ (early.waitForExit (10000), std::optional<int> (0))
            << "run " << run << ": the close was lost";
    }
}

TEST_F (Program, LeavesAFolderNamedLikeTheStateFileAlone)
{
    const auto stateFolder = appData.getChildFile ("state.zlx");
    ASSERT_TRUE (stateFolder.createDirectory());
    ASSERT_TRUE (stateFolder.getChildFile ("keep").replaceWithText ("mine"));

    ASSERT_TRUE (start());
    const auto window = waitForPaintedWindow();
    ASSERT_TRUE (window.has_value());
    ASSERT_TRUE (probe.requestClose (*window));

    const auto exitCode = process.waitForExit (20000);
    ASSERT_TRUE (exitCode.has_value());
    EXPECT_EQ (*exitCode, 0);
    EXPECT_TRUE (stateFolder.isDirectory());
    EXPECT_EQ (stateFolder.getChildFile ("keep").loadFileAsString(), "mine");
}

// Damaged or special stored files used to crash the start (the parser's recursion on deep
// nesting, reading /dev/zero) or block it for ever (opening a FIFO), and many scales without ids
// held the window back for most of a minute. Now the window comes and the files stay.
TEST_F (Program, StartsAtOnceWithDamagedStoredFilesAndLeavesThemAlone)
{
    ASSERT_TRUE (probe.isOpen());
    const auto deep = [] (const juce::String& tag)
    { return juce::String::repeatedString ("<" + tag + ">", 50000); };
    juce::MemoryOutputStream scalesText;
    scalesText << "<ZephlorvaneKestro_Scales>";
    for (int i = 0; i < 300000; ++i)
        scalesText << "<Scale><I>" << (i % 12) << "</I></Scale>";
    scalesText << "</ZephlorvaneKestro_Scales>";
    const auto manyScales = scalesText.toString();

    const auto fifo = [] (const juce::File& f)
    { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; };
    const auto zero = [] (const juce::File& f)
    { return juce::File ("/dev/zero").createSymbolicLink (f, true); };
    const auto text = [] (const juce::String& t)
    { return [t] (const juce::File& f) { return f.replaceWithText (t); }; };

    const struct
    {
        const char* file;
        const char* what;
        std::function<bool (const juce::File&)> make;
    } cases[] = {
        {"settings.zlx", "nested 50,000 deep", text (deep ("KestroSettings"))},
        {"settings.zlx", "a FIFO", fifo},
        {"settings.zlx", "a link to /dev/zero", zero},
        {"scales.xml", "nested 50,000 deep", text (deep ("ZephlorvaneKestro_Scales"))},
        {"scales.xml", "a FIFO", fifo},
        {"scales.xml", "a link to /dev/zero", zero},
        {"scales.xml", "300,000 scales without ids", text (manyScales)},
    };

    for (const auto& c : cases)
    {
        const auto file = appData.getChildFile (c.file);
        file.deleteFile();
        ASSERT_TRUE (c.make (file)) << c.file << ", " << c.what;
        struct stat before
        {
        };
        ASSERT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &before), 0);

        ProgramProcess damaged;
        ASSERT_TRUE (damaged.start (program(), {},
                                    {"HOME=" + home.getFullPathName(),
                                     "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName()}));
        // A blocked start never shows its window; the cap is only a hang guard, the start-up time
        // with these files is measured in bench/startup.
        const auto end = juce::Time::getMillisecondCounter() + startWaitMs;
        std::optional<XDisplayProbe::Window> window;
        while (!window.has_value() && damaged.isRunning() && juce::Time::getMillisecondCounter() < end)
        {
            if (const auto w = probe.find ("Kestro 4", damaged.getPid()); w.has_value() && w->viewable)
                window = w;
            else
                juce::Thread::sleep (5);
        }

        ASSERT_TRUE (window.has_value()) << c.file << ", " << c.what << ": no window";
        probe.requestClose (*window);
        EXPECT_EQ (damaged.waitForExit (20000), std::optional<int> (0)) << c.file << ", " << c.what;

        struct stat after
        {
        };
        ASSERT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &after), 0) << c.file << ", " << c.what;
        EXPECT_EQ (after.st_ino, before.st_ino) << c.file << ", " << c.what << ": the file was replaced";
        EXPECT_EQ (after.st_size, before.st_size) << c.file << ", " << c.what;
        file.deleteFile();
    }
}

// Saves killed half-way left their temporary files beside the target, one more per kill.
TEST_F (Program, RemovesWhatKilledSavesLeftBehindAtStart)
{
    const auto presets = appData.getChildFile ("Presets").getChildFile ("User");
    ASSERT_TRUE (presets.createDirectory());
    const juce::File stale[] = {appData.getChildFile ("settings_temp1a2b3c4d.zlx"),
                                appData.getChildFile (".zlvnkest_temp0badf00d.pgl"),
                                appData.getChildFile (".scales.xml.kestro-tmp-Ab12Cd"),
                                presets.getChildFile (".Bass.zlp.kestro-tmp-xY34zZ")};
    for (const auto& f : stale)
        ASSERT_TRUE (f.replaceWithText ("partial"));
    const auto users = presets.getChildFile ("Pad_temp1.zlp"); // a user's own name, kept
    ASSERT_TRUE (users.replaceWithText ("mine"));

    ASSERT_TRUE (start());
    const auto window = waitForPaintedWindow();
    ASSERT_TRUE (window.has_value());
    probe.requestClose (*window);
    EXPECT_EQ (process.waitForExit (20000), std::optional<int> (0));

    for (const auto& f : stale)
        EXPECT_FALSE (f.exists()) << f.getFileName();
    EXPECT_EQ (users.loadFileAsString(), "mine");
}

TEST_F (Program, TwoInstancesRunSideBySide)
{
    const juce::StringArray environment{"HOME=" + home.getFullPathName(),
                                        "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName()};
    ProgramProcess second;
    ASSERT_TRUE (start());
    ASSERT_TRUE (second.start (program(), {}, environment));

    // Both windows sit centred, one over the other, so only their being on the screen is looked at.
    std::optional<XDisplayProbe::Window> first, other;
    const auto end = juce::Time::getMillisecondCounter() + startWaitMs;
    while ((!first.has_value() || !other.has_value()) && juce::Time::getMillisecondCounter() < end &&
           process.isRunning() && second.isRunning())
    {
        if (const auto w = probe.find ("Kestro 4", process.getPid()); w.has_value() && w->viewable)
            first = w;
        if (const auto w = probe.find ("Kestro 4", second.getPid()); w.has_value() && w->viewable)
            other = w;
        juce::Thread::sleep (20);
    }

    ASSERT_TRUE (first.has_value());
    ASSERT_TRUE (other.has_value());
    EXPECT_NE (first->id, other->id);

    probe.requestClose (*first);
    probe.requestClose (*other);
    EXPECT_EQ (process.waitForExit (20000), std::optional<int> (0));
    EXPECT_EQ (second.waitForExit (20000), std::optional<int> (0));
}

// Started with the scanner id by the scanner's own coordinator, the program opens no window, answers
// scan requests, and its shut-down leaves the state file alone.
TEST_F (Program, WithTheScannerIdItIsAWindowlessScanner)
{
    const auto stateFile = appData.getChildFile ("state.zlx");
    ASSERT_TRUE (stateFile.replaceWithText ("left over"));

    // The child inherits this environment when it is started.
    const juce::String oldHome (getenv ("HOME")), oldConfig (getenv ("XDG_CONFIG_HOME"));
    const bool hadConfig = getenv ("XDG_CONFIG_HOME") != nullptr;
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    auto coordinator = std::make_unique<ZLPluginScannerCoordinator> (
        program(), ZLOutOfProcessScanner::connectionTimeoutMilliseconds);

    setenv ("HOME", oldHome.toRawUTF8(), 1);
    if (hadConfig)
        setenv ("XDG_CONFIG_HOME", oldConfig.toRawUTF8(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");

    ASSERT_TRUE (coordinator->isChildStarted());

    const auto sine = juce::File (KESTRO_TEST_SINE_BINARY_DIR).getParentDirectory().getParentDirectory();
    ASSERT_TRUE (coordinator->sendScanRequest ("VST3", sine.getFullPathName()));

    std::unique_ptr<juce::XmlElement> answer;
    ASSERT_EQ (coordinator->waitForAnswer (std::chrono::milliseconds (30000), answer),
               ZLPluginScannerCoordinator::WaitResult::answerArrived);
    ASSERT_NE (answer, nullptr);
    EXPECT_TRUE (answer->hasTagName (ZLPluginScannerChannel::answerTag));
    EXPECT_EQ (answer->getNumChildElements(), 1);

    // A window would have been made before the child could answer.
    for (const auto& w : probe.topLevelWindows())
        EXPECT_FALSE (w.title == "Kestro 4" && w.pid != (long) getpid())
            << "the scanner child opened a window";

    coordinator.reset();
    juce::Thread::sleep (1000);
    EXPECT_TRUE (stateFile.existsAsFile()) << "a scanner child's shut-down leaves the state file alone";
}
