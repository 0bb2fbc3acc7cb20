#include "tools/RoomReport.h"

#include <array>
#include <utility>

#include "shell/HexText.h"

namespace tools {

namespace {

constexpr const char* kCrLf = "\r\n";
// The room part ends after 13 TABs and the state parts of a room's further lines stand behind 18.
const std::string kContinuation(18, '\t');

std::string Hex(uint32_t v, int n) { return "$" + shell::HexPadBits(v, 4, n); }

std::string TitleRow() {
  static const std::array<std::pair<const char*, int>, 22> titles = {{
      {"Room", 1},     {"Index", 1},    {"Area", 1},     {"Map X/Y", 2},   {"Dimensions", 1}, {"VScroll", 2},
      {"GFXFlag", 1},  {"Doors", 1},    {"State", 1},    {"LevelData", 1}, {"GFXSet", 1},     {"Music", 2},
      {"FX1 ", 1},     {"EnemySet", 1}, {"EnemyGFX", 1}, {"BGScroll", 1},  {"Scrolls", 1},    {"Unused", 1},
      {"Main", 1},     {"PLMs", 1},     {"BGData", 1},   {"Initiation", 0},
  }};
  std::string row;
  for (const auto& [title, tabs] : titles) row += title + std::string(static_cast<size_t>(tabs), '\t');
  return row;
}

std::string RoomPart(const std::string& roomText, const room::RoomHeader& h) {
  std::string s = "$" + roomText;
  s += "\t" + Hex(h.Index, 2);
  s += "\t\t" + Hex(h.Area, 2);
  s += "\t\t" + Hex(h.MapX, 2) + " " + Hex(h.MapY, 2);
  s += "\t\t" + Hex(h.Width, 2) + " " + Hex(h.Height, 2);
  s += "\t\t" + Hex(h.UpScroller, 2) + " " + Hex(h.DownScroller, 2);
  s += "\t\t" + Hex(h.SpecialGfx, 2);
  s += "\t\t" + Hex(h.DoorListPtr, 4);
  return s;
}

// The state list entry's first five characters: the code and the character after it.
std::string StateColumn(const std::string& stateItem) { return "\t$" + stateItem.substr(0, 5); }

std::string StatePart(const std::string& stateItem, const room::RoomStateData& d) {
  std::string s = StateColumn(stateItem);
  s += "\t" + Hex(d.LevelDataPtr & 0xFFFFFF, 6);
  s += "\t\t" + Hex(d.Tileset, 2);
  s += "\t\t" + Hex(d.MusicData, 2) + " " + Hex(d.MusicTrack, 2);
  s += "\t\t" + Hex(d.FxPtr, 4);
  s += "\t" + Hex(d.EnemyPopulationPtr, 4);
  s += "\t\t" + Hex(d.EnemyGfxPtr, 4);
  s += "\t\t" + Hex(d.Layer2Scroll, 4);
  s += "\t\t" + Hex(d.ScrollPtr, 4);
  s += "\t" + Hex(d.SpecialPtr, 4);
  s += "\t" + Hex(d.MainAsmPtr, 4);
  s += "\t" + Hex(d.PlmSetPtr, 4);
  s += "\t" + Hex(d.BackgroundPtr, 4);
  s += "\t" + Hex(d.SetupAsmPtr, 4);
  return s;
}

}  // namespace

std::filesystem::path RoomDetailsReportPath(const std::filesystem::path& romPath) {
  if (romPath.empty()) return {};
  return std::filesystem::path(romPath.string() + "_Room_Details.txt");
}

RoomDetailsReport::RoomDetailsReport(const std::string& romPath) {
  head_ = "ROM: " + romPath + kCrLf;
  head_ += std::string("\n") + kCrLf;
  head_ += TitleRow() + kCrLf;
  head_ += kCrLf;
}

void RoomDetailsReport::CloseRoom() {
  if (roomOpen_) body_ += kContinuation + kCrLf;
  roomOpen_ = false;
}

void RoomDetailsReport::AddState(const std::string& roomText, const room::RoomHeader& header,
                                 const std::string& stateItem, const room::RoomStateData& state, bool firstOfRoom) {
  if (firstOfRoom) {
    CloseRoom();
    body_ += RoomPart(roomText, header);
  } else {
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
  roomOpen_ = true;
}

std::string RoomDetailsReport::Text() const {
  std::string text = head_ + body_;
  if (roomOpen_) text += kContinuation + kCrLf;
  return text + kCrLf;
}

}  // namespace tools
