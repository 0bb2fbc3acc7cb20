/*
 * Converts palette colours between the hex box's text, the 0x00RRGGBB values being edited, SNES
 * colour bytes and palette-file bytes. It also applies drops between the 128-colour grid, its row
 * buttons and the two holders, and saves the palette into the image. ApplyPaletteDrop works
 * through the references in PaletteDropState, so the caller's arrays change in place and the
 * return value only says whether anything changed. Saving runs SnesPaletteBytes, then compression,
 * then the space check, and writes only after all three pass.
 */
#include "tileset/TilesetPalette.h"

#include <algorithm>
#include <cctype>

#include "render/SnesColor.h"
#include "shell/CompressionBridge.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"
#include "tables/PaletteFile.h"
#include "tileset/TilesetSpace.h"

namespace tileset {

// Reads only the first six characters and ignores any after them. Example: "7F0000" gives red 0x7F
// = 127, which gains 4 to 131 and rounds down to 128, so the result is 0x800000. A channel of 00
// stays 0, and FF (255) only rounds down to 248.
std::optional<uint32_t> ColorOfHexText(std::string_view text) {
  if (text.size() < 6) return std::nullopt;
  uint32_t channels[3] = {};
  for (int c = 0; c < 3; ++c) {
    uint32_t v = 0;
    for (int d = 0; d < 2; ++d) {
      const auto ch = static_cast<unsigned char>(text[static_cast<size_t>(2 * c + d)]);
      if (!std::isxdigit(ch)) return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(std::isdigit(ch) ? ch - '0' : std::toupper(ch) - 'A' + 10);
    }
    // Adding 4 before clearing the low three bits rounds to the nearest multiple of 8. The v < 252
    // bound keeps 252..255 from reaching 256, which would carry into the next channel once
    // shifted.
    if (v != 0 && v < 252) v += 4;
    channels[c] = v & ~7u;
  }
  return (channels[0] << 16) | (channels[1] << 8) | channels[2];
}

// Emits the low 24 bits as six digits, most significant nibble first (shifts 20, 16, ... 0).
// Higher bits are dropped, e.g. 0x1ABCDEF gives "ABCDEF".
std::string HexTextOfColor(uint32_t color) {
  static const char* digits = "0123456789ABCDEF";
  std::string text(6, '0');
  for (int i = 0; i < 6; ++i) text[static_cast<size_t>(i)] = digits[(color >> (20 - 4 * i)) & 15];
  return text;
}

// Every piece of state is snapshotted first, so the result compares before with after instead of
// tracking each branch.
bool ApplyPaletteDrop(PaletteDropState& st, PaletteTarget target, int cell, uint8_t kind, int16_t index) {
  const EditColors colorsBefore = st.Colors;
  const HolderColors h1 = st.Holder1, h2 = st.Holder2;
  const int selectedBefore = st.Selected;
  // index is read only by kinds 11 and 12, where it picks a holder slot; clamping keeps it in
  // 0-15, e.g. -3 reads slot 0.
  const auto item = static_cast<size_t>(std::clamp<int>(index, 0, 15));
  switch (target) {
    case PaletteTarget::Grid: {
      const auto c = static_cast<size_t>(std::clamp(cell, 0, kEditColors - 1));
      if (kind == 11) st.Colors[c] = st.Holder1[item];
      if (kind == 12) st.Colors[c] = st.Holder2[item];
      // Kind 254 on the grid both moves the selection to the cell and stores the scroll bars'
      // colour there.
      if (kind == 254) {
        st.Selected = static_cast<int>(c);
        st.Colors[c] = st.BarsColor;
      }
      break;
    }
    case PaletteTarget::Holder1:
    case PaletteTarget::Holder2: {
      HolderColors& into = target == PaletteTarget::Holder1 ? st.Holder1 : st.Holder2;
      const auto h = static_cast<size_t>(std::clamp(cell, 0, 15));
      // Kinds 0-7 copy that whole 16-colour row of the grid into the holder, e.g. kind 3 copies
      // colours 48-63.
      if (kind <= 7) std::copy_n(st.Colors.begin() + 16 * kind, 16, into.begin());
      // Kind 9 on holder 1 and kind 8 on holder 2 copy the other holder whole; a holder's own kind
      // dropped on itself changes nothing.
      if (target == PaletteTarget::Holder1 && kind == 9) into = h2;
      if (target == PaletteTarget::Holder2 && kind == 8) into = h1;
      if (kind == 11) into[h] = h1[item];
      if (kind == 12) into[h] = h2[item];
      // Selected is clamped before indexing, so an out-of-range selection still reads a valid grid
      // cell.
      if (kind == 254) into[h] = st.Colors[static_cast<size_t>(std::clamp(st.Selected, 0, kEditColors - 1))];
      break;
    }
    case PaletteTarget::RowButton: {
      const int r = std::clamp(cell, 0, 7);
      // Row r starts at colour 16*r, e.g. row 7 receives colours 112-127.
      if (kind == 8) std::copy(st.Holder1.begin(), st.Holder1.end(), st.Colors.begin() + 16 * r);
      if (kind == 9) std::copy(st.Holder2.begin(), st.Holder2.end(), st.Colors.begin() + 16 * r);
      break;
    }
  }
  return st.Colors != colorsBefore || st.Holder1 != h1 || st.Holder2 != h2 || st.Selected != selectedBefore;
}

std::vector<uint8_t> SnesPaletteBytes(std::span<const uint32_t> colors) {
  std::vector<uint8_t> bytes(2 * colors.size());
  for (size_t i = 0; i < colors.size(); ++i) {
    const uint16_t snes = render::PCtoSNESColor(colors[i]);
    bytes[2 * i] = static_cast<uint8_t>(snes & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(snes >> 8);
  }
  return bytes;
}

PaletteSaveOutcome SaveTilesetPalette(shell::ShellState& s, shell::ToolWindowState& windows,
                                      std::span<const uint32_t> colors, int32_t pc, std::string& caption,
                                      std::string* why, const std::shared_ptr<const shell::KeptRead>& kept) {
  const std::vector<uint8_t> raw = SnesPaletteBytes(colors);
  // Compression writes into a fixed buffer of kDecompressBufferSize; a result of 0 or less is
  // reported as TooLarge before any space check or alert.
  std::vector<uint8_t> compressed(shell::kDecompressBufferSize);
  const int32_t size = shell::CompressData(raw, compressed);
  if (size <= 0) return PaletteSaveOutcome::TooLarge;
  if (!CheckTilesetSpace(s, windows, size, pc, kTilesetPalette, caption).Write) return PaletteSaveOutcome::Refused;
  std::string refusal;
  // The check is asked once; only the write goes again when the user overwrites another program's save.
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    shell::ImageWriteBatch batch(s.RomPath);  // ended here, so that its refusal is this save's to tell
    batch.Expect(expect);
    const bool written = shell::WriteImageRanges(
        s.RomPath, s.RomBase, {{pc, std::span<const uint8_t>(compressed.data(), static_cast<size_t>(size))}});
    // Only the last attempt's refusal is kept, and an empty string stands for success; that is why
    // the later check can tell WriteFailed from Written.
    refusal = batch.Finish() && written ? std::string() : shell::SaveRefusal(batch, s.RomPath);
    // The lambda's return value tells SaveOverKeptRead whether the file changed under it, so it
    // can ask the user and call save again.
    return batch.ChangedElsewhere();
  };
  if (!shell::SaveOverKeptRead(s.alerts, s.RomPath, kept, save)) return PaletteSaveOutcome::ChangedElsewhere;
  if (!refusal.empty()) {
    if (why) *why = refusal;
    return PaletteSaveOutcome::WriteFailed;
  }
  return PaletteSaveOutcome::Written;
}

// Colours past the span's end are written as black and colours past 128 are ignored, so the output
// is always the header plus 768 bytes.
std::string TilesetPaletteFileBytes(int type, std::span<const uint32_t> colors) {
  std::string bytes(tables::PaletteFileHeader(type));
  for (int i = 0; i < kEditColors; ++i) {
    const uint32_t c = i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : 0;
    bytes.push_back(static_cast<char>((c >> 16) & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  bytes.append(3 * 128, '\0');
  return bytes;
}

// Only the Ok status reaches the copy. The loop stops at the shorter list and masks each colour to
// 24 bits, so no high byte reaches the editor's colours.
bool ReadTilesetPaletteFile(const std::filesystem::path& path, EditColors& colors, std::string& error) {
  const tables::PaletteFileRead read = tables::ReadPaletteFile(path);
  switch (read.status) {
    case tables::PaletteFileStatus::Ok:
      break;
    case tables::PaletteFileStatus::Unreadable:
      error = "could not be read";
      return false;
    case tables::PaletteFileStatus::NoColors:
      error = "holds no whole colour";
      return false;
  }
  for (size_t i = 0; i < read.colors.size() && i < colors.size(); ++i) colors[i] = read.colors[i] & 0xFFFFFF;
  return true;
}

}  // namespace tileset
