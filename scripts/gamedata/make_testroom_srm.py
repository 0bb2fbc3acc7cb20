#!/usr/bin/env python3
"""Writes the test room's save-RAM template Files/testroom/QuickPlay.srm and its default settings
Files/testroom/QuickPlay.ini.

The template is 8 KiB of save RAM with one valid slot (slot 0): the bindings of a new file, energy 99,
loading game state 5 (the main game), and both copies of the slot's checksum and complement. Slots 1
and 2 are left empty (an invalid slot is never loaded). The test room overwrites the equipment,
ammunition, events and checksums of slot 0 on every launch.

The settings file holds 21 little-endian 16-bit fields (energy 99 of 99, nothing else), a zero word
and the events to set: event 0, the planet awake.

    python3 scripts/gamedata/make_testroom_srm.py [--check] [--out FILES_DIR]

--check builds both in memory and compares with the files on disk; it exits 1 when they differ.
"""

import argparse
import struct
import sys
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]

SAVE_SIZE = 0x2000
SLOT = 0x10          # slot 0's data
SLOT_SIZE = 0x65C

# Button masks of the controller word.
B, Y, SELECT, START = 0x8000, 0x4000, 0x2000, 0x1000
UP, DOWN, LEFT, RIGHT = 0x0800, 0x0400, 0x0200, 0x0100
A, X, L, R = 0x0080, 0x0040, 0x0020, 0x0010

# Slot +$08 to +$1C: up, down, left, right, shoot, jump, run, item cancel, item select, aim down, aim up.
NEW_FILE_BINDINGS = [UP, DOWN, LEFT, RIGHT, X, A, B, Y, SELECT, L, R]


def put16(buf, at, value):
    struct.pack_into("<H", buf, at, value & 0xFFFF)


def checksum(buf):
    return sum(struct.unpack_from("<%dH" % (SLOT_SIZE // 2), buf, SLOT)) & 0xFFFF


def build_srm():
    buf = bytearray(SAVE_SIZE)
    for i, mask in enumerate(NEW_FILE_BINDINGS):
        put16(buf, SLOT + 0x08 + 2 * i, mask)
    put16(buf, SLOT + 0x20, 99)      # energy
    put16(buf, SLOT + 0x22, 99)      # maximum energy
    put16(buf, SLOT + 0x154, 5)      # loading game state: the main game
    put16(buf, SLOT + 0x156, 0)      # save station index
    put16(buf, SLOT + 0x158, 0)      # area
    s = checksum(buf)
    put16(buf, 0x0000, s)
    put16(buf, 0x0008, s ^ 0xFFFF)
    put16(buf, 0x1FF0, s)
    put16(buf, 0x1FF8, s ^ 0xFFFF)
    put16(buf, 0x1FEC, 0)            # last selected slot and its complement
    put16(buf, 0x1FEE, 0xFFFF)
    return bytes(buf)


def build_ini():
    fields = [0] * 21
    fields[0] = 99   # energy
    fields[1] = 99   # maximum energy
    events = [0]     # the planet awake
    return struct.pack("<21h", *fields) + struct.pack("<h", 0) + struct.pack("<%dh" % len(events), *events)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    ap.add_argument("--out", type=Path, default=REPO_ROOT / "Files", help="the Files folder")
    args = ap.parse_args()
    files = {"testroom/QuickPlay.srm": build_srm(), "testroom/QuickPlay.ini": build_ini()}
    stale = []
    for name, data in files.items():
        path = args.out / name
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(name)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run scripts/gamedata/make_testroom_srm.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
