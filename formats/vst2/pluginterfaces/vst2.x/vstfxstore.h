// The header of a VST 2 bank file, as far as JUCE's VST 3 wrapper uses it: with VST 2
// compatible identifiers it stores its state as a bank holding one opaque chunk, so that a host
// can hand a VST 2 bank of this plug-in to the VST 3 module and back. Every field is stored
// big-endian; the chunk's bytes start 160 bytes into the bank.
//
// JUCE includes this header inside its own namespace, so it includes no system header.

#pragma once

static_assert (sizeof (int) == 4, "bank fields are 32-bit");

struct fxBank
{
    int chunkMagic;     // 'CcnK'
    int byteSize;       // bytes after this field, chunk included
    int fxMagic;        // 'FBCh': the bank is one opaque chunk
    int version;
    int fxID;           // the plug-in's unique identifier
    int fxVersion;      // the plug-in's version

    // Program count, current program and bytes reserved by the format; JUCE leaves them zero.
    char reserved[132];

    struct
    {
        struct
        {
            int size;       // bytes in the chunk
            char chunk[8];  // the chunk's first bytes; the rest follow in the stream
        } data;
    } content;
};

#if defined (__GNUC__) || defined (__clang__)
static_assert (__builtin_offsetof (fxBank, reserved) == 24, "six header fields");
static_assert (__builtin_offsetof (fxBank, content.data.size) == 156, "chunk size at 156");
static_assert (__builtin_offsetof (fxBank, content.data.chunk) == 160, "chunk at 160");
#endif
static_assert (sizeof (fxBank) >= 160, "JUCE writes the first 160 bytes of a bank");
