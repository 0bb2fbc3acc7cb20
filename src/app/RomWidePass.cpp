#include "app/RomWidePass.h"

#include <vector>

#include "app/Program.h"
#include "app/RoomLoader.h"
#include "app/StateSelection.h"
#include "platform/lunar/Lunar.h"
#include "render/LevelRenderer.h"
#include "render/ScrollOverlay.h"
#include "render/TilesetLoader.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/HexText.h"
#include "shell/Seams.h"

namespace app {

namespace {

constexpr int32_t kAlertCorruptedRoomHeader = 5;

// The windows stay disabled for the pass's length, on every way out.
class FormsDisabled {
 public:
  explicit FormsDisabled(shell::Seams& seams) : seams_(seams) { seams_.DisableForms(""); }
  ~FormsDisabled() { seams_.EnableForms(""); }
  FormsDisabled(const FormsDisabled&) = delete;
  FormsDisabled& operator=(const FormsDisabled&) = delete;

 private:
  shell::Seams& seams_;
};

// A room that cannot be read says so once a pass: a hack with many such rooms would otherwise ask once
// a room, windows disabled.
class FailureAlert {
 public:
  explicit FailureAlert(shell::Alerts& alerts) : alerts_(alerts) {}
  void Failed() {
    if (shown_) return;
    shown_ = true;
    alerts_.ShowMessage(kAlertCorruptedRoomHeader, shell::kAlertMaySuppress);
  }

 private:
  shell::Alerts& alerts_;
  bool shown_ = false;
};

}  // namespace

std::string SkippedEntryLine(const std::string& command, const std::string& entry) {
  return (command.empty() ? std::string() : command + ": ") + "room list entry \"" + entry +
         "\" is not a room header's PC offset in hex; skipped";
}

RomWidePassResult RunRomWidePass(Program& program, shell::Seams& seams,
                                 const std::function<void(const PassStateVisit&)>& visit,
                                 const RomWidePassOptions& options) {
  RomWidePassResult result;
  if (program.shell.RomPath.empty()) return result;
  result.Ran = true;
  const FormsDisabled forms(seams);
  FailureAlert alert(program.shell.alerts);
  room::RoomReader reader(program);
  room::RoomWorkingSet read;  // the pass's own: the room on screen is never read over
  // A copy: a visit may not change the list being walked.
  const std::vector<std::string> rooms = program.romInfo.RoomList;
  for (size_t i = 0; i < rooms.size(); ++i) {
    PassStateVisit v;
    v.RoomIndex = i;
    v.RoomText = rooms[i];
    const auto pc = shell::ParseHex(rooms[i]);
    if (!pc || *pc > 0xFFFFFF) {
      ++result.Skipped;
      program.shell.log.LogLine(SkippedEntryLine(options.Command, rooms[i]));
      v.NotAnAddress = true;
      v.FirstOfRoom = true;
      if (visit) visit(v);
      continue;
    }
    v.HeaderPc = static_cast<int32_t>(*pc);
    if (options.VisitRoom && !options.VisitRoom(v.HeaderPc)) continue;
    ++result.Rooms;
    v.FirstOfRoom = true;
    v.Loaded = room::RoomWasRead(reader.Read(v.HeaderPc, "", 1, options.Bitmap, read));
    if (!v.Loaded) {
      ++result.FailedLoads;
      alert.Failed();
      if (visit) visit(v);
      continue;
    }
    v.Room = &read;
    if (options.Bitmap) {
      v.StateItem = read.TestCodeList1.SelectedText();
      ++result.States;
      if (visit) visit(v);
      continue;
    }
    const std::vector<std::string> states = reader.StateItems();
    // The default state is the last entry and read already; the others from the last to the first.
    for (size_t k = states.size(); k-- > 0;) {
      v.StateItem = states[k];
      v.FirstOfRoom = k + 1 == states.size();
      if (!v.FirstOfRoom) {
        const auto item = room::ParseStateItem(states[k]);
        v.Loaded =
            item && room::RoomWasRead(reader.Read(v.HeaderPc, states[k].substr(0, 4),
                                                  static_cast<uint16_t>(item->Occurrence), false, read));
      }
      v.Room = v.Loaded ? &read : nullptr;
      if (v.Loaded) {
        ++result.States;
      } else {
        ++result.FailedLoads;
        alert.Failed();
      }
      if (visit) visit(v);
    }
  }
  return result;
}

PassRoomDrawing::PassRoomDrawing(const Program& program)
    : s_(program.shell), image_(std::make_unique<lunar::Session>()) {
  tileset_.BrightnessLevel = program.tileset.BrightnessLevel;
  view_.Switches = program.levelView.Switches;
  view_.LayersUnlocked = program.levelView.LayersUnlocked;
  // The block-type pictures are the program's; the scroll marks belong to the room on screen, not to
  // the rooms of the pass.
  view_.Hooks.DrawTileBTSOverlay = program.levelView.Hooks.DrawTileBTSOverlay;
  view_.Hooks.DrawScrollOverlay = [](render::LevelRenderer& r, int16_t screen) {
    render::DrawScrollOverlay(r, screen, {});
  };
  if (!s_.RomPath.empty()) image_->Open(s_.RomPath, 1);
}

PassRoomDrawing::~PassRoomDrawing() = default;

render::PixelBuffer PassRoomDrawing::Draw(const room::RoomWorkingSet& room, uint8_t romFeatureFlags,
                                          int zoom) {
  const room::RoomHeader& h = room.CurrentRoomHeader;
  const uint8_t tileset = room.CurrentStateData.Tileset;
  const TilesetKey key{tileset, room::CreSetOfState(romFeatureFlags, h, room.CurrentStateData), h.Area == 6};
  if (loaded_ != key) {
    loaded_ = key;
    if (tileset < render::kTilesetCount && image_->IsOpen()) {
      render::TilesetLoadRequest request;
      request.TilesetIndex = tileset;
      request.CreSetIndex = std::max(key.CreSet, 0);
      request.Area6 = key.Area6;
      // No TempFolder: the pass's tileset writes none of the files the tileset on screen left there.
      render::LoadTileset(tileset_, render::TilesetRom(*image_, s_.RomBase), request);
    } else {
      // No tileset of the table: drawn without one, as the canvas would be.
      tileset_.Sheets = render::TilesetSheets{};
    }
  }
  view_.Sheets = {&tileset_.Sheets.ColorSheet, &tileset_.Sheets.MaskSheet};
  view_.RoomWidthBlocks = int32_t{h.Width} * 16;
  view_.RoomHeightBlocks = int32_t{h.Height} * 16;
  // A room without layer 2 shows layer 1, as its load would tick it.
  const bool layer1 = view_.Switches.mnuLayer1;
  if (room.Layer2.size() <= 1) view_.Switches.mnuLayer1 = true;
  render::PixelBuffer picture = render::DrawWholeRoomPicture(view_, room, zoom);
  view_.Switches.mnuLayer1 = layer1;
  return picture;
}

}  // namespace app
