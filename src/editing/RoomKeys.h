#pragma once
// The block commands of the room keys: the arrow flips, typed BTS values, "=", the tile information
// caption and the door keys' checks. The window's dispatcher (editing/windows/RoomKeyCommand) reads the
// key and its conditions and calls these; each acts on the one block it is given and checks it against
// the room's arrays first.
#include <cstdint>
#include <optional>
#include <string>

namespace editing {
struct RoomEditing;
}

namespace editing {

// Ticks the second digit of a typed BTS value may take (about one second at the program's tick).
inline constexpr int16_t kBtsTypingTicks = 60;

// The value 0-15 of a hex digit key (0-9, A-F, keypad 0-9), or -1.
int HexDigitOfKey(int16_t key);

// Left or Right (horizontal) or Up or Down flips block `block` of layer 1 (layer1) or layer 2, as the
// copy options allow; with record, an undo step is recorded and the block drawn. False, and nothing
// changed, for a block outside that layer, or layer 2 in a room without one.
bool ArrowFlip(const RoomEditing& program, int32_t block, bool horizontal, bool layer1, bool record);

// A hex digit typed on block `block`: the first digit sets the BTS and opens the typing window, a
// second one on the same block within the window makes the two digits one value in the same undo step.
bool TypeBtsDigit(const RoomEditing& program, int32_t block, int digit);
// Undo and redo close the typing window: a second digit must not amend a step that is gone.
void CloseBtsTyping(const RoomEditing& program);

// "=": block `block` takes the block type of the main window's picker (flips and number kept).
bool SetTypeFromPicker(const RoomEditing& program, int32_t block);

// The tile information caption's message for block `block` ("" when there is none to show).
std::string TileInformation(const RoomEditing& program, int32_t block, bool layer1View);

// The message for a door BTS that names no door of the room.
std::string InvalidDoorMessage(uint8_t bts);

// Block `block` of layer 1 is a door block: its BTS.
std::optional<uint8_t> DoorBlockBts(const RoomEditing& program, int32_t block);
// The BTS names one of the doors read for this room.
bool IsRoomDoor(const RoomEditing& program, uint8_t bts);

// Ctrl+L: door `index` becomes the picked door and the door the next room is entered by.
bool PickDoor(const RoomEditing& program, uint8_t index);

// Where following door `index` goes: the room list's text of the destination and the view's saved
// position there, in blocks (the door's screen, held within the byte the position is kept in).
struct DoorDestination {
  std::string RoomText;
  int32_t ScrollX = 0, ScrollY = 0;
};
std::optional<DoorDestination> DoorDestinationOf(const RoomEditing& program, uint8_t index);

}  // namespace editing
