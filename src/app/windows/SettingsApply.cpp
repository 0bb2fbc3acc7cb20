#include "app/windows/SettingsApply.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "app/RomOpen.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "render/windows/BtsPickerWindows.h"
#include "shell/windows/WindowPlacement.h"

namespace shell {

namespace {

constexpr int kTwipsPerPixel = 15;
// Window places are kept inside what the window system can address.
constexpr int kMaxPixel = 32767;

int32_t ToTwips(int pixels) {
  return static_cast<int32_t>(pixels) * kTwipsPerPixel;
}

int ToPixels(int32_t twips) {
  return std::clamp(twips / kTwipsPerPixel, -kMaxPixel - 1, kMaxPixel);
}

// The index of the first ticked entry, or nothing when none is.
template <size_t N>
std::optional<uint8_t> FirstTicked(const std::array<QAction*, N>& entries) {
  for (size_t i = 0; i < N; ++i) {
    if (entries[i] && entries[i]->isCheckable() && entries[i]->isChecked()) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

// The collapse toggle of section slot i: 0-3 on the tiles page, 4-8 on the room page, 9-13 on the
// ROM page.
QPushButton* SectionToggle(MainWindow& w, int slot) {
  if (slot < 4) return w.ShowHideTiles[slot];
  if (slot < 9) return w.ShowHideRoom[slot - 4];
  return w.ShowHideROM[slot - 9];
}

}  // namespace

QWidget* ToolWindowForSettings(MainWindow& w, int index, bool create) {
  if (index < 0 || index >= kSettingsToolWindows) return nullptr;
  ToolWindowManager& tools = w.toolWindows();
  if (!create && !tools.Exists(index)) return nullptr;
  return tools.Window(index);
}

void ApplySettings(MainWindow& w, const SettingsData& d) {
  app::Program& program = w.program();
  ShellState& s = program.shell;

  // 1. Level editor size, through its Click handler. The first use of the window runs its Load.
  w.EnsureLoaded();
  if (QAction* a = w.mnuLevelSize[d.LevelSizeIndex]) a->trigger();

  // 2. Brightness: the mark and the level only; the sheets are built later with it.
  w.mnuLightBulb[d.BrightnessIndex]->setChecked(true);
  program.tileset.BrightnessLevel = static_cast<int16_t>(std::clamp<int>(d.BrightnessIndex, 0, 2) + 1);

  // 3. Check marks without their handlers.
  w.mnuEnableMode7->setChecked(d.EnableMode7);
  w.mnuDoSnap->setChecked(d.DoSnap);
  w.mnuMovePossessors->setChecked(d.MovePossessors);
  w.mnuShowPLMScrolls->setChecked(d.ShowPLMScrolls);
  w.mnuAutoFocus->setChecked(d.AutoFocus);
  w.mnuSaveSettings->setChecked(d.SaveSettings);
  w.mnuSaveWarning->setChecked(d.SaveWarning);

  // 4, 5. These two run their Click handlers once, which tick them.
  if (d.ShowRoomSize && !w.mnuShowRoomSize->isChecked()) w.mnuShowRoomSize->trigger();
  if (d.AlwaysOnTop && !w.mnuAlwaysOnTop->isChecked()) w.mnuAlwaysOnTop->trigger();

  // 6. Palette file type.
  w.mnuPaletteType[d.PaletteTypeIndex]->setChecked(true);

  // 7. Tile sizes, through the entries' handlers (SetLevelTileSize with 0, SetTableTileSize).
  w.mnuLevelTileSize[d.LevelTileSizeIndex]->trigger();
  w.mnuTableTileSize[d.TableTileSizeIndex]->trigger();

  // 8. Quick slots: content and picture from the stored words (a slope from the picker drawn for base 0).
  for (int i = 0; i < 2; ++i) render::SetQuickBtsSlot(w, i, d.QuickBtsSlotWord[i]);

  // 9. Sections stored collapsed, through their toggles' handler; the debug section (13) is not
  // restored. Checked, not clicked: the room page's toggles sit in controls that stay disabled until an
  // image opens, and a disabled button ignores a click.
  MainFormState& form = program.mainForm;
  for (int slot = 0; slot < kSettingsSections - 1; ++slot) {
    if (!d.SectionCollapsed[slot] || form.ShowHideFrameTag[slot] == 1) continue;
    if (QPushButton* toggle = SectionToggle(w, slot)) toggle->setChecked(true);
  }

  // 10, 11. The first page, and the main window's place: its frame's, also when a message box stood over
  // it during the reopen (which gives it its native window before the window manager has framed it).
  w.PageOption[0]->click();
  MoveFrameTo(w, QPoint(ToPixels(d.WindowLeft[0]), ToPixels(d.WindowTop[0])));
  KeepOnScreen(w);

  // 12-14. Without a reopened image the rest waits for the next start.
  if (!s.ReopenedLastRom) return;
  SelectLastRoom(w, -1);
  if (s.RoomLoadFailed) {
    w.EnableRoomControls(false, true);
    return;
  }

  RestoreToolWindows(w, d);
}

void RestoreToolWindows(MainWindow& w, const SettingsData& d) {
  // 15. Windows-menu ticks; the task log is never reopened. Main opens the ticked windows.
  for (int i = 0; i <= kPaletteEditor; ++i) w.mnuWindows[i]->setChecked(d.WindowOpen[i]);

  // 16. Every tool window to its place, created hidden when it does not exist yet.
  std::array<bool, kToolWindowCount> stored{};
  for (int i = 0; i < kSettingsToolWindows; ++i) {
    if (QWidget* tool = ToolWindowForSettings(w, i, true)) {
      MoveFrameTo(*tool, QPoint(ToPixels(d.WindowLeft[i + 1]), ToPixels(d.WindowTop[i + 1])));
      // 0, 0 is what a window never opened is stored at: its first show places it instead.
      stored[i] = d.WindowLeft[i + 1] != 0 || d.WindowTop[i + 1] != 0;
    }
  }
  // Kept where they fit this screen clear of the main window's menus; the others placed anew.
  w.toolWindows().CheckStoredPlaces(stored);
}

void LoadSettings(MainWindow& w) {
  app::Program& program = w.program();
  ShellState& s = program.shell;
  std::string problem;
  const SettingsData d = ReadSettingsFile(SettingsFile(s.ProgramFolder), &problem);
  if (!problem.empty()) s.log.LogLine(problem);
  s.Settings = d;
  s.alerts.AlertSuppressMask = d.AlertSuppressMask;
  s.alerts.AlertYesMask = d.AlertYesMask;
  s.LastMdbText = d.LastMdbText;
  program.areaMap.FullMapSetting = d.FullMapSetting;
  program.objects.DefaultPlmId = d.DefaultPlmId;
  program.objects.DefaultEnemySpecies = d.DefaultEnemySpecies;
  ApplySettings(w, d);
}

SettingsData CollectSettings(MainWindow& w) {
  app::Program& program = w.program();
  const ShellState& s = program.shell;
  SettingsData d = s.Settings;

  for (int i = 0; i < kSettingsToolWindows; ++i) d.WindowOpen[i] = w.mnuWindows[i]->isChecked();

  d.WindowLeft[0] = ToTwips(w.pos().x());
  d.WindowTop[0] = ToTwips(w.pos().y());
  for (int i = 0; i < kSettingsToolWindows; ++i) {
    if (const QWidget* tool = ToolWindowForSettings(w, i, false)) {
      d.WindowLeft[i + 1] = ToTwips(tool->pos().x());
      d.WindowTop[i + 1] = ToTwips(tool->pos().y());
    }
  }

  for (int i = 0; i < kSettingsSections; ++i)
    d.SectionCollapsed[i] = program.mainForm.ShowHideFrameTag[i] == 1;

  if (auto i = FirstTicked(w.mnuLevelSize)) d.LevelSizeIndex = *i;
  if (auto i = FirstTicked(w.mnuLevelTileSize)) d.LevelTileSizeIndex = *i;
  if (auto i = FirstTicked(w.mnuTableTileSize)) d.TableTileSizeIndex = *i;
  if (auto i = FirstTicked(w.mnuMapTileSize)) d.MapTileSizeIndex = *i;
  if (auto i = FirstTicked(w.mnuLightBulb)) d.BrightnessIndex = *i;
  if (auto i = FirstTicked(w.mnuPaletteType)) d.PaletteTypeIndex = *i;

  d.DoSnap = w.mnuDoSnap->isChecked();
  d.MovePossessors = w.mnuMovePossessors->isChecked();
  d.EnableMode7 = w.mnuEnableMode7->isChecked();
  d.AutoFocus = w.mnuAutoFocus->isChecked();
  d.AlwaysOnTop = w.mnuAlwaysOnTop->isChecked();
  d.SaveSettings = w.mnuSaveSettings->isChecked();
  d.ShowPLMScrolls = w.mnuShowPLMScrolls->isChecked();
  d.ShowRoomSize = w.mnuShowRoomSize->isChecked();
  d.SaveWarning = w.mnuSaveWarning->isChecked();

  // The map editor's box mirrors this value, so the window need not be made to read it.
  d.FullMapSetting = program.areaMap.FullMapSetting != 0 ? 1 : 0;
  d.AlertSuppressMask = s.alerts.AlertSuppressMask;
  d.AlertYesMask = s.alerts.AlertYesMask;
  d.DefaultPlmId = program.objects.DefaultPlmId;
  d.DefaultEnemySpecies = program.objects.DefaultEnemySpecies;
  d.LastMdbText = s.LastMdbText;
  for (int i = 0; i < 2; ++i) d.QuickBtsSlotWord[i] = program.btsPickers.QuickBtsSlots[i].Word();
  d.RomPath = s.RomPath.string();
  return d;
}

bool SaveSettings(MainWindow& w) {
  ShellState& s = w.program().shell;
  const SettingsData d = CollectSettings(w);
  if (!WriteSettingsFile(SettingsFile(s.ProgramFolder), BuildSettingsBytes(d))) return false;
  s.Settings = d;
  return true;
}

int SelectLastRoom(MainWindow& w, int16_t mode) {
  app::Program& program = w.program();
  room::RomOpenHooks hooks;
  // Selecting is a change by code under the list's guard, then one run of its Click handler, so an
  // entry that was selected already loads as well. A try that loads nothing counts as failed.
  hooks.selectRoom = [&w, &program](int index) {
    program.mainForm.MDBComboTag = 1;
    w.MDBCombo->setCurrentIndex(index);
    program.mainForm.MDBComboTag = 0;
    program.shell.RoomLoadFailed = false;
    if (w.MDBCombo_Click() != RoomPick::Loaded) program.shell.RoomLoadFailed = true;
    return !program.shell.RoomLoadFailed;
  };
  return room::SelectLastRoom(program, mode, hooks);
}

void InstallSettings(MainWindow& w) {
  Seams& seams = w.seams();
  seams.LoadSettings = [&w] { LoadSettings(w); };
  seams.SaveSettings = [&w] { SaveSettings(w); };
  seams.BuildSettingsBytes = [&w] { return BuildSettingsBytes(CollectSettings(w)); };
  seams.WriteSettingsBytes = [&w](const std::vector<uint8_t>& bytes) {
    ShellState& s = w.program().shell;
    if (!WriteSettingsFile(SettingsFile(s.ProgramFolder), bytes)) return false;
    s.Settings = ParseSettingsBytes(bytes);
    return true;
  };
}

}  // namespace shell
