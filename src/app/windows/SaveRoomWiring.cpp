#include "app/windows/SaveRoomWiring.h"

#include "shell/ImageLayout.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RuntimeFolders.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QScrollBar>
#include <limits>

#include "app/windows/MainWindow.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "app/windows/ScrollEditorWiring.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "shell/Addresses.h"
#include "shell/HeaderFields.h"
#include "tables/windows/MapEditor1.h"

namespace room {

namespace {

// A parameter box's value; nothing when it is empty, not hexadecimal or too large.
template <class T>
std::optional<T> TextValue(const std::string& text) {
  const auto v = shell::ParseHex(text);
  if (!v || *v > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(*v);
}

}  // namespace

SaveRoomForm FormFromWindow(shell::MainWindow& w) {
  SaveRoomForm f = FormFromWorkingSet(w.program());
  // The same values a step that loads another room takes and gives back.
  const RoomWindowValues v = TakeRoomWindowValues(w);
  const RoomHeaderBoxes& h = v.Header;
  f.WidthText1 = h.WidthText1;
  f.HeightText1 = h.HeightText1;
  f.XText1 = h.XText1;
  f.YText1 = h.YText1;
  f.UpScrollerText1 = h.UpScrollerText1;
  f.DownScrollerText1 = h.DownScrollerText1;
  f.RoomIndexText1 = h.RoomIndexText1;
  f.Unknown4Text1 = h.Unknown4Text1;
  // An area list without a selection (an area above 7) keeps the area in the image.
  if (h.RegionIndex >= 0 && h.RegionIndex <= 0xFF) f.RegionCombo1 = static_cast<uint8_t>(h.RegionIndex);
  if (v.Tileset) f.StateGraphicSetCombo1 = v.Tileset;
  f.StateCRESetCombo1 = v.CreSet;
  // The room and state named in the log and the questions are the ones saved (NewMDBText1 and
  // NewStateText1), not what the lists show: a room pick's question runs with the picked room listed.
  // The condition list's items are "$" and four hex digits; its code is the last four characters.
  const int chosen = v.Condition.Selected;
  const std::string condition =
      chosen >= 0 && chosen < static_cast<int>(v.Condition.Items.size()) ? v.Condition.Items[static_cast<size_t>(chosen)]
                                                                          : std::string();
  if (condition.size() >= 4) {
    const auto code = shell::ParseHex(std::string_view(condition).substr(condition.size() - 4));
    if (code && *code <= 0xFFFF) f.RoomStatesCombo = static_cast<uint16_t>(*code);
  }
  f.StateChecker1_2 = TextValue<uint8_t>(v.Condition.StateChecker1[2]);
  f.StateChecker1_3 = TextValue<uint16_t>(v.Condition.StateChecker1[3]);
  // Music: the first two characters of each list's item; no selection keeps the state's value.
  auto item = [](const std::vector<std::string>& items, int i) {
    return i >= 0 && i < static_cast<int>(items.size()) ? std::optional(items[static_cast<size_t>(i)]) : std::nullopt;
  };
  if (const auto track = item(v.MusicTrackItems, v.MusicTrack1)) f.MusicData = shell::MusicItemValue(*track);
  if (const auto control = item(v.MusicControlItems, v.MusicControl1)) f.MusicTrack = shell::MusicItemValue(*control);
  f.XYScroll1_0 = v.XYScroll1[0];
  f.XYScroll1_1 = v.XYScroll1[1];
  // A layer-2 kind other than the two boxes' is kept as loaded.
  if (f.Layer2TypeCheck1 <= 1) f.Layer2TypeCheck1 = v.BgData ? 1 : 0;
  f.EnemyCount = v.CountBars[0];
  f.PlmCount = v.CountBars[1];
  f.mnuEnemies = w.mnuEnemies->isChecked();
  f.mnuViewPLM = w.mnuViewPLM->isChecked();
  const render::TilesetState& tileset = w.program().tileset;
  f.Mode7 = tileset.Mode7Active && w.mnuEnableMode7->isChecked();
  if (f.Mode7) {
    f.Mode7Map = tileset.Mode7Map;
    f.Mode7Graphics = tileset.Mode7Graphics;
  }
  return f;
}

bool SaveRoomFromWindow(shell::MainWindow& w) {
  return SaveRoomFromWindow(w, {}).Ok();
}

SaveRoomResult SaveRoomFromWindow(shell::MainWindow& w, const std::function<void(SaveRoomForm&)>& adjust,
                                  SaveAsker asker) {
  app::Program& program = w.program();
  SaveRoomHooks hooks;
  hooks.SaveScrollPLMChanges = [&w] { return app::SaveScrollPlmChangesFromWindow(w); };
  hooks.UpdateRoomSizeCaption = [&w](int16_t sizeArg) { w.seams().UpdateRoomSizeCaption(sizeArg); };
  hooks.PlaceRoomOnMap = [&w] { w.MapEditor1().PlaceRoomOnMap(); };
  hooks.RebuildStateList = [&w, &program](const std::vector<std::string>& items, int selected) {
    QComboBox* list = w.TestCodeList1;
    const int tag = program.mainForm.TestCodeList1Tag;
    program.mainForm.TestCodeList1Tag = 1;
    list->clear();
    for (const auto& item : items) list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(selected);
    program.mainForm.TestCodeList1Tag = tag;
  };
  // The room on screen at its new size, whatever the lists show while a question is open.
  hooks.ReloadState = [&w] { ShowSavedRoomAgain(w); };
  SaveRoomForm form = FormFromWindow(w);
  if (adjust) adjust(form);
  const SaveRoomResult r = SaveRoomCommand(program, form, hooks, SaveAsker::Caller);
  // The level editor shows the caption the save left, before the box that says it whole.
  w.toolWindows().SetToolWindowTitle(shell::kLevelEditor, program.toolWindows.LevelCaption);
  ShowSaveBox(program.shell, r, asker);
  // A grown or shrunk list adds or takes away markers: the canvas shows them as they now stand.
  if (w.toolWindows().Exists(shell::kLevelEditor))
    if (editing::RoomCanvasArea* area = w.toolWindows().LevelEditor().RoomArea) area->RoomLevel->update();
  return r;
}

void WireSaveRoom(shell::MainWindow& w) {
  // Every other save's batch that could not be put back is told here; the notice ends with the window.
  shell::ImageWriteBatch::SetPartlySavedNotice(
      [&w](const shell::ImageWriteBatch& batch) { ShowPartlySaved(w.program().shell, batch); });
  QObject::connect(&w, &QObject::destroyed, [] { shell::ImageWriteBatch::SetPartlySavedNotice({}); });
  // So is every save refused before it wrote (its journal could not be written, the image was replaced).
  shell::ImageWriteBatch::SetRefusedNotice([&w](const std::string& text) {
    w.program().shell.log.LogLine(text);
    w.program().shell.alerts.ShowNotice(" Save Failed", text);
  });
  QObject::connect(&w, &QObject::destroyed, [] { shell::ImageWriteBatch::SetRefusedNotice({}); });
  // A write that finds the image saved by rename elsewhere, at the same size and header, goes on and says so.
  shell::SetImageReplacedNotice([&w](const std::string& text) { w.program().shell.log.LogLine(text); });
  QObject::connect(&w, &QObject::destroyed, [] { shell::SetImageReplacedNotice({}); });
  // And every save done whose journal's removal could not be synced to disk.
  shell::journal::SetSyncNotice([&w](const std::string& caption, const std::string& text) {
    w.program().shell.log.LogLine(text);
    w.program().shell.alerts.ShowNotice(caption, text);
  });
  QObject::connect(&w, &QObject::destroyed, [] { shell::journal::SetSyncNotice({}); });
  // Saves keep their journals in the program's Files/temp, where the next open looks for them.
  if (!w.program().shell.ProgramFolder.empty()) {
    const std::filesystem::path before = shell::ImageWriteBatch::SetJournalFolder(
        shell::RuntimeFolderPath(w.program().shell, shell::RuntimeFolder::Temp));
    QObject::connect(&w, &QObject::destroyed, [before] { shell::ImageWriteBatch::SetJournalFolder(before); });
  }
  w.seams().mnuSaveRoom_Click = [&w] { return SaveRoomFromWindow(w); };
  w.seams().SaveRoomAnswered = [&w] {
    const SaveRoomResult r = SaveRoomFromWindow(w, {}, SaveAsker::Question);
    // A save that went on but left work out stops the command too: that work is still unsaved, so that
    // the question comes again.
    if (r.Ok() && !r.Whole()) w.program().room.RoomChanged = true;
    return r.Whole();
  };
  w.seams().GetLevelDataSizeText = [&w](int16_t force) { return GetLevelDataSizeText(w.program(), force); };
}

}  // namespace room
