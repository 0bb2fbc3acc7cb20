#!/usr/bin/env python3
"""Draws the marker pictures of Files/Enemies and Files/PLM, and writes Files/PLM/plm_offset.txt.

Each picture is a box labelled with its id's four hex digits, coloured by kind: enemies red, PLMs by
what they are (items yellow, doors by their colour, scroll PLMs cyan, save stations magenta, the rest
green). Door caps are a block wide and four tall (or the other way round); everything else is one
block. unknown.gif in both folders stands in for ids without a picture. Only the ids and names of the
game-fact tables are used; every pixel is drawn here.

    python3 scripts/gamedata/make_markers.py [SOURCE_DIR] [--check] [--out FILES_DIR]

SOURCE_DIR defaults to $VANTO_GAMEDATA, else ../shared/gamedata beside the repository. --check draws in
memory and compares with the files on disk; it exits 1 on any difference, 77 when the tables are
missing.
"""

import argparse
import os
import sys
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
EXIT_NO_SOURCE = 77
UNKNOWN = "unknown.gif"
PLM_OFFSETS = "plm_offset.txt"

# 3 x 5 glyphs, one string of 15 cells (row by row) each.
GLYPHS = {
    "0": "###" "#.#" "#.#" "#.#" "###",
    "1": ".#." "##." ".#." ".#." "###",
    "2": "###" "..#" "###" "#.." "###",
    "3": "###" "..#" ".##" "..#" "###",
    "4": "#.#" "#.#" "###" "..#" "..#",
    "5": "###" "#.." "###" "..#" "###",
    "6": "###" "#.." "###" "#.#" "###",
    "7": "###" "..#" ".#." ".#." ".#.",
    "8": "###" "#.#" "###" "#.#" "###",
    "9": "###" "#.#" "###" "..#" "###",
    "A": ".#." "#.#" "###" "#.#" "#.#",
    "B": "##." "#.#" "##." "#.#" "##.",
    "C": ".##" "#.." "#.." "#.." ".##",
    "D": "##." "#.#" "#.#" "#.#" "##.",
    "E": "###" "#.." "##." "#.." "###",
    "F": "###" "#.." "##." "#.." "#..",
    "?": "##." "..#" ".#." "..." ".#.",
}

# Palette index 0 is transparent: the room shows through the box.
TRANSPARENT, BORDER, BAND, INK = 0, 1, 2, 3
ENEMY = (0xE0, 0x30, 0x30)
PLM_COLOURS = {
    "standard": (0x30, 0xC0, 0x60),
    "item": (0xE8, 0xC8, 0x20),
    "scroll": (0x30, 0xD0, 0xE0),
    "save": (0xE0, 0x40, 0xE0),
    "grey door": (0xA0, 0xA0, 0xA0),
    "yellow door": (0xF0, 0xD0, 0x30),
    "green door": (0x40, 0xD0, 0x40),
    "red door": (0xE0, 0x40, 0x40),
    "blue door": (0x40, 0x80, 0xF0),
}
UNKNOWN_COLOUR = (0xC0, 0xC0, 0xC0)

# Pictures drawn wider than a block are centred on it; plm_offset.txt moves them back by these blocks.
WIDE_PLMS = {"B70B": (48, 16, 1, 0)}  # elevator platform: three blocks, one each side of its own


def palette(border):
    return [(0, 0, 0), border, (0x18, 0x18, 0x20), (0xFF, 0xFF, 0xFF)]


def draw(width, height, label, border):
    """A box with a one-pixel border and the label on a dark band, two characters a row."""
    px = [[TRANSPARENT] * width for _ in range(height)]
    for x in range(width):
        px[0][x] = px[height - 1][x] = BORDER
    for y in range(height):
        px[y][0] = px[y][width - 1] = BORDER
    rows = [label[i:i + 2] for i in range(0, len(label), 2)]
    top = 2
    for text in rows:
        text_w = 4 * len(text) - 1
        left = (width - text_w) // 2
        for y in range(top - 1, top + 6):
            for x in range(left - 1, left + text_w + 1):
                if 0 < x < width - 1 and 0 < y < height - 1:
                    px[y][x] = BAND
        for n, ch in enumerate(text):
            glyph = GLYPHS[ch]
            for gy in range(5):
                for gx in range(3):
                    if glyph[gy * 3 + gx] == "#":
                        px[top + gy][left + 4 * n + gx] = INK
        top += 7
    return px


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.bits = 0

    def write(self, code, size):
        self.acc |= code << self.bits
        self.bits += size
        while self.bits >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.bits -= 8

    def finish(self):
        if self.bits:
            self.out.append(self.acc & 0xFF)
        return bytes(self.out)


def lzw(indices, min_size):
    """GIF LZW. Code widths follow the decoder's own count of table entries, which runs one entry
    behind the encoder's."""
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    w = BitWriter()
    state = {}

    def reset():
        state["table"] = {(i,): i for i in range(clear)}
        state["next"] = eoi + 1
        state["size"] = min_size + 1  # the decoder's width
        state["avail"] = eoi + 1  # the decoder's next entry
        state["first"] = True

    def emit(code):
        w.write(code, state["size"])
        if state["first"]:
            state["first"] = False
            return
        if state["avail"] < 4096:
            state["avail"] += 1
            if state["avail"] == 1 << state["size"] and state["size"] < 12:
                state["size"] += 1

    reset()
    w.write(clear, state["size"])
    cur = (indices[0],)
    for k in indices[1:]:
        nxt = cur + (k,)
        if nxt in state["table"]:
            cur = nxt
            continue
        emit(state["table"][cur])
        if state["next"] < 4095:
            state["table"][nxt] = state["next"]
            state["next"] += 1
        else:
            w.write(clear, state["size"])
            reset()
        cur = (k,)
    emit(state["table"][cur])
    w.write(eoi, state["size"])
    return w.finish()


def gif(px, colours, transparent=None):
    """A GIF of one image with a global table of `colours` (padded to a power of two, at least 4);
    `transparent` names the index shown as transparent, if any."""
    height, width = len(px), len(px[0])
    bits = 2
    while (1 << bits) < len(colours):
        bits += 1
    table = list(colours) + [(0, 0, 0)] * ((1 << bits) - len(colours))
    out = bytearray(b"GIF89a")
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little")
    out += bytes([0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0])
    for r, g, b in table:
        out += bytes([r, g, b])
    if transparent is not None:
        out += bytes([0x21, 0xF9, 4, 0x01, 0, 0, transparent, 0])
    out += bytes([0x2C, 0, 0, 0, 0]) + width.to_bytes(2, "little") + height.to_bytes(2, "little") + b"\x00"
    out.append(bits)
    data = lzw([c for row in px for c in row], bits)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out += b"\x00\x3B"
    return bytes(out)


def picture_main(argv, doc, drawn_pictures, script):
    """The command line of the scripts that draw fixed pictures: write them under --out (the runtime
    Files folder), or with --check compare them with the files there and exit 1 on any difference.
    drawn_pictures() gives {path below Files: bytes}."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    ap.add_argument("--out", type=Path, default=REPO_ROOT / "Files", help="the runtime Files folder")
    args = ap.parse_args(argv)
    drawn = drawn_pictures()
    if args.check:
        stale = [name for name, data in drawn.items()
                 if not (args.out / name).is_file() or (args.out / name).read_bytes() != data]
        if stale:
            print(f"{', '.join(stale)} differ from the drawn pictures; run: python3 scripts/gamedata/{script}",
                  file=sys.stderr)
            return 1
        print(f"{len(drawn)} pictures of {script} are up to date")
        return 0
    for name, data in drawn.items():
        path = args.out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(f"wrote {path}")
    return 0


def read_tsv(path):
    rows, header = [], None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                continue
            rows.append(dict(zip(header, cells)))
    return rows


def plm_kind(row):
    name = row["name"].lower()
    kind = row["kind"].split(" ")[0]
    if kind == "3" and name.startswith("door."):
        for colour in ("grey", "yellow", "green", "red", "blue"):
            if f"{colour} door" in name:
                return f"{colour} door"
        return "grey door"
    return {"1": "item", "2": "item", "4": "scroll", "5": "save"}.get(kind, "standard")


def door_shape(row):
    name = row["name"].lower()
    if row["kind"].startswith("3") and name.startswith("door."):
        if "facing up" in name or "facing down" in name:
            return 64, 16
        if "facing left" in name or "facing right" in name:
            return 16, 64
    return 16, 16


def make(src):
    files = {}
    for row in read_tsv(src / "enemies.tsv"):
        sid = row["species_id"].upper()
        files[f"Enemies/{sid}.gif"] = gif(draw(16, 16, sid, ENEMY), palette(ENEMY), TRANSPARENT)
    offsets = []
    for row in read_tsv(src / "plms.tsv"):
        pid = row["plm_id"].upper()
        colour = PLM_COLOURS[plm_kind(row)]
        if pid in WIDE_PLMS:
            w, h, ox, oy = WIDE_PLMS[pid]
            offsets.append(f"{pid} {ox:02X} {oy:02X}")
        else:
            w, h = door_shape(row)
        files[f"PLM/{pid}.gif"] = gif(draw(w, h, pid, colour), palette(colour), TRANSPARENT)
    unknown = gif(draw(16, 16, "????", UNKNOWN_COLOUR), palette(UNKNOWN_COLOUR), TRANSPARENT)
    files[f"Enemies/{UNKNOWN}"] = unknown
    files[f"PLM/{UNKNOWN}"] = unknown
    files[f"PLM/{PLM_OFFSETS}"] = "".join(line + "\r\n" for line in offsets).encode("ascii")
    return files


def default_source():
    env = os.environ.get("VANTO_GAMEDATA")
    return Path(env) if env else REPO_ROOT.parent / "shared" / "gamedata"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("source", nargs="?", type=Path, help="folder of the game-fact tables")
    ap.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    ap.add_argument("--out", type=Path, default=REPO_ROOT / "Files", help="the runtime Files folder")
    args = ap.parse_args(argv)

    src = args.source or default_source()
    if not (src / "enemies.tsv").is_file() or not (src / "plms.tsv").is_file():
        print(f"game-fact tables not found in {src}", file=sys.stderr)
        return EXIT_NO_SOURCE
    files = make(src)
    if args.check:
        stale = [n for n, d in files.items() if not (args.out / n).is_file() or (args.out / n).read_bytes() != d]
        for n in stale:
            print(f"{args.out / n} differs from the drawn picture", file=sys.stderr)
        if stale:
            print("run: python3 scripts/gamedata/make_markers.py", file=sys.stderr)
            return 1
        print(f"{len(files)} marker files are up to date")
        return 0
    for name, data in files.items():
        path = args.out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    print(f"wrote {len(files)} marker files to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
