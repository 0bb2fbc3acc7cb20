/*
 * Lists door or item PLMs by the save index held in their argument. A PlmIndexSearch is fed one
 * AddState call per room state. Find Index collects one log line per match in places_, while Show
 * All builds one text per index in table_. LogLines and FileText are read once every state has
 * been added.
 */
#include "tools/PlmIndex.h"

#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace tools {

namespace {
constexpr const char* kCrLf = "\r\n";
const char* KindWord(PlmIndexKind k) { return k == PlmIndexKind::Door ? "Door" : "Item"; }
}  // namespace

std::optional<uint32_t> ParseIndexSearch(const std::string& text) {
  if (text.empty()) return 0;  // an empty box is read as hex 0, as its log lines say ($000)
  // Longer text is refused before parsing, so the value fits 32 bits.
  if (text.size() > 8) return std::nullopt;
  return shell::ParseHex(text);
}

std::string IndexSearchDigits(const std::string& text) {
  const std::string s = "000" + text;
  // "5" becomes "0005" and then "005". "1A2B" keeps its last three characters, "A2B".
  return s.substr(s.size() - 3);
}

std::string StateLabelField(const std::string& label) {
  // A 25-character label is cut to 20, and "Default" is padded with blanks to 20.
  std::string s = label.substr(0, 20);
  s.resize(20, ' ');
  return s;
}

std::filesystem::path PlmIndexFilePath(const std::filesystem::path& romPath, PlmIndexKind kind) {
  return shell::RomPathWithExtension(romPath, kind == PlmIndexKind::Door ? "_Door Index.txt" : "_Item Index.txt");
}

PlmIndexSearch::PlmIndexSearch(PlmIndexKind kind, bool showAll, std::optional<uint32_t> wanted, std::string searchText)
    : kind_(kind), showAll_(showAll), wanted_(wanted), digits_(IndexSearchDigits(searchText)) {}

void PlmIndexSearch::AddState(const std::string& roomText, const std::string& stateLabel,
                              std::span<const room::PLMPopulationEntry> plms) {
  for (size_t i = 0; i < plms.size(); ++i) {
    const room::PLMPopulationEntry& e = plms[i];
    const uint16_t index = PlmIndexOf(e.Variable);
    // The index is masked to 9 bits, so a wanted value above $1FF never matches.
    if (!showAll_ && (!wanted_ || *wanted_ != index)) continue;
    if (!(kind_ == PlmIndexKind::Door ? IsDoorPlm(e.Plm) : IsItemPlm(e.Plm))) continue;
    found_ = true;
    // The entry's place in the state's PLM list, as two hex digits.
    const std::string position = shell::HexPad(static_cast<uint32_t>(i), 2);
    if (!showAll_) {
      places_.push_back("   Room $" + roomText + "   " + stateLabel + "   PLM Index $" + position);
      continue;
    }
    // index is at most $1FF, inside the 512 slots.
    std::string& text = table_[index];
    const std::string place = "Room $" + roomText + "   " + StateLabelField(stateLabel) + "\tPLM Index $" + position;
    if (text.empty()) {
      text = "Index $" + shell::HexPad(static_cast<uint32_t>(index), 3) + "\t" + place;
    } else {
      // Later places go on their own line, tabbed to line up under the first place.
      text += std::string(kCrLf) + "\t\t\t" + place;
    }
  }
}

std::vector<std::string> PlmIndexSearch::LogLines(const std::string& shortPath) const {
  const std::string head = std::string(KindWord(kind_)) + " Index $" + digits_;
  if (showAll_) {
    // Show All logs only the saved line; its places go to the file.
    return {std::string(KindWord(kind_)) + " PLM Indexes saved " + shortPath + " " + KindWord(kind_) + " Index.txt"};
  }
  if (!found_) return {head + " Not Found"};
  std::vector<std::string> lines{head + " Found In:"};
  lines.insert(lines.end(), places_.begin(), places_.end());
  return lines;
}

std::string PlmIndexSearch::FileText(const std::string& romPath) const {
  std::string s = "PLM Indexes\t\t" + romPath + kCrLf + kCrLf;
  s += std::string("Used ") + KindWord(kind_) + " PLM Indexes:" + kCrLf;
  // Indexes come out in ascending order, and unused ones are skipped.
  for (const std::string& text : table_) {
    if (!text.empty()) s += text + kCrLf;
  }
  return s;
}

}  // namespace tools
