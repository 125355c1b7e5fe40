/*
 * Lets an outside test drive the running program through files in a folder named by an environment
 * variable. A timer polls for "request", run splits its text into a command name and arguments and
 * looks the name up in a table, and the command's text goes back in "answer". The commands act on
 * the holder's processor and editor on the message thread, so one that takes long holds up the
 * user interface, and the holder has to outlive the hook.
 */
#include "app/shell/ZLTestHook.h"

#include "app/shell/ZLStandaloneHolder.h"
#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLProcessor.h"
#include "ui/editor/ZLEditor.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/plugins/ZLInstrumentSelector.h"
#include "ui/plugins/ZLPluginBrowserPanel.h"
#include "ui/plugins/ZLPluginWindow.h"
#include "app/ZLPluginManager.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include "ui/editor/ZLPopupComponent.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLPresetList.h"
#include "ui/library/ZLPresetListItem.h"
#include "ui/library/ZLPresetRow.h"
#include "ui/library/ZLPresetRowTagComboBox.h"
#include "ui/library/ZLPresetRowTagPopup.h"
#include "ui/library/ZLPresetController.h"
#include "ui/library/ZLSavePresetPanel.h"
#include "ui/library/ZLSearchBox.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/sequencer/ZLSequencerPanel.h"

namespace
{
/** One value for the six riffs' notes, so a test can tell two arrangements apart. */
juce::String riffFingerprint (ZLManager& manager)
{
    // The undo history's snapshot serves as the source of the notes; it lands in a local entry.
    ZLUndoEntry entry;
    manager.getUndoHistory().captureState (entry);

    // Each value is folded in by an exclusive-or and a multiplication, so the order of the values
    // counts as well as the values themselves.
    juce::uint64 hash = 14695981039346656037ull;
    const auto mix = [&hash] (juce::uint64 value)
    {
        hash ^= value;
        hash *= 1099511628211ull;
    };

    for (const auto& riff : entry.riffs)
    {
        // The count marks where a riff ends. Without it, two notes in one riff and none in the
        // next would give the same fingerprint as one note in each.
        mix (riff.notes.size());
        for (const auto& note : riff.notes)
        {
            // Start, length and pitch are all that counts here; a change to anything else in a
            // note leaves the fingerprint as it was.
            mix (note.start);
            mix (note.length);
            mix (note.pitch);
        }
    }
    return juce::String::toHexString (static_cast<juce::int64> (hash));
}

/** A device that is never opened: it tells the player the rate, block size and channels of an offline
    render. */
class OfflineDevice : public juce::AudioIODevice
{
public:
    OfflineDevice()
        : juce::AudioIODevice ("Offline render", "Offline")
    {
    }

    static constexpr double rate = 44100.0;
    static constexpr int blockSize = 512;

    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {rate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {blockSize}; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    // The holder sizes its silent input buffer from this, and the render loop passes blocks of the
    // same length.
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    // A bit mask: 3 has bits 0 and 1 set, which are the two output channels. The 0 below means no
    // inputs, so the holder's silent buffer gets no channels.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
};

bool writeWav (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    // An output stream opened on an existing file carries on at its end, so an earlier render has
    // to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    // The writer takes over the stream only when it could be made. Until the null check has
    // passed, the unique_ptr keeps it and deletes it on the early return.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.get(), OfflineDevice::rate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    // The writer is destroyed on return, which completes the file before the command's answer is
    // written.
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// Writes the text to a temporary file and then moves that over the target, so that a test waiting
// for the target finds a whole answer and not the beginning of one. If the first write fails, the
// target is left untouched.
bool writeThroughTemporary (const juce::File& target, const juce::String& text)
{
    const juce::TemporaryFile temporary (target);
    return temporary.getFile().replaceWithText (text, false, false, "\n") &&
           temporary.overwriteTargetFileWithTemporary();
}
} // namespace

std::unique_ptr<ZLTestHook> ZLTestHook::createFromEnvironment (ZLStandaloneHolder& holder)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (environmentVariable, {});
    // The absolute-path test comes before a juce::File is built, because that class expects a full
    // path. An unset variable, a relative path or a missing folder all mean no hook, and so no
    // polling.
    if (path.isEmpty() || !juce::File::isAbsolutePath (path) || !juce::File (path).isDirectory())
        return nullptr;

    // The constructor already starts the timer, but its callback needs the message thread, which
    // is busy here until all commands are in the table.
    auto hook = std::make_unique<ZLTestHook> (juce::File (path));
    hook->addProgramCommands (holder);
    hook->addRiffEditorCommands (holder);
    hook->addSessionCommands (holder);
    return hook;
}

ZLTestHook::ZLTestHook (const juce::File& f)
    : folder (f)
{
    // Answers without touching the program, so a test can find out whether the hook is up.
    addCommand ("ping", [] (const juce::StringArray&) { return juce::String ("pong"); });
    startTimer (pollMs);
}

ZLTestHook::~ZLTestHook()
{
    // Stops the polling before the command table is destroyed.
    stopTimer();
}

void ZLTestHook::addCommand (const juce::String& name, Command command)
{
    // A later command of the same name replaces the earlier one.
    commands[name] = std::move (command);
}

juce::String ZLTestHook::run (const juce::String& line)
{
    // Text in double quotes stays one word, spaces included, so a message can be passed as a
    // single argument.
    auto words = juce::StringArray::fromTokens (line.trim(), " ", "\"");
    // Two spaces in a row leave an empty word, which would shift the arguments that the commands
    // read by position.
    words.removeEmptyStrings();
    if (words.isEmpty())
        return "unknown";

    // The name is copied and then removed, so arguments[0] is the first word after it: "place
    // source 2" runs "place" with "source" and "2". A StringArray gives an empty string for an
    // index past its end, so a missing argument reads as empty text or as the number 0.
    const auto name = words[0];
    words.remove (0);
    const auto found = commands.find (name);
    if (found == commands.end())
        return "unknown " + name;

    return found->second (words);
}

void ZLTestHook::timerCallback()
{
    const auto request = folder.getChildFile ("request");
    if (!request.existsAsFile())
        return;

    // The request has to be complete when it appears under this name, since one poll reads it and
    // deletes it. It is deleted before the command runs, so that a later poll does not run it
    // again.
    const auto text = request.loadFileAsString();
    request.deleteFile();

    // The first word is the test's own mark and the rest is the command: "7 ping" is answered with
    // "7" and, on the next line, "pong". The mark tells a fresh answer from an older one. Without
    // a space the whole text is the mark and the answer is "unknown".
    const auto id = text.upToFirstOccurrenceOf (" ", false, false).trim();
    const auto answer = run (text.fromFirstOccurrenceOf (" ", false, false));
    writeThroughTemporary (folder.getChildFile ("answer"), id + "\n" + answer);
}

void ZLTestHook::addProgramCommands (ZLStandaloneHolder& holder)
{
    // The commands keep this plain pointer for as long as the hook lives; the application deletes
    // the hook before the window that owns the holder. They ask the holder for the editor at each
    // call and answer "none" without one.
    auto* const h = &holder;

    addCommand ("dice",
                [h] (const juce::StringArray&)
                {
                    // A dice result on the selected riff, as one undo step.
                    auto& manager = h->getProcessor().getManager();
                    manager.beginUndoTransaction();
                    manager.getRiff (manager.getSelectedRiff()).generateSequence (5);
                    manager.endUndoTransaction();
                    // The same fingerprint as in "undo-state", so a test can compare the riffs
                    // after an undo or redo with this answer.
                    return riffFingerprint (manager);
                });

    addCommand ("undo-state",
                [h] (const juce::StringArray&)
                {
                    auto& manager = h->getProcessor().getManager();
                    auto& history = manager.getUndoHistory();
                    return "undo " + juce::String (history.getNumUndoEntries()) + " redo " +
                           juce::String (history.getNumRedoEntries()) + " riffs " + riffFingerprint (manager);
                });

    addCommand ("open-panel",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    // The answer is the number behind the panel's enumerator, so reordering that
                    // enumeration changes what tests read.
                    return editor == nullptr ? juce::String ("none")
                                             : juce::String (static_cast<int> (editor->getOpenPanel()));
                });

    addCommand ("editor-size",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    return editor == nullptr
                               ? juce::String ("none")
                               : juce::String (editor->getWidth()) + " " + juce::String (editor->getHeight());
                });

    addCommand ("popups",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    return editor == nullptr ? juce::String ("none")
                                             : juce::String (static_cast<int> (
                                                   editor->getPopupComponent().getPopups().size()));
                });

    // Shared by "popup", "popup-result" and the callback of each queued message. The shared
    // pointer keeps it alive for a message that is answered long after its command has returned,
    // or after the hook is gone.
    auto lastResult = std::make_shared<juce::String> ("none");

    addCommand ("popup",
                [h, lastResult] (const juce::StringArray& arguments)
                {
                    *lastResult = "none";
                    // Clamped before the cast: 300 becomes 255, and -1 becomes 0.
                    const auto type =
                        static_cast<ZLPopupType> (juce::jlimit (0, 255, arguments[0].getIntValue()));
                    // This returns before the user has chosen. A test asks "popup-result" until it
                    // is no longer "none"; with several messages queued, the one answered last
                    // leaves its result there.
                    h->getProcessor().getManager().addPopupMessage (type, arguments[1],
                                                                    [lastResult] (int result)
                                                                    { *lastResult = juce::String (result); });
                    return juce::String ("queued");
                });

    addCommand ("popup-result", [lastResult] (const juce::StringArray&) { return *lastResult; });

    // The instrument strip as a user sees it: the name, how many plug-ins the browser knows, whether
    // the browser and the plug-in's window are showing, and the window's place on the screen.
    addCommand ("instrument",
                [h] (const juce::StringArray&)
                {
                    auto* editor = h->getEditor();
                    if (editor == nullptr || editor->getControlPanel().instrumentSelector == nullptr)
                        return juce::String ("none");
                    auto& selector = *editor->getControlPanel().instrumentSelector;
                    // Asking must not create the plug-in manager as a side effect; without one the
                    // count is 0.
                    const auto* plugins = ZLPluginManager::getInstanceWithoutCreating();
                    const bool browser = selector.browser != nullptr && selector.browser->isVisible();
                    const bool scanning = selector.browser != nullptr && selector.browser->currentScanner != nullptr;
                    const auto* window = selector.pluginWindow.get();
                    const bool shown = window != nullptr && window->isVisible();
                    // Reads like "<name> | plugins 12 browser 0 scanning 0 window hidden"; a
                    // window that shows gives its x, y, width and height in place of "hidden".
                    return selector.nameLabel->getText() + " | plugins "
                           + juce::String (plugins != nullptr ? plugins->knownPluginList.getNumTypes() : 0)
                           + " browser " + juce::String (browser ? 1 : 0) + " scanning " + juce::String (scanning ? 1 : 0)
                           + " window " + (shown ? window->getScreenBounds().toString() : juce::String ("hidden"));
                });

    addCommand ("transport",
                [h] (const juce::StringArray&)
                {
                    const auto& playhead = h->getProcessor().getPlayhead();
                    return "playing " + juce::String (playhead.isPlaying() ? 1 : 0) + " bpm " +
                           juce::String (playhead.getBpm(), 2);
                });

    // Without a sound card nothing drives the player: "render <seconds>" runs it offline, as the device
    // would, writes what it played to "render.wav" in the hook folder and answers its level.
    auto device = std::make_shared<OfflineDevice>();
    // Kept between calls, so the player is prepared at the first render and later ones carry on
    // from the state it is in.
    auto started = std::make_shared<bool> (false);
    const auto wavFile = folder.getChildFile ("render.wav");

    addCommand ("render",
                [h, device, started, wavFile] (const juce::StringArray& arguments)
                {
                    // An open device calls the same callback from its own thread, and the player
                    // must not be driven from two threads at once.
                    if (h->hasAudioDevice())
                        return juce::String ("busy");

                    auto& callback = h->getAudioCallback();
                    if (!*started)
                    {
                        callback.audioDeviceAboutToStart (device.get());
                        *started = true;
                    }

                    // At most ten seconds, as the loop below holds the message thread until it is
                    // done. Half a second makes 22050 samples.
                    const auto seconds = juce::jlimit (0.0, 10.0, arguments[0].getDoubleValue());
                    const auto total = (int) (seconds * OfflineDevice::rate);
                    // At least one sample, so that "render 0" still has a buffer to write.
                    juce::AudioBuffer<float> rendered (2, juce::jmax (total, 1));
                    rendered.clear();
                    juce::AudioBuffer<float> block (2, OfflineDevice::blockSize);

                    // The callback runs in whole blocks even at the end. One second is 44100
                    // samples, which takes 87 blocks: 86 give 44032 and the last adds 68. The
                    // processor has then moved on by 44544 samples, so the next render begins 444
                    // samples after the end of this file.
                    for (int start = 0; start < total; start += OfflineDevice::blockSize)
                    {
                        block.clear();
                        // No inputs are passed, which is fine because the holder ignores the
                        // device's inputs and hands the player its own silent ones.
                        callback.audioDeviceIOCallbackWithContext (nullptr, 0, block.getArrayOfWritePointers(), 2,
                                                                   OfflineDevice::blockSize, {});
                        const auto n = juce::jmin (OfflineDevice::blockSize, total - start);
                        for (int ch = 0; ch < 2; ++ch)
                            rendered.copyFrom (ch, start, block, ch, 0, n);
                    }

                    if (!writeWav (rendered, wavFile))
                        return juce::String ("unwritable");

                    // The level of the louder channel, not an average of both, so sound on one
                    // side alone is not halved. The peak is likewise the highest over both
                    // channels.
                    const auto rms = juce::jmax (rendered.getRMSLevel (0, 0, total), rendered.getRMSLevel (1, 0, total));
                    return "peak " + juce::String (rendered.getMagnitude (0, total), 4) + " rms " +
                           juce::String (rms, 4);
                });

    addCommand ("current-preset",
                [h] (const juce::StringArray&)
                { return h->getProcessor().getManager().getPresetManager().currentPresetId; });

    addCommand ("place",
                [h] (const juce::StringArray& arguments)
                {
                    // The centre of a control in editor coordinates: "download", "search", "name" (the
                    // save form's), "source <k>" (the library tree's root row k), "row <preset id>"
                    // (scrolled into view), "row-open <preset id>" (its open button), "tagbox <t> <preset
                    // id>" (its genre box t) or "genre <tag> <preset id>" (its chooser's button of that
                    // tag); "none" when it is not showing.
                    auto* editor = h->getEditor();
                    if (editor == nullptr)
                        return juce::String ("none");
                    auto& library = editor->getLibraryPanel();
                    juce::Component* target = nullptr;
                    juce::Rectangle<int> area;
                    if (arguments[0] == "download")
                        target = editor->getHeaderPanel().presetController->downloadButton.get();
                    else if (arguments[0] == "search")
                        target = library.searchBox.get();
                    else if (arguments[0] == "name")
                        target = library.savePresetPanel->nameEditor.get();
                    else if (arguments[0] == "source")
                    {
                        auto* root = library.sourceTree->getRootItem();
                        const int k = arguments[1].getIntValue();
                        // A row number out of range leaves the target null, which ends in "none"
                        // below.
                        if (root != nullptr && k >= 0 && k < root->getNumSubItems())
                        {
                            target = library.sourceTree.get();
                            // The position is relative to the tree's visible top left corner,
                            // which matches the tree being the target.
                            area = root->getSubItem (k)->getItemPosition (true);
                        }
                    }
                    else if (arguments[0] == "row-open" || arguments[0] == "tagbox" || arguments[0] == "genre")
                    {
                        const bool open = arguments[0] == "row-open";
                        // A preset id may contain spaces, so the remaining words are joined again.
                        // It begins at word 1 for "row-open" and at word 2 for the others, whose
                        // word 1 is the index: "tagbox 1 My Sound" means box 1 of "My Sound".
                        const auto id = arguments.joinIntoString (" ", open ? 1 : 2);
                        ZLPresetList::PresetItem::PresetComponent* component = nullptr;
                        // The row's component sits among the children of the one the list holds
                        // for the item. If either is missing, the component stays null and the
                        // answer is "none".
                        if (auto* item = library.presetList->findRow (id))
                            if (auto* wrapper = library.presetList->getItemComponent (item))
                                for (auto* child : wrapper->getChildren())
                                    if (auto* c = dynamic_cast<ZLPresetList::PresetItem::PresetComponent*> (child))
                                        component = c;
                        const int index = arguments[1].getIntValue();
                        if (component == nullptr)
                            target = nullptr;
                        else if (open)
                            target = component->openButton.get();
                        else if (arguments[0] == "tagbox" && index >= 0 && index < 3)
                            target = component->tagBoxes[(size_t) index].get();
                        else if (arguments[0] == "genre" && index >= 0
                                 && index < (int) component->tagPopup->buttons.size())
                            target = component->tagPopup->buttons[(size_t) index].get();
                    }
                    else if (auto* row = library.presetList->findRow (arguments.joinIntoString (" ", 1)))
                    {
                        // Scrolling comes first, because it changes the position read two lines
                        // below.
                        library.presetList->scrollToKeepItemVisible (row);
                        target = library.presetList.get();
                        area = row->getItemPosition (true);
                    }
                    // Showing means that the parents are visible too, so a control on a closed
                    // panel gives "none" and not a place where a click would hit something else.
                    if (target == nullptr || !target->isShowing())
                        return juce::String ("none");
                    // Rows of a tree or list have set an area of their own; for a single control
                    // the whole component counts.
                    if (area.isEmpty())
                        area = target->getLocalBounds();
                    // Turns a point in the target's coordinates into the editor's. A control of 20
                    // by 10 placed at 100, 40 in the editor has its centre at 10, 5 and answers
                    // "110 45".
                    const auto centre = editor->getLocalPoint (target, area.getCentre());
                    return juce::String (centre.x) + " " + juce::String (centre.y);
                });

    addCommand ("preset-has-tag",
                [h] (const juce::StringArray& arguments)
                {
                    // "yes" when the preset's file carries the genre tag: "<tag> <preset id>".
                    const auto tag = arguments[0].getIntValue();
                    // Checked before the cast to eight bits, where 256 would wrap round to 0 and
                    // ask about a different tag.
                    if (tag < 0 || tag > 255)
                        return juce::String ("no");
                    return juce::String (h->getProcessor().getManager().getPresetManager().presetHasTag (
                                             arguments.joinIntoString (" ", 1), (uint8_t) tag)
                                             ? "yes"
                                             : "no");
                });

    addCommand ("gategrid",
                [h] (const juce::StringArray& arguments)
                {
                    // What riff N's gate grid shows: the playing position in blocks and the on blocks.
                    auto* editor = h->getEditor();
                    const int riff = arguments[0].getIntValue();
                    // Riffs count from 0. The check guards both the view array and getRiff below.
                    if (editor == nullptr || riff < 0 || riff >= ZLManager::numRiffs)
                        return juce::String ("none");
                    const auto* view = editor->getSequencerPanel().gategridViews[static_cast<size_t> (riff)];
                    auto& manager = h->getProcessor().getManager();
                    auto& sequencer = manager.getRiff (riff);
                    juce::String blocks;
                    // One digit for each block in order, so on, off, on, on reads "1011". These
                    // come from the riff in the manager, while the position comes from the view on
                    // the screen.
                    for (uint8_t b = 0; b < manager.getGategridBlockCount(); ++b)
                        blocks << (sequencer.isGategridBlockActive (b) ? "1" : "0");
                    return "position " + juce::String (view->getPlayPosition(), 3) + " blocks " + blocks;
                });
}
