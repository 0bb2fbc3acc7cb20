/*
 * Parses, looks up, reads and writes the PLM draw-offset text file in the PLM folder. Lines are
 * kept as raw strings after reading. FindPlmDrawOffset parses them one at a time at lookup, so a
 * malformed line is skipped rather than rejected at load. WritePlmOffsets puts the strings back,
 * each ending in CR LF.
 */
#include "room/PlmOffsets.h"

#include "shell/Addresses.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"

namespace room {

std::optional<PlmOffsetLine> ParsePlmOffsetLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.size() < 9) return std::nullopt;  // shorter lines would read the Y digits out of X's
  const auto id = shell::ParseHex(line.substr(0, 4));
  const auto x = shell::ParseHex(line.substr(5, 2));
  // Y is taken from the last two characters, so "0010 02 03" gives X 2 and Y 3.
  const auto y = shell::ParseHex(line.substr(line.size() - 2, 2));
  if (!id || !x || !y) return std::nullopt;
  return PlmOffsetLine{static_cast<uint16_t>(*id), static_cast<uint8_t>(*x), static_cast<uint8_t>(*y)};
}

PlmOffsetLine FindPlmDrawOffset(const std::vector<std::string>& lines, uint16_t plm) {
  for (const auto& l : lines) {
    if (auto p = ParsePlmOffsetLine(l); p && p->Plm == plm) return *p;
  }
  // With no match the result has zero offsets and carries the asked id, so callers draw at the
  // PLM's own block.
  return PlmOffsetLine{plm, 0, 0};
}

std::vector<std::string> ReadPlmOffsets(const std::filesystem::path& plmFolder,
                                        shell::FileReadStatus* status) {
  if (status) *status = shell::FileReadStatus::Missing;
  if (plmFolder.empty()) return {};
  shell::TextLines text = shell::ReadTextLines(shell::FindCaseInsensitive(plmFolder, kPlmOffsetFileName));
  if (status) *status = text.status;
  return std::move(text.lines);
}

std::filesystem::path PlmOffsetsFilePath(const std::filesystem::path& plmFolder) {
  if (plmFolder.empty()) return {};
  return shell::FindCaseInsensitive(plmFolder, kPlmOffsetFileName);
}

bool WritePlmOffsets(const std::filesystem::path& plmFolder, const std::vector<std::string>& lines) {
  const std::filesystem::path file = PlmOffsetsFilePath(plmFolder);
  if (file.empty()) return false;
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return shell::WriteFileWhole(file, text);
}

}  // namespace room
