// Legacy XML riffs, steps and randomisers read into the model.
#include "persistence/ZLLegacyXml.h"

#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
// Reads small pieces of XML into steps, randomisers and riffs and checks the values that arrive.
// Steps and randomisers come in two forms, as elements with attributes or as an encoded block in
// the element's text, and the helpers build those blocks byte by byte. The targets are given
// recognisable values beforehand, which is how the tests tell a field that was set from one that
// was left alone. The block decoder is also tested by itself, with byte counts that do not fit the
// text.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    // ASSERT cannot be used in a function that returns a value, so a failed parse is recorded here
    // and the null pointer still goes back to the caller.
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

// A steps block: one 10-byte record per step, volume at byte 3, stutter at 4, locks at 8 and 9.
juce::String stepsBlock (const std::vector<std::array<uint8_t, 4>>& records, size_t extraBytes = 0)
{
    juce::MemoryBlock block;
    for (const auto& r : records)
    {
        // The bytes that are not data hold 9, a value that no step expects, so a reader that used
        // a wrong offset would show up in the result.
        const uint8_t bytes[10] = {9, 9, 9, r[0], r[1], 9, 9, 9, r[2], r[3]};
        block.append (bytes, sizeof (bytes));
    }
    for (size_t i = 0; i < extraBytes; ++i)
        block.append ("\x05", 1);
    return block.toBase64Encoding();
}

juce::String diceBlock (size_t size)
{
    // Four lock bytes and eight 32-bit values make 4 + 8 * 4 = 36 bytes for a whole record. Byte 0
    // locks pitch, byte 2 volume and byte 3 density, so the size must be at least 4.
    juce::MemoryBlock block (size, true);
    auto* b = static_cast<uint8_t*> (block.getData());
    const int32_t values[8] = {50, 70, 0, 0, 10, 20, 2, 3}; // pitch, ignored, volume, density
    b[0] = 1;
    b[2] = 0;
    b[3] = 1;
    // A value is written only if all four of its bytes fit. At size 35 the last one would need
    // bytes 32 to 35, one too many, so it is left out and its place stays zero.
    for (size_t i = 0; i < 8 && 4 + i * 4 + 4 <= size; ++i)
        for (size_t k = 0; k < 4; ++k)
            b[4 + i * 4 + k] = (uint8_t) ((uint32_t) values[i] >> (8 * k));
    // The lowest byte goes first, whatever the byte order of the machine.
    return block.toBase64Encoding();
}

std::array<ZLStep, ZL::legacyStepCount> markedSteps()
{
    std::array<ZLStep, ZL::legacyStepCount> steps{};
    // Volume 33 marks a step as untouched; the block test below writes 100 and 0, so the mark
    // cannot be mistaken for data.
    for (auto& s : steps)
        s.volume = 33;
    return steps;
}
} // namespace

TEST (LegacySteps, TextBlockFillsWholeRecordsFromStepZeroAndLeavesTheRest)
{
    auto steps = markedSteps();
    // Two whole records and half a third: the broken record is not read.
    auto xml = parse ("<Steps>" + stepsBlock ({{100, 3, 1, 0}, {0, 2, 0, 1}}, 5) + "</Steps>");
    ZL::loadLegacySteps (steps, xml.get());

    // The values in each record of the helper are volume, stutter, volume lock and density lock,
    // in the order of the step's own fields.
    EXPECT_EQ (steps[0], (ZLStep{100, 3, true, false}));
    EXPECT_EQ (steps[1], (ZLStep{0, 2, false, true}));
    // 25 bytes hold two records of 10 and 5 bytes over. Those five include byte 3, so a reader
    // that took the broken record would set this volume to 5.
    EXPECT_EQ (steps[2].volume, 33);
    EXPECT_EQ (steps[127].volume, 33);
}

TEST (LegacySteps, ChildElementsFillAtMost128StepsWithTheirDefaults)
{
    juce::String text = "<Steps>";
    text << "<S volume=\"90\" density=\"4\" lock-volume=\"1\" lock-density=\"true\"/>";
    text << "<Anything/>"; // whatever its tag, with the defaults
    // With the two children above this makes 130, two more than there are steps; the surplus must
    // not be written past the end of the array.
    for (int i = 2; i < 130; ++i)
        text << "<S volume=\"" << (i % 100) << "\"/>";
    text << "</Steps>";

    auto steps = markedSteps();
    auto xml = parse (text);
    ZL::loadLegacySteps (steps, xml.get());

    EXPECT_EQ (steps[0], (ZLStep{90, 4, true, true}));
    // Missing attributes give 80, 1 and no locks, not the 33 that was there before: an element
    // replaces its step entirely.
    EXPECT_EQ (steps[1], (ZLStep{80, 1, false, false}));
    EXPECT_EQ (steps[127].volume, 127 % 100);
}

TEST (LegacySteps, OutOfRangeValuesAreKeptInsideTheStepRecord)
{
    auto steps = markedSteps();
    auto xml = parse ("<Steps><S volume=\"300\" density=\"0\"/><S volume=\"-4\" density=\"40\"/></Steps>");
    ZL::loadLegacySteps (steps, xml.get());
    // Volume is limited to 0 to 127 and stutter to 1 to 8, so 300 becomes 127, -4 becomes 0, a
    // density of 0 becomes 1 and 40 becomes 8.
    EXPECT_EQ (steps[0].volume, 127);
    EXPECT_EQ (steps[0].stutter, 1);
    EXPECT_EQ (steps[1].volume, 0);
    EXPECT_EQ (steps[1].stutter, 8);
}

TEST (LegacyBlock, DamagedCountsAreRefusedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // Each character carries 6 bits, so four of them hold 24 bits or 3 bytes, and a count of 4 is
    // already too much. 4294967297 is 2^32 + 1: cut to 32 bits it would read as 1 and seem to fit.
    const Case cases[] = {
        {"3.AAAA", true},           // 3 bytes from 4 characters
        {"4.AAAA", false},          // more bytes than the text holds
        {"-1.AAAA", false},         // negative count
        {"4294967297.AAAA", false}, // wraps a 32-bit count
        {"2000.AAAA", false},       // over the limit
        {"AAAA", false},            // no count
        {".AAAA", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZL::decodeLegacyBlock (c.text, 1280).has_value(), c.accepted) << c.text;
}

TEST (LegacyBlock, RoundTripsTheFrameworksTextForm)
{
    juce::MemoryBlock block;
    // One byte of the counter is taken per round. 300 rounds go past 256, so the bytes start to
    // repeat and the length is no multiple of three, which leaves a partial group of characters at
    // the end.
    for (int i = 0; i < 300; ++i)
        block.append (&i, 1);
    const auto decoded = ZL::decodeLegacyBlock (block.toBase64Encoding(), 1280);
    ASSERT_TRUE (decoded.has_value());
    EXPECT_EQ (*decoded, block);
}

TEST (LegacyDice, AttributesWinOverTextAndRangesRunFromStartToMaxOfBoth)
{
    ProcessorHarness harness;
    auto& dice = harness.manager().getRiff (0).getDice();
    // A value unlike the loader's fixed 40, so the check below shows that loading sets it although
    // the XML does not mention it.
    dice.setComplexity (90);

    auto xml = parse ("<Dice lock-pitch=\"1\" pitch-start=\"90\" pitch-end=\"40\" volume-end=\"100\">"
                      + diceBlock (36) + "</Dice>");
    dice.loadLegacyXml (xml.get());

    EXPECT_TRUE (dice.getPitchLock());
    EXPECT_FALSE (dice.getDensityLock());
    // The end is the larger of start and end: 90 and 40 give max(90, 40) = 90, so the range is
    // empty rather than reversed.
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (90, 90));
    EXPECT_EQ (dice.getPitchInfinityRange(), juce::Range<int> (90, 90));
    // The start has no attribute and comes out as the default 60, not as the 10 in the text block.
    // Once there are attributes the block is ignored as a whole, which the density range and its
    // lock confirm.
    EXPECT_EQ (dice.getVolumeRange(), juce::Range<int> (60, 100));
    EXPECT_EQ (dice.getDensityRange(), juce::Range<int> (1, 4));
    // everything else takes the legacy loader's fixed values
    EXPECT_EQ (dice.getComplexity(), 40);
    EXPECT_EQ (dice.getRootNotes(), 35);
    EXPECT_EQ (dice.getBendRange(), juce::Range<int> (1, 3));
    EXPECT_EQ (dice.getBendShapes(), std::bitset<13> (1));
}

TEST (LegacyDice, TextBlockOfWholeRecordIsReadAndAShortOneChangesNothing)
{
    ProcessorHarness harness;
    auto& dice = harness.manager().getRiff (1).getDice();

    auto whole = parse ("<Dice>" + diceBlock (36) + "</Dice>");
    dice.loadLegacyXml (whole.get());
    EXPECT_TRUE (dice.getPitchLock());
    EXPECT_FALSE (dice.getVolumeLock());
    EXPECT_TRUE (dice.getDensityLock());
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (50, 70));
    EXPECT_EQ (dice.getVolumeRange(), juce::Range<int> (10, 20));
    EXPECT_EQ (dice.getDensityRange(), juce::Range<int> (2, 3));

    // The block would lock the pitch again, since its first byte is 1. The lock staying off shows
    // that a block one byte short is dropped entirely, not read as far as it goes.
    dice.setPitchLock (false);
    auto shortBlock = parse ("<Dice>" + diceBlock (35) + "</Dice>");
    dice.loadLegacyXml (shortBlock.get());
    EXPECT_FALSE (dice.getPitchLock());
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (50, 70));
}

TEST (LegacyRiff, SettingsScaleAndStepsComeFromTheElementAndNotesStay)
{
    ProcessorHarness harness;
    auto& riff = harness.manager().getRiff (2);
    riff.clearNotesAndSilence();
    riff.addNote (0, 100, 60, 0, 0);
    // The XML has no attribute for this lock, yet it is expected to be off afterwards: loading a
    // legacy riff releases it.
    riff.locked = true;

    auto xml = parse ("<Sequencer2 quantization=\"7\" shuffle=\"33.9\" motion=\"2\" infinity-times=\"4\" "
                      "octave-state=\"3\" sequencer-Active=\"0\" fold-active=\"1\">"
                      "<Scale key=\"5\" type=\"3\"/><Steps><S volume=\"0\"/><S volume=\"70\"/></Steps>"
                      "</Sequencer2>");
    riff.loadLegacyXml (xml.get());

    EXPECT_EQ (riff.getNoteLength(), (ZLNoteLength) 9);
    // The fraction is cut off, not rounded: 33.9 gives 33.
    EXPECT_EQ (riff.getShuffle(), 33);
    EXPECT_EQ (riff.getMotion(), ZLMotion::pingPong);
    EXPECT_EQ (riff.getInfinityCounter(), 4);
    EXPECT_EQ (riff.getOctave(), 3);
    EXPECT_FALSE (riff.isEnabled());
    EXPECT_TRUE (riff.isFolded());
    EXPECT_FALSE (riff.locked);
    EXPECT_TRUE (riff.isUsingOwnVelocities());
    EXPECT_EQ (riff.getScale().getRoot(), 5);
    EXPECT_EQ (riff.getScale().getTypeId(), 4);
    // No range is given in the XML, so this is the default of 32 steps.
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{0, 31}));

    // the notes stay (the scale setters move their pitches with the root)
    std::vector<int> starts;
    // Start positions are compared instead of pitches, because the new root may have moved the
    // latter.
    riff.forEachNote ([&] (uint8_t, ZLNote& n) { starts.push_back (n.start); });
    EXPECT_EQ (starts, std::vector<int>{0});
    EXPECT_EQ (riff.steps[0].volume, 0);
    EXPECT_EQ (riff.steps[1].volume, 70);
}

TEST (LegacyRiff, QuantizationReadsAsTheStoredValuePlusTwoWithinTheLengths)
{
    ProcessorHarness harness;
    auto& riff = harness.manager().getRiff (0);
    // The sum must be limited without overflowing: adding two to 2147483647 does not fit in 32
    // bits and ends at 13, while the smallest value stays negative after the addition and ends at
    // 0.
    const std::pair<const char*, int> cases[] = {
        {"<Sequencer0/>", 11}, // missing: the default 9
        {"<Sequencer0 quantization=\"2147483647\"/>", 13},
        {"<Sequencer0 quantization=\"-2147483648\"/>", 0},
    };
    for (const auto& [text, length] : cases)
    {
        // The parsed element is a temporary that lives until the end of this statement, long
        // enough for the loader to read it through the raw pointer.
        riff.loadLegacyXml (parse (text).get());
        EXPECT_EQ (riff.getNoteLength(), (ZLNoteLength) length) << text;
    }
}
