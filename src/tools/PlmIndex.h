#pragma once
// The PLM index tools: door and item PLMs carry in their argument the index under which a save file
// remembers that door opened or that item taken. "Find Index" lists every place of one index,
// "Show All Indexes" writes every index in use with its places. The search is fed state by state
// while a ROM-wide pass visits them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "room/PLMPopulationEntry.h"

namespace tools {

enum class PlmIndexKind { Door, Item };

constexpr bool IsDoorPlm(uint16_t id) {
  return id == 0xBAF4 || (id >= 0xC842 && id <= 0xC89C) || (id >= 0xDB48 && id <= 0xDB60);
}
constexpr bool IsItemPlm(uint16_t id) { return id >= 0xEED7 && id <= 0xEFCF; }
constexpr uint16_t PlmIndexOf(uint16_t argument) { return argument & 0x1FF; }
inline constexpr size_t kPlmIndexCount = 512;

// The searched box's text as hex (no value when it is not hex; an empty box is 0); "nnn" of the log
// lines is the last three characters of "000" and the text.
std::optional<uint32_t> ParseIndexSearch(const std::string& text);
std::string IndexSearchDigits(const std::string& text);
// A state label as the index file writes it: exactly 20 characters, cut or padded with blanks.
std::string StateLabelField(const std::string& label);
// <image path without its extension>_Door Index.txt or _Item Index.txt.
std::filesystem::path PlmIndexFilePath(const std::filesystem::path& romPath, PlmIndexKind kind);

class PlmIndexSearch {
 public:
  // showAll: every index; otherwise only `wanted` (a value above $1FF matches nothing).
  PlmIndexSearch(PlmIndexKind kind, bool showAll, std::optional<uint32_t> wanted, std::string searchText);

  // The PLM list of one state of room `roomText`, labelled by its state list entry.
  void AddState(const std::string& roomText, const std::string& stateLabel,
                std::span<const room::PLMPopulationEntry> plms);

  bool Found() const { return found_; }
  // The task log's lines for the run, in order: for Find Index the start line and a line a place, or
  // the not-found line; for Show All the saved line (`shortPath` is the shortened image path).
  std::vector<std::string> LogLines(const std::string& shortPath) const;
  // The index file's text (Show All).
  std::string FileText(const std::string& romPath) const;

 private:
  PlmIndexKind kind_;
  bool showAll_;
  std::optional<uint32_t> wanted_;
  std::string digits_;
  bool found_ = false;
  std::vector<std::string> places_;  // Find Index: one log line a place
  std::array<std::string, kPlmIndexCount> table_;
};

}  // namespace tools
