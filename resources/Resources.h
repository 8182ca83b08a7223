#pragma once

#include "EmbeddedResources.h"

// Finds an embedded resource by its name's hash (h = h * 31 + b over the name's bytes, each
// byte signed, modulo 2^32). Gives the first byte and stores the size, which does not count
// the zero byte that follows every resource; null and size 0 when the name is null, empty
// or matches no resource.
const char* lookupResource (const char* resourceNameUTF8, int& dataSizeInBytes);

// The hash that lookupResource matches.
unsigned int resourceNameHash (const char* resourceNameUTF8) noexcept;
