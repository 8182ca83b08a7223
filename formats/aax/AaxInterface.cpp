/*
 * Implements the parameter list's lookups and the stem format tables. One ordered table pairs each
 * stem format with a JUCE channel set, and three functions read it: the list of main formats, the
 * format-to-set lookup and the set-to-format lookup. A row added there reaches all three at once.
 * The channel-count lookup keeps its own switch and reads nothing from the table, so it has to be
 * kept in step by hand.
 */
#include "formats/aax/AaxInterface.h"

namespace aax
{
    void ParameterManager::addParameter (Parameter parameter)
    {
        // The uniqueness check runs in debug builds only; a release build keeps a duplicate, and
        // getParameterById then finds only the first record with that id.
        jassert (getParameterById (parameter.id) == nullptr);
        parameters.push_back (std::move (parameter));
    }

    // A linear search in adding order. A returned pointer points into the vector, so the next
    // addParameter may reallocate it and leave the pointer dangling.
    Parameter* ParameterManager::getParameterById (const juce::String& id)
    {
        for (auto& p : parameters)
            if (p.id == id)
                return &p;

        return nullptr;
    }

    const Parameter* ParameterManager::getParameterById (const juce::String& id) const
    {
        // Shares the search with the non-const overload; nothing in that search writes to the
        // list.
        return const_cast<ParameterManager*> (this)->getParameterById (id);
    }

    //==============================================================================
    namespace
    {
        struct StemLayout
        {
            StemFormat format;
            juce::AudioChannelSet set;
        };

        const std::vector<StemLayout>& stemLayouts()
        {
            using Set = juce::AudioChannelSet;

            // Built on first use as a function-local static. Its row order is the order
            // getMainStemFormats offers configurations in. StemFormat::none has no row, so it is
            // never offered as a main format.
            static const std::vector<StemLayout> layouts {
                { StemFormat::mono,            Set::mono() },
                { StemFormat::stereo,          Set::stereo() },
                { StemFormat::lcr,             Set::createLCR() },
                { StemFormat::lcrs,            Set::createLCRS() },
                { StemFormat::quad,            Set::quadraphonic() },
                { StemFormat::surround5_0,     Set::create5point0() },
                { StemFormat::surround5_1,     Set::create5point1() },
                { StemFormat::surround6_0,     Set::create6point0() },
                { StemFormat::surround6_1,     Set::create6point1() },
                { StemFormat::surround7_0Sdds, Set::create7point0SDDS() },
                { StemFormat::surround7_1Sdds, Set::create7point1SDDS() },
                { StemFormat::surround7_0Dts,  Set::create7point0() },
                { StemFormat::surround7_1Dts,  Set::create7point1() },
                { StemFormat::surround7_0_2,   Set::create7point0point2() },
                { StemFormat::surround7_1_2,   Set::create7point1point2() },
                { StemFormat::ambisonic1,      Set::ambisonic (1) },
                { StemFormat::ambisonic2,      Set::ambisonic (2) },
                { StemFormat::ambisonic3,      Set::ambisonic (3) }
            };

            return layouts;
        }
    }

    const std::vector<StemFormat>& getMainStemFormats()
    {
        // Copied once from the table's rows, keeping their order, so it can be handed out by
        // reference.
        static const std::vector<StemFormat> formats = []
        {
            std::vector<StemFormat> list;

            for (const auto& l : stemLayouts())
                list.push_back (l.format);

            return list;
        }();

        return formats;
    }

    juce::AudioChannelSet getChannelSet (StemFormat format)
    {
        for (const auto& l : stemLayouts())
            if (l.format == format)
                return l.set;

        // Reached for none and for any format without a row.
        return juce::AudioChannelSet::disabled();
    }

    std::optional<StemFormat> getStemFormat (const juce::AudioChannelSet& set)
    {
        // Checked before the table because none has no row there.
        if (set.isDisabled())
            return StemFormat::none;

        // Compares whole channel sets, speaker types and order included, so a layout with the
        // right channel count but other speakers gives nothing.
        for (const auto& l : stemLayouts())
            if (l.set == set)
                return l.format;

        return std::nullopt;
    }

    std::optional<StemFormat> getStemFormatForChannelCount (int numChannels)
    {
        // One format per count, whatever the layout. For example, 4 channels give quad, never LCRS
        // or first-order ambisonics, and 7 give the DTS 7.0 format, not the SDDS one. Counts no
        // case names, such as 11 to 15 or anything above 16, give nothing.
        switch (numChannels)
        {
            case 0:   return StemFormat::none;
            case 1:   return StemFormat::mono;
            case 2:   return StemFormat::stereo;
            case 3:   return StemFormat::lcr;
            case 4:   return StemFormat::quad;
            case 5:   return StemFormat::surround5_0;
            case 6:   return StemFormat::surround5_1;
            case 7:   return StemFormat::surround7_0Dts;
            case 8:   return StemFormat::surround7_1Dts;
            case 9:   return StemFormat::surround7_0_2;
            case 10:  return StemFormat::surround7_1_2;
            case 16:  return StemFormat::ambisonic3;
            default:  return std::nullopt;
        }
    }
}
