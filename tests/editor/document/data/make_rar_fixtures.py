#!/usr/bin/env python3
"""Writes the packed-document fixtures of the document tests.

Debian ships no RAR packer, so the archives are made here: RAR 4 archives whose entries are
stored (method 0x30, no compression). Layout, little-endian:

  marker block   52 61 72 21 1A 07 00 ("Rar!", 1A 07 00)
  archive header HEAD_CRC u16, HEAD_TYPE 0x73, HEAD_FLAGS u16, HEAD_SIZE u16 = 13,
                 two reserved fields (u16, u32)
  file header    HEAD_CRC, HEAD_TYPE 0x74, HEAD_FLAGS (0x8000: the data follows the header),
                 HEAD_SIZE = 32 + name length, PACK_SIZE u32, UNP_SIZE u32, HOST_OS u8,
                 FILE_CRC u32 (CRC32 of the data), FTIME u32 (MS-DOS date and time),
                 UNP_VER u8, METHOD u8, NAME_SIZE u16, ATTR u32, name; then the data
  end block      HEAD_CRC, HEAD_TYPE 0x7B, HEAD_FLAGS 0x4000, HEAD_SIZE 7

HEAD_CRC is the low 16 bits of the CRC32 of the header from HEAD_TYPE to its end.

Run from this folder: python3 make_rar_fixtures.py. It rewrites
  packed_document.rar         "GlowcastDoc.vid" (the document below)
  packed_document_among.rar   "readme.txt", "../glowcast-fixture-escape.txt", then
                              "Show\\GLOWCASTDOC.VID"
  packed_without_document.rar "other.txt" and "../glowcast-fixture-x", no document
  packed_document_huge_claim.rar  "GlowcastDoc.vid" (the document below), whose header
                              states an unpacked size of 40 GiB
The entries that name a folder above must never be written anywhere.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The unpacked size the huge-claim fixture states for its small document: 40 GiB.
HUGE_CLAIM = 40 << 30

# 2020-01-01 00:00:00 in MS-DOS form.
DOS_TIME = (((2020 - 1980) << 9) | (1 << 5) | 1) << 16


def head_crc(header_without_crc):
    return zlib.crc32(header_without_crc) & 0xFFFF


def block(head_type, flags, body):
    size = 7 + len(body)
    rest = struct.pack('<BHH', head_type, flags, size) + body
    return struct.pack('<H', head_crc(rest)) + rest


def archive_header():
    return block(0x73, 0x0000, struct.pack('<HI', 0, 0))


def file_entry(name, data, claimed=None):
    """claimed: the unpacked size the header states, when it is to differ from the data's;
    sizes of 4 GiB and more take the 64-bit form (flag 0x100, HIGH_PACK_SIZE and
    HIGH_UNP_SIZE u32 after ATTR)."""
    raw = name.encode('latin-1')
    unp = len(data) if claimed is None else claimed
    flags = 0x8000
    fixed = struct.pack('<IIBIIBBHI',
                        len(data),            # PACK_SIZE (stored: the data itself)
                        unp & 0xFFFFFFFF,     # UNP_SIZE
                        2,                    # HOST_OS: Win32
                        zlib.crc32(data) & 0xFFFFFFFF,
                        DOS_TIME,
                        20,                   # UNP_VER 2.0
                        0x30,                 # METHOD: store
                        len(raw),
                        0x20)                 # ATTR: archive bit
    if unp > 0xFFFFFFFF:
        flags |= 0x100
        fixed += struct.pack('<II', 0, unp >> 32)
    return block(0x74, flags, fixed + raw) + data


def end_block():
    return block(0x7B, 0x4000, b'')


def archive(entries):
    out = bytearray(b'Rar!\x1a\x07\x00')
    out += archive_header()
    for entry in entries:
        out += file_entry(*entry)
    out += end_block()
    return bytes(out)


def document():
    """A version-1 document: one 5 x 2 set named "packed" with three frames, a 640 x 480
    canvas with one layer "Packed layer" and 16 bytes of music."""
    cols, rows, frames = 5, 2, 3
    stride = (3 * cols + 3) & ~3
    out = bytearray(b'qoxa1' + bytes(5))
    out += struct.pack('<HHhh', rows, cols, 2, 3)
    out += struct.pack('<Iii', 1, cols, rows)
    out += b'packed'.ljust(260, b'\0')
    out += struct.pack('<I', frames)
    for f in range(frames):
        for y in range(rows):
            row = bytes((f * 50 + y * 16 + i) & 0xFF for i in range(3 * cols))
            out += row + bytes(stride - 3 * cols)
    out += struct.pack('<HHH', 640, 480, 1)
    name = b'Packed layer'
    length = (2 * len(name) + 1) & 0xFF
    out += struct.pack('<B', length) + name.ljust(length, b'\0')
    out += struct.pack('<HH', 0, 0)
    music = bytes(range(0x40, 0x50))
    out += struct.pack('<I', len(music)) + music
    return bytes(out)


def main():
    doc = document()
    fixtures = {
        'packed_document.rar': [('GlowcastDoc.vid', doc)],
        'packed_document_among.rar': [('readme.txt', b'not the document\r\n'),
                                      ('../glowcast-fixture-escape.txt', b'must never be written\r\n'),
                                      ('Show\\GLOWCASTDOC.VID', doc)],
        'packed_without_document.rar': [('other.txt', b'no document in here\r\n'),
                                        ('../glowcast-fixture-x', b'must never be written\r\n')],
        'packed_document_huge_claim.rar': [('GlowcastDoc.vid', doc, HUGE_CLAIM)],
    }
    for name, entries in fixtures.items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(archive(entries))


if __name__ == '__main__':
    main()
