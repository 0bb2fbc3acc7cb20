#include "app/windows/RoomKeyCommand.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QWidget>
#include <cmath>
#include <string>

#include "app/ProgramDrawing.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomList.h"
#include "app/windows/ToolWindowManager.h"
#include "app/windows/ViewMenusWindows.h"
#include "editing/Mode7Canvas.h"
#include "editing/RoomCanvasTool.h"
#include "editing/RoomKeys.h"
#include "editing/windows/LevelEditor.h"
#include "render/ViewGeometry.h"
#include "shell/windows/WindowPlacement.h"
#include "tools/EasterEgg.h"
#include "tools/EasterEggRoom.h"

namespace editing {

namespace {

constexpr int16_t kPgUp = 33, kPgDn = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
                  kDown = 40, kEscape = 27, kKeyC = 67, kKeyD = 68, kKeyE = 69, kKeyL = 76, kKeyQ = 81,
                  kEquals = 187;
constexpr int kWindowCornerPx = 250 / 15;  // 250 twips

template <size_t N>
int CheckedIndex(const std::array<QAction*, N>& items) {
  for (size_t i = 0; i < N; ++i) {
    if (items[i] && items[i]->isChecked()) return static_cast<int>(i);
  }
  return static_cast<int>(N);
}

void ShowMessage(shell::MainWindow& w, const std::string& message) {
  app::Program& p = w.program();
  p.toolWindows.LevelCaption = w.toolWindows().core().PlainLevelCaption() + message;
  p.shell.LevelCaptionAge = 0;
  if (w.toolWindows().Exists(shell::kLevelEditor)) w.toolWindows().LevelEditor().ShowCaption();
}

void StepBrightness(shell::MainWindow& w, int step) {
  const int index = CheckedIndex(w.mnuLightBulb) + step;
  if (index >= 0 && index <= 2) w.ViewMenus().mnuLightBulb_Click(index);
}

// Home zooms in and End out along the menu's items; the separator (4) is no zoom, so both ends stop.
void StepZoom(shell::MainWindow& w, int step) {
  const int i = CheckedIndex(w.mnuLevelTileSize);
  const int next = (i + step + 6) % 6;
  if (render::LevelZoomOfIndex(next)) w.ViewMenus().mnuLevelTileSize_Click(next);
}

void NextCreatureMode(shell::MainWindow& w) {
  app::Program& p = w.program();
  const CursorFrame& f = p.canvas.Target1;
  const uint8_t mode = tools::EasterEggNextCreatureMode(p.tools.EasterEgg, tools::RoomEasterEggView(p.levelView, p.room, p.keys),
                                                        static_cast<float>(f.Left + f.Width / 2),
                                                        static_cast<float>(f.Top + f.Height / 2));
  ShowMessage(w, std::string("       <<<") + tools::CreatureModeText(mode) + ">>>");
}

// Ctrl+C: the frame on an edge row or column of its screen saves a door leading into this room.
void SaveDoorAtEdge(shell::MainWindow& w) {
  const app::Program& p = w.program();
  const double t = std::max<int>(p.levelView.LevelTileSize, 1);
  const int c = static_cast<int>(std::nearbyint(p.canvas.Target1.Left / t)) % 16;
  const int r = static_cast<int>(std::nearbyint(p.canvas.Target1.Top / t)) % 16;
  if (c == 0 || c == 15 || r == 0 || r == 15) w.ViewMenus().mnuDoorPopOptions_Click(0);
}

void FollowDoor(shell::MainWindow& w, uint8_t bts, bool withShift) {
  app::Program& p = w.program();
  const std::optional<DoorDestination> d = DoorDestinationOf(p.Editing(), bts);
  if (!d) {
    ShowMessage(w, InvalidDoorMessage(bts));
    return;
  }
  const QString text = QString::fromStdString(d->RoomText);
  int index = w.MDBCombo->findText(text);
  if (index < 0) {
    if (!withShift) return;
    // Into the one room list, so the ROM-wide passes visit the room too.
    index = shell::AddRoomListEntry(w, d->RoomText);
  }
  // The door is picked (also in the scroll editor's zoom) and becomes the door the room is entered
  // by, for this load only: the FX editor preselects its entry while the room loads.
  PickDoor(p.Editing(), bts);
  // The view goes where the door leads, once the room is loaded.
  p.shell.NextLoadView = std::array<int32_t, 2>{d->ScrollX, d->ScrollY};
  p.shell.FollowingDoor = true;
  if (w.MDBCombo->currentIndex() == index) {
    w.MDBCombo_Click();  // a door into the room on screen loads it again
  } else {
    w.MDBCombo->setCurrentIndex(index);  // its Click loads the room
  }
  p.canvas.EntryDoorPc = 0;
  p.shell.FollowingDoor = false;
  p.shell.NextLoadView.reset();  // a pick kept at its question loaded nothing
}

// Every window made so far, shown or hidden (a hidden tool window comes back at the corner).
void MoveWindowsToCorner() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = top->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
    top->move(kWindowCornerPx, kWindowCornerPx);
    // Where the user asked for them: no placing event moves them from there.
    shell::MarkPlaced(*top);
  }
}

}  // namespace

void RoomKeyCommand(shell::MainWindow& w, int16_t key, int16_t shift, int16_t recordAndRedraw,
                    int16_t tileTableKeys) {
  if (key == 0 && shift == 0) return;
  app::Program& p = w.program();
  RoomCanvasState& s = p.canvas;
  // Under the Mode 7 map the room's layers are hidden and the cursor holds a Mode 7 cell: whoever
  // hands a key on, only the keys that act on no block (and the Shift+Escape hotkey) do anything.
  if (Mode7ViewShown(p.Editing()) && !Mode7KeyGoesOn(key) && !(key == kEscape && shift == kShiftBit)) return;
  const bool layer1View = w.mnuLayer1 && w.mnuLayer1->isChecked();
  const bool scrollEditor = p.levelView.LevelTileSize == render::kScrollEditorZoom;
  const bool ctrl = (shift & kCtrlBit) != 0;
  const int32_t block = s.CursorBlockIndex;

  switch (key) {
    case kPgUp:
      return StepBrightness(w, 1);
    case kPgDn:
      return StepBrightness(w, -1);
    case kHome:
    case kEnd:
      if (tileTableKeys == -1) {
        w.ViewMenus().mnuTableTileSize_Click(key == kHome ? 1 : 0);
      } else {
        StepZoom(w, key == kHome ? 1 : -1);
      }
      return;
    case kLeft:
    case kRight:
    case kUp:
    case kDown:
      if (!scrollEditor) {
        ArrowFlip(p.Editing(), block, key == kLeft || key == kRight, layer1View, recordAndRedraw != 0);
        return;
      }
      break;
    case kKeyQ:
      return NextCreatureMode(w);
    default:
      break;
  }

  if (layer1View && ctrl) {
    const std::optional<uint8_t> door = DoorBlockBts(p.Editing(), block);
    switch (key) {
      case kKeyC:
        return SaveDoorAtEdge(w);
      case kKeyD:
        if (scrollEditor || !door) break;
        if (!IsRoomDoor(p.Editing(), *door)) return ShowMessage(w, InvalidDoorMessage(*door));
        return w.ViewMenus().mnuDoorPopOptions_Click(2);
      case kKeyE:
        if (door) return FollowDoor(w, *door, (shift & kShiftBit) != 0);
        if (shift == kCtrlBit) {
          w.TestRoom();
          return;
        }
        break;
      case kKeyL:
        if (scrollEditor || !door) break;
        if (!PickDoor(p.Editing(), *door)) ShowMessage(w, InvalidDoorMessage(*door));
        return;
      default:
        break;
    }
  }

  const bool doorKey = ctrl && (key == kKeyC || key == kKeyD || key == kKeyE || key == kKeyL);
  const int digit = HexDigitOfKey(key);
  if (digit >= 0 && !doorKey && layer1View && p.levelView.ShowLayer1 && p.levelView.LevelTileSize >= 16) {
    TypeBtsDigit(p.Editing(), block, digit);
    return;
  }
  if (key == kEquals && layer1View && !scrollEditor) {
    SetTypeFromPicker(p.Editing(), block);
    return;
  }

  if (s.TileInfoKeyHeld == -1) {
    p.toolWindows.CaptionHeld = -1;
    const std::string info = TileInformation(p.Editing(), block, layer1View);
    if (!info.empty()) ShowMessage(w, info);
  } else if (key == kEscape && shift == kShiftBit) {
    MoveWindowsToCorner();
  }
}

}  // namespace editing
