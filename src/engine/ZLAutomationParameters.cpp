// The 123 host-automatable parameters: 3 global ones and 20 for each riff. Each binds a model setter and
// getter through one of the parameter factories; the model pushes its own changes back by id.
#include "engine/ZLManager.h"

#include "app/ZLWrapperType.h"
#include "engine/ZLConstants.h"
#include "engine/ZLParameterFactories.h"
#include "vorn/Fnv1a.h"

namespace
{
// Written out as numbers and checked against their keys at compile time below. Changing a key or a
// number alone stops the build.
constexpr uint32_t triggerModeId = 0x0A24E631;
constexpr uint32_t diceModeId = 0x78467FFE;
constexpr uint32_t selectedRiffId = 0xF7837C75;

// Solo, mute and link have one id for each riff, because their keys carry the riff's number. That
// makes each id unique by itself, so these parameters go into the global map.
constexpr std::array<uint32_t, ZLManager::numRiffs> soloIds{0xA2C1D7B2, 0xD8C693D1, 0x0AF7F194,
                                                            0x6B581763, 0xF66A694E, 0xA5F1DE4D};
constexpr std::array<uint32_t, ZLManager::numRiffs> muteIds{0x6552EB3C, 0xE6338AD7, 0x688FB2DA,
                                                            0x46D95395, 0x96538830, 0xA9B576CB};
constexpr std::array<uint32_t, ZLManager::numRiffs> linkIds{0x7ACD8DA1, 0x0397639E, 0x58DD7167,
                                                            0xF3CC11FC, 0xD176ED55, 0x6C6BD7C2};

// These 17 ids are shared by all riffs and name a parameter only together with a riff index. With
// solo, mute and link they make the 20 for each riff.
constexpr uint32_t infinityModeId = 0x6FA3391F;
constexpr uint32_t infinityCounterId = 0xCCC782E0;
constexpr uint32_t infinityActiveId = 0x6685D0AE;
constexpr uint32_t complexityId = 0x28A1DEEC;
constexpr uint32_t repeatNotesId = 0xB5DB33BF;
constexpr uint32_t staccatoId = 0x573F608E;
constexpr uint32_t legatoId = 0xD4E29C8A;
constexpr uint32_t densityAmountId = 0xB47CDF8D;
constexpr uint32_t densityBypassId = 0xD4576E36;
constexpr uint32_t bendAmountId = 0x85BDF914;
constexpr uint32_t bendBypassId = 0x82359555;
constexpr uint32_t scaleRootId = 0xF40C9524;
constexpr uint32_t quantizationId = 0xFB8BC804;
constexpr uint32_t stepsId = 0x2C35B134;
constexpr uint32_t motionId = 0xAFD03363;
constexpr uint32_t shuffleId = 0x790C294E;
constexpr uint32_t rootNotesId = 0x95480AE5;

// The ids are the FNV-1a hashes of the keys that MIDI learn shares with the host.
static_assert (triggerModeId == vorn::fnv1a ("trigger-mode") && diceModeId == vorn::fnv1a ("dice-mode") &&
               selectedRiffId == vorn::fnv1a ("riff-1-select"));
// Keys count riffs from 1 and the arrays from 0, so index 5 goes with "riff-6". Checking both ends
// guards against an array shifted by one.
static_assert (soloIds[0] == vorn::fnv1a ("riff-1-solo") && soloIds[5] == vorn::fnv1a ("riff-6-solo"));
static_assert (muteIds[0] == vorn::fnv1a ("riff-1-mute") && muteIds[5] == vorn::fnv1a ("riff-6-mute"));
static_assert (linkIds[0] == vorn::fnv1a ("riff-1-link") && linkIds[5] == vorn::fnv1a ("riff-6-link"));
// No riff number in these keys, which is why the riff index has to be part of the map's key.
static_assert (infinityModeId == vorn::fnv1a ("infinity-mode") &&
               infinityCounterId == vorn::fnv1a ("infinity-counter") &&
               infinityActiveId == vorn::fnv1a ("infinity-active"));
static_assert (complexityId == vorn::fnv1a ("mode-pitch-complexity") &&
               repeatNotesId == vorn::fnv1a ("mode-pitch-repeat-notes") &&
               staccatoId == vorn::fnv1a ("mode-duration-staccato-notes") &&
               legatoId == vorn::fnv1a ("mode-duration-legato-notes"));
static_assert (densityAmountId == vorn::fnv1a ("mode-density-note-amount") &&
               densityBypassId == vorn::fnv1a ("mode-density-bypass") &&
               bendAmountId == vorn::fnv1a ("mode-bend-note-amount") &&
               bendBypassId == vorn::fnv1a ("mode-bend-bypass"));
static_assert (scaleRootId == vorn::fnv1a ("scale-root") && quantizationId == vorn::fnv1a ("quantization") &&
               stepsId == vorn::fnv1a ("steps") && motionId == vorn::fnv1a ("motion-direction") &&
               shuffleId == vorn::fnv1a ("shuffle") && rootNotesId == vorn::fnv1a ("root-notes"));

using Range8 = std::pair<uint8_t, uint8_t>;

// Both ends of 0 to 100 can be reached. The result is a bare pointer that the caller has to get
// registered with the processor, which then owns it.
ZLExposedParameter* makePercent (const juce::String& name, uint8_t defaultValue,
                                 std::function<void (uint8_t)> set, std::function<uint8_t()> get)
{
    return createRangedParameter<uint8_t> (name, defaultValue, Range8{0, 100}, std::move (set),
                                           std::move (get));
}
} // namespace

// Runs once, after the riffs exist. The callbacks refer to this manager, its riffs and their dice,
// so none of these may be replaced or destroyed while the processor still has the parameters. A
// second run would overwrite the map entries while the processor kept the first set as well.
void ZLManager::setupAutomationParameters()
{
    // Without a host there is nothing to automate, and without a processor nothing to register
    // with. Either way the maps get no entries here, so code that looks up an id must be ready to
    // find none.
    if (ZL::isStandaloneWrapper() || processor == nullptr)
        return;

    // A lambda that captures a local reference by reference is bound to the object behind it, so
    // the callbacks stay valid after this method returns. The same holds for riff and dice in the
    // loop.
    auto& performance = performanceManager;
    // Values and names are matched by position, and the template's count has to agree with both
    // lists. A new mode needs an entry in each and a higher count.
    globalParameters[triggerModeId] = createEnumParameter<ZLSequencerMode, 2> (
        "Trigger Mode", 0, {ZLSequencerMode::Playback, ZLSequencerMode::Keyboard}, {"Playback", "Keyboard"},
        [&performance] (ZLSequencerMode m) { performance.setTriggerMode (m); },
        [&performance] { return performance.getTriggerMode(); });

    globalParameters[diceModeId] = createEnumParameter<uint8_t, 3> (
        "Dice Mode", 0, {0, 1, 2}, {"Random", "Remix", "Smart"}, [this] (uint8_t m) { setDiceMode (m); },
        [this] { return getDiceMode(); });

    // The host sees riffs 1 to 6, the manager counts 0 to 5: a host value of 4 selects riff 3, and
    // the getter turns 3 back into 4. The lower limit of 1 keeps the subtraction from wrapping
    // below zero.
    globalParameters[selectedRiffId] = createRangedParameter<uint8_t> (
        "Riff", 1, Range8{1, 6}, [this] (uint8_t v) { selectRiff (static_cast<uint8_t> (v - 1)); },
        [this] { return static_cast<uint8_t> (getSelectedRiff() + 1); });

    // A choice parameter gets no list of values, so a name's position stands for its value: "C" is
    // 0, "D#" is 3 and "B" is 11. Reordering the names would change the root that gets set.
    juce::StringArray roots{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    juce::StringArray noteLengths;
    // The same rule applies here: the names must stay in the order of ZLNoteLength's values.
    for (const auto* name : kNoteLengthNames)
        noteLengths.add (name);

    // Six rounds of 20 plus the three above give the 123. Of these, 21 end up in the global map (3
    // + 6 x 3) and 102 in the riff map (6 x 17).
    for (uint8_t r = 0; r < numRiffs; ++r)
    {
        auto& riff = *riffs[r];
        auto& dice = riff.getDice();
        const auto prefix = "Riff " + juce::String (r + 1) + " ";

        globalParameters[soloIds[r]] = createBoolParameter (
            prefix + "Solo", false, [&riff] (bool on) { riff.setRiffSolo (on); },
            [&riff] { return riff.isRiffSoloed(); }, true);
        globalParameters[muteIds[r]] = createBoolParameter (
            prefix + "Mute", false, [&riff] (bool on) { riff.setRiffMute (on); },
            [&riff] { return riff.isRiffMuted(); }, true);
        globalParameters[linkIds[r]] = createBoolParameter (
            prefix + "Link", false, [&riff] (bool on) { riff.setRiffLink (on); },
            [&riff] { return riff.isRiffLinked(); }, false);

        // The pair keeps riffs apart: "Steps" for the first and second riff share an id but differ
        // in r. Adding the same id twice in one round would replace the first pointer, and that
        // parameter would never be registered.
        auto add = [this, r] (uint32_t id, ZLExposedParameter* parameter) {
            riffParameters[{id, r}] = parameter;
        };

        add (infinityModeId,
             createEnumParameter<ZLInfinityMode, 3> (
                 prefix + "Infinity Mode", 0,
                 {ZLInfinityMode::infinity, ZLInfinityMode::disintegration, ZLInfinityMode::grow},
                 {"Infinity", "Disintegration", "Grow"},
                 [&riff] (ZLInfinityMode m) { riff.setInfinityMode (m); },
                 [&riff] { return riff.getInfinityMode(); }));
        add (infinityCounterId, createRangedParameter<uint8_t> (
                                    prefix + "Infinity Counter", 1, Range8{1, 16},
                                    [&riff] (uint8_t v) { riff.setInfinityCounter (v); },
                                    [&riff] { return riff.getInfinityCounter(); }));
        add (infinityActiveId,
             createBoolParameter (
                 prefix + "Infinity Active", false, [&riff] (bool on) { riff.setInfinityActive (on); },
                 [&riff] { return riff.isInfinityActive(); }, false));
        add (complexityId, makePercent (
                               prefix + "Complexity", 0, [&dice] (uint8_t v) { dice.setComplexity (v); },
                               [&dice] { return dice.getComplexity(); }));
        // The only switch here that starts on.
        add (repeatNotesId,
             createBoolParameter (
                 prefix + "Repeat Notes", true, [&dice] (bool on) { dice.setRepeatNotes (on); },
                 [&dice] { return dice.getRepeatNotes(); }, false));
        add (staccatoId, makePercent (
                             prefix + "Staccato Notes", 0, [&dice] (uint8_t v) { dice.setStaccatoNotes (v); },
                             [&dice] { return dice.getStaccatoNotes(); }));
        add (legatoId, makePercent (
                           prefix + "Legato Notes", 0, [&dice] (uint8_t v) { dice.setLegatoNotes (v); },
                           [&dice] { return dice.getLegatoNotes(); }));
        add (densityAmountId,
             makePercent (
                 prefix + "Density Note Amount", 0, [&dice] (uint8_t v) { dice.setDensityNoteAmount (v); },
                 [&dice] { return dice.getDensityNoteAmount(); }));
        // The bypass belongs to the riff although the amount beside it belongs to the dice, so the
        // two callbacks reach different objects. Bend is split in the same way.
        add (densityBypassId,
             createBoolParameter (
                 prefix + "Density Bypass", false, [&riff] (bool on) { riff.setDensityBypass (on); },
                 [&riff] { return riff.isDensityBypassed(); }, false));
        add (bendAmountId,
             makePercent (
                 prefix + "Bend Note Amount", 0, [&dice] (uint8_t v) { dice.setBendNoteAmount (v); },
                 [&dice] { return dice.getBendNoteAmount(); }));
        add (bendBypassId, createBoolParameter (
                               prefix + "Bend Bypass", false, [&riff] (bool on) { riff.setBendBypass (on); },
                               [&riff] { return riff.isBendBypassed(); }, false));
        add (scaleRootId,
             createChoiceParameter<uint8_t> (
                 prefix + "Scale Root", 0, roots, [&riff] (uint8_t root) { riff.setScaleRoot (root); },
                 [&riff] { return riff.getScale().getRoot(); }));
        add (quantizationId, createChoiceParameter<ZLNoteLength> (
                                 prefix + "Quantization", ZLNoteLength::sixteenth, noteLengths,
                                 [&riff] (ZLNoteLength length) { riff.setNoteLength (length); },
                                 [&riff] { return riff.getNoteLength(); }));
        // The lower limit of 1 means the host can't ask for a riff without steps. The getter reads
        // the riff's field directly, so it reports whatever count is in force, also one set
        // elsewhere.
        add (stepsId,
             createRangedParameter<uint8_t> (
                 prefix + "Steps", 1, Range8{1, 64}, [&riff] (uint8_t count) { riff.setSteps (count); },
                 [&riff] { return riff.stepsCount; }));
        add (motionId,
             createEnumParameter<ZLMotion, 3> (
                 prefix + "Motion Direction", 0, {ZLMotion::forward, ZLMotion::backwards, ZLMotion::pingPong},
                 {"Forward", "Backwards", "Ping Pong"}, [&riff] (ZLMotion m) { riff.setMotion (m); },
                 [&riff] { return riff.getMotion(); }));
        add (shuffleId, makePercent (
                            prefix + "Shuffle", 0, [&riff] (uint8_t amount) { riff.setShuffle (amount); },
                            [&riff] { return riff.getShuffle(); }));
        // The only percentage here whose default isn't 0.
        add (rootNotesId, makePercent (
                              prefix + "Root Notes", 20, [&dice] (uint8_t v) { dice.setRootNotes (v); },
                              [&dice] { return dice.getRootNotes(); }));
    }

    // The processor owns what it registers; the maps only look the parameters up.
    for (auto& entry : globalParameters)
        processor->addParameter (entry.second);
    // Registered after the global ones. JUCE numbers parameters in the order they are added, which
    // here is the order the maps are walked in and not the order of the code above, so a changed
    // id or map type can move a parameter's index.
    for (auto& entry : riffParameters)
        processor->addParameter (entry.second);
}
