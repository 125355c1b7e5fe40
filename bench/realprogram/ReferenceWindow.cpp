// What any window of the framework costs on this machine, for bench/realprogram/run --reference: a
// window of the program's size with nothing of the program in it, built against the same framework
// library. "empty": a 1024 x 768 content that paints one colour. "strips": six rows in it, each of
// which repaints a 20-pixel-wide, full-height strip at every display refresh, moving along, as a
// playing riff's gate grid does.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int contentWidth = 1024;
constexpr int contentHeight = 768;
constexpr int rows = 6;
constexpr int stripWidth = 20;

/** One row: at every refresh the strip moves on by a pixel and only the strip is repainted. */
class StripRow : public juce::Component
{
public:
    StripRow()
    {
        setOpaque (true);
        refreshes = juce::VBlankAttachment (this, [this] { advance(); });
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff23262c));
        g.setColour (juce::Colour (0xfff0b341));
        g.fillRect (juce::Rectangle<float> ((float) position, 0.0f, 2.0f, (float) getHeight()));
    }

private:
    void advance()
    {
        const int width = getWidth();
        if (width <= stripWidth)
            return;
        position = (position + 1) % (width - stripWidth);
        repaint (position, 0, stripWidth, getHeight());
    }

    int position = 0;
    juce::VBlankAttachment refreshes;
};

class Content : public juce::Component
{
public:
    explicit Content (bool withStrips)
    {
        setOpaque (true);
        if (withStrips)
            for (auto& row : stripRows)
                addAndMakeVisible (row);
        setSize (contentWidth, contentHeight);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1b1d22)); }

    void resized() override
    {
        // Where the program's six gate grids sit, roughly: a column of rows down the middle.
        auto area = getLocalBounds().reduced (80, 150);
        const int rowHeight = area.getHeight() / rows;
        for (auto& row : stripRows)
            row.setBounds (area.removeFromTop (rowHeight).reduced (0, 4));
    }

private:
    std::array<StripRow, rows> stripRows;
};

class Window : public juce::DocumentWindow
{
public:
    explicit Window (bool withStrips)
        : juce::DocumentWindow ("Reference window", juce::Colour (0xff1b1d22),
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                                true)
    {
        setUsingNativeTitleBar (false);
        setContentOwned (new Content (withStrips), true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }
};

class ReferenceApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Reference window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto mode = commandLine.trim();
        if (mode != "empty" && mode != "strips")
        {
            std::fprintf (stderr, "usage: kestro_reference_window empty|strips\n");
            setApplicationReturnValue (2);
            quit();
            return;
        }
        window = std::make_unique<Window> (mode == "strips");
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<Window> window;
};
} // namespace

START_JUCE_APPLICATION (ReferenceApplication)
