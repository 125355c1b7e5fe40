// Draws the six style covers (8-bit RGB PNG) into a folder:
//   kestro_coverart <resources/covers>
// Each cover carries its style's name (the style cards draw no label) over an abstract picture of
// the style's kind of riff. Everything is drawn from fixed numbers, so the output is repeatable.

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <FontData.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
// Colours of one cover. from and to are the ends of the background gradient, and from also shades
// the title side. accent paints the soft light, the caption and the underline, while the motifs
// mix accent with accent2.
struct Palette
{
    juce::Colour from, to, accent, accent2;
};

// One row of the table in main. drawCover takes the size, texts and palette from it and calls
// motif with absolute image coordinates, so a motif has to place its shapes relative to the
// rectangle it receives.
struct Cover
{
    const char* fileName;
    const char* title;
    int width, height;
    Palette palette;
    std::function<void (juce::Graphics&, juce::Rectangle<float>, const Palette&)> motif;
};

// The typeface is built from the embedded font on the first call and kept in a static; later calls
// just set another height on it.
juce::Font displayFont (float height)
{
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (
        FontData::InterDisplayExtraBold_otf, (size_t) FontData::InterDisplayExtraBold_otfSize);
    return juce::Font (typeface).withHeight (height);
}

juce::Font captionFont (float height)
{
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (
        FontData::InterBold_otf, (size_t) FontData::InterBold_otfSize);
    return juce::Font (typeface).withHeight (height);
}

// A small deterministic generator, so the artwork never changes between runs.
struct Lcg
{
    uint32_t state;
    // Returns a value from 0 up to but not including 1, and advances state, so the order of calls
    // decides the picture.
    float next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which gives the same sequence on any
        // platform. From state 7 the next state is 1025555898.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
        // 16777215 / 16777216 and stays below 1. State 1025555898 gives about 0.239.
        return (float) (state >> 8) / 16777216.0f;
    }
};

// Draws a note as a faint halo with a solid body over it. withAlpha replaces the alpha of c, so a
// translucent colour dims the body while glow alone sets the halo's strength.
void noteBlock (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, float glow)
{
    // Halo and corners scale with the shorter side, so tall bars and wide notes get the same
    // roundness.
    const auto side = juce::jmin (r.getWidth(), r.getHeight());
    g.setColour (c.withAlpha (0.18f * glow));
    g.fillRoundedRectangle (r.expanded (side * 0.35f), side * 0.6f);
    g.setColour (c);
    g.fillRoundedRectangle (r, side * 0.3f);
}

void pulseMotif (juce::Graphics& g, juce::Rectangle<float> area, const Palette& p)
{
    // An even pulse: bars in steady steps, accented every fourth.
    const int count = 24;
    const auto step = area.getWidth() / (float) count;

    for (int i = 0; i < count; ++i)
    {
        const auto accent = i % 4 == 0;
        // The sine term varies the height by a factor between 0.7 and 1. Accents therefore span
        // 0.434 to 0.62 of the area's height and the other bars 0.238 to 0.34, so an accent stays
        // taller than any plain bar.
        const auto h =
            area.getHeight() * (accent ? 0.62f : 0.34f) * (0.85f + 0.15f * std::sin ((float) i * 0.7f));
        // A bar fills the middle 0.4 of its step with 0.3 free on both sides. On a 1600 pixel
        // cover the area is 704 wide, a step about 29.3 and a bar about 11.7 pixels.
        const juce::Rectangle<float> bar (area.getX() + step * (float) i + step * 0.3f,
                                          area.getCentreY() - h * 0.5f, step * 0.4f, h);
        noteBlock (g, bar, accent ? p.accent : p.accent2.withAlpha (0.8f), accent ? 1.0f : 0.5f);
    }
}

// Pitches are fractions measured down from the top, so a smaller number is a higher note. The
// second four are the first four minus 0.1, which is the lift; keep both halves in step when
// changing the tune.
void hookMotif (juce::Graphics& g, juce::Rectangle<float> area, const Palette& p)
{
    // A short phrase that comes back: the same four notes twice, the second time lifted.
    const float pitches[] = {0.7f, 0.45f, 0.55f, 0.25f, 0.6f, 0.35f, 0.45f, 0.15f};
    const float lengths[] = {1.0f, 0.5f, 0.5f, 2.0f, 1.0f, 0.5f, 0.5f, 2.0f};
    // The lengths add up to 8 units, so dividing by 9 leaves one unit free at the right edge.
    const auto unit = area.getWidth() / 9.0f;
    auto x = area.getX();
    juce::Path line;

    for (int i = 0; i < 8; ++i)
    {
        const auto y = area.getY() + area.getHeight() * pitches[i];
        // The 0.12 unit taken off the length is the gap before the next note; a half-unit note is
        // drawn 0.38 units wide.
        const juce::Rectangle<float> r (x, y, unit * lengths[i] - unit * 0.12f, area.getHeight() * 0.075f);
        noteBlock (g, r, i < 4 ? p.accent : p.accent2, 1.0f);

        if (i == 0)
            line.startNewSubPath (r.getCentre());
        else
            line.lineTo (r.getCentre());

        x += unit * lengths[i];
    }

    // Stroked after the notes, so the thin translucent line joining their centres runs across
    // them.
    g.setColour (p.accent.withAlpha (0.35f));
    g.strokePath (line, juce::PathStrokeType (area.getHeight() * 0.012f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void guitarMotif (juce::Graphics& g, juce::Rectangle<float> area, const Palette& p)
{
    // Six strings, plucked: each bends where a note sits on it.
    for (int s = 0; s < 6; ++s)
    {
        // The strings sit from 0.12 to 0.88 of the height, evenly spaced and centred in the area,
        // and grow thicker downwards.
        const auto y = area.getY() + area.getHeight() * (0.12f + 0.152f * (float) s);
        const auto thickness = area.getHeight() * (0.006f + 0.003f * (float) s);
        juce::Path string;
        string.startNewSubPath (area.getX(), y);

        // The limit lies slightly above 1 because adding 0.01f a hundred times does not land
        // exactly on 1; with the margin the string still reaches the right edge.
        for (float t = 0.0f; t <= 1.0001f; t += 0.01f)
        {
            // A sine under a bell curve centred at 0.2 + 0.12 * s, so the bend moves from 0.2 on
            // the top string to 0.8 on the bottom one. At a distance of 0.2 the bell has fallen to
            // about 0.09, leaving the rest nearly straight.
            const auto wobble = std::sin (t * 18.0f + (float) s) *
                                std::exp (-std::pow ((t - 0.2f - 0.12f * (float) s), 2.0f) * 60.0f);
            string.lineTo (area.getX() + area.getWidth() * t, y + wobble * area.getHeight() * 0.035f);
        }

        g.setColour ((s % 2 == 0 ? p.accent : p.accent2).withAlpha (0.85f));
        g.strokePath (string, juce::PathStrokeType (thickness));

        for (int k = 0; k < 3; ++k)
        {
            // Notes move right by 0.05 of the width per string, giving slanted columns. The
            // furthest centre is 0.1 + 0.6 + 0.25 = 0.95, which keeps its halo inside the area.
            const auto nx = area.getX() + area.getWidth() * (0.1f + 0.3f * (float) k + 0.05f * (float) s);
            const auto d = area.getHeight() * 0.06f;
            g.setColour (p.accent.withAlpha (0.25f));
            g.fillEllipse (nx - d, y - d, 2.0f * d, 2.0f * d);
            g.setColour (k == 1 ? p.accent : p.accent2);
            g.fillEllipse (nx - d * 0.45f, y - d * 0.45f, d * 0.9f, d * 0.9f);
        }
    }
}

void arpMotif (juce::Graphics& g, juce::Rectangle<float> area, const Palette& p)
{
    // Broken chords climbing and falling: up four, down three, shifted up each time.
    const int steps = 28;
    const auto w = area.getWidth() / (float) steps;
    const auto h = area.getHeight() * 0.07f;

    for (int i = 0; i < steps; ++i)
    {
        const int phase = i % 7;
        // The seven phases give levels 0, 1, 2, 3, 3, 2, 1, and i / 7 lifts each following group
        // by one. The highest level is 3 + 3 = 6, whose block tops out at 0.07 + 6 * 0.105 = 0.7
        // of the height above the bottom.
        const int level = (phase < 4 ? phase : 7 - phase) + (i / 7);
        const auto y = area.getBottom() - h - (float) level * area.getHeight() * 0.105f;
        noteBlock (g, {area.getX() + w * (float) i, y, w * 0.8f, h},
                   phase == 3 ? p.accent : p.accent.interpolatedWith (p.accent2, (float) phase / 6.0f), 0.8f);
    }
}

void bassMotif (juce::Graphics& g, juce::Rectangle<float> area, const Palette& p)
{
    // A deep wave with long, heavy notes riding on it.
    juce::Path wave;
    // Around this line the wave swings by 0.18 of the height, so its edge stays between 0.44 and
    // 0.8.
    const auto mid = area.getY() + area.getHeight() * 0.62f;
    // Starting at the bottom left and returning through the bottom right makes a closed shape, so
    // the fill covers the region below the curve.
    wave.startNewSubPath (area.getX(), area.getBottom());

    for (float t = 0.0f; t <= 1.0001f; t += 0.005f)
        wave.lineTo (area.getX() + area.getWidth() * t,
                     mid +
                         std::sin (t * juce::MathConstants<float>::twoPi * 2.0f) * area.getHeight() * 0.18f);

    wave.lineTo (area.getRight(), area.getBottom());
    wave.closeSubPath();
    g.setGradientFill (juce::ColourGradient (p.accent.withAlpha (0.45f), 0.0f, area.getY(),
                                             p.accent.withAlpha (0.0f), 0.0f, area.getBottom(), false));
    g.fillPath (wave);

    // Fractions of the width. A note ends 0.02 to 0.03 before the next one starts, and the last
    // ends at 0.97; starts, lengths and levels must keep the same count as the loop below.
    const float starts[] = {0.0f, 0.22f, 0.31f, 0.5f, 0.72f, 0.81f};
    const float lengths[] = {0.2f, 0.07f, 0.16f, 0.2f, 0.07f, 0.16f};
    const float levels[] = {0.62f, 0.42f, 0.5f, 0.62f, 0.32f, 0.42f};

    for (int i = 0; i < 6; ++i)
        noteBlock (g,
                   {area.getX() + area.getWidth() * starts[i],
                    area.getY() + area.getHeight() * levels[i] - area.getHeight() * 0.3f,
                    area.getWidth() * lengths[i], area.getHeight() * 0.11f},
                   i % 3 == 0 ? p.accent : p.accent2, 1.0f);
}

void hybridMotif (juce::Graphics& g, juce::Rectangle<float> area, const Palette&)
{
    // All six riff colours in one grid: every style at once.
    const juce::Colour riffs[] = {juce::Colour (0xFF59EDFD), juce::Colour (0xFF84F5B3),
                                  juce::Colour (0xFFD5F2A3), juce::Colour (0xFFFF9AC1),
                                  juce::Colour (0xFFC1A7ED), juce::Colour (0xFF92ABFF)};
    // A fixed seed gives the same grid on each run. The first draw is about 0.239, below 0.45, so
    // the top left cell stays empty.
    Lcg random{7u};
    const int columns = 16;
    const auto w = area.getWidth() / (float) columns;
    const auto h = area.getHeight() / 6.0f;

    for (int row = 0; row < 6; ++row)
    {
        for (int col = 0; col < columns; ++col)
        {
            if (random.next() < 0.45f)
                continue;

            // An empty cell uses one random number and a filled one two, so adding or removing a
            // draw changes the cells after it. A double note starting in the last column would
            // pass the area's edge by 0.9 of a column, which the image margin still holds.
            const auto span = random.next() < 0.3f ? 2 : 1;
            noteBlock (g,
                       {area.getX() + w * (float) col + w * 0.1f, area.getY() + h * (float) row + h * 0.3f,
                        w * (float) span - w * 0.2f, h * 0.4f},
                       riffs[row], 0.7f);
            // A double note also covers the next cell, so that cell is skipped and notes in a row
            // cannot overlap.
            col += span - 1;
        }
    }
}

// Paints from back to front: background, light, grid, motif, shade, then text. The shade has to
// follow the motif and precede the text, or it would miss the picture or dim the title. Positions
// are fractions of the size.
juce::Image drawCover (const Cover& cover)
{
    const auto w = (float) cover.width, h = (float) cover.height;
    juce::Image image (juce::Image::RGB, cover.width, cover.height, true);
    juce::Graphics g (image);

    // Background: a diagonal gradient with a soft light behind the picture.
    g.setGradientFill (juce::ColourGradient (cover.palette.from, 0.0f, 0.0f, cover.palette.to, w, h, false));
    g.fillAll();
    // A radial gradient whose second point sets the radius: 0.9 of the height, about 400 pixels on
    // a 444 pixel high cover, where the light has faded to nothing.
    g.setGradientFill (juce::ColourGradient (cover.palette.accent.withAlpha (0.22f), w * 0.7f, h * 0.5f,
                                             cover.palette.accent.withAlpha (0.0f), w * 0.7f + h * 0.9f,
                                             h * 0.5f, true));
    g.fillRect (0.0f, 0.0f, w, h);

    // A faint step grid, as on the sequencer.
    g.setColour (juce::Colours::white.withAlpha (0.035f));

    // Both directions step by an eighth of the height, so the cells are square. Lines are 1 pixel
    // thick at a width of 1600 and scale with it.
    for (float x = 0.0f; x < w; x += h / 8.0f)
        g.fillRect (x, 0.0f, 1.0f * w / 1600.0f, h);

    for (float y = 0.0f; y < h; y += h / 8.0f)
        g.fillRect (0.0f, y, w, 1.0f * w / 1600.0f);

    // The motif gets 0.52 to 0.96 of the width and 0.14 to 0.86 of the height. The shade ends at
    // 0.55, so it touches just the motif's left edge.
    cover.motif (g, {w * 0.52f, h * 0.14f, w * 0.44f, h * 0.72f}, cover.palette);

    // Shade the left side so the title reads on any picture.
    g.setGradientFill (juce::ColourGradient (cover.palette.from.withAlpha (0.9f), 0.0f, 0.0f,
                                             cover.palette.from.withAlpha (0.0f), w * 0.55f, 0.0f, false));
    g.fillRect (0.0f, 0.0f, w * 0.55f, h);

    const auto left = w * 0.08f;
    g.setColour (cover.palette.accent);
    g.setFont (captionFont (h * 0.075f).withExtraKerningFactor (0.25f));
    g.drawText ("KESTRO 4  STYLE", juce::Rectangle<float> (left, h * 0.24f, w * 0.5f, h * 0.1f),
                juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xFFEEEEEE));
    g.setFont (displayFont (h * 0.25f).withExtraKerningFactor (0.02f));
    // The title box ends at half the width, before the motif begins. A title too long for the
    // single line is squeezed horizontally, down to 70 percent at the least.
    g.drawFittedText (cover.title,
                      juce::Rectangle<float> (left, h * 0.34f, w * 0.42f, h * 0.3f).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.7f);

    g.setColour (cover.palette.accent);
    g.fillRoundedRectangle (left, h * 0.69f, w * 0.06f, h * 0.02f, h * 0.01f);
    return image;
}
} // namespace

// Returns 0 when the covers are written, 1 at the first one that fails, leaving those before it in
// place, and 2 when the folder argument is missing.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 2)
    {
        std::cerr << "usage: kestro_coverart <folder>\n";
        return 2;
    }

    // getChildFile returns an absolute argument as it is and resolves a relative one against the
    // working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // 1600 by 444 and 1913 by 531 both have a ratio of about 3.6, so the fractional layout looks
    // alike at either size.
    const Cover covers[] = {
        {"Pulse-1600.png",
         "PULSE",
         1600,
         444,
         {juce::Colour (0xFF14233A), juce::Colour (0xFF1C1D25), juce::Colour (0xFF59EDFD),
          juce::Colour (0xFF92ABFF)},
         pulseMotif},
        {"Hook-Riffs-1600.png",
         "HOOK RIFFS",
         1600,
         444,
         {juce::Colour (0xFF2E1A33), juce::Colour (0xFF1C1D25), juce::Colour (0xFFFF9AC1),
          juce::Colour (0xFFC1A7ED)},
         hookMotif},
        {"Guitar-and-Hybrid-1600.png",
         "GUITAR HYBRID",
         1913,
         531,
         {juce::Colour (0xFF2E2416), juce::Colour (0xFF1C1D25), juce::Colour (0xFFFFC66B),
          juce::Colour (0xFFD5F2A3)},
         guitarMotif},
        {"Lead-Arps-1600.png",
         "LEAD ARPS",
         1600,
         444,
         {juce::Colour (0xFF221B3D), juce::Colour (0xFF1C1D25), juce::Colour (0xFFC1A7ED),
          juce::Colour (0xFF59EDFD)},
         arpMotif},
        {"Bass-Hooks-1600.png",
         "BASS HOOKS",
         1600,
         444,
         {juce::Colour (0xFF123027), juce::Colour (0xFF1C1D25), juce::Colour (0xFF84F5B3),
          juce::Colour (0xFFD5F2A3)},
         bassMotif},
        {"Hybrid-1600.png",
         "HYBRID",
         1600,
         444,
         {juce::Colour (0xFF1E2240), juce::Colour (0xFF1C1D25), juce::Colour (0xFF62DAFF),
          juce::Colour (0xFFFF9AC1)},
         hybridMotif},
    };

    for (const auto& cover : covers)
    {
        const auto file = folder.getChildFile (cover.fileName);
        // juce::FileOutputStream appends to an existing file, so an old cover has to go first or
        // the new image would land behind it.
        file.deleteFile();
        juce::FileOutputStream out (file);

        // The open check comes first, so nothing is drawn for a file that cannot be written. A
        // folder that could not be created also shows up here.
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream (drawCover (cover), out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}
