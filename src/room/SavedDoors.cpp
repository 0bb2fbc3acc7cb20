/*
 * Builds door-clipboard entries. SaveDoorToClipboard takes the block under the cursor and reads
 * its BTS. It labels the door with SavedDoorLabel and refuses a label key already saved. It then
 * asks DoorIntoRoom for the record of a door entering this room through that edge block.
 * ResetSavedDoors brings the clipboard back to its unused first element.
 */
#include "room/SavedDoors.h"

#include <algorithm>

#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace room {

void ResetSavedDoors(RoomWorkingSet& ws) {
  ws.SavedDoors.assign(1, SavedDoor{});
}

std::string SavedDoorLabel(std::string_view roomPc5, uint8_t bts) {
  std::string label;
  label.reserve(SavedDoor::kLabelLength);
  label.append("$").append(roomPc5).append(" $").append(shell::HexPad(bts, 2));
  label.resize(SavedDoor::kLabelLength, ' ');
  return label;
}

std::optional<DoorRecord> DoorIntoRoom(std::string_view roomPc5, int column, int row) {
  if (column < 0 || row < 0 || roomPc5.size() < 4) return std::nullopt;
  const auto dest = shell::ParseHex(roomPc5.substr(roomPc5.size() - 4));
  if (!dest) return std::nullopt;
  // cx and cy are the block's position inside its 16 x 16-block screen, and they alone decide
  // which edge it sits on.
  const int cx = column % 16, cy = row % 16;
  int direction = 0;
  if (cx == 0) direction = 4;
  if (cx == 15) direction = 5;
  if (cy == 0) direction = 6;
  if (cy == 15) direction = 7;
  if (direction == 0) return std::nullopt;
  const int sx = column / 16, sy = row / 16;
  const int s = sx % 16, t = sy % 16;
  DoorRecord d;
  d.DestRoom = static_cast<uint16_t>(*dest);
  d.Direction = static_cast<uint8_t>(direction);
  d.ScreenX = static_cast<uint8_t>(sx);
  d.ScreenY = static_cast<uint8_t>(sy);
  d.SpawnDistance = direction == 6 ? 0x01C0 : 0x8000;
  static constexpr int kCap[4][2] = {{1, 6}, {0xE, 6}, {6, 2}, {6, 0xD}};
  // Example: column 16, row 20 gives cx 0, so direction 4, and screen (1, 1), so CapX = 16 + 1 =
  // 17 and CapY = 16 + 6 = 22.
  d.CapX = static_cast<uint8_t>(16 * s + kCap[direction - 4][0]);
  d.CapY = static_cast<uint8_t>(16 * t + kCap[direction - 4][1]);
  return d;
}

std::optional<std::string> SaveDoorToClipboard(RoomWorkingSet& ws, std::string_view roomListText,
                                               int32_t cursorLeft, int32_t cursorTop, int t,
                                               int32_t roomWidthBlocks) {
  if (t <= 0 || roomWidthBlocks <= 0 || cursorLeft < 0 || cursorTop < 0 || roomListText.size() < 5)
    return std::nullopt;
  const std::string_view pc5 = roomListText.substr(roomListText.size() - 5);
  if (!shell::ParseHex(pc5)) return std::nullopt;
  // Canvas pixels become block column and row, with t the pixels of one block; Bts is row-major
  // with roomWidthBlocks blocks a row.
  const int32_t c = cursorLeft / t, r = cursorTop / t;
  if (c >= roomWidthBlocks) return std::nullopt;
  const int64_t index = static_cast<int64_t>(r) * roomWidthBlocks + c;
  // A row below the room's last gives an index past Bts and is refused here.
  if (index >= static_cast<int64_t>(ws.Bts.size())) return std::nullopt;
  const uint8_t bts = ws.Bts[static_cast<size_t>(index)];
  const std::string label = SavedDoorLabel(pc5, bts);
  const std::string_view key = std::string_view(label).substr(0, SavedDoor::kKeyLength);
  // Only the first ten characters (header PC and BTS) are compared, so one block of one room is
  // saved once.
  if (std::any_of(ws.SavedDoors.begin(), ws.SavedDoors.end(),
                  [&](const SavedDoor& d) { return d.Key() == key; }))
    return std::nullopt;
  // The cursor's screen, Left \ (16 T), is the block's screen, so the record is built from the block.
  const auto door = DoorIntoRoom(pc5, c, r);
  if (!door) return std::nullopt;
  ws.SavedDoors.push_back(SavedDoor{label, *door});
  return "       Saved Door - $" + std::string(pc5) + " BTS $" + shell::HexPad(bts, 2);
}

}  // namespace room
