/*
 * Records drawing operations while rendering them for real. A recording context is handed to
 * juce::Graphics in place of the software renderer it wraps: each call goes on to the renderer,
 * while a parallel stack of transform, fill and layer opacity lets shapes be stored in component
 * coordinates. Both stacks must be pushed and popped together, or recorded places and colours
 * drift from the picture. The remaining functions query a recording, write pictures to a folder
 * chosen by the environment, and locate the difference between two images.
 */
#include "support/PaintRecorder.h"

#include <memory>

namespace kestro::test
{
namespace
{
// A software renderer that also writes down what it is asked to draw, with its own copy of the
// transform and fill state so that every operation can be placed in component coordinates.
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    RecordingContext (const juce::Image& image, PaintRecording& out)
        : inner (image)
        , recording (out)
    {
        // The base state, with an identity transform and full layer opacity; state() needs the
        // stack never to be empty.
        states.push_back ({});
    }

    bool isVectorDevice() const override { return false; }

    void setOrigin (juce::Point<int> o) override
    {
        inner.setOrigin (o);
        // The new origin applies before the transform already in force. With a scale of 2 active
        // and an origin of (10, 0), the local point (1, 0) goes to (11, 0) and then to (22, 0).
        state().transform = juce::AffineTransform::translation (o).followedBy (state().transform);
    }

    void addTransform (const juce::AffineTransform& t) override
    {
        inner.addTransform (t);
        // Same order as in setOrigin: the newest transform acts on local coordinates first.
        state().transform = t.followedBy (state().transform);
    }

    float getPhysicalPixelScaleFactor() override { return inner.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override
    {
        return inner.clipToRectangleList (r);
    }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        inner.clipToPath (p, t);
    }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override
    {
        inner.clipToImageAlpha (i, t);
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override
    {
        return inner.clipRegionIntersects (r);
    }
    juce::Rectangle<int> getClipBounds() const override { return inner.getClipBounds(); }
    bool isClipEmpty() const override { return inner.isClipEmpty(); }

    void saveState() override
    {
        inner.saveState();
        // The copy carries on the current transform, fill and layer opacity, so changes made after
        // the save vanish with it.
        states.push_back (state());
    }

    void restoreState() override
    {
        inner.restoreState();
        // The base state stays even if restores outnumber saves.
        if (states.size() > 1)
            states.pop_back();
    }

    void beginTransparencyLayer (float opacity) override
    {
        inner.beginTransparencyLayer (opacity);
        // The layer gets a state of its own, as it does in the renderer, so endTransparencyLayer()
        // must pop one.
        states.push_back (state());
        // Nested layers multiply: 0.5 inside 0.5 leaves 0.25 for what is drawn in the inner one.
        state().layerOpacity *= opacity;
    }

    void endTransparencyLayer() override
    {
        inner.endTransparencyLayer();
        if (states.size() > 1)
            states.pop_back();
    }

    void setFill (const juce::FillType& f) override
    {
        inner.setFill (f);
        state().fill = f;
    }

    void setOpacity (float o) override
    {
        inner.setOpacity (o);
        // This replaces the alpha of the fill colour and does not multiply it: a colour at 0.5
        // given opacity 0.8 ends at 0.8.
        state().fill.setOpacity (o);
    }

    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override
    {
        inner.setInterpolationQuality (q);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        recordFill (rectPath (r.toFloat()), {});
        inner.fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        recordFill (rectPath (r), {});
        inner.fillRect (r);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        // Each rectangle becomes an operation of its own, so a list of three adds three fills.
        for (auto& r : list)
            recordFill (rectPath (r), {});
        inner.fillRectList (list);
    }

    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        recordFill (p, t);
        inner.fillPath (p, t);
    }

    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override
    {
        PaintRecording::Op op;
        op.kind = PaintRecording::Op::Kind::image;
        op.shape = rectPath (i.getBounds().toFloat());
        // The image's own transform acts first, then the one in force; the recorded shape is thus
        // the outline of the placed image, including any transparent parts.
        op.shape.applyTransform (t.followedBy (state().transform));
        finish (op);
        inner.drawImage (i, t);
    }

    void drawLine (const juce::Line<float>& line) override
    {
        PaintRecording::Op op;
        op.kind = PaintRecording::Op::Kind::line;
        // The line is given a width of 1 in local units before the transform, so a scale of 2
        // makes the recorded shape 2 wide while the thickness field stays 1.
        op.shape.addLineSegment (line, 1.0f);
        op.shape.applyTransform (state().transform);
        op.thickness = 1.0f;
        finish (op);
        inner.drawLine (line);
    }

    void setFont (const juce::Font& f) override { inner.setFont (f); }
    const juce::Font& getFont() override { return inner.getFont(); }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        PaintRecording::Op op;
        op.kind = PaintRecording::Op::Kind::glyph;
        // The glyph's local (0, 0) is carried through both transforms to give its origin in
        // component coordinates.
        const auto origin = juce::Point<float>().transformedBy (t.followedBy (state().transform));
        op.bounds = {origin.x, origin.y, 0.0f, 0.0f};
        // This is the height set on the font, without any scaling from the transforms.
        op.fontHeight = inner.getFont().getHeight();
        op.colour = currentColour();
        op.clip = currentClip();
        // Glyphs skip finish(), which would overwrite the origin with the bounds of an empty
        // shape.
        recording.ops.push_back (op);
        inner.drawGlyph (glyphNumber, t);
    }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::FillType fill;
        float layerOpacity = 1.0f;
    };

    State& state() { return states.back(); }

    static juce::Path rectPath (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRectangle (r);
        return p;
    }

    juce::Colour currentColour()
    {
        // A solid fill keeps its opacity in its colour's alpha.
        return state().fill.colour.withMultipliedAlpha (state().layerOpacity);
    }

    juce::Rectangle<float> currentClip() const
    {
        // The renderer reports its clip in the current local coordinates, hence the transform.
        // Under a rotation the result is the box around the turned clip, which can be larger than
        // the clip itself.
        return inner.getClipBounds().toFloat().transformedBy (states.back().transform);
    }

    void recordFill (const juce::Path& p, const juce::AffineTransform& t)
    {
        PaintRecording::Op op;
        // The kind is left at its default, which is fill.
        op.shape = p;
        op.shape.applyTransform (t.followedBy (state().transform));
        finish (op);
    }

    // Fills in what shape-based operations share, and needs the shape already in component
    // coordinates. The operation is moved into the recording, so callers must not use it
    // afterwards.
    void finish (PaintRecording::Op& op)
    {
        op.bounds = op.shape.getBounds();
        op.colour = currentColour();
        // The gradient's colours are stored as given, without the fill's or the layers' opacity.
        if (const auto* gradient = state().fill.gradient.get(); gradient != nullptr && gradient->getNumColours() > 0)
        {
            op.gradientStart = gradient->getColour (0);
            op.gradientEnd = gradient->getColour (gradient->getNumColours() - 1);
        }
        op.clip = currentClip();
        recording.ops.push_back (std::move (op));
    }

    // A separate object, not a base class: when it carries out one call through another of its
    // own, the overrides here are not reached and nothing is recorded twice.
    juce::LowLevelGraphicsSoftwareRenderer inner;
    // Only a reference, so the recording must outlive the context.
    PaintRecording& recording;
    std::vector<State> states;
};
} // namespace

std::vector<PaintRecording::Op> PaintRecording::find (Op::Kind kind, juce::Colour colour) const
{
    std::vector<Op> result;
    for (const auto& op : ops)
        if (op.kind == kind && op.colour == colour)
            result.push_back (op);
    return result;
}

std::vector<PaintRecording::Op> PaintRecording::allGlyphs() const
{
    std::vector<Op> result;
    for (const auto& op : ops)
        if (op.kind == Op::Kind::glyph)
            result.push_back (op);
    return result;
}

juce::Rectangle<float> PaintRecording::unionOf (const std::vector<Op>& list)
{
    // An empty list gives an empty rectangle, and front() below needs at least one entry.
    if (list.empty())
        return {};

    auto r = list.front().bounds;
    for (const auto& op : list)
        r = r.getUnion (op.bounds);
    return r;
}

PaintRecording recordPaint (juce::Component& component)
{
    // The flag ignores the component's own alpha, so recorded colours do not depend on it.
    return recordDrawing (component.getWidth(), component.getHeight(),
                          [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

PaintRecording recordDrawing (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    PaintRecording recording;
    // A component of zero size still gets a 1 by 1 image, since an image needs positive
    // dimensions. It starts out cleared to transparent.
    recording.image = juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    {
        // The inner scope destroys the context before the recording is returned, so the renderer
        // is done with the image and the reference by then.
        RecordingContext context (recording.image, recording);
        juce::Graphics g (context);
        draw (g);
    }
    return recording;
}

juce::File shotsFolder()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KESTRO_SHOTS_DIR", {});
    if (folder.isEmpty())
        return {};
    // A relative name is resolved against the working directory, while an absolute path is taken
    // as it stands.
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (folder);
    dir.createDirectory();
    return dir;
}

void saveShotImage (const juce::Image& image, const juce::String& name)
{
    const auto dir = shotsFolder();
    if (dir == juce::File() || !image.isValid())
        return;

    const auto file = dir.getChildFile (name + ".png");
    // A JUCE output stream opens an existing file at its end, so an older picture has to go first
    // or the new one would be appended to it.
    file.deleteFile();
    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}

void saveShot (juce::Component& component, const juce::String& name)
{
    // Checked before the snapshot so that ordinary runs skip the cost of rendering, and because an
    // empty component has no picture.
    if (shotsFolder() == juce::File() || component.getWidth() <= 0 || component.getHeight() <= 0)
        return;

    // A dark backdrop like the editor's, so that light-on-transparent widgets can be seen.
    const auto snapshot = component.createComponentSnapshot (component.getLocalBounds(), true, 2.0f);
    juce::Image shot (juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true);
    {
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (0xFF1C1D25));
        g.drawImageAt (snapshot, 0, 0);
    }
    saveShotImage (shot, name);
}

juce::Rectangle<int> changedArea (const juce::Image& before, const juce::Image& after)
{
    jassert (before.getBounds() == after.getBounds());
    // Grows from the first differing pixel. Differences at (5, 1) and (2, 3) give x 2, y 1, width
    // 4, height 3.
    juce::Rectangle<int> area;
    for (int y = 0; y < juce::jmin (before.getHeight(), after.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (before.getWidth(), after.getWidth()); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({x, y, 1, 1});
    return area;
}
} // namespace kestro::test
