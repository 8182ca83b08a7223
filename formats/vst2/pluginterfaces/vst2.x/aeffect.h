// The VST 2.4 plug-in interface, as JUCE's VST 2 wrapper includes it, built on Debian's FST
// headers (fst-dev, made for building plug-ins without the original SDK).
//
// FST gives every constant it has not identified a placeholder value (100000 plus a line
// number), and declares a few structures differently from the layout hosts use. While FST's
// header is read, each of those that JUCE's wrappers use is renamed with a #define; it is then
// declared below with its VST 2.4 value or layout. The names FST gets right, and the
// placeholders nothing here uses, stay as FST declares them (FST marks the placeholders
// deprecated, so a new use of one shows up as a warning).
//
// JUCE includes this header inside its own namespace, so it includes no system header.

#pragma once

// Defined before FST's header is included, so that header sees it while it is read.
#define FST2VST 1

// Host opcodes the wrapper sends.
#define audioMasterIOChanged        velunorFst_audioMasterIOChanged
// Each define renames FST's own declaration while its header is read. For example, FST's
// audioMasterUpdateDisplay becomes velunorFst_audioMasterUpdateDisplay, which leaves the plain
// name free for the constant declared after the #undef block. A define left without its #undef
// would rename that later declaration as well, and the wrapper would find no plain name.
#define audioMasterUpdateDisplay    velunorFst_audioMasterUpdateDisplay
// A name added to this list needs a matching #undef below and its own declaration after that.
#define audioMasterVendorSpecific   velunorFst_audioMasterVendorSpecific

// Plug-in opcodes the wrapper answers.
#define effSetBypass                velunorFst_effSetBypass
// Declared again below with FST's plug-in opcode enumeration type, in the same way as the host
// opcodes.
#define effGetTailSize              velunorFst_effGetTailSize
#define effKeysRequired             velunorFst_effKeysRequired
// The MIDI channel-count opcodes take the neighbouring values 78 and 79 below.
#define effGetNumMidiInputChannels  velunorFst_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels velunorFst_effGetNumMidiOutputChannels

// Speaker arrangements and speakers, sent and received in arrangements and pin properties.
#define kSpeakerArrStereoSurround   velunorFst_kSpeakerArrStereoSurround
// Renamed as one run from StereoSurround to 81Music. kSpeakerArrStereo and kSpeakerArr102 stay as
// FST declares them, so every value declared below has to lie between their two values.
#define kSpeakerArrStereoCenter     velunorFst_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide       velunorFst_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe       velunorFst_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine           velunorFst_kSpeakerArr30Cine
#define kSpeakerArr30Music          velunorFst_kSpeakerArr30Music
#define kSpeakerArr31Cine           velunorFst_kSpeakerArr31Cine
#define kSpeakerArr31Music          velunorFst_kSpeakerArr31Music
#define kSpeakerArr40Cine           velunorFst_kSpeakerArr40Cine
#define kSpeakerArr40Music          velunorFst_kSpeakerArr40Music
#define kSpeakerArr41Cine           velunorFst_kSpeakerArr41Cine
#define kSpeakerArr41Music          velunorFst_kSpeakerArr41Music
#define kSpeakerArr50               velunorFst_kSpeakerArr50
#define kSpeakerArr51               velunorFst_kSpeakerArr51
#define kSpeakerArr60Cine           velunorFst_kSpeakerArr60Cine
#define kSpeakerArr60Music          velunorFst_kSpeakerArr60Music
#define kSpeakerArr61Cine           velunorFst_kSpeakerArr61Cine
#define kSpeakerArr61Music          velunorFst_kSpeakerArr61Music
#define kSpeakerArr70Cine           velunorFst_kSpeakerArr70Cine
#define kSpeakerArr70Music          velunorFst_kSpeakerArr70Music
#define kSpeakerArr71Cine           velunorFst_kSpeakerArr71Cine
#define kSpeakerArr71Music          velunorFst_kSpeakerArr71Music
#define kSpeakerArr80Cine           velunorFst_kSpeakerArr80Cine
#define kSpeakerArr80Music          velunorFst_kSpeakerArr80Music
#define kSpeakerArr81Cine           velunorFst_kSpeakerArr81Cine
#define kSpeakerArr81Music          velunorFst_kSpeakerArr81Music
// The speakers from C to Lfe2 are renamed; L and R keep FST's declarations.
#define kSpeakerC                   velunorFst_kSpeakerC
#define kSpeakerLfe                 velunorFst_kSpeakerLfe
#define kSpeakerLs                  velunorFst_kSpeakerLs
#define kSpeakerRs                  velunorFst_kSpeakerRs
#define kSpeakerLc                  velunorFst_kSpeakerLc
#define kSpeakerRc                  velunorFst_kSpeakerRc
#define kSpeakerS                   velunorFst_kSpeakerS
#define kSpeakerSl                  velunorFst_kSpeakerSl
#define kSpeakerSr                  velunorFst_kSpeakerSr
#define kSpeakerTm                  velunorFst_kSpeakerTm
#define kSpeakerTfl                 velunorFst_kSpeakerTfl
#define kSpeakerTfc                 velunorFst_kSpeakerTfc
#define kSpeakerTfr                 velunorFst_kSpeakerTfr
#define kSpeakerTrl                 velunorFst_kSpeakerTrl
#define kSpeakerTrc                 velunorFst_kSpeakerTrc
#define kSpeakerTrr                 velunorFst_kSpeakerTrr
#define kSpeakerLfe2                velunorFst_kSpeakerLfe2

// Pin property flags (FST sets them all to 0) and the host's SMPTE frame rates.
#define kVstPinIsActive             velunorFst_kVstPinIsActive
// After renaming, the three pin flags take separate bits below, so they can be combined.
#define kVstPinIsStereo             velunorFst_kVstPinIsStereo
#define kVstPinUseSpeaker           velunorFst_kVstPinUseSpeaker
// The frame-rate names are renamed together, and all of them get VstInt32 values below.
#define kVstSmpte24fps              velunorFst_kVstSmpte24fps
#define kVstSmpte25fps              velunorFst_kVstSmpte25fps
#define kVstSmpte2997fps            velunorFst_kVstSmpte2997fps
#define kVstSmpte30fps              velunorFst_kVstSmpte30fps
#define kVstSmpte2997dfps           velunorFst_kVstSmpte2997dfps
#define kVstSmpte30dfps             velunorFst_kVstSmpte30dfps
#define kVstSmpteFilm16mm           velunorFst_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm           velunorFst_kVstSmpteFilm35mm
#define kVstSmpte239fps             velunorFst_kVstSmpte239fps
#define kVstSmpte249fps             velunorFst_kVstSmpte249fps
#define kVstSmpte599fps             velunorFst_kVstSmpte599fps
#define kVstSmpte60fps              velunorFst_kVstSmpte60fps

// Structures declared below with the layout hosts use.
#define VstSpeakerArrangement       velunorFst_VstSpeakerArrangement
// FST's own structure stays reachable as velunorFst_VstTimeInfo, which the offset checks at the
// end compare against.
#define VstTimeInfo                 velunorFst_VstTimeInfo
// Likewise velunorFst_VstPinProperties stays available for the pin-property offset checks.
#define VstPinProperties            velunorFst_VstPinProperties

// FST's header carries #warning notes for its own maintainers.
#if defined (__clang__)
 #pragma clang diagnostic push
 #pragma clang diagnostic ignored "-W#warnings"
#elif defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wcpp"
#endif

#include <pluginterfaces/fst/fst.h>

#if defined (__clang__)
 #pragma clang diagnostic pop
#elif defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif

#undef audioMasterIOChanged
#undef audioMasterUpdateDisplay
#undef audioMasterVendorSpecific
#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef VstSpeakerArrangement
#undef VstTimeInfo
#undef VstPinProperties

//==============================================================================
// Host opcodes keep FST's enumeration type: the wrapper stores them in fields of that type.
constexpr t_fstHostOpcode audioMasterIOChanged      = static_cast<t_fstHostOpcode> (13);
// The casts are needed because an integer does not convert to an enumeration implicitly; a value
// need not be one of FST's enumerators.
constexpr t_fstHostOpcode audioMasterVendorSpecific = static_cast<t_fstHostOpcode> (35);
constexpr t_fstHostOpcode audioMasterUpdateDisplay  = static_cast<t_fstHostOpcode> (42);

// The same cast, into FST's plug-in opcode type.
constexpr t_fstPluginOpcode effSetBypass                = static_cast<t_fstPluginOpcode> (44);
constexpr t_fstPluginOpcode effGetTailSize              = static_cast<t_fstPluginOpcode> (52);
constexpr t_fstPluginOpcode effKeysRequired             = static_cast<t_fstPluginOpcode> (57);
constexpr t_fstPluginOpcode effGetNumMidiInputChannels  = static_cast<t_fstPluginOpcode> (78);
constexpr t_fstPluginOpcode effGetNumMidiOutputChannels = static_cast<t_fstPluginOpcode> (79);

// Arrangement types count up from kSpeakerArrStereo (1) to kSpeakerArr102 (28), which FST has.
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoSurround = static_cast<t_fstSpeakerArrangementType> (2);
// Values rise by one in declaration order, so each one is 1 plus its position after
// kSpeakerArrStereo: StereoCenter is the second name after it, giving 1 + 2 = 3.
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoCenter   = static_cast<t_fstSpeakerArrangementType> (3);
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoSide     = static_cast<t_fstSpeakerArrangementType> (4);
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoCLfe     = static_cast<t_fstSpeakerArrangementType> (5);
constexpr t_fstSpeakerArrangementType kSpeakerArr30Cine         = static_cast<t_fstSpeakerArrangementType> (6);
constexpr t_fstSpeakerArrangementType kSpeakerArr30Music        = static_cast<t_fstSpeakerArrangementType> (7);
constexpr t_fstSpeakerArrangementType kSpeakerArr31Cine         = static_cast<t_fstSpeakerArrangementType> (8);
constexpr t_fstSpeakerArrangementType kSpeakerArr31Music        = static_cast<t_fstSpeakerArrangementType> (9);
constexpr t_fstSpeakerArrangementType kSpeakerArr40Cine         = static_cast<t_fstSpeakerArrangementType> (10);
constexpr t_fstSpeakerArrangementType kSpeakerArr40Music        = static_cast<t_fstSpeakerArrangementType> (11);
constexpr t_fstSpeakerArrangementType kSpeakerArr41Cine         = static_cast<t_fstSpeakerArrangementType> (12);
constexpr t_fstSpeakerArrangementType kSpeakerArr41Music        = static_cast<t_fstSpeakerArrangementType> (13);
// The Cine and Music pairs take neighbouring values; 5.0 and 5.1 have no pair, so they take single
// values, 14 and 15.
constexpr t_fstSpeakerArrangementType kSpeakerArr50             = static_cast<t_fstSpeakerArrangementType> (14);
constexpr t_fstSpeakerArrangementType kSpeakerArr51             = static_cast<t_fstSpeakerArrangementType> (15);
constexpr t_fstSpeakerArrangementType kSpeakerArr60Cine         = static_cast<t_fstSpeakerArrangementType> (16);
constexpr t_fstSpeakerArrangementType kSpeakerArr60Music        = static_cast<t_fstSpeakerArrangementType> (17);
constexpr t_fstSpeakerArrangementType kSpeakerArr61Cine         = static_cast<t_fstSpeakerArrangementType> (18);
constexpr t_fstSpeakerArrangementType kSpeakerArr61Music        = static_cast<t_fstSpeakerArrangementType> (19);
constexpr t_fstSpeakerArrangementType kSpeakerArr70Cine         = static_cast<t_fstSpeakerArrangementType> (20);
constexpr t_fstSpeakerArrangementType kSpeakerArr70Music        = static_cast<t_fstSpeakerArrangementType> (21);
constexpr t_fstSpeakerArrangementType kSpeakerArr71Cine         = static_cast<t_fstSpeakerArrangementType> (22);
constexpr t_fstSpeakerArrangementType kSpeakerArr71Music        = static_cast<t_fstSpeakerArrangementType> (23);
constexpr t_fstSpeakerArrangementType kSpeakerArr80Cine         = static_cast<t_fstSpeakerArrangementType> (24);
constexpr t_fstSpeakerArrangementType kSpeakerArr80Music        = static_cast<t_fstSpeakerArrangementType> (25);
constexpr t_fstSpeakerArrangementType kSpeakerArr81Cine         = static_cast<t_fstSpeakerArrangementType> (26);
// The last renamed arrangement takes 27, one below kSpeakerArr102's 28, so no two arrangement
// names share a value.
constexpr t_fstSpeakerArrangementType kSpeakerArr81Music        = static_cast<t_fstSpeakerArrangementType> (27);

// Speaker types count up from kSpeakerL (1) and kSpeakerR (2), which FST has.
constexpr t_fstSpeakerArrangementType kSpeakerC    = static_cast<t_fstSpeakerArrangementType> (3);
// These also rise by one after kSpeakerR's 2: Lfe2 is the seventeenth name after it, giving 2 + 17
// = 19.
constexpr t_fstSpeakerArrangementType kSpeakerLfe  = static_cast<t_fstSpeakerArrangementType> (4);
constexpr t_fstSpeakerArrangementType kSpeakerLs   = static_cast<t_fstSpeakerArrangementType> (5);
constexpr t_fstSpeakerArrangementType kSpeakerRs   = static_cast<t_fstSpeakerArrangementType> (6);
constexpr t_fstSpeakerArrangementType kSpeakerLc   = static_cast<t_fstSpeakerArrangementType> (7);
constexpr t_fstSpeakerArrangementType kSpeakerRc   = static_cast<t_fstSpeakerArrangementType> (8);
constexpr t_fstSpeakerArrangementType kSpeakerS    = static_cast<t_fstSpeakerArrangementType> (9);
constexpr t_fstSpeakerArrangementType kSpeakerSl   = static_cast<t_fstSpeakerArrangementType> (10);
constexpr t_fstSpeakerArrangementType kSpeakerSr   = static_cast<t_fstSpeakerArrangementType> (11);
constexpr t_fstSpeakerArrangementType kSpeakerTm   = static_cast<t_fstSpeakerArrangementType> (12);
constexpr t_fstSpeakerArrangementType kSpeakerTfl  = static_cast<t_fstSpeakerArrangementType> (13);
constexpr t_fstSpeakerArrangementType kSpeakerTfc  = static_cast<t_fstSpeakerArrangementType> (14);
constexpr t_fstSpeakerArrangementType kSpeakerTfr  = static_cast<t_fstSpeakerArrangementType> (15);
constexpr t_fstSpeakerArrangementType kSpeakerTrl  = static_cast<t_fstSpeakerArrangementType> (16);
constexpr t_fstSpeakerArrangementType kSpeakerTrc  = static_cast<t_fstSpeakerArrangementType> (17);
constexpr t_fstSpeakerArrangementType kSpeakerTrr  = static_cast<t_fstSpeakerArrangementType> (18);
constexpr t_fstSpeakerArrangementType kSpeakerLfe2 = static_cast<t_fstSpeakerArrangementType> (19);

// One bit per flag, so flags combine with | and are tested with &: an active stereo pin carries 1
// | 2 = 3, and 7 once it also uses speakers.
constexpr VstInt32 kVstPinIsActive   = 1 << 0;
constexpr VstInt32 kVstPinIsStereo   = 1 << 1;
constexpr VstInt32 kVstPinUseSpeaker = 1 << 2;

// Enumerated values, not bits: each value names one rate.
constexpr VstInt32 kVstSmpte24fps    = 0;
constexpr VstInt32 kVstSmpte25fps    = 1;
constexpr VstInt32 kVstSmpte2997fps  = 2;
constexpr VstInt32 kVstSmpte30fps    = 3;
constexpr VstInt32 kVstSmpte2997dfps = 4;
constexpr VstInt32 kVstSmpte30dfps   = 5;
constexpr VstInt32 kVstSmpteFilm16mm = 6;
constexpr VstInt32 kVstSmpteFilm35mm = 7;
// 8 and 9 are skipped, so a host value of 8 or 9 matches none of these constants.
constexpr VstInt32 kVstSmpte239fps   = 10;
constexpr VstInt32 kVstSmpte249fps   = 11;
constexpr VstInt32 kVstSmpte599fps   = 12;
constexpr VstInt32 kVstSmpte60fps    = 13;

//==============================================================================
// JUCE allocates and fills arrangements as if they held 8 speakers (and more when a layout
// has more channels); FST declares a flexible array, which would make those blocks too small.
struct VstSpeakerArrangement
{
    // With numChannels this forms the 8-byte head that comes before the speakers.
    VstInt32 type;
    VstInt32 numChannels;
    // Fixed at 8 entries, so sizeof covers 8 speakers: 8 + 8 * 112 = 904 bytes. Indexing past
    // entry 7 reaches memory beyond sizeof, so a block for more channels has to be allocated
    // larger than this struct.
    VstSpeakerProperties speakers[8];
};

// FST puts the SMPTE offset and frame rate after the flags, past the end of the block hosts
// hand over; they come right after the time signature.
struct VstTimeInfo
{
    // Eight 8-byte doubles fill offsets 0 to 63, so the 32-bit fields start at 64.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    // The numerator and denominator sit at 64 and 68.
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    // At 72 and 76, the positions the checks at the end require.
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    // At 80 and 84, which brings the total to 88 bytes.
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// Hosts hand over 128 bytes, and JUCE writes one byte past the short label; FST's block ends
// right after the short label.
struct VstPinProperties
{
    // 64 bytes, so flags sit at 64, the arrangement type at 68 and the short label at 72 to 79.
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    // Pads 80 + 48 out to 128 bytes, so a byte written just past the short label lands inside this
    // structure.
    char reserved[48];
};

#if defined (__GNUC__) || defined (__clang__)
 // A compiler builtin that needs no include, whereas offsetof comes from <cstddef>, which this
 // header cannot include.
 #define VELUNOR_VST2_OFFSET_OF(type, member) __builtin_offsetof (type, member)
#else
 // Relies on offsetof having been defined before this header is read.
 #define VELUNOR_VST2_OFFSET_OF(type, member) offsetof (type, member)
#endif

// Speaker properties are FST's unchanged; the arrangement size check below multiplies by these 112
// bytes.
static_assert (sizeof (VstSpeakerProperties) == 112, "speaker properties are 112 bytes");
// The speaker type's position is the one field of FST's speaker properties these checks pin down.
static_assert (VELUNOR_VST2_OFFSET_OF (VstSpeakerProperties, type) == 80, "speaker type after the name");
// A flexible array adds nothing to sizeof, so FST's arrangement measures exactly its head. With
// equal heads, a block read through either declaration finds the type, the count and the first
// speaker at the same offsets.
static_assert (sizeof (velunorFst_VstSpeakerArrangement) == VELUNOR_VST2_OFFSET_OF (VstSpeakerArrangement, speakers)
                && VELUNOR_VST2_OFFSET_OF (velunorFst_VstSpeakerArrangement, speakers) == VELUNOR_VST2_OFFSET_OF (VstSpeakerArrangement, speakers)
                && VELUNOR_VST2_OFFSET_OF (velunorFst_VstSpeakerArrangement, numChannels) == VELUNOR_VST2_OFFSET_OF (VstSpeakerArrangement, numChannels),
               "the speakers start where FST's flexible array starts");
// Stops the build if padding ever appears between the head and the speakers or after the last
// speaker.
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * sizeof (VstSpeakerProperties), "8 speakers after type and count");

// Any padding, or a change in a field's width, moves the total away from 88.
static_assert (sizeof (VstTimeInfo) == 88, "time info is 88 bytes");
// These fields must sit where FST places them, so the two declarations can differ only in the two
// SMPTE fields.
static_assert (VELUNOR_VST2_OFFSET_OF (VstTimeInfo, timeSigNumerator) == VELUNOR_VST2_OFFSET_OF (velunorFst_VstTimeInfo, timeSigNumerator)
                && VELUNOR_VST2_OFFSET_OF (VstTimeInfo, samplesToNextClock) == VELUNOR_VST2_OFFSET_OF (velunorFst_VstTimeInfo, samplesToNextClock)
                && VELUNOR_VST2_OFFSET_OF (VstTimeInfo, flags) == VELUNOR_VST2_OFFSET_OF (velunorFst_VstTimeInfo, flags),
               "the fields FST places right stay where they are");
// 72 is 64 + 2 * 4, right after the two 4-byte time signature fields.
static_assert (VELUNOR_VST2_OFFSET_OF (VstTimeInfo, smpteOffset) == 72
                && VELUNOR_VST2_OFFSET_OF (VstTimeInfo, smpteFrameRate) == 76,
               "SMPTE offset and frame rate follow the time signature");

// 64 + 4 + 4 + 8 + 48 = 128, with no padding.
static_assert (sizeof (VstPinProperties) == 128, "pin properties are 128 bytes");
// With these offsets equal, the two declarations differ only in the 48 reserved bytes from offset
// 80 onward.
static_assert (VELUNOR_VST2_OFFSET_OF (VstPinProperties, flags) == VELUNOR_VST2_OFFSET_OF (velunorFst_VstPinProperties, flags)
                && VELUNOR_VST2_OFFSET_OF (VstPinProperties, arrangementType) == VELUNOR_VST2_OFFSET_OF (velunorFst_VstPinProperties, arrangementType)
                && VELUNOR_VST2_OFFSET_OF (VstPinProperties, shortLabel) == VELUNOR_VST2_OFFSET_OF (velunorFst_VstPinProperties, shortLabel),
               "pin properties keep FST's field positions");

#undef VELUNOR_VST2_OFFSET_OF
