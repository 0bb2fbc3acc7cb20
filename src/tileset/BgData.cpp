/*
 * Takes a BG instruction's op and source pointer, follows the pointer to a tilemap that is either
 * decompressed or raw and bounded, and packs its bytes into little-endian words. DrawBgMap then
 * draws up to 1024 of those words as 16-pixel cells, taking each tile from the sheet of its
 * palette row at the place BgSheetSource gives.
 */
#include "tileset/BgData.h"

#include <algorithm>

#include "render/SnesTile.h"
#include "shell/Addresses.h"
#include "shell/CompressionBridge.h"

namespace tileset {

std::optional<BgInstruction> ReadBgInstruction(shell::RomFile& rom, int32_t pc) {
  if (pc < 0) return std::nullopt;
  BgInstruction in;
  in.Op = rom.ReadWord(pc);
  // Ops $0002, $0004 and $0008 hold the source at +2 and the size at +7; $000E holds them at +4
  // and +9.
  int sourceAt = 2, sizeAt = 7;
  switch (in.Op) {
    case 0x0002:
    case 0x0008:
      break;
    case 0x0004:
      in.Compressed = true;
      break;
    case 0x000E:
      sourceAt = 4;
      sizeAt = 9;
      break;
    default:
      return std::nullopt;
  }
  in.SourceLo = rom.ReadByte(pc + sourceAt);
  in.SourceHi = rom.ReadByte(pc + sourceAt + 1);
  in.SourceBank = rom.ReadByte(pc + sourceAt + 2);
  // Compressed ops carry no size: the decompressor decides the length.
  if (!in.Compressed) in.Size = rom.ReadWord(pc + sizeAt);
  return in;
}

std::optional<int32_t> BackgroundPointerPc(std::string_view text, bool largeRom) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  const std::optional<uint32_t> v = shell::ParseHex(text);
  if (!v || *v < 0x8000) return std::nullopt;
  // The low byte of the value is the pointer's low byte and the next byte its high byte; "0" falls
  // below $8000 and gives nothing.
  return shell::PointerToPc(static_cast<uint8_t>(*v & 0xFF), static_cast<uint8_t>(*v >> 8), 0x8F, largeRom);
}

BgTilemap LoadBgTilemap(shell::RomFile& rom, int32_t pc) {
  BgTilemap map;
  const std::optional<BgInstruction> in = ReadBgInstruction(rom, pc);
  if (!in) return map;
  map.Loaded = true;
  const bool large = shell::IsLargeRomLength(rom.Length(), rom.RomBase());
  const int32_t source = shell::PointerToPc(in->SourceLo, in->SourceHi, in->SourceBank, large);
  if (source < 0) return map;
  if (in->Compressed) {
    map.Bytes = shell::DecompressFromImage(rom, source);
  } else {
    // The size comes from the image: only what the image holds is read, and never more than a
    // tilemap of 64 KB.
    const int64_t available = std::max<int64_t>(0, rom.Length() - (rom.RomBase() - 1) - source);
    // With Size $9000 words the cap gives $8000; with only 100 bytes left in the image it gives 50
    // words.
    const int64_t words = std::min<int64_t>({int64_t{in->Size}, kBgMaxRawWords, available / 2});
    if (words > 0) map.Bytes = rom.Read(source, static_cast<size_t>(2 * words));
  }
  // An odd byte count leaves the last word with only its low byte: bytes 34 12 56 give $1234 and
  // $0056.
  map.Words.resize((map.Bytes.size() + 1) / 2);
  for (size_t i = 0; i < map.Bytes.size(); ++i) {
    map.Words[i / 2] |= static_cast<uint16_t>(map.Bytes[i] << (8 * (i % 2)));
  }
  return map;
}

BgSheetPoint BgSheetSource(int tile, bool ceres) {
  const int t = tile & 0x3FF;
  // Tile $283 (643) gives X = 3 x 8 = 24 and Y = 40 x 8 = 320; since 320 > 312, a non-$1A tileset
  // moves it to 288. Rows 40 and on sit four rows higher, next to row 35.
  BgSheetPoint p{(t % 16) * 8, (t / 16) * 8};
  if (p.Y > 312 && !ceres) p.Y -= 32;
  return p;
}

render::PixelBuffer DrawBgMap(const std::vector<uint16_t>& words, const std::array<render::PixelBuffer, 8>& sheets,
                              bool ceres, uint32_t background) {
  render::PixelBuffer picture(kBgPicturePixels, kBgPicturePixels);
  picture.Fill(background);
  const int cells = static_cast<int>(std::min<size_t>(words.size(), kBgMapWords));
  for (int k = 0; k < cells; ++k) {
    const render::TileWordParts w = render::SplitTileWord(words[static_cast<size_t>(k)]);
    // Only the low three bits of the palette row choose a sheet; cells past the last word keep the
    // fill colour.
    const render::PixelBuffer& sheet = sheets[static_cast<size_t>(w.PaletteRow & 7)];
    const BgSheetPoint from = BgSheetSource(w.Tile, ceres);
    const int x0 = (k % kBgMapSide) * kBgCellPixels, y0 = (k / kBgMapSide) * kBgCellPixels;
    for (int y = 0; y < kBgCellPixels; ++y) {
      for (int x = 0; x < kBgCellPixels; ++x) {
        // x / 2 doubles each source pixel, and a flip mirrors within the 8-pixel tile: x = 13
        // reads column 6, or column 1 when HFlip is set.
        const int sx = w.HFlip ? 7 - x / 2 : x / 2;
        const int sy = w.VFlip ? 7 - y / 2 : y / 2;
        picture.SetPixel(x0 + x, y0 + y, sheet.Pixel(from.X + sx, from.Y + sy));
      }
    }
  }
  return picture;
}

}  // namespace tileset
