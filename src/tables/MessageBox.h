#pragma once
// The game's message boxes: each a tile map of 2bpp tile words in bank $85, framed above and below by
// the border line its box type shares with every box of that type.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/PixelBuffer.h"
#include "render/TileColorSources.h"
#include "shell/RomFile.h"

namespace tables {

inline constexpr int32_t kMsgTypeOperandPc = 0x28251;     // $85:8251
inline constexpr int32_t kMsgListOperandPc = 0x28255;     // $85:8255
inline constexpr int32_t kMsgTileMapOperandPc = 0x282F2;  // $85:82F2
inline constexpr int32_t kMsgBankEndPc = 0x30000;
inline constexpr int32_t kMessageTilesPc = 0xD3200;  // $9A:B200, 256 2bpp tiles
inline constexpr uint16_t kMsgTypeSmall = 0x825A, kMsgTypeLarge = 0x8289;
inline constexpr int kMsgBorderWords = 32;
inline constexpr int kMsgPictureWidth = 256, kMsgPictureHeight = 64;

// How many messages the list table holds: entries up to the first word below $8000, at most 256 and
// none past the end of bank $85 or the image.
int CountMessages(shell::RomFile& rom);

struct MessageBox {
  uint16_t Type = 0;
  std::optional<int32_t> BorderPc;  // none for a type without a known border line
  int TopRow = 1;                   // tile row of the top border
  std::vector<uint16_t> Border;     // 32 words, or none
  int32_t TileMapPc = 0;
  int TileMapLength = 64;  // bytes, 64-256
  std::vector<uint16_t> TileMap;

  bool KnownType() const { return BorderPc.has_value(); }
};

// Message n's box; an error text when its tables point outside bank $85 or the image.
struct MessageLoad {
  std::optional<MessageBox> Box;
  std::string Error;
};
MessageLoad LoadMessageBox(shell::RomFile& rom, int n);

// Writes the border line and the tile map; a box of an unknown type has no border line, and only its
// tile map is written. The reason when nothing was written (kMessageBoxNotWritten for a failed write).
inline constexpr const char* kMessageBoxNotWritten = "the image could not be written";
std::optional<std::string> SaveMessageBox(shell::RomFile& rom, const MessageBox& box);

// True when the box has a border line of its own and the image holds other words there: a save would
// change the line every message of the box's type shares.
bool BorderLineChanged(shell::RomFile& rom, const MessageBox& box);

// The word under picture cell (column, row): a border word or a tile-map word; none elsewhere.
struct MessageCell {
  bool IsBorder = false;
  int Index = 0;
};
std::optional<MessageCell> MessageCellAt(const MessageBox& box, int column, int row);
uint16_t& CellWord(MessageBox& box, const MessageCell& cell);

// The eight 128 x 128 tile sheets, one a message palette (colour sources 9-16).
using MessageSheets = std::array<render::PixelBuffer, 8>;
void BuildMessageTileSheets(shell::RomFile& rom, const render::TileColorSources& colors, MessageSheets& sheets);

// Draws border, tile map and border, 32 words a row from the top border's row; clear: black first.
void RefreshMsg(const MessageBox& box, const MessageSheets& sheets, render::PixelBuffer& picture, bool clear);
// One tile word's 8 x 8 cell of its palette's sheet at (x, y), mirrored by the word's flip bits.
void DrawMessageWord(uint16_t word, const MessageSheets& sheets, render::PixelBuffer& dest, int x, int y);

}  // namespace tables
