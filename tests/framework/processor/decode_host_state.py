#!/usr/bin/env python3
"""Decodes a host state written by the processor base, independently of its code.

Usage: decode_host_state.py <writer program>. The writer runs with its per-user data folder in a
temporary folder and writes a blob; this script checks the framing with struct and the element
with xml.etree."""

import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

EXPECTED_ATTRIBUTES = [
    ("freq", "2500"),       # 2549 Hz is kept as 2.5 kHz, stored in whole Hz
    ("gain", "-6.0"),
    ("mode", "Eco"),
    ("mix", "50"),
    ("width", "1.00"),
    ("meta", "0.00"),
]                           # the bypass switch is never stored


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    writer = sys.argv[1]

    with tempfile.TemporaryDirectory() as folder:
        data_folder = os.path.join(folder, "data")
        os.mkdir(data_folder)
        blob_path = os.path.join(folder, "state.bin")
        environment = dict(os.environ, QUORVANE_DATA_DIR=data_folder)
        subprocess.run([writer, blob_path], check=True, env=environment)

        with open(blob_path, "rb") as f:
            blob = f.read()

    magic, count = struct.unpack_from("<4sI", blob, 0)

    if magic != b"VC2!":
        fail("magic is %r" % magic)
    if count != len(blob) - 9 - 8:
        fail("count %d for a state of %d bytes" % (count, len(blob)))
    if blob[8 + count] != 0:
        fail("no terminating zero byte")

    # The host's switches after the blob: the writer set the host's bypass.
    tag, flags = struct.unpack_from("<4sI", blob, 9 + count)

    if tag != b"HFLG" or flags != 1:
        fail("host switches are %r %d" % (tag, flags))

    text = blob[8:8 + count]

    if b"\n" in text or b"\r" in text:
        fail("the text is not one line")
    if not text.startswith(b'<?xml version="1.0" encoding="UTF-8"?>'):
        fail("no XML declaration: %r" % text[:60])
    if b"\0" in text:
        fail("zero byte inside the text")

    root = ElementTree.fromstring(text)

    if root.tag != "WQXVelunor":
        fail("root element is " + root.tag)
    if len(root) != 0:
        fail("the element has children")

    attributes = list(root.attrib.items())

    if attributes != EXPECTED_ATTRIBUTES:
        fail("attributes are %r" % attributes)

    print("state blob of %d bytes decoded: %s" % (len(blob), text.decode("utf-8")))


if __name__ == "__main__":
    main()
