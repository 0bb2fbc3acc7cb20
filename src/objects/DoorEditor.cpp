#include "objects/DoorEditor.h"

#include <algorithm>
#include <memory>

#include "room/BankEnd.h"
#include "room/Doors.h"
#include "room/RecordIo.h"
#include "room/RoomHeader.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace objects {

namespace {

// Door records live in bank $83: PC $18000 to $1FFFF on both mappings.
constexpr int64_t kBank83Pc = 0x18000;

std::string Last(const std::string& s) {
  return s.empty() ? std::string() : s.substr(s.size() - 1);
}

// Empty text reads as 0; anything else must be hex digits only.
std::optional<uint32_t> HexOrZero(const std::string& s) {
  if (s.empty()) return 0u;
  return shell::ParseHex(s);
}

// The cap's low digit for each direction button: Right, Left, Down, Up. The door clipboard builds its
// doors by screen edge with digits of its own (room/SavedDoors.cpp); a linked door keeps those.
constexpr char kCapX[4] = {'2', 'E', '6', '6'};
constexpr char kCapY[4] = {'6', '6', '2', 'D'};

}  // namespace

DoorFieldTexts DoorFieldsOf(const room::DoorRecord& d) {
  const uint32_t v[kDoorFieldCount] = {d.DestRoom, d.Flags,   d.Direction,     d.CapX,   d.CapY,
                                       d.ScreenX,  d.ScreenY, d.SpawnDistance, d.DoorAsm};
  DoorFieldTexts t;
  for (int i = 0; i < kDoorFieldCount; ++i) t[static_cast<size_t>(i)] = shell::HexPad(v[i], kDoorFieldDigits[i]);
  return t;
}

std::optional<room::DoorRecord> DoorFromFields(const DoorFieldTexts& f) {
  uint32_t v[kDoorFieldCount];
  for (int i = 0; i < kDoorFieldCount; ++i) {
    const std::string& text = f[static_cast<size_t>(i)];
    if (text.size() > static_cast<size_t>(kDoorFieldDigits[i])) return std::nullopt;
    const auto value = HexOrZero(text);
    if (!value) return std::nullopt;
    v[i] = *value;
  }
  auto b = [&](int i) { return static_cast<uint8_t>(v[i]); };
  auto w = [&](int i) { return static_cast<uint16_t>(v[i]); };
  return room::DoorRecord{.DestRoom = w(0),
                          .Flags = b(1),
                          .Direction = b(2),
                          .CapX = b(3),
                          .CapY = b(4),
                          .ScreenX = b(5),
                          .ScreenY = b(6),
                          .SpawnDistance = w(7),
                          .DoorAsm = w(8)};
}

std::string DoorPictureName(bool bubble, int direction) {
  return std::string(bubble ? "vanto_bubble_" : "vanto_no_bubble_") + std::to_string(direction & 3) + ".gif";
}

int DoorFieldModel::DirectionValue() const {
  const auto v = HexOrZero(fields_[kFieldDirection]);
  return v ? static_cast<int>(*v & 0xFF) : 0;
}

void DoorFieldModel::SetField(int i, const std::string& text) {
  if (i < 0 || i >= kDoorFieldCount) return;
  std::string& f = fields_[static_cast<size_t>(i)];
  if (f == text) return;  // no change, no rule
  f = text;
  if (text.size() < 2) return;
  if (i == kFieldDirection) DirectionRule();
  if (i == kFieldScreenX || i == kFieldScreenY) ScreenRule();
}

void DoorFieldModel::DirectionRule() {
  if (fields_[kFieldDirection].size() < 2) return;
  const int v = DirectionValue();
  bubble_ = v > 3;
  const int d = v % 4;
  LoadPicture(d);
  if (button_ != d) {
    // Setting a button that was not set clicks it: a typed direction acts like its button.
    button_ = d;
    DirectionPresets(d);
  }
}

void DoorFieldModel::ScreenRule() {
  // The cap's high digit is the screen, its low digit the block within the screen.
  fields_[kFieldCapX] = Last(fields_[kFieldScreenX]) + Last(fields_[kFieldCapX]);
  fields_[kFieldCapY] = Last(fields_[kFieldScreenY]) + Last(fields_[kFieldCapY]);
}

void DoorFieldModel::ClickDirection(int k) {
  if (k < 0 || k > 3) return;
  button_ = k;
  DirectionPresets(k);
}

void DoorFieldModel::DirectionPresets(int k) {
  SetField(kFieldDirection, shell::HexPad(4 * (bubble_ ? 1 : 0) + k, 2));
  SetField(kFieldSpawn, k == 3 ? "01C0" : "8000");
  LoadPicture(k);
  SetField(kFieldCapX, Last(fields_[kFieldScreenX]) + kCapX[k]);
  SetField(kFieldCapY, Last(fields_[kFieldScreenY]) + kCapY[k]);
}

void DoorFieldModel::ClickBubble() {
  bubble_ = !bubble_;
  const int d = DirectionValue() % 4;
  SetField(kFieldDirection, shell::HexPad(4 * (bubble_ ? 1 : 0) + d, 2));
  LoadPicture(d);
}

void DoorFieldModel::ShowDoor(const room::DoorRecord& door) {
  const DoorFieldTexts t = DoorFieldsOf(door);
  for (int i = 0; i < kDoorFieldCount; ++i) SetField(i, t[static_cast<size_t>(i)]);
}

void DoorFieldModel::Link(const DoorFieldTexts& saved) {
  for (int i = 0; i < kDoorFieldCount; ++i) SetField(i, saved[static_cast<size_t>(i)]);
}

DoorStore StoreDoor(shell::RomFile& rom, room::RoomWorkingSet& ws, int n, const room::DoorRecord& door) {
  const int count = std::clamp<int>(ws.RoomDoorCount, 0, std::min<int>(room::kMaxDoors, static_cast<int>(ws.RoomDoors.size())));
  if (count == 0 && n == 0 && !ws.RoomDoors.empty()) {
    ws.RoomDoors[0] = door;  // the row of a room without doors points at no record
    return DoorStore::MemoryOnly;
  }
  if (n < 0 || n >= count) return DoorStore::Refused;
  const int64_t pc = ws.DoorPc[static_cast<size_t>(n)];
  if (pc < kBank83Pc || room::BankEndPc(pc) != room::BankEndPc(kBank83Pc) ||
      !room::FitsInBank(pc, room::DoorRecord::kSize))
    return DoorStore::Refused;
  if (rom.RomBase() - 1 + pc + static_cast<int64_t>(room::DoorRecord::kSize) > rom.Length())
    return DoorStore::PastImage;
  if (!room::WriteRecord(rom, pc, door) || !rom.Flush()) return DoorStore::Failed;
  for (int k = 0; k < count; ++k) {
    if (ws.DoorPc[static_cast<size_t>(k)] == pc) ws.RoomDoors[static_cast<size_t>(k)] = door;
  }
  return DoorStore::Written;
}

std::string DoorLabel(const room::RoomWorkingSet& ws, int n) {
  if (n < 0 || static_cast<size_t>(n) >= ws.DoorPc.size()) return "the door";
  return "door $" + shell::HexPad(shell::PcToSnes(static_cast<uint32_t>(ws.DoorPc[static_cast<size_t>(n)])), 6);
}

namespace {

// The pointers the room's load followed to door n, as it read them: the header's door-list pointer and
// the list's word for the door. Compared, not written: a door another program moved and pointed the list
// at is asked about, not written at the place nothing points at.
std::shared_ptr<const shell::KeptRead> DoorPointersAsRead(
    const room::RoomWorkingSet& ws, int n, const std::shared_ptr<const shell::KeptRead>& room) {
  if (!room || n < 0 || n >= ws.RoomDoorCount) return nullptr;
  auto pointers = std::make_shared<shell::KeptRead>(room->Image(), room->RomBase(), room->Label());
  const int64_t base = room->RomBase() - 1;
  auto follow = [&](int64_t at) {
    shell::KeepPart(*room, at, 2, *pointers);
    pointers->Follow(at, 2);
  };
  follow(base + ws.DoorLabel + 2 * int64_t{n});
  if (ws.LoadedHeaderPc >= 0) follow(base + ws.LoadedHeaderPc + int64_t{room::RoomHeader::kDoorListPtrAt});
  return pointers;
}

}  // namespace

DoorStore StoreDoor(const shell::ShellState& s, room::RoomWorkingSet& ws, int n, const room::DoorRecord& door,
                    std::string* why, const std::shared_ptr<const shell::KeptRead>& expect) {
  shell::ImageWriteBatch batch(s.RomPath);
  batch.Expect(expect, DoorLabel(ws, n));
  batch.Expect(DoorPointersAsRead(ws, n, expect), DoorLabel(ws, n));
  auto failed = [&] {
    if (why) *why = shell::SaveRefusal(batch, s.RomPath);
    return DoorStore::Failed;
  };
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::ReadWrite);
  if (!rom) return failed();
  const std::vector<room::DoorRecord> doors = ws.RoomDoors;
  const DoorStore r = StoreDoor(*rom, ws, n, door);
  rom.reset();
  if (batch.Finish()) return r;
  // The record goes down as the batch ends: when it did not, the room's doors stay as in the image.
  ws.RoomDoors = doors;
  if (!batch.ChangedElsewhere().empty()) return DoorStore::ChangedElsewhere;
  return failed();
}

}  // namespace objects
