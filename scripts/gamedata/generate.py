#!/usr/bin/env python3
"""Writes the program's data files in Files/Data from the game-fact tables.

The tables (rooms.tsv, states.tsv, state_codes.tsv, level_data.tsv, tilesets.tsv, music.tsv, fx.tsv and
the appendices of SOURCES.md) describe the unmodified NTSC image; the files made here hold only
addresses, lengths and names taken from them.

    python3 scripts/gamedata/generate.py [SOURCE_DIR] [--check] [--out DIR]

SOURCE_DIR defaults to $VANTO_GAMEDATA, else ../shared/gamedata beside the repository. --check
regenerates in memory and compares with the files on disk; it exits 1 on any difference.
Exit code 77 means the source folder is missing (the test driver treats that as skipped).
"""

import argparse
import os
import re
import sys
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
EXIT_NO_SOURCE = 77

# Short names for the state list; the tables describe each test in a sentence.
STATE_CODE_NAMES = {
    "E5E6": "Default",
    "E5EB": "Door",
    "E5FF": "Main Area Boss Dead",
    "E612": "Event Set",
    "E629": "Boss Dead",
    "E640": "Morph Ball",
    "E652": "Morph Ball and Missiles",
    "E669": "Power Bombs",
    "E678": "Speed Booster",
}

# Readers of these files treat an apostrophe anywhere as the start of an entry.
QUOTE_PARSED = {"mdb_state.txt", "palette_entries.txt", "special_gfx.txt"}


class SourceError(Exception):
    pass


def fail(msg):
    raise SourceError(msg)


def read_tsv(path):
    """Rows of a table as dicts; '#' lines are notes. A row whose first cell repeats the first
    header name starts a new header (tilesets.tsv has two sections)."""
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None or cells[0] == header[0]:
                header = cells
                continue
            cells += [""] * (len(header) - len(cells))
            rows.append(dict(zip(header, cells)))
    return rows


def read_markdown_table(path, heading_prefix):
    """The first table below the heading that starts with heading_prefix."""
    lines = Path(path).read_text(encoding="utf-8").splitlines()
    start = next((i for i, l in enumerate(lines) if l.startswith(heading_prefix)), None)
    if start is None:
        fail(f"{path}: no heading {heading_prefix!r}")
    table = []
    for l in lines[start + 1:]:
        if l.startswith("## "):
            break
        if l.startswith("|"):
            table.append([c.strip() for c in l.strip().strip("|").split("|")])
        elif table:
            break
    if len(table) < 3:
        fail(f"{path}: table under {heading_prefix!r} is empty")
    header, body = table[0], table[2:]
    return [dict(zip(header, r)) for r in body]


def hex_text(value, digits, what):
    """Upper-case hex with no leading zeros must still fill `digits`: the readers compare text."""
    text = f"{value:X}"
    if len(text) != digits:
        fail(f"{what}: {text} is not {digits} hex digits")
    return text


def padded_hex(value, digits, what):
    """Fixed-width text for readers that take a set number of characters."""
    if value >= 16**digits:
        fail(f"{what}: {value:X} does not fit {digits} hex digits")
    return f"{value:0{digits}X}"


def parse_hex(text, what):
    if not re.fullmatch(r"[0-9A-Fa-f]+", text or ""):
        fail(f"{what}: {text!r} is not hexadecimal")
    return int(text, 16)


def snes_to_pc(snes):
    m = re.fullmatch(r"\$([0-9A-F]{2}):([0-9A-F]{4})", snes)
    if not m:
        fail(f"bad SNES address {snes!r}")
    bank, addr = int(m.group(1), 16), int(m.group(2), 16)
    return (bank & 0x7F) * 0x8000 + (addr & 0x7FFF)


def checked_pc(row, snes_key, pc_key, what):
    pc = parse_hex(row[pc_key], what)
    if snes_to_pc(row[snes_key]) != pc:
        fail(f"{what}: {row[snes_key]} is not PC {row[pc_key]}")
    return pc


def plain_name(text):
    return text.replace("/", "-").replace("\\", "-").strip()


# --- the files -------------------------------------------------------------------------------------


def make_mdb(src):
    rooms = read_tsv(src / "rooms.tsv")
    if not rooms:
        fail("rooms.tsv has no rows")
    out = [
        "' Room list of the unmodified NTSC game: one room header a line, in address order.",
        "' The five hex digits are the header's PC offset (counted without a copier header);",
        "' the area and the room name after them are for the reader only.",
    ]
    last = -1
    for r in rooms:
        pc = checked_pc(r, "header_snes", "header_pc", "room")
        if pc <= last:
            fail(f"rooms not in increasing order at {r['header_pc']}")
        last = pc
        name = r["name"]
        if name.startswith("("):
            name = r["bank_log_name"]
        out.append(f"{hex_text(pc, 5, 'room header')} {r['area_name']}: {name}")
    return out


def make_mdb_state(src):
    codes = read_tsv(src / "state_codes.tsv")
    out = [
        "State condition codes of the unmodified NTSC game. Each entry is the code and its name",
        "between single quotes, one space, and the length in bytes of a state entry with that code",
        "(two decimal digits). Text outside the quotes is commentary.",
    ]
    seen = set()
    for c in codes:
        code = c["code"]
        hex_text(parse_hex(code, "state code"), 4, "state code")
        if code in seen:
            fail(f"state code {code} listed twice")
        seen.add(code)
        length = int(c["entry_len"])
        if length not in (2, 4, 5, 6):
            fail(f"state code {code}: entry length {length}")
        name = STATE_CODE_NAMES.get(code)
        if name is None:
            fail(f"state code {code} has no short name in generate.py")
        out.append(f"'{code} {name}' {length:02d}")
    if [c["code"] for c in codes if c["entry_len"] == "2"] != ["E5E6"]:
        fail("exactly one code (E5E6) must have entry length 2")
    return out


def make_level_entries(src):
    blocks = read_tsv(src / "level_data.tsv")
    out = [
        "' Level data blocks of the unmodified NTSC game in address order: the PC offset (six hex",
        "' digits, counted without a copier header), then the rooms that use the block. A block's",
        "' space runs to the next line. The last line is the end of the level data; free space",
        "' follows it to the end of its bank.",
    ]
    for i, b in enumerate(blocks):
        pc = checked_pc(b, "level_snes", "level_pc", "level data")
        nxt = checked_pc(b, "next_snes", "next_pc", "level data next")
        if nxt - pc != int(b["space"]):
            fail(f"level data {b['level_pc']}: space {b['space']} != next - start")
        if i + 1 < len(blocks) and blocks[i + 1]["level_pc"] != b["next_pc"]:
            fail(f"level data {b['level_pc']} is not followed by the next block")
        names = b["room_names"] or "unused (no room state points here)"
        out.append(f"{hex_text(pc, 6, 'level data')} {names}")
    out.append(f"{hex_text(parse_hex(blocks[-1]['next_pc'], 'end'), 6, 'level data end')} end of level data")
    return out


def make_tileset_entries(src):
    rows = read_tsv(src / "tilesets.tsv")
    table = {r["tileset_hex"]: r["name"] for r in rows if r["section"] == "table"}
    blocks = [r for r in rows if r["section"] == "block"]
    if not blocks:
        fail("tilesets.tsv has no block rows")
    out = [
        "' Tileset data blocks of the unmodified NTSC game in address order: the PC offset (six hex",
        "' digits, counted without a copier header), then what the block holds. A block's space runs",
        "' to the next line; an end line closes a run of blocks where other data follows.",
    ]
    last = -1
    for i, b in enumerate(blocks):
        pc = checked_pc(b, "block_snes", "block_pc", "tileset block")
        nxt = checked_pc(b, "next_snes", "next_pc", "tileset block next")
        if pc <= last:
            fail(f"tileset blocks not in increasing order at {b['block_pc']}")
        last = pc
        if nxt - pc != int(b["space"]):
            fail(f"tileset block {b['block_pc']}: space {b['space']} != next - start")
        text = b["kind"]
        if b["tilesets"]:
            sets = b["tilesets"].split(",")
            text += " " + ", ".join(f"{t} {table[t]}" for t in sets)
        out.append(f"{hex_text(pc, 6, 'tileset block')} {text}")
        following = blocks[i + 1]["block_pc"] if i + 1 < len(blocks) else None
        if following != b["next_pc"]:
            if following is not None and parse_hex(following, "block") < nxt:
                fail(f"tileset block {b['block_pc']} overlaps the next one")
            follows = b["next_label"]
            for prefix, text in (("Background_", "backgrounds follow"), ("LevelData_", "level data follows")):
                if follows.startswith(prefix):
                    follows = text
            out.append(f"{hex_text(nxt, 6, 'tileset end')} end of tileset data ({follows})")
    return out


def make_music_names(src):
    rows = [r for r in read_tsv(src / "music.tsv") if r["kind"] == "set"]
    out = []
    for r in rows:
        value = parse_hex(r["value"], "song set")
        name = r["name"]
        if value == 0:
            name = "No Change (keep the loaded song set)"
        if value > 0xFF:
            fail(f"song set {r['value']} is more than one byte")
        out.append(f"{value:02X} = {name}")
    if not out:
        fail("music.tsv has no song sets")
    return out


def make_fx1_entries(src):
    rows = read_tsv(src / "fx.tsv")
    types = [r for r in rows if r["kind"] == "fx_type"]
    blends = [r for r in rows if r["kind"] == "blend"]
    for what, lst in (("FX type", types), ("blend", blends)):
        for i, r in enumerate(lst):
            if parse_hex(r["value"], what) != 2 * i:
                fail(f"{what} row {i} holds {r['value']}, not {2 * i:02X}")
    if len(types) != 23:
        fail(f"{len(types)} FX types, the list needs 23 (00-2C)")

    def type_name(r):
        name = r["name"]
        return "No effect" if name.startswith("no effect") else name

    out = [f"{r['value']} - {type_name(r)}" for r in types] + [""]
    blend_lines = [f"{r['value']} - {r['name']}" for r in blends]
    out += blend_lines + [""] + blend_lines + [""]
    return out


def make_special_gfx(src):
    rows = read_markdown_table(src / "SOURCES.md", "## Appendix B")
    out = [
        "Compressed graphics and tilemaps of the unmodified NTSC game outside the rooms and tilesets.",
        "Each entry is a name between single quotes, one space and the PC offset of the block",
        "(six hex digits, counted without a copier header). Text outside the quotes is commentary.",
    ]
    seen = set()
    for r in rows:
        pc = checked_pc(r, "block_snes", "block_pc", "special graphics")
        name = r["description"].strip()
        name = name[:1].upper() + name[1:]
        if "mode 7" in r["kind"].lower() and "mode 7" not in name.lower():
            name += " (Mode 7)"
        if name in seen:
            fail(f"special graphics name {name!r} listed twice")
        seen.add(name)
        out.append(f"'{name}' {padded_hex(pc, 6, 'special graphics')}")
    return out


def make_palette_entries(src):
    rows = read_markdown_table(src / "SOURCES.md", "## Appendix C")
    out = [
        "Uncompressed 16-colour palettes of the unmodified NTSC game, named by the enemies that use",
        "them. Each entry is a name between single quotes, one space, the PC offset (six hex digits,",
        "counted without a copier header), one space and the last colour index (two hex digits).",
    ]
    entries = []
    for r in rows:
        pc = checked_pc(r, "palette_snes", "palette_pc", "palette")
        users = [u.strip() for u in r["used_by"].split(";")]
        names, ids = [], []
        for u in users:
            m = re.fullmatch(r"(.*) \(([0-9A-F]{4})\)", u)
            if not m:
                fail(f"palette {r['palette_pc']}: cannot read user {u!r}")
            names.append(plain_name(m.group(1).split(". ")[0]))
            ids.append(m.group(2))
        name = ", ".join(names)
        if len(name) > 48:
            name = f"{names[0]} and {len(names) - 1} more"
        last = parse_hex(r["last_index"], "last index")
        entries.append([name, ids[0], padded_hex(pc, 6, "palette"), padded_hex(last, 2, "last index")])
    counts = {}
    for e in entries:
        counts[e[0]] = counts.get(e[0], 0) + 1
    for e in entries:
        if counts[e[0]] > 1:
            e[0] += f" {e[1]}"
    if len({e[0] for e in entries}) != len(entries):
        fail("palette names are not unique")
    if len(entries) > 255:
        fail("the palette list holds at most 255 entries")
    out += [f"'{name}' {pc} {last}" for name, _, pc, last in entries]
    return out


FILES = {
    "mdb.txt": make_mdb,
    "mdb_state.txt": make_mdb_state,
    "level_entries.txt": make_level_entries,
    "tileset_entries.txt": make_tileset_entries,
    "music_names.txt": make_music_names,
    "fx1_entries.txt": make_fx1_entries,
    "special_gfx.txt": make_special_gfx,
    "palette_entries.txt": make_palette_entries,
}


def render(name, lines):
    for line in lines:
        if not line.isascii() or any(ord(ch) < 32 for ch in line):
            fail(f"{name}: line {line!r} is not plain ASCII")
    if name in QUOTE_PARSED:
        # An apostrophe outside an entry would open a bogus one.
        for line in lines:
            if "'" in line and not re.fullmatch(r"'[^']+' .*", line):
                fail(f"{name}: stray apostrophe in {line!r}")
            if line.count("'") not in (0, 2):
                fail(f"{name}: apostrophe inside an entry: {line!r}")
    data = ("\r\n".join(lines) + "\r\n").encode("ascii")
    if name == "mdb.txt" and len(data) > 32767:
        fail("mdb.txt is longer than the room-list reader covers (32767 bytes)")
    return data


def generate(src):
    return {name: render(name, make(src)) for name, make in FILES.items()}


def default_source():
    env = os.environ.get("VANTO_GAMEDATA")
    if env:
        return Path(env)
    return REPO_ROOT.parent / "shared" / "gamedata"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("source", nargs="?", type=Path, help="folder of the game-fact tables")
    ap.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    ap.add_argument("--out", type=Path, default=REPO_ROOT / "Files" / "Data", help="output folder")
    args = ap.parse_args(argv)

    src = args.source or default_source()
    if not (src / "rooms.tsv").is_file():
        print(f"game-fact tables not found in {src}", file=sys.stderr)
        return EXIT_NO_SOURCE
    try:
        files = generate(src)
    except (SourceError, KeyError, ValueError) as e:
        print(f"error: {e}", file=sys.stderr)
        return 2

    if args.check:
        stale = []
        for name, data in files.items():
            path = args.out / name
            if not path.is_file() or path.read_bytes() != data:
                stale.append(name)
        for name in stale:
            print(f"{args.out / name} differs from the generated file", file=sys.stderr)
        if stale:
            print("run: python3 scripts/gamedata/generate.py", file=sys.stderr)
            return 1
        print(f"{len(files)} data files are up to date")
        return 0

    args.out.mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        (args.out / name).write_bytes(data)
    print(f"wrote {len(files)} data files to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
