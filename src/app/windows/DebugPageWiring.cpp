/*
 * Builds the debug section's controls inside ROMFrame[4] at fixed positions and connects each
 * button to a helper in the anonymous namespace. The commands read the address box and the
 * program's shell and room state, and they report through the task log. Refused raw dumps also
 * show a warning box, and commands that change what is drawn either redraw the room or place the
 * enemy markers again. kCommands, places and buttons share their indices, so button i takes
 * caption, tip and place i.
 */
#include "app/windows/DebugPageWiring.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <array>

#include "app/RomWidePass.h"
#include "app/SkreesUp.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "app/windows/ViewMenusWindows.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "room/Markers.h"
#include "shell/HexText.h"
#include "shell/windows/HexKeys.h"
#include "tools/DebugCommands.h"
#include "tools/RoomHeaderSearch.h"

namespace app {

namespace {

// The caption and tooltip of one debug button.
struct CommandText {
  const char* Caption;
  const char* ToolTip;
};

// The order fixes the button indices that the connections below rely on, from 0 for Save Raw to 5
// for Make Tileset .Val.
constexpr std::array<CommandText, 6> kCommands = {{
    {"Save Raw", "Saves UNCOMPRESSED Level Data to Address"},
    {"Load Raw", "Loads UNCOMPRESSED Level Data from Address"},
    {"Skrees Up 2px", "Moves all Skree enemies in all rooms up by 2 pixels"},
    {"Count All Doors",
     "Counts all doors in each room in the ROM.  If rooms share the same Doors Pointer, this will be wrong."},
    {"Unlock Layers", "Allows Layer 1, Layer 2 and BTS to be enabled or disabled independently of each other. "},
    {"Make Tileset .Val",
     "Creates a Tiletable ##.val file based on the Tile Data used in the room. Useful for easily making Default "
     "Types from scratch."},
}};

// The title becomes the plain level caption followed by the status. It is shown at once only when
// the level editor window exists; otherwise it waits in LevelCaption.
void ShowLevelStatus(shell::MainWindow& w, const std::string& status) {
  Program& p = w.program();
  p.toolWindows.LevelCaption = w.toolWindows().core().PlainLevelCaption() + status;
  p.shell.LevelCaptionAge = 0;
  if (w.toolWindows().Exists(shell::kLevelEditor)) w.toolWindows().LevelEditor().ShowCaption();
}

void RedrawRoom(shell::MainWindow& w) {
  // Does nothing while no draw hook is set.
  if (w.ViewMenus().DrawRoomLevelHook) w.ViewMenus().DrawRoomLevelHook();
}

void ReplaceEnemyMarkers(shell::MainWindow& w) {
  Program& p = w.program();
  // Without the context hook there is nothing to place markers by, so they stay where they are.
  if (!p.canvas.Hooks.MarkerContextNow) return;
  const room::MarkerContext ctx = p.canvas.Hooks.MarkerContextNow();
  // Every enemy box index is placed again using the one context taken before the loop.
  for (int i = 0; i < static_cast<int>(p.room.Markers.EnemyBox.size()); ++i) room::PlaceEnemyMarker(p.room, i, ctx);
  if (w.toolWindows().Exists(shell::kLevelEditor)) w.toolWindows().LevelEditor().RoomArea->RoomLevel->update();
}

void SkreesUp(shell::MainWindow& w) {
  Program& p = w.program();
  shell::ShellState& s = p.shell;
  // With no image open the command does nothing.
  if (s.RomPath.empty()) return;
  const SkreesUpResult r = SkreesUp2px(p, w.seams());
  // A pass that did not run logs nothing.
  if (!r.Ran) return;
  const std::string line = SkreesUpLogLine(r);
  s.log.LogLine(line);
  // One notice for every population left as it was, with the reason.
  if (!r.FailedPopulations.empty()) s.alerts.ShowNotice(" Skrees Up 2px", line);
  // Enemies of the room on screen moved in the image, so their markers are placed again from the
  // new data.
  if (r.RoomOnScreenMoved) ReplaceEnemyMarkers(w);
}

void CountAllDoors(shell::MainWindow& w) {
  Program& p = w.program();
  if (p.shell.RomPath.empty()) return;
  const int64_t total = tools::CountAllDoors(p.shell, p.romInfo.RoomList);
  // A negative total means the image could not be read; that is logged and no count box is shown.
  if (total < 0) {
    p.shell.log.LogLine("Count All Doors: the image could not be read");
    return;
  }
  // Each room list entry that could not be read gets its own log line, and the count is still
  // shown.
  for (const std::string& e : tools::UnreadableRoomListEntries(p.romInfo.RoomList))
    p.shell.log.LogLine(SkippedEntryLine("Count All Doors", e));
  QMessageBox box(QMessageBox::NoIcon, "VANTO", QString::number(total), QMessageBox::Ok, &w);
  box.setObjectName("DoorCountBox");
  box.exec();
}

void ToggleLayers(shell::MainWindow& w, QPushButton* button) {
  Program& p = w.program();
  render::LevelView& v = p.levelView;
  // The flag is flipped first, so the texts and the status below follow the new state.
  v.LayersUnlocked = !v.LayersUnlocked;
  const tools::LayerLockTexts t = tools::LayerLockTextsFor(v.LayersUnlocked);
  button->setText(t.Caption);
  button->setToolTip(t.ToolTip);
  // Locked again with no tile layer shown: layer 1 comes back, as its menu item would bring it.
  if (!v.LayersUnlocked && w.mnuLayer1 && w.mnuLayer2 && !w.mnuLayer1->isChecked() && !w.mnuLayer2->isChecked()) {
    w.mnuLayer1->setChecked(true);
    // The view's own switch is set as well, so the redraw that follows draws layer 1.
    v.Switches.mnuLayer1 = true;
    RedrawRoom(w);
  }
  // The status appears on every toggle, whether the layers end up locked or unlocked.
  ShowLevelStatus(w, t.Status);
}

void Report(shell::MainWindow& w, const tools::DebugResult& r) {
  w.program().shell.log.LogLine(r.LogLine);
}

// The raw dump's refusals (nothing written or read) are shown as well as logged.
void ReportRaw(shell::MainWindow& w, const tools::DebugResult& r, const char* command) {
  Report(w, r);
  // A successful dump is logged only.
  if (r.Ok) return;
  QMessageBox box(QMessageBox::Warning, command, QString::fromStdString(r.LogLine), QMessageBox::Ok, &w);
  box.setObjectName("RawRoomRefusal");
  box.exec();
}

}  // namespace

void WireDebugPage(shell::MainWindow& w) {
  // Every control is parented to this frame, so it shows and hides with the frame.
  QFrame* f = w.ROMFrame[4];
  // Below the level-pointer and room-export buttons.
  constexpr int kTop = 122, kRow = 24, kHalf = 118;

  auto* dollar = new QLabel("$", f);
  dollar->setGeometry(4, kTop, 10, 20);
  auto* address = new QLineEdit("000000", f);
  address->setObjectName("RawRoomAddress");
  // At most 6 characters, with FilterHexKeys applied to the keys typed.
  address->setMaxLength(6);
  shell::FilterHexKeys(address);
  address->setGeometry(14, kTop, 62, 20);

  std::array<QPushButton*, 6> buttons{};
  // Row one holds the two raw buttons to the right of the address box. Rows two and three hold two
  // half-width buttons each, with a 4-pixel gap between them. Example: the second column starts at
  // 4 + 118 + 4 = 126.
  const std::array<QRect, 6> places = {{{80, kTop, 80, 22},
                                        {164, kTop, 80, 22},
                                        {4, kTop + kRow, kHalf, 22},
                                        {4 + kHalf + 4, kTop + kRow, kHalf, 22},
                                        {4, kTop + 2 * kRow, kHalf, 22},
                                        {4 + kHalf + 4, kTop + 2 * kRow, kHalf, 22}}};
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i] = new QPushButton(kCommands[i].Caption, f);
    buttons[i]->setObjectName(QStringLiteral("DebugCommand(%1)").arg(i));
    buttons[i]->setToolTip(kCommands[i].ToolTip);
    buttons[i]->setGeometry(places[i]);
  }
  auto* description = new QLabel("This is hidden for a reason. These options \ncan (and probably will) break your ROM.", f);
  description->setObjectName("DebugDescription");
  // Its width of 2*118 + 4 = 240 spans both button columns.
  description->setGeometry(4, kTop + 3 * kRow + 2, 2 * kHalf + 4, 32);

  Program& p = w.program();
  // The address is read and upper-cased at click time, not when the buttons are wired.
  auto typed = [address] { return address->text().toUpper().toStdString(); };
  QObject::connect(buttons[0], &QPushButton::clicked, &w, [&w, &p, typed] {
    ReportRaw(w, tools::SaveRawRoom(p.shell, p.room, typed()), " Save Raw");
  });
  QObject::connect(buttons[1], &QPushButton::clicked, &w, [&w, &p, typed] {
    const tools::DebugResult r = tools::LoadRawRoom(p.shell, p.room, typed());
    // The redraw happens only after a successful load, and before the report's modal box, so the
    // loaded room is already drawn behind it.
    if (r.Ok) RedrawRoom(w);
    ReportRaw(w, r, " Load Raw");
  });
  QObject::connect(buttons[2], &QPushButton::clicked, &w, [&w] { SkreesUp(w); });
  QObject::connect(buttons[3], &QPushButton::clicked, &w, [&w] { CountAllDoors(w); });
  // The button is captured so that ToggleLayers can change its caption and tooltip.
  QObject::connect(buttons[4], &QPushButton::clicked, &w, [&w, b = buttons[4]] { ToggleLayers(w, b); });
  QObject::connect(buttons[5], &QPushButton::clicked, &w, [&w, &p] {
    // The graphic set index is read from StateGraphicSetCombo1 at click time; the result is logged
    // only.
    Report(w, tools::WriteTileDefaultsFromRoom(p.room, p.shell.Located.MenusFolder, w.StateGraphicSetCombo1->currentIndex()));
  });
}

}  // namespace app
