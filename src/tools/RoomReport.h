#pragma once
// "Export Room Details": the room header's fields and every state's record pointers of every listed
// room, as a tab-separated text beside the image. The text is built state by state while a ROM-wide
// pass visits them (default state first); its layout is the one users' spreadsheets already read.
#include <filesystem>
#include <string>

#include "room/RoomHeader.h"
#include "room/RoomStateData.h"

namespace tools {

// RomPath, extension and all, followed by "_Room_Details.txt".
std::filesystem::path RoomDetailsReportPath(const std::filesystem::path& romPath);

class RoomDetailsReport {
 public:
  explicit RoomDetailsReport(const std::string& romPath);

  // A state of the room `roomText` (the room list entry). The first state of a room (its default)
  // opens the room's block with the header's fields.
  void AddState(const std::string& roomText, const room::RoomHeader& header, const std::string& stateItem,
                const room::RoomStateData& state, bool firstOfRoom);
  // A room (firstOfRoom) or one of its further states that the loader could not read: marked as such,
  // never filled with another room's values.
  void AddUnreadable(const std::string& roomText, const std::string& stateItem, bool firstOfRoom);
  // A room list entry that names no room header (not hex): its own block, marked as skipped.
  void AddSkipped(const std::string& roomText);

  // The whole file: the path line, the title row and the room blocks, every line ended by CR LF.
  std::string Text() const;

 private:
  void CloseRoom();
  std::string head_;
  std::string body_;
  bool roomOpen_ = false;
};

}  // namespace tools
