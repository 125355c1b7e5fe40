#pragma once

#include <cstdint>

/** Every element and field id of the stored state, its riff, randomiser, snapshot, instrument, MIDI
    and performance elements, and the preset header's tag property.

    These are constants of the file format: they are written and compared exactly as they stand here.
    Many of them are not the hash of their name, so none may ever be computed from the name. */
namespace ZLStoredIds
{
/** Direct children of the root element, in the order they are written. */
namespace state
{
constexpr uint32_t sequencer[6] = {0xB3075F6Bu, 0xB2075DD8u, 0xB5076291u,
                                   0xB40760FEu, 0xB70765B7u, 0xB6076424u};
constexpr uint32_t performanceManager = 0x0AF1718Cu;
constexpr uint32_t allMode = 0x31087567u;
constexpr uint32_t selectedRiff = 0xDF4D52D9u;
constexpr uint32_t selectedRiffsMask = 0xA4629E2Eu;
constexpr uint32_t gategridBlocksCount = 0x148F604Bu;
constexpr uint32_t gategridMode = 0xCEE9D0D1u;
constexpr uint32_t gategridComplexity = 0xD84D5962u;
constexpr uint32_t gategridInfinityMode = 0x0CBF79D1u;
constexpr uint32_t gategridInfinitySteps = 0x246EDD61u;
constexpr uint32_t gategridInfinityActive = 0x9695709Cu;
constexpr uint32_t gategridInfinityRate = 0x3AF2DA33u;
constexpr uint32_t gategridCopyMode = 0xEF5BD710u;
constexpr uint32_t globalOctaveState = 0x43B51587u;
constexpr uint32_t globalPlaybackSpeed = 0x92E4F986u;
constexpr uint32_t randomLink = 0x35AA76ACu;
constexpr uint32_t globalRootGhostFill = 0x5E22AA49u;
constexpr uint32_t audioTrackManager = 0xC98166CFu;
constexpr uint32_t loadedPreset = 0x4A21076Fu;
constexpr uint32_t sequencerLoadedRiff[6] = {0xA813B053u, 0xA713AEC0u, 0xAA13B379u,
                                             0xA913B1E6u, 0xAC13B69Fu, 0xAB13B50Cu};
constexpr uint32_t editorSize = 0x2E7D9DE9u;
constexpr uint32_t lockMode = 0x69A629C9u;
constexpr uint32_t diceMode = 0x5751527Du;
constexpr uint32_t midiManager = 0xEF98A0FBu;
constexpr uint32_t selectedSmartTags = 0x7BC359BDu;
constexpr uint32_t keyScaleLock = 0x3C0D9CB1u;
constexpr uint32_t plugin = 0x13BA397Au;
constexpr uint32_t stateVersion = 0x76D28A1Au;
constexpr uint32_t pluginVersion = 0xF4C12F06u;
} // namespace state

/** The riff element. */
namespace riff
{
constexpr uint32_t mode = 0xEC6EE012u;
constexpr uint32_t stepCount = 0xDF2A7B4Bu;
constexpr uint32_t quantization = 0xFB8BC804u;
constexpr uint32_t shuffle = 0x790C294Eu;
constexpr uint32_t motion = 0xBD73A627u;
constexpr uint32_t infinityMode = 0xAB321FB6u;
constexpr uint32_t infinityCounter = 0xE9DE5C10u;
constexpr uint32_t infinityActive = 0x30A8F91Bu;
constexpr uint32_t riffOctave = 0x34A4B37Eu;
constexpr uint32_t octaveOffset = 0x485CF160u;
constexpr uint32_t locked = 0xCE164093u;
constexpr uint32_t active = 0xD975992Fu;
constexpr uint32_t staccatoAll = 0x377FBE12u;
constexpr uint32_t legatoAll = 0x94062A72u;
constexpr uint32_t ownVelocities = 0x11652547u;
constexpr uint32_t densityBypass = 0x6C0868C3u;
constexpr uint32_t bendBypass = 0xDAEE35C2u;
constexpr uint32_t showScale = 0x892B8320u;
constexpr uint32_t foldActive = 0xC80A2EBCu;
constexpr uint32_t mute = 0xD6069F54u;
constexpr uint32_t solo = 0xE9634B4Au;
constexpr uint32_t range = 0xFADC0CD2u;
constexpr uint32_t key = 0x6815C86Cu;
constexpr uint32_t scaleType = 0xF7C7EB39u;
constexpr uint32_t steps = 0x2C35B134u;
constexpr uint32_t ownVelocityLane = 0xF2C1C655u;
constexpr uint32_t volumeEdited = 0xF92278D2u;
constexpr uint32_t notes = 0x83815ECAu;
constexpr uint32_t bends = 0x777BABBBu;
constexpr uint32_t dice = 0x5B37C0D6u;
constexpr uint32_t blockActive = 0x3DB3E834u;
constexpr uint32_t blockManual = 0xCF515E02u;
constexpr uint32_t speed = 0xDF8B01BAu;
constexpr uint32_t speedLevel = 0xC0AE48CEu;
constexpr uint32_t speedHistoryCount = 0x54A4D39Au;
constexpr uint32_t speedHistory[3] = {0xA49B5DF6u, 0xA59B5F89u, 0xA29B5AD0u};
} // namespace riff

/** The record arrays inside `steps`, `notes`, `bends` and the speed-history elements. */
namespace records
{
constexpr uint32_t pattern = 0x873D0129u;
constexpr uint32_t layoutVersion = 0xE2DC4DB6u;
} // namespace records

/** Fields of a step record. */
namespace step
{
constexpr uint32_t volume = 0x2EE0698Fu;
constexpr uint32_t density = 0x72B9059Bu;
constexpr uint32_t lockVolume = 0xC1C42804u;
constexpr uint32_t lockDensity = 0x06004226u;
} // namespace step

/** Fields of a note record (both layouts). */
namespace note
{
constexpr uint32_t step = 0xC7441A0Fu;
constexpr uint32_t length = 0x83D03615u;
constexpr uint32_t pitch = 0xBD324AB1u;
constexpr uint32_t empty = 0x18A7BEEEu;
constexpr uint32_t locked = 0xCE164093u;
constexpr uint32_t split = 0x449788A4u;
} // namespace note

/** Fields of a pitch-shape record. */
namespace bend
{
constexpr uint32_t step = 0xC7441A0Fu;
constexpr uint32_t length = 0x83D03615u;
constexpr uint32_t shapeIndex = 0xC5677E2Au;
constexpr uint32_t amount = 0xF785CE49u;
} // namespace bend

/** The randomiser element `dice`. */
namespace dice
{
constexpr uint32_t lockPitch = 0x15E06E80u;
constexpr uint32_t lockVolume = 0xC1C42804u;
constexpr uint32_t lockDensity = 0x06004226u;
constexpr uint32_t lockBend = 0x3060EF65u;
constexpr uint32_t customPitchRange = 0x22D0AAF0u;
constexpr uint32_t pitchRange = 0x12D4639Eu;
constexpr uint32_t volumeRange = 0x6B1FD684u;
constexpr uint32_t densityRange = 0x5F4178F0u;
constexpr uint32_t bendRange = 0x38CD26D7u;
constexpr uint32_t volumeFullRange = 0xA6F67DAAu;
constexpr uint32_t complexity = 0xC58772B8u;
constexpr uint32_t rootNotes = 0x71D6239Bu;
constexpr uint32_t rootGhostFill = 0xBE4BAADEu;
constexpr uint32_t noteLength = 0x6CAC1192u;
constexpr uint32_t repeatNotes = 0x77A4897Fu;
constexpr uint32_t staccatoNotes = 0x79AD8353u;
constexpr uint32_t legatoNotes = 0x2E4096F3u;
constexpr uint32_t densityNoteAmount = 0x719F8917u;
constexpr uint32_t bendNoteAmount = 0x25F76B4Eu;
constexpr uint32_t tablesA = 0x7B679CE6u;
constexpr uint32_t tablesB = 0xD01FE8C7u;
constexpr uint32_t bendShapes = 0x24C9D5D1u;
} // namespace dice

/** Fields of a stored-table record of the randomiser. */
namespace diceTable
{
constexpr uint32_t index = 0x090AA9ABu;
constexpr uint32_t values = 0x34474C3Bu;
} // namespace diceTable

/** The flat riff snapshot element of the remix slots. */
namespace snapshot
{
constexpr uint32_t quantization = 0xFB8BC804u;
constexpr uint32_t stepCount = 0xDF2A7B4Bu;
constexpr uint32_t range = 0xFADC0CD2u;
constexpr uint32_t shuffle = 0x790C294Eu;
constexpr uint32_t motion = 0xBD73A627u;
constexpr uint32_t infinityMode = 0xAB321FB6u;
constexpr uint32_t infinityCounter = 0xE9DE5C10u;
constexpr uint32_t infinityActive = 0x30A8F91Bu;
constexpr uint32_t scaleType = 0xF7C7EB39u;
constexpr uint32_t scaleRoot = 0x37C73AD8u;
constexpr uint32_t octave = 0x6341E73Du;
constexpr uint32_t enabled = 0x3D94F45Fu;
constexpr uint32_t ownVelocities = 0x11652547u;
constexpr uint32_t densityBypass = 0x6C0868C3u;
constexpr uint32_t bendBypass = 0xDAEE35C2u;
constexpr uint32_t foldActive = 0xC80A2EBCu;
constexpr uint32_t steps = 0x2C35B134u;
constexpr uint32_t ownVelocityLane = 0xF2C1C655u;
constexpr uint32_t volumeEdited = 0xF92278D2u;
constexpr uint32_t notes = 0x83815ECAu;
constexpr uint32_t bends = 0x777BABBBu;
constexpr uint32_t blockActive = 0x3DB3E834u;
constexpr uint32_t blockManual = 0xCF515E02u;
constexpr uint32_t speed = 0xDF8B01BAu;
constexpr uint32_t diceLockPitch = 0xB252721Du;
constexpr uint32_t diceLockVolume = 0xE451A5EBu;
constexpr uint32_t diceLockDensity = 0x58F735DFu;
constexpr uint32_t diceLockBend = 0x9F0AFCFEu;
constexpr uint32_t diceCustomPitchRange = 0x2C424AE7u;
constexpr uint32_t dicePitchRange = 0x137BEBA9u;
constexpr uint32_t diceVolumeRange = 0x147E3A5Du;
constexpr uint32_t diceDensityRange = 0x4E35065Fu;
constexpr uint32_t diceBendRange = 0x4621747Eu;
constexpr uint32_t diceVolumeFullRange = 0x5307CD81u;
constexpr uint32_t diceRootNotes = 0x80D5725Cu;
constexpr uint32_t diceRootGhostFill = 0xCEAF2BFDu;
constexpr uint32_t diceComplexity = 0x8AD2BC86u;
constexpr uint32_t diceRepeatNotes = 0x22E0DFC6u;
constexpr uint32_t diceStaccatoNotes = 0x1133C07Cu;
constexpr uint32_t diceLegatoNotes = 0xDDD676C8u;
constexpr uint32_t diceDensityNoteAmount = 0x7EBCFC46u;
constexpr uint32_t diceBendNoteAmount = 0x69D85589u;
constexpr uint32_t diceBendShapes = 0x20438DDEu;
} // namespace snapshot

/** The instrument element `audioTrackManager` and its `instrument` child. */
namespace instrument
{
constexpr uint32_t masterGain = 0x36A29D4Cu;
constexpr uint32_t internalInstrument = 0x5567C6B1u;
constexpr uint32_t instrument = 0x9A67FB30u;
constexpr uint32_t desc = 0x83030020u;
constexpr uint32_t state = 0x783132F6u;
} // namespace instrument

/** The MIDI routing element `midiManager`. */
namespace midi
{
constexpr uint32_t inputChannel = 0x1F737392u;
constexpr uint32_t outputRiff = 0x62E5A589u;
constexpr uint32_t riffOutputs = 0x38C1AF05u;
constexpr uint32_t midiMappings = 0xD5130583u;
} // namespace midi

/** The performance manager's element `performanceManager`. */
namespace performance
{
constexpr uint32_t sequencerMode = 0xEE987115u;
constexpr uint32_t triggerHold = 0xBD7A8992u;
constexpr uint32_t riffsHold = 0x49300FD4u;
constexpr uint32_t sequencerHold = 0x9C9E250Fu;
constexpr uint32_t remixesHold = 0xF660586Fu;
constexpr uint32_t remixes = 0x3364C60Eu;
constexpr uint32_t quantizeRemixes = 0x7F5B6323u;
constexpr uint32_t selectedRemix = 0xA7732571u;
constexpr uint32_t selectedRemixes = 0x630D119Du;
constexpr uint32_t featureRootNotes = 0x212F4472u;
} // namespace performance

/** Fields of a record of `remixes`, and the children of a slot's pattern-only blob. */
namespace remix
{
constexpr uint32_t remixIndex = 0x797F689Au;
constexpr uint32_t active = 0xD975992Fu;
constexpr uint32_t locked = 0xCE164093u;
constexpr uint32_t user = 0x60785EF2u;
constexpr uint32_t fullState = 0x13A69D01u;
constexpr uint32_t snapshotData = 0x7E81F74Du;
constexpr uint32_t patternData = 0x3DA24FD9u;
constexpr uint32_t stepPattern = 0x5F0051EFu;
constexpr uint32_t notePattern = 0xF9B89DC1u;
} // namespace remix

/** The preset file header. */
namespace presetHeader
{
constexpr uint32_t tags = 0x0630D5C9u;
constexpr uint32_t riffEmpty = 0x89DFE979u;
constexpr uint32_t kind = 0xA8A10B6Eu;
} // namespace presetHeader
} // namespace ZLStoredIds
