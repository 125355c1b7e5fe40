/*
 * Draws one bar per run of equal step values and lets the mouse edit them. Values are handled as
 * fractions from 0 to 1; createStrip() installs a getter and a setter that translate them to
 * volumes or stutter counts in the manager. Painting reads through the getter, and mouse events
 * turn a position into a step and a value and write through the setter. A gesture from press to
 * release shares one undo transaction. Volumes are worked out from pictures of all riffs, which
 * the strip holds and refreshes in followRiffs().
 */
#include "ui/riffeditor/ZLUnitStrip.h"

#include "engine/ZLManager.h"
#include "ui/look/ZLFonts.h"

#include <cmath>
#include <functional>

namespace
{
constexpr juce::uint32 evenGroupColour = 0xFF2E3142;
constexpr juce::uint32 oddGroupColour = 0xFF343648;
constexpr juce::uint32 separatorColour = 0xFF242734;

int beatGroupOf (ZLManager& manager, uint8_t riff)
{
    // An index outside the riffs falls back to groups of four instead of reaching the lookup.
    if (riff >= ZLManager::numRiffs)
        return 4;
    const auto index = static_cast<int> (manager.getRiff (riff).getNoteLength());
    return index > 2 && index % 2 == 0 ? 3 : 4;
}

/** Halves to even, as the lane's numbers are shown and written. */
int roundHalfEven (float v)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (v);
}

// Undoes the scaling of the getters: a volume of 100 arrives as 100/127 and reads "100", a stutter
// of 3 arrives as 0.375 and reads "3". Stutter text is held between 1 and 8.
std::function<juce::String (float)> formatterOf (ZLMode type)
{
    if (type == ZLMode::volume)
        return [] (float v) { return juce::String (roundHalfEven (v * 127.0f)); };
    return [] (float v) { return juce::String (juce::jlimit (1, 8, roundHalfEven (v * 8.0f))); };
}

juce::Colour lightenedCap (juce::Colour c)
{
    // Moves a channel a third of the way to white: 0 becomes 85 and 255 stays 255.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.6666667f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), (juce::uint8) 0xFA);
}
} // namespace

ZLUnitStrip::ZLUnitStrip (ZLManager& m, uint8_t riff, ZLMode laneType, juce::Colour cap)
    : manager (m), riffIndex (riff), type (laneType), capColour (cap)
{
    // All riffs are followed, not only riffIndex, because the volume shown for a step may come
    // from any of them.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& source = manager.getRiff (r);
        riffCopies[(size_t) r] = std::make_unique<ZLRiffPictureFollower> (source, [this] { repaint(); });
        source.addListener (this);
    }
}

ZLUnitStrip::~ZLUnitStrip()
{
    // The riffs belong to the manager and outlive the strip, so they must not keep a pointer to
    // it.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).removeListener (this);
    // If the strip is destroyed in the middle of a drag, mouseUp() will not come, and the undo
    // transaction would stay open.
    closeTransaction();
}

void ZLUnitStrip::followRiffs()
{
    bool any = false;
    // update() stands on the left of the ||, so it runs for each copy. Swapped round, the first
    // true result would stop the remaining copies from being updated.
    for (auto& copy : riffCopies)
        any = copy->update() || any;
    if (any)
        repaint();
}

// Must run before the strip can show or edit values. The installed functions capture this, so they
// are valid only as long as the strip.
void ZLUnitStrip::createStrip()
{
    if (type == ZLMode::volume)
    {
        valueGetter = [this] (int step)
        {
            RiffCopies copies{};
            for (size_t r = 0; r < copies.size(); ++r)
                copies[r] = &riffCopies[r]->get();
            return effectiveStepVolume (manager, copies, step);
        };
        valueSetter = [this] (int step, float v)
        {
            // The cast drops the fraction, so 0.5 becomes 63, and the limit keeps the result
            // within 0 to 127 before it is narrowed to eight bits.
            const auto volume = juce::jlimit (0, 127, (int) (v * 127.0f));
            manager.setVolumeStepEdited ((uint8_t) step, (uint8_t) volume);
        };
    }
    else
    {
        // One subdivision is an eighth of the height, so a stutter of 4 gives a half-height bar.
        valueGetter = [this] (int step) { return (float) manager.getSharedStutter ((uint8_t) step) * 0.125f; };
        valueSetter = [this] (int step, float v)
        {
            // Values below 0.25 all give 1, so zero subdivisions cannot be written; 0.5 gives 4.
            const auto stutter = juce::jlimit (1, 8, (int) (v * 8.0f));
            manager.setStutterStep ((uint8_t) step, (uint8_t) stutter);
        };
    }
    valueFormatter = formatterOf (type);
}

void ZLUnitStrip::refreshFromSequencer (ZLSequencer* sequencer)
{
    if (sequencer == nullptr)
        return;
    // The step count sets both the grid and the mouse mapping; while it is below 1, mouse presses
    // and drags are ignored.
    stepCount = sequencer->stepsCount;
    repaint();
    valueFormatter = formatterOf (type);
}

// For callers without stored pictures: takes a new one of each riff and hands over pointers to
// them. These point into a local array, so they must not be kept beyond the call.
float ZLUnitStrip::effectiveStepVolume (ZLManager& manager, int s)
{
    std::array<ZLRiffPicture, ZLManager::numRiffs> pictures;
    RiffCopies copies{};
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        manager.getRiff (r).takePicture (pictures[(size_t) r]);
        copies[(size_t) r] = &pictures[(size_t) r];
    }
    return effectiveStepVolume (manager, copies, s);
}

// Returns the volume, as a fraction of 127, of the first riff in index order that is audible,
// active at the step and has a note sounding there. Later riffs are not consulted after a match,
// and 0 means that none matched.
float ZLUnitStrip::effectiveStepVolume (ZLManager& manager, const RiffCopies& copies, int s)
{
    bool soloMode = false;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        soloMode = soloMode || manager.getRiff (r).isRiffSoloed();

    const auto& keys = manager.getPerformanceManager();
    const int blocks = manager.getGategridBlockCount();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        // Once any riff is soloed, only soloed riffs count and their mute flags are ignored;
        // otherwise muted riffs are skipped.
        if (soloMode ? !riff.isRiffSoloed() : riff.isRiffMuted())
            continue;

        const auto& copy = *copies[(size_t) r];
        if (!copy.isStepActive (s, blocks, keys.isRiffKeyHeld (r)))
            continue;
        // The range test protects the per-step arrays indexed below.
        if (copy.notes.empty() || s < 0 || s >= ZLSequencerBase::numSteps)
            continue;
        for (const auto& note : copy.notes)
            if (note.excluded == 0 && note.start < (s + 1) * 100 && note.start + note.length > s * 100)
            {
                // A manually edited step uses its stored volume even when the riff uses its own
                // velocities; unedited steps of such a riff use the generated volume.
                const auto edited = copy.manualVolumeOverrides[(size_t) s] != 0;
                const auto volume = edited || !copy.usingOwnVelocities ? copy.steps[(size_t) s].volume
                                                                       : copy.generatedVolumes[(size_t) s];
                return (float) volume / 127.0f;
            }
    }
    return 0.0f;
}

void ZLUnitStrip::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The grid starts one pixel in from the top and left; min keeps these edges inside a strip
    // smaller than a pixel.
    const auto t = std::min (h, 1.0f);
    const auto l = std::min (w, 1.0f);

    g.setColour (juce::Colour (evenGroupColour));
    g.fillRect (0.0f, 0.0f, w, t);
    g.fillRect (0.0f, t, l, h - t);

    const auto n = std::max (1, stepCount);
    const auto stepW = (w - l) / (float) n;
    const auto group = beatGroupOf (manager, riffIndex);
    for (int i = 0; i < n; ++i)
    {
        g.setColour (juce::Colour (((i / group) & 1) != 0 ? oddGroupColour : evenGroupColour));
        g.fillRect (l + (float) i * stepW, t, stepW, h - t);
    }
    g.setColour (juce::Colour (separatorColour));
    for (int i = 1; i < n; ++i)
        g.fillRect (l + (float) i * stepW - 0.5f, t, 1.0f, h - t);

    g.setColour (juce::Colour (0xFFEEEEEE).withAlpha ((juce::uint8) 0x0F));
    g.fillRect (l, h - 1.0f, w - l, 1.0f);

    // Without a getter or any steps, only the background grid is shown.
    if (!valueGetter || stepCount < 1)
        return;

    std::vector<float> values ((size_t) n);
    for (int i = 0; i < n; ++i)
        values[(size_t) i] = juce::jlimit (0.0f, 1.0f, valueGetter (i));

    const auto barColour = type == ZLMode::volume ? juce::Colour (0xFF59EDFD).withAlpha ((juce::uint8) 0x4C)
                                                  : juce::Colour (0xFFA086CD).withAlpha ((juce::uint8) 0x80);
    // Neighbouring steps with exactly equal values merge into one bar with one label: 0.5, 0.5,
    // 0.75 gives a bar two steps wide and another of one.
    for (int first = 0; first < n;)
    {
        auto last = first;
        while (last + 1 < n && std::equal_to<float>() (values[(size_t) (last + 1)], values[(size_t) first]))
            ++last;
        const auto v = values[(size_t) first];
        const auto runStart = first;
        // Advanced before the zero test, because the continue would otherwise repeat the same run
        // forever.
        first = last + 1;
        if (v <= 0.0f)
            continue;

        const auto x0 = l + (float) runStart * stepW;
        const auto runW = l + (float) (last + 1) * stepW - x0;
        const auto margin = std::min (runW * 0.02f, 1.0f);
        // Keeps very narrow bars at least two pixels wide; barX then centres the bar on its run.
        const auto barW = std::max (runW - 2.0f * margin, 2.0f);
        const auto barH = std::max (1.0f, (h - t) * v);
        const auto barX = x0 + (runW - barW) * 0.5f;
        const auto barY = h - barH;

        g.setColour (barColour);
        g.fillRect (barX, barY, barW, barH);
        // Bars lower than five pixels get no cap, which would cover much of them.
        if (barH >= 5.0f)
        {
            g.setColour (lightenedCap (capColour));
            g.fillRect (barX, barY, barW, 2.0f);
        }

        // The font grows with the bar but stays between 9 and 12: a bar 60 wide gives 10.8,
        // rounded to 11.
        const auto f = (float) std::max (9, roundHalfEven (std::min (barW * 0.18f, 12.0f)));
        g.setFont (ZLFonts::getMainFont (f, 0.1f));
        g.setColour (juce::Colour (0xFFEEEEEE).withAlpha ((juce::uint8) 0xEB));
        const auto boxH = (int) f + 2;
        // A bar too low to hold its label gets it 4 pixels above the top; otherwise it sits 6
        // pixels above the bar's foot. With a font of 11 the change comes at a bar height of 19.
        const auto y = barH < f + 8.0f ? juce::roundToInt (barY - (f + 2.0f) - 4.0f)
                                       : juce::roundToInt (barY + barH - (f + 2.0f) - 6.0f);
        g.drawFittedText (valueFormatter ? valueFormatter (v) : juce::String(), juce::roundToInt (barX), y,
                          juce::roundToInt (barW), boxH, juce::Justification::centred, 1);
    }
}

// Maps a mouse position to a step and a value that is 1 at the top and 0 at the bottom. With 16
// steps over 160 pixels, x = 35 is step 3; y = 25 in a height of 100 is 0.75. Positions outside
// the strip are held to the nearest edge, so a drag may leave it. On false the outputs are left
// untouched.
bool ZLUnitStrip::stepAndValueAt (juce::Point<int> position, int& step, float& value) const
{
    if (stepCount < 1)
        return false;
    const auto stepW = (float) getWidth() / (float) stepCount;
    if (stepW <= 0.0f)
        return false;
    step = juce::jlimit (0, stepCount - 1, (int) ((float) position.x / stepW));
    const auto h = (float) getHeight();
    value = h <= 0.0f ? 0.0f : 1.0f - juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, h, (float) position.y) / h);
    return true;
}

// Does nothing when already open, so the press and each following drag event can call it while
// only one undo step is started.
void ZLUnitStrip::openTransaction()
{
    if (transactionOpen)
        return;
    manager.getUndoHistory().push();
    transactionOpen = true;
}

void ZLUnitStrip::closeTransaction()
{
    if (!transactionOpen)
        return;
    manager.getUndoHistory().endTransaction();
    transactionOpen = false;
}

void ZLUnitStrip::mouseDown (const juce::MouseEvent& e)
{
    if (stepCount < 1)
        return;
    openTransaction();
    // Forgets the previous gesture, so that if this press sets no value the first drag event does
    // not fill from an old step.
    lastStep = -1;
    int step = 0;
    float v = 0.0f;
    if (!stepAndValueAt (e.getPosition(), step, v) || !valueSetter)
        return;
    valueSetter (step, v);
    lastValue = v;
    lastStep = step;
    repaint();
}

void ZLUnitStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (stepCount < 1)
        return;
    openTransaction();
    int step = 0;
    float v = 0.0f;
    if (!stepAndValueAt (e.getPosition(), step, v) || !valueSetter)
        return;

    if (lastStep < 0 || lastStep == step)
    {
        // With no earlier step, or still on the same one, there is nothing to fill between.
        valueSetter (step, v);
    }
    else
    {
        // A fast drag fills every step it crossed, walking from the last one.
        const auto d = std::abs (step - lastStep);
        const auto direction = step > lastStep ? 1 : -1;
        // Starts at 1 because the last step already has its value, and d is at least 1 here, so
        // the division is valid. Going from step 2 at 0.2 to step 5 at 0.8 writes about 0.4, 0.6
        // and 0.8 to steps 3, 4 and 5.
        for (int k = 1; k <= d; ++k)
            valueSetter (lastStep + direction * k, lastValue + (float) k / (float) d * (v - lastValue));
    }
    lastValue = v;
    lastStep = step;
    repaint();
}

void ZLUnitStrip::mouseUp (const juce::MouseEvent&)
{
    // Clears the drag state, then ends the undo step that the gesture opened; if none was opened,
    // closeTransaction() does nothing.
    lastStep = -1;
    lastValue = 0.0f;
    closeTransaction();
}
