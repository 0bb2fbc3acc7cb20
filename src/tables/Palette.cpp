/*
 * Reads, writes and reshapes uncompressed SNES palettes. A PaletteGeometry gives each colour's
 * address, and PaletteVisibility marks the labels inside its first 16 lines. ReadPaletteColors
 * fills the 0x00RRGGBB array from the image, ApplyPaletteTool rewrites that array line by line,
 * and SavePaletteColors turns it back into words. ParsePaletteEntries and PadBoxText turn
 * palette_entries.txt into names and box texts.
 */
#include "tables/Palette.h"

#include <algorithm>
#include <cmath>

namespace tables {

const std::array<const char*, 3> kSuitNames = {"Samus", "Varia", "Gravity"};

// Offsets per condition are in kSuitNames order. Charge Release is one colour at one offset for
// every suit; Heat is 256 colours with two gap bytes between lines.
const std::array<SuitCondition, 13> kSamusPaletteTable = {{
    {"Default", 15, 0, {0xD9400, 0xD9520, 0xD9800}},
    {"Charge", 127, 0, {0xD9820, 0xD9920, 0xD9A20}},
    {"Charge Release", 0, 0, {0x8D7A2, 0x8D7A2, 0x8D7A2}},
    {"Heat", 255, 2, {0x6E466, 0x6E692, 0x6E8BE}},
    {"Speed Boost", 63, 0, {0xD9B20, 0xD9D20, 0xD9F20}},
    {"Speed Squat", 63, 0, {0xD9BA0, 0xD9DA0, 0xD9FA0}},
    {"Shine Spark", 63, 0, {0xD9C20, 0xD9E20, 0xDA020}},
    {"Screw Attack", 63, 0, {0xD9CA0, 0xD9EA0, 0xDA0A0}},
    {"Loader 1", 15, 0, {0x6DB6B, 0x6DCD1, 0x6DE37}},
    {"Loader 2", 15, 0, {0x6DBBA, 0x6DD20, 0x6DE86}},
    {"Loader 3", 15, 0, {0x6DC09, 0x6DD6F, 0x6DED5}},
    {"Loader 4", 15, 0, {0x6DC58, 0x6DDBE, 0x6DF24}},
    {"Loader 5", 15, 0, {0x6DCA4, 0x6DE0A, 0x6DF70}},
}};

bool PaletteLabelVisible(const PaletteGeometry& g, int i) {
  // Example: lineSize 4 with lastIndex 255 shows labels 0-63.
  return i >= 0 && i < g.lineSize * kPaletteRows && i <= g.lastIndex;
}

PaletteVisible PaletteVisibility(const PaletteGeometry& g) {
  PaletteVisible v{};
  for (int i = 0; i < kPaletteLabelCount; ++i) v[i] = PaletteLabelVisible(g, i);
  return v;
}

std::vector<PaletteEntry> ParsePaletteEntries(std::string_view bytes) {
  std::vector<PaletteEntry> list;
  size_t p = 0;
  while (p < bytes.size() && list.size() < kMaxListedPalettes) {
    if (bytes[p++] != '\'') continue;
    const size_t close = bytes.find('\'', p);
    if (close == std::string_view::npos) break;  // no closing apostrophe: the entry is dropped
    PaletteEntry e;
    // Example: 'Heat' 06E466 FF gives name Heat, address text 06E466 and last text FF. Near the
    // end of the bytes the texts come out short or empty, since each substr start is clamped to
    // the size.
    e.name = std::string(bytes.substr(p, close - p));
    p = close + 1;
    p += 1;  // separator
    e.addressText = std::string(bytes.substr(std::min(p, bytes.size()), 6));
    p += 6 + 1;
    e.lastText = std::string(bytes.substr(std::min(p, bytes.size()), 2));
    p += 2;
    list.push_back(std::move(e));
  }
  return list;
}

std::string PadBoxText(std::string_view text, size_t n) {
  std::string t(text);
  // Example: with n 2, "F" gives "0F" and "1F4" gives "F4".
  if (t.size() < n) t.insert(0, n - t.size(), '0');
  return t.substr(t.size() - n);
}

int64_t PcEnd(const shell::RomFile& rom) { return rom.Length() - (rom.RomBase() - 1); }

bool PaletteInsideImage(const PaletteGeometry& g, int64_t pcEnd) {
  if (g.base < 0 || g.lastIndex < 0) return false;
  // The last colour has the highest address; its high byte must lie inside the image.
  return g.ColorAddress(g.lastIndex) + 1 < pcEnd;
}

void ReadPaletteColors(shell::RomFile& rom, const PaletteGeometry& g, PaletteColors& colors, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, kPaletteLabelCount - 1);
  for (int i = from; i <= to; ++i) colors[i] = SnesWordToColor(rom.ReadWord(g.ColorAddress(i)));
}

PaletteSaveResult SavePaletteColors(shell::RomFile& rom, const PaletteGeometry& g, const PaletteColors& colors,
                                    int32_t chargeReleasePc) {
  const int last = std::min(g.lastIndex, kPaletteLabelCount - 1);
  if (!PaletteInsideImage(g, PcEnd(rom))) return PaletteSaveResult::OutsideImage;
  // The guard byte is checked before any write, so a refused save leaves the image untouched.
  if (g.base == chargeReleasePc && rom.ReadByte(int64_t{g.base} - 1) != kChargeReleaseGuardByte)
    return PaletteSaveResult::ChargeReleaseGuard;
  for (int i = 0; i <= last; ++i) {
    const int64_t at = g.ColorAddress(i);
    const uint16_t old = rom.ReadWord(at);
    // Bit 15 is not part of the shown colour, so the old word's bit 15 is kept.
    const uint16_t word = static_cast<uint16_t>(ColorToSnesWord(colors[i]) | (old & 0x8000));
    if (!rom.WriteWord(at, word)) return PaletteSaveResult::WriteFailed;
  }
  return rom.Flush() ? PaletteSaveResult::Saved : PaletteSaveResult::WriteFailed;
}

namespace {

struct Channels {
  std::array<int, 3> c{};  // 5-bit red, green, blue
};
// Converts 8-bit channels to 5 bits: 0xF8 and 0xFF both give 31.
Channels ChannelsOf(uint32_t color) { return {{Red8(color) / 8, Green8(color) / 8, Blue8(color) / 8}}; }
int Clamp5(double v) { return static_cast<int>(std::clamp(v, 0.0, 31.0)); }
uint32_t ColorOf(const std::array<int, 3>& c) { return PaletteRgb(c[0] * 8, c[1] * 8, c[2] * 8); }
uint32_t Offset(uint32_t color, const std::array<int, 3>& d) {
  Channels ch = ChannelsOf(color);
  for (int k = 0; k < 3; ++k) ch.c[k] = std::clamp(ch.c[k] + d[k], 0, 31);
  return ColorOf(ch.c);
}

}  // namespace

bool ApplyPaletteTool(PaletteColors& colors, const PaletteVisible& visible, int lineSize, PaletteTool tool,
                      int dR, int dG, int dB) {
  if (lineSize < 1 || lineSize > 16) return false;
  int L = 0;
  for (int line = kPaletteRows - 1; line >= 0; --line) {
    if (visible[line * lineSize]) {
      L = line * lineSize;
      break;
    }
  }
  // One visible line: there is nothing between line 0 and itself to fill.
  if (L == 0) return false;
  const std::array<int, 3> d = {dR, dG, dB};
  const bool heat = tool == PaletteTool::HeatGlow;
  int M = 0;
  if (tool == PaletteTool::FadeOut) {
    for (int k = 0; k < lineSize; ++k) colors[L + k] = Offset(colors[k], d);
  } else if (heat) {
    M = L / 2;
    while (M % lineSize != 0) ++M;
    // Line 0 is never the glow's peak: with two lines of one colour the peak is the last line.
    if (M < lineSize) M = lineSize;
    for (int k = 0; k < lineSize; ++k) colors[M + k] = Offset(colors[k], d);
    for (int k = 0; k < lineSize; ++k) colors[L + k] = colors[k];
  }
  const int E = heat ? M : L;
  const int lines = E / lineSize;  // at least 1 here
  std::array<std::array<double, 3>, 16> step{};
  std::array<Channels, 16> start{}, peak{};
  for (int k = 0; k < lineSize; ++k) {
    start[k] = ChannelsOf(colors[k]);
    peak[k] = ChannelsOf(colors[E + k]);
    for (int c = 0; c < 3; ++c) step[k][c] = static_cast<double>(peak[k].c[c] - start[k].c[c]) / lines;
  }
  for (int n = 1;; ++n) {
    const int i = n * lineSize;
    if (i > L || (heat && i >= M)) break;
    for (int k = 0; k < lineSize; ++k) {
      if (!visible[k]) continue;
      std::array<int, 3> up{}, down{};
      for (int c = 0; c < 3; ++c) {
        up[c] = Clamp5(std::nearbyint(n * step[k][c] + start[k].c[c]));
        down[c] = Clamp5(std::nearbyint(peak[k].c[c] - n * step[k][c]));
      }
      colors[i + k] = ColorOf(up);
      if (heat && M + i + k < kPaletteLabelCount) colors[M + i + k] = ColorOf(down);
    }
  }
  return true;
}

int NextAnimatedLine(int selectedLine, const std::array<bool, kPaletteRows>& rowVisible) {
  // Row 15 wraps to 0; a hidden next row or a negative selected line also gives 0.
  const int next = (selectedLine + 1) % kPaletteRows;
  return next >= 0 && rowVisible[next] ? next : 0;
}

}  // namespace tables
