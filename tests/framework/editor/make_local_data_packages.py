#!/usr/bin/env python3
"""Writes local-data packages for the import tests with Python's own zipfile, independently of
the code under test: hostile ones (paths out of the work folder, links, a zip bomb, entries that
lie about their size, too many entries, a truncated file), some that are merely invalid, and
two good ones.

Usage: make_local_data_packages.py <output folder> <absolute path outside every work folder>
Every package but the invalid ones holds a good "global.conf" first, so a refusal can only come
from the entry that follows it.
"""

import os
import struct
import sys
import zipfile

SETTINGS = b'<?xml version="1.0" encoding="UTF-8"?>\r\n<Quorvane/>\r\n'
MIB = 1024 * 1024


def package(path, entries, compression=zipfile.ZIP_STORED):
    with zipfile.ZipFile(path, "w", compression) as z:
        z.writestr("global.conf", SETTINGS)
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name), data)


def link_package(path, name, target):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("global.conf", SETTINGS)
        info = zipfile.ZipInfo(name)
        info.create_system = 3                      # Unix, so the mode below counts
        info.external_attr = (0o120777 << 16)       # a symbolic link
        z.writestr(info, target)


def zeros_package(path, size):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("global.conf", SETTINGS)
        with z.open("zeros.bin", "w", force_zip64=False) as out:
            chunk = bytes(MIB)
            for _ in range(size // MIB):
                out.write(chunk)


def patch_central_size(path, name, declared):
    """Makes the central directory declare another unpacked size for one entry."""
    data = bytearray(open(path, "rb").read())
    key = name.encode()
    pos = data.find(b"PK\x01\x02")
    while pos >= 0:
        name_length = struct.unpack_from("<H", data, pos + 28)[0]
        if bytes(data[pos + 46:pos + 46 + name_length]) == key:
            struct.pack_into("<I", data, pos + 24, declared)
        pos = data.find(b"PK\x01\x02", pos + 4)
    open(path, "wb").write(data)


def main():
    out, outside = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    at = lambda name: os.path.join(out, name)
    evil = b"evil"

    package(at("traversal.zip"), [("../evil.txt", evil)])
    package(at("nested-traversal.zip"), [("presets/../../evil.txt", evil)])
    package(at("backslash-traversal.zip"), [("presets\\..\\..\\evil.txt", evil)])
    package(at("dot-dot-blank.zip"), [("presets/.. /.. /evil.txt", evil)])
    package(at("absolute.zip"), [(outside + "/evil.txt", evil)])
    package(at("drive-letter.zip"), [("C:/evil.txt", evil)])
    package(at("drive-letter-backslash.zip"), [("C:\\evil.txt", evil)])
    package(at("stream.zip"), [("global.conf:evil", evil)])
    package(at("long-name.zip"), [("d/" * 512 + "x", evil)])
    link_package(at("link.zip"), "presets", outside)
    link_package(at("file-link.zip"), "other.conf", "/etc/passwd")

    package(at("too-many.zip"), [("f/%05d" % i, b"") for i in range(10000)])
    zeros_package(at("bomb.zip"), 257 * MIB)
    zeros_package(at("lying-size.zip"), 4 * MIB)
    patch_central_size(at("lying-size.zip"), "zeros.bin", 16)

    package(at("good.zip"), [("presets/a.xml", b"<a/>")])
    package(at("tilde-name.zip"), [("~/a.xml", b"<a/>")])
    whole = open(at("good.zip"), "rb").read()
    open(at("truncated.zip"), "wb").write(whole[: len(whole) // 2])

    with zipfile.ZipFile(at("settings-in-subfolder.zip"), "w") as z:
        z.writestr("Quorvane/global.conf", SETTINGS)
    open(at("not-a-zip.zip"), "wb").write(b"This is no zip archive.\n" * 100)


if __name__ == "__main__":
    main()
