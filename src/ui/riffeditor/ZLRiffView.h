#pragma once

#include "engine/ZLManager.h"
#include "ui/riffeditor/ZLNoteBatch.h"
#include "ui/widgets/ZLRiffPictureFollower.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ZLRectRaster;
class ZLSequencerSlider;

/** The piano roll of the riff editor: one column per step of the shown riff, one row per visible pitch, a
    keyboard column at the left, and the notes of every audible riff in their riff colours. The shown riff
    is edited with the mouse (draw, erase, move, resize, lock) and the arrow keys, one undo step per
    gesture; every change goes through the riff's own operations.

    The view draws and hit-tests from its copies of the six riffs, taken again when a riff changes, never
    from the riffs themselves. The grid and the notes are rendered into an image at device resolution; a
    repaint only blits it. The
    grid and keyboard sit in a backdrop image of their own, drawn again only when what they show changes. A
    note edit re-renders and repaints just the step columns whose notes changed; a refresh that changed
    nothing draws nothing. Message thread.
*/
class ZLRiffView : public juce::Component,
                   public juce::FileDragAndDropTarget,
                   private ZLSequencer::Listener,
                   private ZLDice::Listener,
                   private juce::Timer
{
public:
    /** The gesture a mouse press starts. */
    enum class MouseAction : uint8_t
    {
        none = 0,
        toggleLock = 1,
        draw = 2,
        erase = 3,
        move = 4,
        resizeStart = 5,
        resizeEnd = 6
    };

    class Position;
    class CopyRegionOverlay;
    class ImportOverlay;

    /** Shows riff 1; wheel events go to the wheel target. */
    ZLRiffView (ZLManager& manager, juce::MouseListener* wheelTarget);
    ~ZLRiffView() override;

    /** Shows and edits riff 0..5; other values are ignored. */
    void setRiff (uint8_t riff);
    uint8_t getShownRiff() const noexcept { return shownRiff; }

    /** Clamps both ends into 0..127 and raises the end to the start; the first call fixes the range. */
    void setVisiblePitchRange (juce::Range<int> range);
    /** Lowest and highest visible pitch, both inclusive. Before a range is set: the union of the pitch
        windows of the enabled riffs, 48..84 when none is enabled. */
    juce::Range<int> getVisiblePitchRange() const;

    /** Re-renders and repaints the whole view (after a change the view is not told about). */
    void refresh();

    /** The view's copy of a riff (0..5), which its painting and hit tests read. */
    const ZLRiffPicture& getRiffPicture (uint8_t riff) const noexcept
    {
        return riffCopies[riff % ZLManager::numRiffs]->get();
    }
    /** Takes the copies of the riffs that changed again; true when any did. Message thread, outside paint. */
    bool followRiffs();

    //==============================================================================
    // geometry
    /** The left margin before the first step column: 3 % of the width, truncated. */
    int getLeftMargin() const noexcept { return getWidth() * 3 / 100; }
    /** The keyboard column's width: 2.95 % of the width. */
    float getKeyboardWidth() const noexcept { return 0.0295f * (float) getWidth(); }
    /** Width of one step's share of the step area, as the playhead marker moves by it. */
    float getPixelsPerStep() const;
    /** The bounds of step column c, or an empty rectangle when the column does not exist. */
    juce::Rectangle<float> getColumn (int column) const;
    /** The bounds of the row of the visible range's row index (0 the lowest). */
    juce::Rectangle<float> getRow (int rowIndex) const;

    uint8_t xToStep (int x) const;
    float xToStepPosition (int x) const;
    int yToPitch (int y) const;
    float xForStep (float stepPosition, int columnOffset) const;
    /** The rectangle of a note of the riff among the rows of the visible range; false when it is not
        in view. */
    bool computeNoteRect (ZLSequencer& riff, const ZLNote& note, juce::Range<int> visibleRange,
                          juce::Rectangle<float>& rect) const;

    /** Draws the cells of the step range moved right by the column offset, then the notes; with `full` also
        the keyboard column, without it everything shifts left by the keyboard's width. */
    void paintImpl (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool full);

    //==============================================================================
    // editing
    /** The shown riff's note under the point, if the shown riff is audible. */
    bool hitTestNoteAtPosition (juce::Point<int> point, uint8_t& riff, uint8_t& noteIndex,
                                juce::Rectangle<float>& noteRect, float& endX) const;
    MouseAction getProposedAction (int x, int y, bool forMouseDown) const;
    MouseAction getCurrentAction() const noexcept { return currentAction; }

    void selectNote (uint8_t riff, uint8_t noteIndex);
    void clearSelection();
    /** The selected note, found again by value when its index moved; false (and no selection) when it is
        gone. */
    bool getSelectedNote (uint8_t& riff, uint8_t& noteIndex, ZLNote* note = nullptr);
    /** Moves the selected note by semitones in one undo step; false when no note is selected. */
    bool transposeSelectedNote (int semitones);

    //==============================================================================
    // children
    Position& getPlayheadMarker() noexcept { return *playheadMarker; }
    ZLSequencerSlider& getStepOverlay (int step) noexcept { return *stepOverlays[(size_t) step]; }
    CopyRegionOverlay& getCopyRegionOverlay() noexcept { return *copyRegionOverlay; }
    ImportOverlay& getImportOverlay() noexcept { return *importOverlay; }

    /** Riff note colours, riff 1 first. */
    static constexpr std::array<juce::uint32, 6> noteColours{0xFF94CDFA, 0xFF84F5B3, 0xFFD5F2A3,
                                                             0xFFFF9AC1, 0xFFC1A7ED, 0xFF92ABFF};
    /** Riff colours of the scale tint. */
    static constexpr std::array<juce::uint32, 6> riffColours{0xFF59EDFD, 0xFF84F5B3, 0xFFD5F2A3,
                                                             0xFFFF9AC1, 0xFFC1A7ED, 0xFF92ABFF};
    static constexpr juce::uint32 backgroundColour = 0xFF252835;
    static constexpr juce::uint32 lockMarkerColour = 0xFF0068FF;
    /** How often batched repaints run while a gesture edits a playing riff. */
    static constexpr int batchIntervalMs = 33;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Exactly one ".mid" or ".midi" file, in any letter case. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Fades the drop cover in. */
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    /** Fades the drop cover out. */
    void fileDragExit (const juce::StringArray& files) override;
    /** Hides the cover and asks the shown riff to import the file, which queues the import popup. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The batching timer's tick; public so that tests can drive it. */
    void timerCallback() override;
    /** True while edit repaints wait for the batching timer. */
    bool isBatchingRepaints() const noexcept { return isTimerRunning(); }

private:
    using NoteList = ZLSequencerBase::NoteList;

    struct Selection
    {
        bool active = false;
        uint8_t riff = 0;
        uint8_t index = 0;
        ZLNote note{3200, 100, 0, 0, 0, 0};
    };

    struct Gesture
    {
        uint8_t cellStep = 255;
        uint8_t cellPitch = 255;
        uint8_t step = 0;
        bool hasNote = false;
        uint8_t riff = 0;
        uint8_t note = 0;
        juce::Point<int> lastMouse;
        juce::Point<int> mouseDown;
        uint16_t originStart = 0;
        uint16_t originPosition = 0;
    };

    /** What one render needs of one riff, copied under the riff's lock. */
    struct RiffPicture
    {
        bool audible = false;
        NoteList notes;
        std::array<bool, ZLSequencerBase::numSteps> activeSteps{};
        ZLSequencerRange range;
        int selectedIndex = -1;
        /** The riff's fold rows, which place its notes while it is folded. */
        bool folded = false;
        std::vector<int32_t> foldRows;

        bool operator== (const RiffPicture& o) const;
    };

    /** Everything the grid and keyboard depend on; the backdrop is drawn again only when it changes. */
    struct BackdropKey
    {
        juce::Rectangle<int> bounds;
        float scale = 0.0f;
        juce::Range<int> range;
        int steps = 0;
        int group = 0;
        ZLSequencerRange playing;
        uint8_t shownRiff = 0;
        std::vector<int> pitches;
        std::vector<bool> inScale;

        bool operator== (const BackdropKey& o) const;
    };

    /** The gesture state that changes how notes are drawn (hidden and faded notes during a drag). */
    struct DragKey
    {
        bool editing = false;
        bool hasNote = false;
        uint8_t riff = 0;
        uint8_t note = 0;

        bool operator== (const DragKey& o) const noexcept
        {
            return editing == o.editing && hasNote == o.hasNote && riff == o.riff && note == o.note;
        }
    };

    // ZLSequencer::Listener
    void enabledChanged (bool) override;
    void riffMuteChanged (uint8_t, bool) override;
    void riffSoloChanged (uint8_t, bool) override;
    void stepChanged (uint8_t step) override;
    void stepsChanged() override;
    void notesChanged() override;
    void stepCountChanged (uint8_t, uint8_t) override;
    void stepRangeChanged (uint8_t, const ZLSequencerRange&) override;
    void noteLengthChanged (uint8_t, ZLNoteLength) override;
    void staccatoAllChanged (uint8_t riff, bool) override;
    void legatoAllChanged (uint8_t riff, bool) override;
    void showScaleChanged (uint8_t riff, bool) override;
    void foldChanged (uint8_t, bool) override;
    void gategridChanged (uint8_t) override;
    // ZLDice::Listener
    void pitchRangeChanged (uint8_t, const juce::Range<int>&) override;

    ZLSequencer& shown() const { return *shownSequencer; }
    int stepCount() const;
    bool isAudible (ZLSequencer& riff) const;
    bool anyRiffSoloed() const;
    /** The note a row index of the visible range stands for: the row itself unless the shown riff is
        folded, then the fold map's note of that row. */
    int pitchOfRow (int row) const;

    // repainting
    void refreshAll();
    void refreshAfterEdit (bool withOverlays);
    void invalidateAll();
    void invalidateSteps (int firstStep, int endStep);
    void invalidateNote (const ZLNote& note);
    void requestRepaint (bool withOverlays);
    void rememberNotes();
    void layOutColumns();
    const std::vector<juce::Rectangle<float>>& rowsFor (juce::Range<int> range) const;

    // painting
    void renderAll();
    void renderArea (juce::Rectangle<int> deviceArea);
    void paintContent (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool shiftLeft,
                       bool drawKeys);
    /** What every row of the grid shares. */
    struct BackdropStyle
    {
        int group = 4;
        ZLSequencerRange playing;
        juce::Colour tint;
        float shift = 0.0f;
    };

    /** The keyboard and the grid cells; given the image g draws into (at the cached scale, over a plain
        background), rows of a kind after the first are copied line by line and only their edges drawn. */
    void paintBackdrop (juce::Graphics& g, juce::Range<int> steps, int columnOffset, bool shiftLeft, bool drawKeys,
                        juce::Image* target);
    /** One row's key and cells; given a raster on the image g draws into, the cells go through it. */
    template <typename AfterKey>
    void paintBackdropRow (juce::Graphics& g, juce::Rectangle<float> rowRect, bool black, bool inScale,
                           const BackdropStyle& style, juce::Range<int> steps, int columnOffset, bool drawKeys,
                           AfterKey&& afterKey, const ZLRectRaster* cells);
    /** The notes of every audible riff; given the cached picture g draws into, their edges go straight into
        its pixels. */
    void paintNotes (juce::Graphics& g, const std::array<RiffPicture, ZLManager::numRiffs>& pictures,
                     juce::Range<int> steps, int columnOffset, bool shiftLeft, const ZLNoteBatch::Target* target);
    BackdropKey makeBackdropKey() const;
    DragKey makeDragKey() const noexcept;
    /** Brings the backdrop up to date; true when it had to be drawn again. */
    bool updateBackdrop();
    void copyBackdrop (juce::Rectangle<int> deviceArea);
    std::array<RiffPicture, ZLManager::numRiffs> takePictures() const;
    RiffPicture takePicture (const ZLRiffPicture& copy, ZLSequencer& riff, bool anySolo) const;
    std::optional<juce::Rectangle<float>> noteRowRect (ZLSequencer& riff, int pitch, int low,
                                                       const std::vector<juce::Rectangle<float>>& rows) const;
    void drawNote (ZLSequencer& riff, const RiffPicture& picture, size_t index,
                   juce::Range<int> steps, int columnOffset, bool shiftLeft,
                   const std::vector<juce::Rectangle<float>>& rows, int low);
    void addNoteSegment (float x0, float x1, juce::Rectangle<float> row, juce::Colour colour, bool selected,
                         bool shiftLeft);
    void drawSelectionOutline (juce::Graphics& g, juce::Rectangle<float> rect);
    float noteCorner() const noexcept { return 0.006f * (float) getHeight(); }
    void drawLockMarker (juce::Graphics& g, const RiffPicture& picture, const ZLNote& note, bool shiftLeft,
                         int rowCount);

    // editing
    void runDrawOrErase (juce::Point<int> to);
    void dragResizeStart (int x);
    void dragResizeEnd (int x);
    void dragMove (juce::Point<int> position);
    void removeConflictingNotes();
    bool readGestureNote (ZLNote& note) const;
    void beginTransaction();
    void endTransaction();

    ZLManager& manager;
    ZLSequencer* shownSequencer = nullptr;
    ZLDice* shownDice = nullptr;
    juce::MouseListener* wheelTarget = nullptr;
    uint8_t shownRiff = 0;
    juce::Range<int> explicitRange{48, 84};
    bool pitchRangeSet = false;
    MouseAction currentAction = MouseAction::none;
    Gesture gesture;

    std::unique_ptr<Position> playheadMarker;
    std::array<std::unique_ptr<ZLSequencerSlider>, ZLSequencerBase::numSteps> stepOverlays;
    std::unique_ptr<CopyRegionOverlay> copyRegionOverlay;
    std::unique_ptr<ImportOverlay> importOverlay;

    std::vector<juce::Rectangle<float>> columns;
    mutable std::vector<juce::Rectangle<float>> rowCache;
    mutable juce::Rectangle<int> rowCacheSize;
    mutable juce::Range<int> rowCacheRange{-1, -1};

    /** Scratch of one render: the notes of the riff being drawn, and the selected one's outline. */
    ZLNoteBatch noteBatch;
    std::vector<juce::Rectangle<float>> selectedOutlines;

    juce::Image cachedImage;
    float cachedScale = 1.0f;
    bool dirty = true;
    /** The grid and keyboard without notes, at device resolution, and what they were drawn from. */
    juce::Image backdropImage;
    BackdropKey backdropKey;
    /** The notes in the cached image as of its last full render; a full invalidation that finds the backdrop
        and these unchanged keeps the image. Cleared by a partial render, which may leave other areas behind. */
    std::array<RiffPicture, ZLManager::numRiffs> renderedPictures;
    DragKey renderedDrag;
    bool renderedPicturesValid = false;
    /** Parts of the view to render again, in view coordinates. */
    juce::RectangleList<int> dirtyArea;
    /** Parts waiting for the batching timer. */
    juce::RectangleList<int> pendingArea;
    /** The notes of each riff as last seen, to find what an edit changed. */
    std::array<NoteList, ZLManager::numRiffs> knownNotes;
    /** The copies of the six riffs that painting and hit tests read. */
    std::array<std::unique_ptr<ZLRiffPictureFollower>, ZLManager::numRiffs> riffCopies;

    Selection selection;
    bool clickedSelected = false;
    bool pendingRepaint = false;
    bool pendingOverlayRepaint = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLRiffView)
};
