// The VST 2 interface layer against the VST 2.4 values and layouts, which are written out here
// as numbers: the constants JUCE's VST 2 wrapper sends or answers, the structures hosts and
// modules exchange, and JUCE's own speaker-arrangement code on the layer's structure.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

// The VST headers are included inside namespace Vst2, so every name they declare is reached as
// Vst2:: below. JUCE's common VST header comes after them, and all of it sits inside the warning
// suppression.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wsign-conversion", "-Wzero-as-null-pointer-constant")
namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
#include <pluginterfaces/vst2.x/vstfxstore.h>
}
#include <juce_audio_processors/format_types/juce_VSTCommon.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

namespace
{
    // One row of the constant table: the name for failure messages, the value the included header
    // gives it, and the VST 2.4 number it must equal.
    struct ConstantCase
    {
        const char* name;
        // Widened to long long so that every kind of constant compares as one type with its
        // expected number, including the negative arrangement types such as -2.
        long long value;
        long long vst24;
    };

    // Stringizes the name for the message and reads the value through the Vst2 namespace. A
    // constant the header lacks therefore stops the build instead of failing at run time.
    #define VELUNOR_CONSTANT(name, expected) ConstantCase { #name, (long long) Vst2::name, expected }

    // Every constant FST has only as a placeholder (or as 0) that JUCE's VST 2 wrapper uses, and
    // the ones FST has that the tests below lean on.
    const ConstantCase constants[] =
    {
        VELUNOR_CONSTANT (audioMasterIOChanged, 13),
        VELUNOR_CONSTANT (audioMasterVendorSpecific, 35),
        VELUNOR_CONSTANT (audioMasterUpdateDisplay, 42),
        VELUNOR_CONSTANT (effSetBypass, 44),
        VELUNOR_CONSTANT (effGetTailSize, 52),
        VELUNOR_CONSTANT (effKeysRequired, 57),
        VELUNOR_CONSTANT (effGetNumMidiInputChannels, 78),
        VELUNOR_CONSTANT (effGetNumMidiOutputChannels, 79),

        VELUNOR_CONSTANT (kSpeakerArrUserDefined, -2),
        VELUNOR_CONSTANT (kSpeakerArrEmpty, -1),
        VELUNOR_CONSTANT (kSpeakerArrMono, 0),
        VELUNOR_CONSTANT (kSpeakerArrStereo, 1),
        VELUNOR_CONSTANT (kSpeakerArrStereoSurround, 2),
        VELUNOR_CONSTANT (kSpeakerArrStereoCenter, 3),
        VELUNOR_CONSTANT (kSpeakerArrStereoSide, 4),
        VELUNOR_CONSTANT (kSpeakerArrStereoCLfe, 5),
        VELUNOR_CONSTANT (kSpeakerArr30Cine, 6),
        VELUNOR_CONSTANT (kSpeakerArr30Music, 7),
        VELUNOR_CONSTANT (kSpeakerArr31Cine, 8),
        VELUNOR_CONSTANT (kSpeakerArr31Music, 9),
        VELUNOR_CONSTANT (kSpeakerArr40Cine, 10),
        VELUNOR_CONSTANT (kSpeakerArr40Music, 11),
        VELUNOR_CONSTANT (kSpeakerArr41Cine, 12),
        VELUNOR_CONSTANT (kSpeakerArr41Music, 13),
        VELUNOR_CONSTANT (kSpeakerArr50, 14),
        VELUNOR_CONSTANT (kSpeakerArr51, 15),
        VELUNOR_CONSTANT (kSpeakerArr60Cine, 16),
        VELUNOR_CONSTANT (kSpeakerArr60Music, 17),
        VELUNOR_CONSTANT (kSpeakerArr61Cine, 18),
        VELUNOR_CONSTANT (kSpeakerArr61Music, 19),
        VELUNOR_CONSTANT (kSpeakerArr70Cine, 20),
        VELUNOR_CONSTANT (kSpeakerArr70Music, 21),
        VELUNOR_CONSTANT (kSpeakerArr71Cine, 22),
        VELUNOR_CONSTANT (kSpeakerArr71Music, 23),
        VELUNOR_CONSTANT (kSpeakerArr80Cine, 24),
        VELUNOR_CONSTANT (kSpeakerArr80Music, 25),
        VELUNOR_CONSTANT (kSpeakerArr81Cine, 26),
        VELUNOR_CONSTANT (kSpeakerArr81Music, 27),
        VELUNOR_CONSTANT (kSpeakerArr102, 28),

        VELUNOR_CONSTANT (kSpeakerL, 1),
        VELUNOR_CONSTANT (kSpeakerR, 2),
        VELUNOR_CONSTANT (kSpeakerC, 3),
        VELUNOR_CONSTANT (kSpeakerLfe, 4),
        VELUNOR_CONSTANT (kSpeakerLs, 5),
        VELUNOR_CONSTANT (kSpeakerRs, 6),
        VELUNOR_CONSTANT (kSpeakerLc, 7),
        VELUNOR_CONSTANT (kSpeakerRc, 8),
        VELUNOR_CONSTANT (kSpeakerS, 9),
        VELUNOR_CONSTANT (kSpeakerSl, 10),
        VELUNOR_CONSTANT (kSpeakerSr, 11),
        VELUNOR_CONSTANT (kSpeakerTm, 12),
        VELUNOR_CONSTANT (kSpeakerTfl, 13),
        VELUNOR_CONSTANT (kSpeakerTfc, 14),
        VELUNOR_CONSTANT (kSpeakerTfr, 15),
        VELUNOR_CONSTANT (kSpeakerTrl, 16),
        VELUNOR_CONSTANT (kSpeakerTrc, 17),
        VELUNOR_CONSTANT (kSpeakerTrr, 18),
        VELUNOR_CONSTANT (kSpeakerLfe2, 19),

        VELUNOR_CONSTANT (kVstPinIsActive, 1),
        VELUNOR_CONSTANT (kVstPinIsStereo, 2),
        VELUNOR_CONSTANT (kVstPinUseSpeaker, 4),

        VELUNOR_CONSTANT (kVstSmpte24fps, 0),
        VELUNOR_CONSTANT (kVstSmpte25fps, 1),
        VELUNOR_CONSTANT (kVstSmpte2997fps, 2),
        VELUNOR_CONSTANT (kVstSmpte30fps, 3),
        VELUNOR_CONSTANT (kVstSmpte2997dfps, 4),
        VELUNOR_CONSTANT (kVstSmpte30dfps, 5),
        VELUNOR_CONSTANT (kVstSmpteFilm16mm, 6),
        VELUNOR_CONSTANT (kVstSmpteFilm35mm, 7),
        VELUNOR_CONSTANT (kVstSmpte239fps, 10),
        VELUNOR_CONSTANT (kVstSmpte249fps, 11),
        VELUNOR_CONSTANT (kVstSmpte599fps, 12),
        VELUNOR_CONSTANT (kVstSmpte60fps, 13),

        VELUNOR_CONSTANT (audioMasterAutomate, 0),
        VELUNOR_CONSTANT (audioMasterVersion, 1),
        VELUNOR_CONSTANT (audioMasterGetTime, 7),
        VELUNOR_CONSTANT (audioMasterGetCurrentProcessLevel, 23),
        VELUNOR_CONSTANT (audioMasterBeginEdit, 43),
        VELUNOR_CONSTANT (audioMasterEndEdit, 44),
        VELUNOR_CONSTANT (effSetSpeakerArrangement, 42),
        VELUNOR_CONSTANT (effGetSpeakerArrangement, 69),
        VELUNOR_CONSTANT (kPlugCategEffect, 1),
        VELUNOR_CONSTANT (kVstMaxLabelLen, 64),
        VELUNOR_CONSTANT (kVstMaxShortLabelLen, 8),
        VELUNOR_CONSTANT (kVstSmpteValid, 1 << 14),
    };

    #undef VELUNOR_CONSTANT

    // Each row is checked on its own. The streamed name is attached to a failing expectation, so a
    // mismatch names the constant.
    TEST (Vst2Interface, ConstantsHaveTheirVst24Values)
    {
        for (const auto& c : constants)
            EXPECT_EQ (c.value, c.vst24) << c.name;
    }

    // These numbers assume 8-byte pointers. For example, magic is a 4-byte field at 0, yet
    // dispatcher starts at 8 because of pointer alignment. A 32-bit build gives other offsets and
    // fails here.
    TEST (Vst2Interface, StructuresHaveTheLayoutHostsUse)
    {
        // x86-64 offsets of the VST 2.4 structures.
        EXPECT_EQ (offsetof (Vst2::AEffect, magic), 0u);
        EXPECT_EQ (offsetof (Vst2::AEffect, dispatcher), 8u);
        EXPECT_EQ (offsetof (Vst2::AEffect, setParameter), 24u);
        EXPECT_EQ (offsetof (Vst2::AEffect, getParameter), 32u);
        EXPECT_EQ (offsetof (Vst2::AEffect, numPrograms), 40u);
        EXPECT_EQ (offsetof (Vst2::AEffect, numParams), 44u);
        EXPECT_EQ (offsetof (Vst2::AEffect, numInputs), 48u);
        EXPECT_EQ (offsetof (Vst2::AEffect, numOutputs), 52u);
        EXPECT_EQ (offsetof (Vst2::AEffect, flags), 56u);
        EXPECT_EQ (offsetof (Vst2::AEffect, initialDelay), 80u);
        EXPECT_EQ (offsetof (Vst2::AEffect, object), 96u);
        EXPECT_EQ (offsetof (Vst2::AEffect, user), 104u);
        EXPECT_EQ (offsetof (Vst2::AEffect, uniqueID), 112u);
        EXPECT_EQ (offsetof (Vst2::AEffect, version), 116u);
        EXPECT_EQ (offsetof (Vst2::AEffect, processReplacing), 120u);
        EXPECT_EQ (offsetof (Vst2::AEffect, processDoubleReplacing), 128u);

        // The size of 88 leaves no trailing padding: flags at 84 plus its 4 bytes ends the
        // structure exactly.
        EXPECT_EQ (sizeof (Vst2::VstTimeInfo), 88u);
        EXPECT_EQ (offsetof (Vst2::VstTimeInfo, tempo), 32u);
        EXPECT_EQ (offsetof (Vst2::VstTimeInfo, timeSigNumerator), 64u);
        EXPECT_EQ (offsetof (Vst2::VstTimeInfo, smpteOffset), 72u);
        EXPECT_EQ (offsetof (Vst2::VstTimeInfo, smpteFrameRate), 76u);
        EXPECT_EQ (offsetof (Vst2::VstTimeInfo, samplesToNextClock), 80u);
        EXPECT_EQ (offsetof (Vst2::VstTimeInfo, flags), 84u);

        // speakers starts 8 bytes into the arrangement, and each entry is 112 bytes. The total of
        // 8 + 8 × 112 = 904 bytes means the arrangement declares room for exactly 8 speakers, a
        // limit the holder test below depends on.
        EXPECT_EQ (sizeof (Vst2::VstSpeakerProperties), 112u);
        EXPECT_EQ (offsetof (Vst2::VstSpeakerProperties, type), 80u);
        EXPECT_EQ (offsetof (Vst2::VstSpeakerArrangement, speakers), 8u);
        EXPECT_EQ (sizeof (Vst2::VstSpeakerArrangement), 8u + 8u * 112u);

        // flags at 64 follows the 64 bytes that kVstMaxLabelLen gives above. arrangementType is
        // the 4-byte field at 68, so shortLabel begins at 72.
        EXPECT_EQ (sizeof (Vst2::VstPinProperties), 128u);
        EXPECT_EQ (offsetof (Vst2::VstPinProperties, flags), 64u);
        EXPECT_EQ (offsetof (Vst2::VstPinProperties, arrangementType), 68u);
        EXPECT_EQ (offsetof (Vst2::VstPinProperties, shortLabel), 72u);

        // The bank header is a run of 4-byte fields from 0 to 20. The chunk begins right after its
        // 4-byte size, at 160.
        EXPECT_EQ (offsetof (Vst2::fxBank, chunkMagic), 0u);
        EXPECT_EQ (offsetof (Vst2::fxBank, byteSize), 4u);
        EXPECT_EQ (offsetof (Vst2::fxBank, fxMagic), 8u);
        EXPECT_EQ (offsetof (Vst2::fxBank, version), 12u);
        EXPECT_EQ (offsetof (Vst2::fxBank, fxID), 16u);
        EXPECT_EQ (offsetof (Vst2::fxBank, fxVersion), 20u);
        EXPECT_EQ (offsetof (Vst2::fxBank, content.data.size), 156u);
        EXPECT_EQ (offsetof (Vst2::fxBank, content.data.chunk), 160u);
    }

    // JUCE's arrangement holder allocates as if the structure held 8 speakers and fills one per
    // channel: with FST's flexible array that overruns the heap (AddressSanitizer tree). Layouts of
    // more than 8 channels get room for them too, but index past the declared 8 speakers, as
    // with the original interface's declaration, which UndefinedBehaviorSanitizer reports; the
    // product's modules have at most 2 channels per bus.
    TEST (Vst2Interface, JuceArrangementHolderStaysInItsBlock)
    {
        using Holder = juce::SpeakerMappings::VstSpeakerConfigurationHolder;

        // One channel set, the arrangement type it must map to, and the speaker type expected for
        // each channel in order.
        struct Case
        {
            juce::AudioChannelSet channels;
            int arrangementType;
            std::vector<int> speakerTypes;
        };

        // The expected numbers come from the constant table above. Mono is type 0 with the single
        // speaker kSpeakerC (3). Quadraphonic is 11, kSpeakerArr40Music, with L, R, Ls and Rs (1,
        // 2, 5, 6). The SDDS 7.1 case, type 22, fills all 8 declared speaker slots.
        const Case cases[] =
        {
            { juce::AudioChannelSet::mono(),          0,  { 3 } },
            { juce::AudioChannelSet::stereo(),        1,  { 1, 2 } },
            { juce::AudioChannelSet::createLCR(),     6,  { 1, 2, 3 } },
            { juce::AudioChannelSet::quadraphonic(),  11, { 1, 2, 5, 6 } },
            { juce::AudioChannelSet::create5point1(), 15, { 1, 2, 3, 4, 5, 6 } },
            { juce::AudioChannelSet::create7point1SDDS(), 22, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        };

        for (const auto& c : cases)
        {
            // Three holders are checked for each case: one built from the channel set, one
            // copy-constructed from it, and one assigned from a plain arrangement. Each builds its
            // block differently.
            const Holder original (c.channels);
            const Holder copy (original);
            Holder assigned;
            assigned = copy.get();

            // The cast gives all three pointers the type const Holder*, so the braced list can
            // deduce a single element type. Without it, &assigned would be a non-const pointer.
            for (const Holder* holder : { &original, &copy, static_cast<const Holder*> (&assigned) })
            {
                const auto& arrangement = holder->get();
                EXPECT_EQ (arrangement.type, c.arrangementType) << c.channels.getDescription();
                // This is ASSERT rather than EXPECT: a wrong count ends the test, so the loop
                // below never reads speaker slots the holder did not fill.
                ASSERT_EQ (arrangement.numChannels, (int) c.speakerTypes.size());

                // Indexes only up to the expected count, which is at most 8 here, inside the
                // declared array.
                for (size_t i = 0; i < c.speakerTypes.size(); ++i)
                    EXPECT_EQ (arrangement.speakers[i].type, c.speakerTypes[i]) << c.channels.getDescription() << " speaker " << i;

                // Converting the arrangement back must give the starting set, so the mapping
                // agrees in both directions.
                EXPECT_EQ (juce::SpeakerMappings::vstArrangementTypeToChannelSet (arrangement), c.channels);
            }
        }
    }
}
