/*
 * Finds how many bytes a tileset part may take at its address by scanning tileset_entries.txt,
 * then decides whether the new compressed size may be written. When the size does not fit, it asks
 * alert 4. LookupTilesetEntry is a pure text scan. CheckTilesetSpace reads the file, calls the
 * scan, and on a cancelled alert measures the old compressed size in the image for the caption.
 * Caption texts come from kCaptions by part kind, and SetCaption decides whether to append or
 * replace.
 */
#include "tileset/TilesetSpace.h"

#include <iterator>
#include <optional>

#include "shell/CompressionBridge.h"
#include "shell/FileHelpers.h"
#include "shell/ShellState.h"
#include "shell/ToolWindows.h"

namespace tileset {

namespace {

constexpr int32_t kAlertPartTooLarge = 4;
constexpr const char* kUnsizedTail = " / ??? (Unknown Size Available - Invalid Tileset Entry)";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Parses exactly the first six characters as hex, so "0A8000 rest" gives 0x0A8000. Shorter lines,
// or any non-hex character among those six, give nothing.
std::optional<int32_t> SixDigitAddress(std::string_view line) {
  if (line.size() < 6) return std::nullopt;
  int32_t v = 0;
  for (size_t i = 0; i < 6; ++i) {
    const int d = HexDigit(line[i]);
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

struct CaptionTexts {
  const char* notSaved;
  const char* saved;
};
// Indexed by kinds 0-4, so kinds 5 and 6 fall outside it and get no caption.
constexpr CaptionTexts kCaptions[] = {
    {" Tileset Editor       CRE Table Not Saved.   Compressed Size: ", " Tileset Editor       CRE Table Compressed Size: "},
    {"   SCE Table Not Saved.   Compressed Size: ", "   SCE Table Compressed Size: "},
    {" Tileset Editor       CRE Tiles Not Saved.   Compressed Size: ", " Tileset Editor       CRE Tiles Compressed Size: "},
    {" Tileset Editor       SCE Tiles Not Saved.   Compressed Size: ", " Tileset Editor       SCE Tiles Compressed Size: "},
    {" Tileset Editor       Palette Not Saved.   Compressed Size: ", " Tileset Editor       Palette Compressed Size: "},
};

// Kind 1 appends its text to whatever caption is already there, kinds 0 and 2-4 replace it, and
// any kind of 5 or more leaves it untouched.
void SetCaption(std::string& caption, uint8_t kind, const std::string& text) {
  if (kind == kSceTilesetTable) {
    caption += text;
  } else if (kind < std::size(kCaptions)) {
    caption = text;
  }
}

}  // namespace

TilesetEntrySpace LookupTilesetEntry(std::string_view text, int32_t address) {
  TilesetEntrySpace r;
  std::string_view taken;  // the line whose first six characters give the limit
  bool matched = false;
  bool followed = false;   // a line came after the matched one
  size_t pos = 0;
  // Each pass cuts one line and steps past at most one CR and then one LF, so a CR LF pair ends a
  // single line instead of adding an empty one.
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    // Once the address's own line has been seen, the very next line is taken even if it is a
    // comment; its six characters then fail to parse and the limit becomes 0.
    if (matched) {
      taken = line;
      followed = true;
      break;
    }
    // Comments are skipped before they can become `taken`, so for an unlisted address `taken` ends
    // on the last non-comment line.
    if (!line.empty() && line.front() == '\'') continue;
    taken = line;
    const auto a = SixDigitAddress(line);
    if (a && *a == address) matched = true;
  }
  r.Listed = matched;
  const auto limit = matched && !followed ? std::nullopt : SixDigitAddress(taken);
  r.Limit = limit ? *limit : 0;
  r.Space = int64_t{r.Limit} - address;
  return r;
}

TilesetSpaceResult CheckTilesetSpace(shell::ShellState& s, shell::ToolWindowState& windows,
                                     int32_t newCompressedSize, int32_t address, uint8_t kind,
                                     std::string& caption) {
  TilesetSpaceResult r;
  // A zero size returns before any file read, so Write stays false and the caption is untouched.
  if (newCompressedSize == 0) return r;
  const shell::FileBytes file = shell::ReadFileBounded(s.Located.TilesetEntriesPath, shell::kTextFileMaxBytes);
  if (!file.ok() && file.status != shell::FileReadStatus::Missing)
    s.log.LogLine(shell::FileReadLogLine("Tileset list", s.Located.TilesetEntriesPath, file.status));
  // A missing or unreadable list is scanned as empty text, which gives limit 0; the part is then
  // written without asking, under the unknown-size caption.
  const TilesetEntrySpace entry = LookupTilesetEntry(file.ok() ? std::string_view(file.bytes) : std::string_view(), address);
  r.Space = entry.Space;
  const std::string n = std::to_string(newCompressedSize);
  const std::string space = std::to_string(entry.Space);
  const CaptionTexts* texts = kind < std::size(kCaptions) ? &kCaptions[kind] : nullptr;

  // A limit of 0 skips the alert entirely. Otherwise a size above the space asks alert 4, and any
  // answer other than OK cancels the write.
  if (entry.Limit != 0 && entry.Space < newCompressedSize) {
    r.Asked = true;
    s.alerts.AlertPartKind = kind;
    if (s.alerts.ShowMessage(kAlertPartTooLarge, shell::kAlertAlwaysShow) != shell::kAlertOK) {
      {
        shell::LunarFileScope scope(s.RomPath);
        // The old size is read at RomBase plus the PC address, and stays 0 when the image cannot
        // be opened.
        if (scope.IsOpen()) r.OldCompressedSize = shell::GetCompressedSize(int64_t{s.RomBase} + address);
      }
      if (texts) {
        SetCaption(caption, kind,
                   texts->notSaved + n + " / " + space + "   Old Size: " + std::to_string(r.OldCompressedSize) +
                       " / " + space);
      }
      windows.TilesetCaptionAge = 0;
      return r;
    }
  }
  // A space of 1 or more shows as "n / space"; 0 or less shows the unknown-size tail instead.
  if (texts) SetCaption(caption, kind, texts->saved + n + (entry.Space >= 1 ? " / " + space : kUnsizedTail));
  windows.TilesetCaptionAge = 0;
  r.Write = true;
  return r;
}

}  // namespace tileset
