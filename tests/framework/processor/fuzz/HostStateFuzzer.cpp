#include "../TestProcessor.h"

#include "support/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// Feeds arbitrary bytes to a processor as its host state. Besides crashes, hangs and sanitizer
// reports, it fails when the state the processor then saves does not read back, or when
// restoring that state and saving again does not give the same bytes.
using fuzz_support::failWith;

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::useTemporaryDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* processor = new processor_test::TestProcessor();   // lives for the whole run

    // The reader alone, with the size a host may claim.
    HostState::read (data, static_cast<juce::int64> (size));

    processor->setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock first, second;
    processor->getStateInformation (first);

    const auto element = HostState::read (first.getData(), static_cast<juce::int64> (first.getSize()));

    if (element == nullptr || element->getTagName() != processor_test::identity.stateTag)
        failWith ("a saved state does not read back");

    processor->setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    processor->getStateInformation (second);

    if (first != second)
        failWith ("restoring a saved state changes it");

    return 0;
}
