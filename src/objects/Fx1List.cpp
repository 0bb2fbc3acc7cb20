/*
 * Reads a room state's FX list, 16-byte little-endian entries in bank $83 ended by a $0000 or
 * $FFFF door, into an Fx1State, lets the editor select, add and remove door rows, and writes the
 * list back. ReloadFX1Data fills FX1Entries and the parallel DoorRows and picks a row; SelectFxRow
 * copies the chosen entry into CurrentFX1, the one edited. PlanFxWrite builds the bytes and checks
 * bounds without touching the state, then WriteFxList writes them and adopts the result. Helpers
 * map type and blend bytes to rows of the fx1_entries.txt lists and back.
 */
#include "objects/Fx1List.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/KeptRead.h"

namespace objects {

namespace {
// Little-endian: bytes 0x34, 0x12 at `at` give 0x1234; the caller keeps at + 1 inside the span.
uint16_t Word(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
void PutWord(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Bytes a list takes in the image: 16 an entry, a closing $FFFF only its word (the game reads no
// further, so what follows the word may belong to something else).
size_t ListSpan(const std::vector<FX1Entry>& list) {
  if (list.empty()) return 0;
  // Three entries ending in $FFFF take 16 * 2 + 2 = 34 bytes; ending in $0000 they take 48.
  return FX1Entry::kSize * (list.size() - 1) + (list.back().Door == 0xFFFF ? 2 : FX1Entry::kSize);
}

// Halves go to the even row: 5 gives 2, 7 gives 4, 6 gives 3.
int RoundHalfEven(int v) {
  int row = v / 2;
  if ((v & 1) && (row & 1)) ++row;
  return row;
}

std::optional<uint16_t> FourHexDigits(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const auto v = shell::ParseHex(std::string(text));
  if (!v) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

}  // namespace

// The fixed-extent span makes every offset below kSize valid; Write uses the same layout, so
// reading what Write stored gives an equal entry.
FX1Entry FX1Entry::Read(std::span<const uint8_t, kSize> b) {
  FX1Entry e;
  e.Door = Word(b, 0);
  e.LiquidBaseY = Word(b, 2);
  e.LiquidTargetY = Word(b, 4);
  e.LiquidSpeed = Word(b, 6);
  e.LiquidDelay = b[8];
  e.FxType = b[9];
  e.BlendA = b[10];
  e.BlendB = b[11];
  e.LiquidFlags = b[12];
  e.PaletteFxFlags = b[13];
  e.AnimatedFlags = b[14];
  e.PaletteBlend = b[15];
  return e;
}

void FX1Entry::Write(std::span<uint8_t, kSize> b) const {
  PutWord(b, 0, Door);
  PutWord(b, 2, LiquidBaseY);
  PutWord(b, 4, LiquidTargetY);
  PutWord(b, 6, LiquidSpeed);
  b[8] = LiquidDelay;
  b[9] = FxType;
  b[10] = BlendA;
  b[11] = BlendB;
  b[12] = LiquidFlags;
  b[13] = PaletteFxFlags;
  b[14] = AnimatedFlags;
  b[15] = PaletteBlend;
}

// Each empty line advances the block, so two in a row leave a block empty and lines after a third
// are ignored: "a", "", "b", "c", "", "d" give Types {a}, BlendA {b, c}, BlendB {d}.
std::optional<Fx1Types> ReadFx1Types(const std::filesystem::path& path, shell::FileReadStatus* status) {
  auto lines = shell::ReadTextLines(path);
  if (status) *status = lines.status;
  if (!lines.ok()) return std::nullopt;
  Fx1Types t;
  std::vector<std::string>* blocks[] = {&t.Types, &t.BlendA, &t.BlendB};
  size_t block = 0;
  for (const std::string& line : lines.lines) {
    if (block >= 3) break;
    if (line.empty()) {
      ++block;
      continue;
    }
    blocks[block]->push_back(line);
  }
  return t;
}

void ReloadFX1Data(Fx1State& fx, shell::RomFile& rom, uint16_t fxPtr, uint32_t entryDoorPc) {
  fx.FX1Entries.clear();
  fx.DoorRows.clear();
  fx.SelectedRow = -1;
  fx.StateFxPtr = fxPtr;
  fx.FX1Present = fxPtr >= 0x8000 ? -1 : 0;
  const uint16_t entryDoor = static_cast<uint16_t>(entryDoorPc & 0xFFFF);
  if (fx.FX1Present) {
    const int64_t base =
        shell::PointerToPc(static_cast<uint8_t>(fxPtr), static_cast<uint8_t>(fxPtr >> 8), 0x83, false);
    const int64_t bankEnd = shell::PointerToPc(0xFF, 0xFF, 0x83, false) + 1;
    const int64_t imageEnd = rom.Length() - (rom.RomBase() - 1);
    // A list without its closing door stops at the end of the bank or of the image.
    const shell::KeepRecord list;  // read entry by entry, one record
    // Only whole 16-byte entries below both ends are read; a partial entry at the end is dropped.
    for (int64_t pc = base; pc + 16 <= std::min(bankEnd, imageEnd); pc += 16) {
      std::array<uint8_t, FX1Entry::kSize> raw{};
      rom.Read(pc, raw);
      const FX1Entry e = FX1Entry::Read(raw);
      fx.FX1Entries.push_back(e);
      std::string row = "$";
      row += shell::HexPad(e.Door, 4);
      fx.DoorRows.push_back(std::move(row));
      // The break comes before the door check, so a closing entry is selected only by the fallback
      // to the last row.
      if (e.ClosesList()) break;
      // Later matches replace earlier ones, so with a door listed twice the last such row is
      // selected.
      if (e.Door == entryDoor) fx.SelectedRow = static_cast<int>(fx.DoorRows.size()) - 1;
    }
  }
  fx.FXDoorSelect = shell::HexPad(entryDoor, 4);
  fx.ListPtr = fx.FX1Present ? fxPtr : 0;
  // Measured before the placeholder row is added, so an unread list claims 0 bytes.
  fx.ListBytes = ListSpan(fx.FX1Entries);
  // The placeholder keeps at least one row, so SelectedRow and CurrentFX1 below are always valid.
  if (fx.DoorRows.empty()) {
    FX1Entry none;
    none.Door = 0xFFFF;
    fx.FX1Entries.push_back(none);
    fx.DoorRows.push_back("$FFFF");
  }
  if (fx.SelectedRow < 0) fx.SelectedRow = static_cast<int>(fx.DoorRows.size()) - 1;
  fx.CurrentFX1 = fx.FX1Entries[static_cast<size_t>(fx.SelectedRow)];
}

int FxTypeRow(Fx1Types& types, uint8_t t) {
  const size_t fileRows = types.Types.size() - std::min(types.AddedTypeRows, types.Types.size());
  const size_t named = std::min<size_t>(23, fileRows);
  // Example: t = $0C gives row 6 and t = $05 gives row 2, as long as the file has that many named
  // rows; t = $30 is looked up by its digits instead.
  if (t <= 0x2C) {
    const int row = RoundHalfEven(t);
    if (static_cast<size_t>(row) < named) return row;
  }
  const std::string hex = shell::HexPad(t, 2);
  // Named rows 0-22 stand for 2 x row whatever they begin with; only later rows carry their type.
  for (size_t r = named; r < types.Types.size(); ++r)
    if (types.Types[r].compare(0, 2, hex) == 0) return static_cast<int>(r);
  // The appended row lies past the named ones, so the search above finds it on the next call for
  // the same type.
  std::string added = hex;
  added += " - Unknown";
  types.Types.push_back(std::move(added));
  ++types.AddedTypeRows;
  return static_cast<int>(types.Types.size()) - 1;
}

std::optional<uint8_t> FxTypeOfRow(const Fx1Types& types, int row) {
  if (row < 0 || static_cast<size_t>(row) >= types.Types.size()) return std::nullopt;
  const size_t fileRows = types.Types.size() - std::min(types.AddedTypeRows, types.Types.size());
  // Odd types do not come back: FxTypeRow gives row 2 for $05, and row 2 reads as $04.
  if (static_cast<size_t>(row) < std::min<size_t>(23, fileRows)) return static_cast<uint8_t>(2 * row);
  const std::string& text = types.Types[static_cast<size_t>(row)];
  if (text.size() < 2 || !std::isxdigit(static_cast<unsigned char>(text[0])) ||
      !std::isxdigit(static_cast<unsigned char>(text[1])))
    return std::nullopt;
  return static_cast<uint8_t>(std::stoi(text.substr(0, 2), nullptr, 16));
}

int FxBlendRow(size_t rows, uint8_t v) {
  if (rows == 0) return -1;
  // v = $20 gives row 16; a value past the list is clamped to its last row, and no rows gives -1.
  return std::min(RoundHalfEven(v), static_cast<int>(rows) - 1);
}

bool SelectFxRow(Fx1State& fx, int row) {
  if (row < 0 || static_cast<size_t>(row) >= fx.FX1Entries.size()) return false;
  fx.SelectedRow = row;
  fx.CurrentFX1 = fx.FX1Entries[static_cast<size_t>(row)];
  return true;
}

bool CanAddFxDoor(std::string_view typed) {
  const auto v = FourHexDigits(typed);
  return v && (*v == 0 || *v >= 0x8000);
}

FxAddResult AddFxDoor(Fx1State& fx, std::string_view typed) {
  if (!CanAddFxDoor(typed)) return FxAddResult::Nothing;
  const uint16_t door = *FourHexDigits(typed);
  std::string row = "$";
  row += shell::HexPad(door, 4);
  for (size_t r = 0; r < fx.DoorRows.size(); ++r) {
    const auto listed = FourHexDigits(std::string_view(fx.DoorRows[r]).substr(1));
    if (listed == door) return FxAddResult::Nothing;  // no door twice
    const bool otherTerminator = (door == 0x0000 && listed == 0xFFFF) || (door == 0xFFFF && listed == 0x0000);
    // Typing $0000 while $FFFF is listed, or the reverse, replaces that row with a blank entry
    // holding only the new door.
    if (otherTerminator) {
      fx.DoorRows[r] = row;
      fx.FX1Entries[r] = FX1Entry{.Door = door};
      SelectFxRow(fx, static_cast<int>(r));
      return FxAddResult::Swapped;
    }
  }
  const size_t at = static_cast<size_t>(std::clamp<int>(fx.SelectedRow, 0, static_cast<int>(fx.DoorRows.size())));
  const FX1Entry copy = at < fx.FX1Entries.size() ? fx.FX1Entries[at] : FX1Entry{.Door = door};
  // Inserting before the selected row keeps a selected terminator last; the copy keeps its old
  // Door, which PlanFxWrite replaces with the row's door.
  fx.DoorRows.insert(fx.DoorRows.begin() + static_cast<std::ptrdiff_t>(at), row);
  fx.FX1Entries.insert(fx.FX1Entries.begin() + static_cast<std::ptrdiff_t>(at), copy);
  SelectFxRow(fx, static_cast<int>(at));
  return FxAddResult::Inserted;
}

bool CanRemoveFxDoor(const Fx1State& fx) {
  return fx.SelectedRow >= 0 && static_cast<size_t>(fx.SelectedRow) + 1 < fx.DoorRows.size() &&
         fx.DoorRows.size() == fx.FX1Entries.size();
}

bool RemoveFxDoor(Fx1State& fx) {
  if (!CanRemoveFxDoor(fx)) return false;
  const auto at = static_cast<std::ptrdiff_t>(fx.SelectedRow);
  fx.DoorRows.erase(fx.DoorRows.begin() + at);
  fx.FX1Entries.erase(fx.FX1Entries.begin() + at);
  // The following row moves into the erased index and becomes the selection; since the last row is
  // never removed, the index stays valid.
  SelectFxRow(fx, static_cast<int>(at));
  return true;
}

FxWritePlan PlanFxWrite(const Fx1State& fx, std::string_view fxBoxText, int64_t imageLength) {
  FxWritePlan plan;
  if (!fx.FX1Present) {
    plan.Refusal = fx.StateFxPtr == 0 ? FxSaveRefusal::NoPointer : FxSaveRefusal::InvalidPointer;
    return plan;
  }
  // The list goes where the FX box points, which may be a pointer typed since the load: only an
  // address inside bank $83's ROM half is taken.
  const auto ptr = FourHexDigits(fxBoxText);
  if (!ptr || *ptr < 0x8000) {
    plan.Refusal = FxSaveRefusal::BadBoxPointer;
    return plan;
  }
  plan.Ptr = *ptr;
  plan.Pc = shell::PointerToPc(static_cast<uint8_t>(*ptr), static_cast<uint8_t>(*ptr >> 8), 0x83, false);
  if (fx.CurrentFX1.Door == 0xFFFF) {
    // The "no FX" terminator shown: the state gets no FX, whatever entries followed.
    plan.Bytes = {0xFF, 0xFF};
    // Entries are still filled so WriteFxList adopts the list, though only the terminator word is
    // written.
    plan.Entries = fx.FX1Entries;
  } else {
    plan.Entries = fx.FX1Entries;
    const size_t sel = static_cast<size_t>(std::max(fx.SelectedRow, 0));
    if (sel < plan.Entries.size()) plan.Entries[sel] = fx.CurrentFX1;
    // Each door is taken from the last four characters of its row; a row that does not parse
    // leaves the entry's door as it was.
    for (size_t k = 0; k < plan.Entries.size() && k < fx.DoorRows.size(); ++k) {
      const std::string& row = fx.DoorRows[k];
      if (auto door = FourHexDigits(std::string_view(row).substr(row.size() >= 4 ? row.size() - 4 : 0)))
        plan.Entries[k].Door = *door;
    }
    plan.Bytes.resize(plan.Entries.size() * FX1Entry::kSize);
    for (size_t k = 0; k < plan.Entries.size(); ++k)
      plan.Entries[k].Write(std::span<uint8_t, FX1Entry::kSize>(plan.Bytes.data() + k * FX1Entry::kSize,
                                                                FX1Entry::kSize));
    // Serialized at 16 bytes an entry, then trimmed: three entries ending in $FFFF make 48 bytes
    // cut to 34.
    plan.Bytes.resize(ListSpan(plan.Entries));
  }
  const int64_t bankEnd = shell::PointerToPc(0xFF, 0xFF, 0x83, false) + 1;
  const int64_t end = plan.Pc + static_cast<int64_t>(plan.Bytes.size());
  if (end > bankEnd || end > imageLength) {
    plan.Refusal = end > bankEnd ? FxSaveRefusal::PastBank : FxSaveRefusal::PastImage;
    return plan;
  }
  // Bytes of the write outside the span the list was read from.
  const int64_t b = plan.Ptr, e = b + static_cast<int64_t>(plan.Bytes.size());
  const int64_t lb = fx.ListPtr, le = lb + static_cast<int64_t>(fx.ListBytes);
  // Example: a 34-byte list read at $A000 and 50 bytes written at $A010 overlap by 18, so 32 bytes
  // lie beyond; with ListPtr 0 every byte counts.
  const int64_t overlap = fx.ListPtr ? std::max<int64_t>(0, std::min(e, le) - std::max(b, lb)) : 0;
  plan.BytesBeyondList = static_cast<size_t>(e - b - overlap);
  return plan;
}

bool WriteFxList(Fx1State& fx, shell::RomFile& rom, const FxWritePlan& plan) {
  if (plan.Refusal != FxSaveRefusal::None || plan.Bytes.empty()) return false;
  // Memory changes only after both the write and the flush succeed, so a failed save leaves `fx`
  // as it was.
  if (!rom.Write(plan.Pc, plan.Bytes) || !rom.Flush()) return false;
  fx.FX1Entries = plan.Entries;
  if (fx.SelectedRow >= 0 && static_cast<size_t>(fx.SelectedRow) < fx.FX1Entries.size())
    fx.CurrentFX1 = fx.FX1Entries[static_cast<size_t>(fx.SelectedRow)];
  // What the list may take from now on: the span written, together with the span read at the same place.
  if (plan.Ptr == fx.ListPtr) {
    // Keeping the larger span means a list saved shorter still owns the bytes it used to fill.
    fx.ListBytes = std::max(fx.ListBytes, plan.Bytes.size());
  } else {
    fx.ListPtr = plan.Ptr;
    fx.ListBytes = plan.Bytes.size();
  }
  return true;
}

std::array<uint16_t, 3> ReadPaletteBlend(shell::RomFile& rom, uint8_t v) {
  std::array<uint16_t, 3> colors{};
  for (size_t i = 0; i < colors.size(); ++i)
    colors[i] = rom.ReadWord(kPaletteBlendTablePc + v + 2 * static_cast<int64_t>(i));
  return colors;
}

bool LiquidSpeedDelayEnabled(const std::string& baseText, const std::string& targetText) {
  const auto base = shell::ParseHex(baseText), target = shell::ParseHex(targetText);
  std::string upper = targetText;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Unparsable texts count as 0, and the target is uppercased so "ffff" also disables; base "0100"
  // with target "0100" gives false.
  return base.value_or(0) != target.value_or(0) && upper != "FFFF";
}

LiquidBars PlaceLiquidBars(int16_t baseY, int levelTileSize, int canvasWidth, int canvasHeight,
                           bool canvasWiderThanWindow, int hScrollWidth) {
  // baseY is in room pixels, 16 to a tile: baseY 128 at a tile size of 32 puts the bars at y 256.
  const int y = baseY * levelTileSize / 16;
  const int h = 2 * canvasHeight;
  const int w = canvasWiderThanWindow ? hScrollWidth : canvasWidth;
  return {{0, y, 8, h}, {w - 8, y, 9, h}};
}

}  // namespace objects
