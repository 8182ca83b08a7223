#!/usr/bin/env python3
"""Turns asset files into C++ byte arrays.

Usage: embed_resources.py <out.h> <out.cpp> [name=path | private:name=path]...

Named resources go into the lookup table; a "private:" entry is an array that only its one
user refers to (it is not found by name). Every array ends in one zero byte that its size
does not count, so text resources are also zero-terminated strings.
"""
import sys


def name_hash(name):
    h = 0
    for b in name.encode("utf-8"):
        if b >= 128:
            b -= 256
        h = (h * 31 + b) & 0xFFFFFFFF
    return h


def main(argv):
    out_h, out_cpp, specs = argv[1], argv[2], argv[3:]
    entries = []
    for spec in specs:
        private = spec.startswith("private:")
        if private:
            spec = spec[len("private:"):]
        name, path = spec.split("=", 1)
        with open(path, "rb") as f:
            entries.append((name, f.read(), private))

    named = [e for e in entries if not e[2]]
    hashes = {}
    for name, _, _ in named:
        h = name_hash(name)
        if h in hashes:
            sys.exit(f"resource names {hashes[h]} and {name} have the same hash")
        hashes[h] = name

    with open(out_h, "w", newline="\n") as h:
        h.write("// Generated at build time from the asset files; do not edit.\n#pragma once\n\n")
        h.write("namespace BinaryData\n{\n")
        for name, data, _ in entries:
            h.write(f"    extern const char {name}[];\n")
            h.write(f"    constexpr int {name}Size = {len(data)};\n\n")
        h.write("    struct NamedResource\n    {\n        unsigned int hash;\n"
                "        const char* data;\n        int size;\n    };\n\n")
        h.write("    extern const NamedResource namedResources[];\n")
        h.write(f"    constexpr int namedResourceCount = {len(named)};\n}}\n")

    with open(out_cpp, "w", newline="\n") as c:
        c.write("// Generated at build time from the asset files; do not edit.\n")
        c.write('#include "EmbeddedResources.h"\n\nnamespace BinaryData\n{\n')
        for name, data, _ in entries:
            c.write(f"    alignas (16) const char {name}[] = {{\n")
            blob = data + b"\0"
            for i in range(0, len(blob), 40):
                row = ",".join(str(b if b < 128 else b - 256) for b in blob[i:i + 40])
                c.write(row + ",\n")
            c.write("    };\n\n")
        c.write("    const NamedResource namedResources[] = {\n")
        for name, data, _ in named:
            c.write(f"        {{ 0x{name_hash(name):08x}u, {name}, {len(data)} }},\n")
        if not named:
            c.write("        { 0u, nullptr, 0 },\n")
        c.write("    };\n}\n")


if __name__ == "__main__":
    main(sys.argv)
