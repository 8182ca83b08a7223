/*
 * Looks up embedded resources by a 31-multiplier hash of the name. It scans the generated table in
 * order and returns the first entry that has data and a stored hash matching the name's.
 */
#include "resources/Resources.h"

unsigned int resourceNameHash (const char* resourceNameUTF8) noexcept
{
    unsigned int hash = 0;

    for (const char* c = resourceNameUTF8; *c != 0; ++c)
        hash = 31u * hash + static_cast<unsigned int> (static_cast<signed char> (*c));

    return hash;
}

const char* lookupResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;

    if (resourceNameUTF8 == nullptr || *resourceNameUTF8 == 0)
        return nullptr;

    // Matched by hash alone: a different name with the same hash finds the same resource.
    const unsigned int hash = resourceNameHash (resourceNameUTF8);

    for (int i = 0; i < BinaryData::namedResourceCount; ++i)
    {
        const auto& entry = BinaryData::namedResources[i];

        if (entry.data != nullptr && entry.hash == hash)
        {
            dataSizeInBytes = entry.size;
            return entry.data;
        }
    }

    return nullptr;
}
