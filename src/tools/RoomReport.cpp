/*
 * Builds the tab-separated room details report as text in memory. The constructor writes the head:
 * the image path and the column titles. AddState, AddUnreadable and AddSkipped append body lines
 * in call order. A room's first line starts with its room columns, and its later lines start
 * behind the continuation tabs. roomOpen_ records that a room has lines, so the next room or Text
 * first adds a line of bare continuation tabs. Text joins head and body and ends with an extra CR
 * LF.
 */
#include "tools/RoomReport.h"

#include <array>
#include <utility>

#include "shell/HexText.h"

namespace tools {

namespace {

constexpr const char* kCrLf = "\r\n";
// The room part ends after 13 TABs and the state parts of a room's further lines stand behind 18.
const std::string kContinuation(18, '\t');

// Appends the tabs, then "$" and n hex digits of each value, a blank between two.
void Field(std::string& s, const char* tabs, int n, uint32_t v) {
  s += tabs;
  s += '$';
  s += shell::HexPadBits(v, 4, n);
}
void Field(std::string& s, const char* tabs, int n, uint32_t a, uint32_t b) {
  Field(s, tabs, n, a);
  // The second value is written after a single blank instead of tabs, so a pair shares one column.
  Field(s, " ", n, b);
}

std::string TitleRow() {
  static const std::array<std::pair<const char*, int>, 22> titles = {{
      {"Room", 1},     {"Index", 1},    {"Area", 1},     {"Map X/Y", 2},   {"Dimensions", 1}, {"VScroll", 2},
      {"GFXFlag", 1},  {"Doors", 1},    {"State", 1},    {"LevelData", 1}, {"GFXSet", 1},     {"Music", 2},
      {"FX1 ", 1},     {"EnemySet", 1}, {"EnemyGFX", 1}, {"BGScroll", 1},  {"Scrolls", 1},    {"Unused", 1},
      {"Main", 1},     {"PLMs", 1},     {"BGData", 1},   {"Initiation", 0},
  }};
  std::string row;
  // The number paired with each title is how many tabs follow it. Two-value columns take two tabs,
  // and "Initiation", the last title, takes none.
  for (const auto& [title, tabs] : titles) row += title + std::string(static_cast<size_t>(tabs), '\t');
  return row;
}

std::string RoomPart(const std::string& roomText, const room::RoomHeader& h) {
  std::string s = "$";
  s += roomText;
  Field(s, "\t", 2, h.Index);
  Field(s, "\t\t", 2, h.Area);
  Field(s, "\t\t", 2, h.MapX, h.MapY);
  Field(s, "\t\t", 2, h.Width, h.Height);
  Field(s, "\t\t", 2, h.UpScroller, h.DownScroller);
  Field(s, "\t\t", 2, h.SpecialGfx);
  Field(s, "\t\t", 4, h.DoorListPtr);
  return s;
}

// The state list entry's first five characters: the code and the character after it.
std::string StateColumn(const std::string& stateItem) { return std::string("\t$").append(stateItem, 0, 5); }

std::string StatePart(const std::string& stateItem, const room::RoomStateData& d) {
  std::string s = StateColumn(stateItem);
  // Only the low 24 bits of the level data pointer are shown, as six digits.
  Field(s, "\t", 6, d.LevelDataPtr & 0xFFFFFF);
  Field(s, "\t\t", 2, d.Tileset);
  Field(s, "\t\t", 2, d.MusicData, d.MusicTrack);
  Field(s, "\t\t", 4, d.FxPtr);
  Field(s, "\t", 4, d.EnemyPopulationPtr);
  Field(s, "\t\t", 4, d.EnemyGfxPtr);
  Field(s, "\t\t", 4, d.Layer2Scroll);
  Field(s, "\t\t", 4, d.ScrollPtr);
  Field(s, "\t", 4, d.SpecialPtr);
  Field(s, "\t", 4, d.MainAsmPtr);
  Field(s, "\t", 4, d.PlmSetPtr);
  Field(s, "\t", 4, d.BackgroundPtr);
  Field(s, "\t", 4, d.SetupAsmPtr);
  return s;
}

}  // namespace

std::filesystem::path RoomDetailsReportPath(const std::filesystem::path& romPath) {
  // An empty image path gives an empty result, not a file named only by the suffix.
  if (romPath.empty()) return {};
  // The suffix is added to the whole path, extension included, so "game.smc" gives
  // "game.smc_Room_Details.txt".
  return std::filesystem::path(romPath.string() + "_Room_Details.txt");
}

RoomDetailsReport::RoomDetailsReport(const std::string& romPath) {
  head_ = "ROM: " + romPath + kCrLf;
  head_ += std::string("\n") + kCrLf;
  head_ += TitleRow() + kCrLf;
  head_ += kCrLf;
}

void RoomDetailsReport::CloseRoom() {
  // The closing line is written only when the previous room wrote lines, so the first room gets no
  // separator above it.
  if (roomOpen_) body_ += kContinuation + kCrLf;
  roomOpen_ = false;
}

void RoomDetailsReport::AddState(const std::string& roomText, const room::RoomHeader& header,
                                 const std::string& stateItem, const room::RoomStateData& state, bool firstOfRoom) {
  if (firstOfRoom) {
    CloseRoom();
    body_ += RoomPart(roomText, header);
  } else {
    // A further state of the same room leaves the room columns empty by starting behind the
    // continuation tabs.
    body_ += kContinuation;
  }
  body_ += StatePart(stateItem, state) + kCrLf;
  roomOpen_ = true;
}

void RoomDetailsReport::AddUnreadable(const std::string& roomText, const std::string& stateItem, bool firstOfRoom) {
  if (firstOfRoom) {
    CloseRoom();
    body_ += "$" + roomText + "\t(the room could not be read)" + kCrLf;
  } else {
    // An unreadable later state keeps its state code column, so the reader can tell which state
    // failed.
    body_ += kContinuation + StateColumn(stateItem) + "\t(the state could not be read)" + kCrLf;
  }
  roomOpen_ = true;
}

void RoomDetailsReport::AddSkipped(const std::string& roomText) {
  CloseRoom();
  body_ += '$';
  body_ += roomText;
  body_ += "\t(not a room header's PC offset in hex: skipped)";
  body_ += kCrLf;
  // A skipped entry counts as an open room, so the next room is separated from it by a
  // continuation line.
  roomOpen_ = true;
}

std::string RoomDetailsReport::Text() const {
  std::string text = head_ + body_;
  // The last room's closing line is added to the copy only and roomOpen_ is left as it is, so Text
  // can be called more than once with the same result and adding can go on.
  if (roomOpen_) text += kContinuation + kCrLf;
  return text + kCrLf;
}

}  // namespace tools
