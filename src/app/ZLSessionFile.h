#pragma once

#include <juce_core/juce_core.h>

class ZLProcessor;

/** The session the stand-alone program keeps across a close: the processor's whole state (the blob
    `getStateInformation` writes: riffs, remix slots, key zones, instrument, MIDI routing and
    mappings, editor size) and the transport's tempo, written at a normal quit and put back at the
    next start.

    The file is "session.zlst" in the application-data base folder, a "zlst" document holding the
    state blob as it is and the tempo. It is written through the stored-file writer, so a save killed
    half-way leaves the previous session whole. A session that cannot be read, or that the processor
    refuses, is renamed to "session.zlst.bad" (replacing an older one) and the program starts with
    its defaults. A marker file lives beside the session while it loads: one still there at the next
    start means that load ended the program, and that session is set aside unread, so a bad session
    can never keep the program from starting. Message thread.
*/
class ZLSessionFile
{
public:
    /** The session in this folder; an empty folder gives one that is never read nor written. */
    explicit ZLSessionFile (const juce::File& folder);

    /** What a start found. */
    enum class Restored
    {
        nothing,  // no session, or a folder in its place (left alone)
        restored, // the session is the processor's state now
        setAside  // the session was refused or broke the last start: renamed aside, popup queued
    };

    /** Puts the kept session into the processor, which should have no editor yet (the editor then
        opens at the kept size and shows the load's popups). A refused session changes nothing. */
    Restored restore (ZLProcessor& processor);

    /** Writes the processor's live state and tempo (a running preset preview ends first, so that the
        previewed preset is not kept in the riffs' place); false when nothing could be written, the
        previous session then stays whole. */
    bool save (ZLProcessor& processor);

    const juce::File& getFile() const noexcept { return file; }
    /** Where a refused session goes. */
    juce::File getSetAsideFile() const;
    /** Present only while a session loads. */
    juce::File getMarkerFile() const;

    static constexpr const char* fileName = "session.zlst";
    /** The most a session may hold; a hosted instrument's own state is the only large part. */
    static constexpr size_t maxBytes = 256 * 1024 * 1024;
    /** The tempo range of the transport's control; a kept tempo outside it is not used. */
    static constexpr double minTempo = 10.0, maxTempo = 999.0;

private:
    /** Renames the session aside, or removes it when it cannot be renamed; true when it is gone. */
    bool setAside() const;

    juce::File file;
};
