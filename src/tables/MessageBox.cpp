/*
 * Finds message boxes through operand words that point at tables in bank $85, loads each box's
 * border line and tile map, saves them back and draws them. LoadMessageBox fills a MessageBox
 * whose offsets SaveMessageBox and BorderLineChanged later use; MessageCellAt and CellWord turn a
 * picture cell into a reference to one of its words. RefreshMsg draws each word through the sheet
 * its palette bits pick, from sheets BuildMessageTileSheets has drawn. SaveMessageBox checks every
 * range before its first write.
 */
#include "tables/MessageBox.h"

#include <algorithm>

#include "render/TileDrawers.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/KeptRead.h"

namespace tables {

namespace {
constexpr int kEntrySize = 6;
constexpr int kMaxMessages = 256;

// The file holds PC pc at byte RomBase - 1 + pc, so the limit is shifted back by that amount.
bool InFile(const shell::RomFile& rom, int64_t pc, int64_t count) {
  return pc >= 0 && pc + count <= rom.Length() - (rom.RomBase() - 1);
}
// The bank's data is taken to span PC 0x28000 up to kMsgBankEndPc, the end excluded.
bool InBank85(int64_t pc, int64_t count) {
  return pc >= 0x28000 && pc + count <= kMsgBankEndPc;
}
// The 16-bit address's low and high bytes are combined with bank 0x85.
int32_t Bank85Pc(uint16_t address) {
  return shell::PointerToPc(static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8), 0x85, false);
}
// The table an operand points at.
int32_t TablePc(shell::RomFile& rom, int32_t operandPc) { return Bank85Pc(rom.ReadWord(operandPc)); }

std::vector<uint16_t> ReadWords(shell::RomFile& rom, int32_t pc, int count) {
  std::vector<uint16_t> words(static_cast<size_t>(count));
  const shell::KeepRecord record;  // read word by word, one record
  for (int i = 0; i < count; ++i) words[static_cast<size_t>(i)] = rom.ReadWord(pc + 2 * i);
  return words;
}
std::vector<uint8_t> WordBytes(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> out;
  out.reserve(words.size() * 2);
  for (uint16_t w : words) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}
}  // namespace

int CountMessages(shell::RomFile& rom) {
  // No list at all when the list operand does not point at 0x8000 or above.
  if (rom.ReadWord(kMsgListOperandPc) < 0x8000) return 0;
  const int32_t list = TablePc(rom, kMsgListOperandPc);
  int n = 0;
  // Entries are 6 bytes apart; counting stops at the first one outside the bank or file or whose
  // word is below 0x8000, or at 256.
  while (n < kMaxMessages) {
    const int32_t entry = list + kEntrySize * n;
    if (!InBank85(entry, 2) || !InFile(rom, entry, 2) || rom.ReadWord(entry) < 0x8000) break;
    ++n;
  }
  return n;
}

MessageLoad LoadMessageBox(shell::RomFile& rom, int n) {
  MessageLoad out;
  if (n < 0 || n >= kMaxMessages) {
    out.Error = "no such message";
    return out;
  }
  // Both tables are indexed by message number in 6-byte steps; the map entry is checked together
  // with the next entry's word, which ends the tile map.
  const int32_t typeEntry = TablePc(rom, kMsgTypeOperandPc) + kEntrySize * n;
  const int32_t mapEntry = TablePc(rom, kMsgTileMapOperandPc) + kEntrySize * n;
  if (!InBank85(typeEntry, 2) || !InBank85(mapEntry, kEntrySize + 2) || !InFile(rom, mapEntry, kEntrySize + 2)) {
    out.Error = "its table entries lie outside bank $85";
    return out;
  }
  MessageBox box;
  box.Type = rom.ReadWord(typeEntry);
  // Only the two known types get a border address and top row: small from 0x28000 at row 1, large
  // from 0x28040 at row 2; any other type has no border.
  if (box.Type == kMsgTypeSmall) {
    box.BorderPc = 0x28000;
    box.TopRow = 1;
  } else if (box.Type == kMsgTypeLarge) {
    box.BorderPc = 0x28040;
    box.TopRow = 2;
  }
  if (box.BorderPc) box.Border = ReadWords(rom, *box.BorderPc, kMsgBorderWords);
  const uint16_t address = rom.ReadWord(mapEntry), next = rom.ReadWord(mapEntry + kEntrySize);
  // Every error return leaves out.Box empty.
  if (rom.ReadWord(kMsgTypeOperandPc) < 0x8000 || rom.ReadWord(kMsgTileMapOperandPc) < 0x8000 || address < 0x8000) {
    out.Error = "its tables do not point into bank $85";
    return out;
  }
  // The length is the gap to the next entry's address read as signed: 0x9000 to 0x9080 gives 128
  // bytes, 64 words; a gap under 64 or going backwards becomes 64, one over 256 becomes 256.
  box.TileMapLength = std::clamp<int>(static_cast<int16_t>(next - address), 64, 256);
  box.TileMapPc = Bank85Pc(address);
  // The clamped length is what must fit in the bank and the file.
  if (!InBank85(box.TileMapPc, box.TileMapLength) || !InFile(rom, box.TileMapPc, box.TileMapLength)) {
    out.Error = "its tile map at $85:" + shell::HexPad(address, 4) + " runs past the end of bank $85";
    return out;
  }
  box.TileMap = ReadWords(rom, box.TileMapPc, box.TileMapLength / 2);
  out.Box = std::move(box);
  return out;
}

std::optional<std::string> SaveMessageBox(shell::RomFile& rom, const MessageBox& box) {
  // Without a border line address of its own the box's border is never written anywhere.
  const bool border = box.BorderPc && box.Border.size() == static_cast<size_t>(kMsgBorderWords);
  // The tile map is checked against the bank, then both ranges against the file, all before the
  // first write, so a refusal writes nothing.
  if (!InBank85(box.TileMapPc, static_cast<int64_t>(box.TileMap.size()) * 2))
    return std::string("the tile map lies outside bank $85");
  const std::vector<uint8_t> borderBytes = border ? WordBytes(box.Border) : std::vector<uint8_t>{};
  const std::vector<uint8_t> map = WordBytes(box.TileMap);
  if ((border && !InFile(rom, *box.BorderPc, static_cast<int64_t>(borderBytes.size()))) ||
      !InFile(rom, box.TileMapPc, static_cast<int64_t>(map.size())))
    return std::string("the image is too short");
  // A returned nullopt means the box was written and flushed.
  if ((border && !rom.Write(*box.BorderPc, borderBytes)) || !rom.Write(box.TileMapPc, map) || !rom.Flush())
    return std::string(kMessageBoxNotWritten);
  return std::nullopt;
}

bool BorderLineChanged(shell::RomFile& rom, const MessageBox& box) {
  // A box without its own border address, or with a border of another length, never counts as
  // changed.
  if (!box.BorderPc || box.Border.size() != static_cast<size_t>(kMsgBorderWords)) return false;
  const std::vector<uint8_t> line = WordBytes(box.Border);
  if (!InFile(rom, *box.BorderPc, static_cast<int64_t>(line.size()))) return false;
  // Compares the file's bytes with the border as SaveMessageBox would write it.
  return rom.Read(*box.BorderPc, line.size()) != line;
}

std::optional<MessageCell> MessageCellAt(const MessageBox& box, int column, int row) {
  if (column < 0 || column >= 32) return std::nullopt;
  const int below = row - box.TopRow;  // rows below the top border
  // Rows of the map are length / 64, a fraction for a length that is not a multiple of 64.
  if (box.KnownType() && (below == 0 || 64 * (below - 1) == box.TileMapLength))
    return MessageCell{true, column};
  // Map rows hold 32 words: with TopRow 1 and length 128, row 1 is the top border, rows 2-3 are
  // map indexes 0-63 and row 4 the bottom border; with length 96 only row 2 is map and no row is
  // the bottom border.
  if (below >= 1 && 64 * below <= box.TileMapLength) {
    const int index = 32 * (below - 1) + column;
    if (index < static_cast<int>(box.TileMap.size())) return MessageCell{false, index};
  }
  return std::nullopt;
}

uint16_t& CellWord(MessageBox& box, const MessageCell& cell) {
  // The cell's Index addresses Border for a border cell and TileMap otherwise, as MessageCellAt
  // produced it.
  return cell.IsBorder ? box.Border[static_cast<size_t>(cell.Index)] : box.TileMap[static_cast<size_t>(cell.Index)];
}

void BuildMessageTileSheets(shell::RomFile& rom, const render::TileColorSources& colors, MessageSheets& sheets) {
  for (int p = 0; p < 8; ++p) {
    render::PixelBuffer& sheet = sheets[static_cast<size_t>(p)];
    sheet.Create(128, 128);
    // Sheet p is drawn with palette 9 + p; tiles are 16 bytes apart and placed like the map
    // sheets, tile 17 at (8, 8).
    for (int t = 0; t < 256; ++t)
      render::Draw2bppTileFromROM(rom, kMessageTilesPc + 16 * t, sheet, (t % 16) * 8, (t / 16) * 8, 9 + p, colors);
  }
}

void DrawMessageWord(uint16_t word, const MessageSheets& sheets, render::PixelBuffer& dest, int x, int y) {
  const uint8_t tile = static_cast<uint8_t>(word & 0xFF), high = static_cast<uint8_t>(word >> 8);
  // Same word layout as the area map: bits 2-4 of the high byte pick the sheet, bits 6 and 7
  // mirror columns and rows.
  const render::PixelBuffer& sheet = sheets[static_cast<size_t>((high >> 2) & 7)];
  const bool h = (high & 0x40) != 0, v = (high & 0x80) != 0;
  const int sx = (tile % 16) * 8, sy = (tile / 16) * 8;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      dest.SetPixel(x + c, y + r, sheet.Pixel(sx + (h ? 7 - c : c), sy + (v ? 7 - r : r)));
}

void RefreshMsg(const MessageBox& box, const MessageSheets& sheets, render::PixelBuffer& picture, bool clear) {
  // A picture of the wrong size is recreated; one of the right size is cleared only when asked.
  if (picture.Width() != kMsgPictureWidth || picture.Height() != kMsgPictureHeight)
    picture.Create(kMsgPictureWidth, kMsgPictureHeight);
  else if (clear)
    picture.Fill(0);
  // Without a border line the map still starts on the row below the top border's.
  int x = 0, y = (box.TopRow + (box.Border.empty() ? 1 : 0)) * 8;
  // Words run left to right in 8-pixel cells and wrap to the next row at the picture's width, with
  // x and y carried from one call to the next.
  auto line = [&](const std::vector<uint16_t>& words) {
    for (uint16_t w : words) {
      DrawMessageWord(w, sheets, picture, x, y);
      x += 8;
      if (x >= kMsgPictureWidth) {
        x = 0;
        y += 8;
      }
    }
  };
  // The same border line is drawn above and below the map; with no border words only the map is
  // drawn.
  line(box.Border);
  line(box.TileMap);
  line(box.Border);
}

}  // namespace tables
