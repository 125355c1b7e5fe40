#pragma once

#include <juce_core/juce_core.h>

namespace kestro::test
{
/** True when the system's Python can import mido, the independent MIDI file reader. */
inline bool canReadMidiWithMido()
{
    juce::ChildProcess probe;
    return juce::File ("/usr/bin/python3").existsAsFile() && probe.start ("/usr/bin/python3 -c \"import mido\"") &&
           probe.waitForProcessToFinish (20000) && probe.getExitCode() == 0;
}

/** What mido reads from the file: "type T division D tracks N", then one line per tempo ("i t tempo
    us"), note ("i t note_on n v" / "note_off") and track end ("i t end"), times in absolute ticks. */
inline juce::String readMidiWithMido (const juce::File& file)
{
    const auto script = juce::File::createTempFile (".py");
    script.replaceWithText (R"(import sys, mido
mf = mido.MidiFile(sys.argv[1])
print("type", mf.type, "division", mf.ticks_per_beat, "tracks", len(mf.tracks))
for i, track in enumerate(mf.tracks):
    t = 0
    for msg in track:
        t += msg.time
        if msg.type == "set_tempo":
            print(i, t, "tempo", msg.tempo)
        elif msg.type in ("note_on", "note_off"):
            print(i, t, msg.type, msg.note, msg.velocity)
        elif msg.type == "end_of_track":
            print(i, t, "end")
)");
    juce::ChildProcess reader;
    juce::String output;
    if (reader.start (juce::StringArray{"/usr/bin/python3", script.getFullPathName(), file.getFullPathName()}))
    {
        output = reader.readAllProcessOutput();
        reader.waitForProcessToFinish (20000);
    }
    script.deleteFile();
    return output.replace ("\r", "");
}
} // namespace kestro::test
