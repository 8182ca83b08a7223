#include "TestProcessor.h"

#include <fstream>
#include <iostream>

// Writes the state of a test processor with a few values changed to the file named by the
// first argument, for the independent decoder in decode_host_state.py.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output file>\n";
        return 2;
    }

    juce::MemoryBlock state;

    {
        processor_test::TestProcessor processor;
        processor.param (processor_test::freq).setValue (2549.0, true);
        processor.param (processor_test::gain).setValue (-6.0, true);
        processor.param (processor_test::mode).setValue (0.0, true);
        processor.param (processor_test::bypass).setValue (1.0, true);
        processor.getBypassParameter()->setValue (1.0f);
        processor.getStateInformation (state);
    }

    std::ofstream out (argv[1], std::ios::binary | std::ios::trunc);
    out.write (static_cast<const char*> (state.getData()), static_cast<std::streamsize> (state.getSize()));
    return out.good() ? 0 : 1;
}
