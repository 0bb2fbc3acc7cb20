#pragma once
// The door editor's core: the nine hex fields of a door record with the rules that tie them together
// (direction, bubble, screen and cap), and the write of one edited door back to its record in bank $83.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "room/DoorRecord.h"
#include "room/RoomWorkingSet.h"

namespace shell {
class KeptRead;
class RomFile;
struct ShellState;
}  // namespace shell

namespace objects {

inline constexpr int kDoorFieldCount = 9;
// Room ID, bitflag, direction, cap X, cap Y, screen X, screen Y, distance to spawn, ASM pointer.
inline constexpr std::array<int, kDoorFieldCount> kDoorFieldDigits = {4, 2, 2, 2, 2, 2, 2, 4, 4};
inline constexpr int kFieldDirection = 2, kFieldCapX = 3, kFieldCapY = 4, kFieldScreenX = 5,
                     kFieldScreenY = 6, kFieldSpawn = 7;

using DoorFieldTexts = std::array<std::string, kDoorFieldCount>;

// The record's values as the boxes show them: upper-case hex, padded to each field's digits.
DoorFieldTexts DoorFieldsOf(const room::DoorRecord& door);
// The record the boxes hold, each read as hex (an empty box is 0); no value when a box holds anything
// but hex digits or more digits than its field has.
std::optional<room::DoorRecord> DoorFromFields(const DoorFieldTexts& fields);

// "vanto_bubble_d.gif" or "vanto_no_bubble_d.gif" in Files/images, d = direction 0-3.
std::string DoorPictureName(bool bubble, int direction);

// The dialog's fields and the state that follows them: the bubble flag, the direction button that is
// set and the picture shown. Every change of a box goes through SetField, which, like a box's change
// event, runs the rules only when the text really changes, so a fill made by code cascades in the
// same order as typing does.
class DoorFieldModel {
 public:
  const DoorFieldTexts& Fields() const { return fields_; }
  const std::string& Field(int i) const { return fields_.at(static_cast<size_t>(i)); }
  bool Bubble() const { return bubble_; }
  int Button() const { return button_; }  // 0 Right, 1 Left, 2 Down, 3 Up; -1 before the first door
  // The picture last loaded; empty before the first.
  const std::string& Picture() const { return picture_; }

  // A box's new text, typed or assigned.
  void SetField(int i, const std::string& text);
  // The user's click on direction button k.
  void ClickDirection(int k);
  void ClickBubble();
  // Fields 0 to 8 get the record's values in order (the rules run as they are assigned).
  void ShowDoor(const room::DoorRecord& door);
  // "Link To Selected Door": fields 0 to 8 get the saved door's box texts in order.
  void Link(const DoorFieldTexts& saved);
  // The direction field's rule, as after the dialog's load.
  void DirectionRule();

 private:
  void DirectionPresets(int k);
  void ScreenRule();
  void LoadPicture(int direction) { picture_ = DoorPictureName(bubble_, direction); }
  int DirectionValue() const;

  DoorFieldTexts fields_;
  bool bubble_ = false;
  int button_ = -1;
  std::string picture_;
};

enum class DoorStore {
  Written,     // the record in bank $83 holds the door now
  MemoryOnly,  // a room without doors: its one zeroed row is kept in memory, nothing is written
  Refused,     // no such door, or its record lies outside bank $83: nothing changed
  PastImage,   // its record lies past the end of the image: nothing changed
  Failed,      // the image could not be written: nothing changed in memory
  ChangedElsewhere,  // another program saved the record since `expect` read it: nothing changed
};

// Stores `door` as door n of the loaded room and writes it to the one record it was read from
// (DoorPc n), never another record and never past the end of bank $83 or the file. Other doors of
// the room read from the same record take the new values too, so memory keeps matching the image.
DoorStore StoreDoor(shell::RomFile& rom, room::RoomWorkingSet& ws, int n, const room::DoorRecord& door);
// The same on the image at RomPath; when Failed, `why` (if given) says what kept it from the image.
// With `expect` (the room load's kept read, ws.Kept), only while the file holds the record as read.
DoorStore StoreDoor(const shell::ShellState& s, room::RoomWorkingSet& ws, int n, const room::DoorRecord& door,
                    std::string* why = nullptr, const std::shared_ptr<const shell::KeptRead>& expect = nullptr);
// The door's name in the question about another program's save: "door $83XXXX".
std::string DoorLabel(const room::RoomWorkingSet& ws, int n);

}  // namespace objects
