/*
 * Picks the first room to show after an image opens by driving a RoomListHost. Each try selects a
 * list entry, whose handler loads the room, and sets RoomLoadFailed when nothing loaded. Mode 0
 * tries the entries in order; other modes first look for the entry whose first five characters
 * match the stored last-room text.
 */
#include "shell/LastRoom.h"

#include "shell/Addresses.h"

namespace shell {

namespace {

constexpr int32_t kAlertCorruptedRom = 7;

// Pads with spaces or cuts to five characters, so "7A" becomes "7A   " and compares with an
// entry's first five characters.
std::string FiveCharacters(std::string text) {
  text.resize(5, ' ');
  return text;
}

std::string Trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

bool SelectLastRoom(Program& program, RoomListHost& list, int16_t mode) {
  ShellState& s = program.shell;
  auto loads = [&](int index) {
    s.RoomLoadFailed = false;
    if (list.SelectRoomListEntry(index) != RoomPick::Loaded) s.RoomLoadFailed = true;
    return !s.RoomLoadFailed;
  };
  auto firstThatLoads = [&] {
    const int count = list.RoomListCount();
    for (int i = 0; i < count; ++i) {
      if (loads(i)) return true;
    }
    s.alerts.ShowMessage(kAlertCorruptedRom, kAlertMaySuppress);
    return false;
  };
  if (mode == 0) return firstThatLoads();

  // Trailing spaces are dropped before parsing; an unparsable or zero value counts as nothing
  // stored.
  const auto stored = ParseHex(Trimmed(s.LastMdbText));
  if (!stored || *stored == 0) return false;  // no room stored
  const std::string wanted = FiveCharacters(s.LastMdbText);
  const int count = list.RoomListCount();
  for (int i = 0; i < count; ++i) {
    if (FiveCharacters(list.RoomListEntry(i)) != wanted) continue;
    // When the matched entry fails to load, every entry is tried from the first, including that
    // one again.
    return loads(i) || firstThatLoads();
  }
  // The stored room is not listed: from the first entry on, so one bad entry does not drop the image.
  return firstThatLoads();
}

}  // namespace shell
