/*
 * Runs the program as a child process and steers it through xdotool, the X display and files in a
 * hook folder. The calls have an order: start launches the program, waitForWindow finds its window
 * and stores it in mainWindow, and only then may the methods that read mainWindow be used, since
 * they dereference it unchecked. Click positions pass through toScreen, which scales design
 * coordinates to the stored window bounds. Questions to the program go through hook, which works
 * as soon as the program answers and needs no window.
 */
#include "KestroSession.h"

namespace kestro::test
{
namespace
{
// The opaque colour that the window's pixel at (4, 4) must have before waitForWindow takes the
// window as painted.
constexpr juce::uint32 windowColour = 0xFF1C1D25;

juce::File outputFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("e2e");
}
} // namespace

KestroSession::KestroSession()
{
    // Creating .config also creates the home folder above it. All the folders exist before start
    // hands their paths to the program.
    homeFolder = scratch.get().getChildFile ("home");
    homeFolder.getChildFile (".config").createDirectory();
    hookFolder = scratch.get().getChildFile ("hook");
    hookFolder.createDirectory();
}

KestroSession::~KestroSession() = default;

bool KestroSession::hasXdotool()
{
    juce::ChildProcess child;
    // The exit code is checked as well as the start, because a child process can be launched and
    // still fail to run the command.
    return child.start (juce::StringArray{"xdotool", "version"}) && child.waitForProcessToFinish (5000) &&
           child.getExitCode() == 0;
}

bool KestroSession::start()
{
    return program.start (juce::File (KESTRO_EXECUTABLE), {},
                          {"HOME=" + homeFolder.getFullPathName(),
                           "XDG_CONFIG_HOME=" + homeFolder.getChildFile (".config").getFullPathName(),
                           "KESTRO_TEST_HOOK=" + hookFolder.getFullPathName()});
}

bool KestroSession::waitForWindow (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    // The loop also ends when the program exits, so a crash at startup does not cost the whole
    // waiting time.
    while (juce::Time::getMillisecondCounter() < end && program.isRunning())
    {
        if (const auto w = display.find ("Kestro 4", program.getPid()); w.has_value() && w->viewable)
        {
            // A window can be mapped before it is painted, and painted before the program answers
            // requests, so both are asked for. The ping is sent only once the colour is right, and
            // its short limit of 200 ms lets the window be looked up afresh soon after.
            if (display.pixelAt (*w, {4, 4}).getARGB() == windowColour && hook ("ping", 200) == "pong")
            {
                mainWindow = w;
                return true;
            }
        }
        juce::Thread::sleep (20);
    }
    return false;
}

juce::Rectangle<int> KestroSession::contentBounds() const
{
    // A window of 1026 by 796 leaves an area of 1024 by 768 that starts 1 pixel right of and 27
    // below the window's corner.
    return mainWindow->bounds.withTrimmedLeft (frameBorder)
        .withTrimmedRight (frameBorder)
        .withTrimmedBottom (frameBorder)
        .withTrimmedTop (frameBorder + titleBarHeight);
}

juce::Point<int> KestroSession::toScreen (juce::Point<float> designPoint) const
{
    const auto content = contentBounds();
    // Each axis has its own scale. With an area 2048 wide that starts at x = 1, design x 512
    // becomes 1 + 512 * 2048 / 1024 = 1025.
    return {content.getX() +
                juce::roundToInt (designPoint.x * static_cast<float> (content.getWidth()) / designWidth),
            content.getY() +
                juce::roundToInt (designPoint.y * static_cast<float> (content.getHeight()) / designHeight)};
}

bool KestroSession::runXdotool (const juce::StringArray& arguments)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);
    juce::ChildProcess child;
    return child.start (command) && child.waitForProcessToFinish (10000) && child.getExitCode() == 0;
}

bool KestroSession::click (juce::Point<float> designPoint)
{
    const auto p = toScreen (designPoint);
    return runXdotool ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)}) &&
           runXdotool ({"click", "1"});
}

bool KestroSession::typeKey (const juce::String& combination)
{
    // There is no windowfocus here, unlike in key: it would take the keyboard away from the dialog
    // that is meant to get the keys.
    return runXdotool ({"key", "--clearmodifiers", combination});
}

bool KestroSession::drag (juce::Point<float> designPoint, juce::Point<int> by)
{
    const auto p = toScreen (designPoint);
    if (!runXdotool ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)}) ||
        !runXdotool ({"mousedown", "1"}))
        return false;

    constexpr int steps = 8;
    bool moved = true;
    for (int i = 1; i <= steps && moved; ++i)
    {
        // Multiplying before the integer division makes the last step land exactly on the target.
        // For a distance of 20 the steps are at 2, 5, 7 and so on, and the eighth at 20 * 8 / 8 =
        // 20.
        const auto at = p + by * i / steps;
        moved = runXdotool ({"mousemove", "--sync", juce::String (at.x), juce::String (at.y)});
    }
    // The release stands first in the condition so that it is sent even when a move failed.
    // Otherwise the button would stay down for the steps that follow.
    return runXdotool ({"mouseup", "1"}) && moved;
}

bool KestroSession::doubleClick (juce::Point<float> designPoint)
{
    const auto p = toScreen (designPoint);
    // One xdotool call makes both clicks, so the gap between them stays near 80 ms and does not
    // grow by the time a second process needs to start.
    return runXdotool ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)}) &&
           runXdotool ({"click", "--repeat", "2", "--delay", "80", "1"});
}

bool KestroSession::type (const juce::String& text)
{
    return runXdotool ({"windowfocus", "--sync", juce::String (static_cast<juce::int64> (mainWindow->id))}) &&
           runXdotool ({"type", "--delay", "20", text});
}

bool KestroSession::key (const juce::String& combination)
{
    return runXdotool ({"windowfocus", "--sync", juce::String (static_cast<juce::int64> (mainWindow->id))}) &&
           runXdotool ({"key", "--clearmodifiers", combination});
}

juce::String KestroSession::hook (const juce::String& command, int milliseconds)
{
    // The id ties an answer to its request: the first call with "ping" writes "1 ping" and accepts
    // only a file whose first line is "1", returning what follows that line.
    const auto id = juce::String (nextRequest++);
    const auto answer = hookFolder.getChildFile ("answer");
    answer.deleteFile();

    // The request is written under a temporary name and then moved into place, so the program does
    // not find it half written.
    const juce::TemporaryFile request (hookFolder.getChildFile ("request"));
    if (!request.getFile().replaceWithText (id + " " + command, false, false, "\n") ||
        !request.overwriteTargetFileWithTemporary())
        return {};

    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < end && program.isRunning())
    {
        if (answer.existsAsFile())
        {
            const auto text = answer.loadFileAsString();
            // A first line with another id, such as a late answer to a request that was given up,
            // is passed over and the file is read again.
            if (text.upToFirstOccurrenceOf ("\n", false, false) == id)
                return text.fromFirstOccurrenceOf ("\n", false, false);
        }
        juce::Thread::sleep (10);
    }

    // Nobody took the request: leave none behind for the next one.
    hookFolder.getChildFile ("request").deleteFile();
    return {};
}

juce::String KestroSession::waitForHookAnswer (const juce::String& command, const juce::String& expected,
                                               int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    juce::String last;
    // The command is sent at least once, even with a limit of zero. The limit is checked only
    // between requests, and each request may itself wait for the default time of hook.
    do
    {
        last = hook (command);
        if (last == expected)
            break;
        juce::Thread::sleep (20);
    } while (juce::Time::getMillisecondCounter() < end);
    return last;
}

juce::File KestroSession::keepRender (const juce::String& name)
{
    const auto folder = outputFolder();
    folder.createDirectory();
    const auto kept = folder.getChildFile (name + ".wav");
    // The old file goes first, so a failed copy leaves no file at all and not the render of an
    // earlier run.
    kept.deleteFile();
    hookFolder.getChildFile ("render.wav").copyFileTo (kept);
    return kept;
}

juce::Image KestroSession::screenshot (const juce::String& name, juce::Rectangle<int> area)
{
    auto image = display.grab (*mainWindow);
    if (!image.isValid())
        return image;
    // The intersection keeps the area inside the image. A clipped image still refers to the pixels
    // of the whole one, so createCopy gives the result its own.
    if (!area.isEmpty())
        image = image.getClippedImage (area.getIntersection (image.getBounds())).createCopy();

    const auto folder = outputFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A FileOutputStream adds to the end of an existing file, so an earlier picture has to be
    // deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

bool KestroSession::requestClose()
{
    return display.requestClose (*mainWindow);
}
} // namespace kestro::test
