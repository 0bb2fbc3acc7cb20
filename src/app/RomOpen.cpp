#include "app/RomOpen.h"

#include <QString>
#include <fstream>
#include <iterator>

#include "app/Startup.h"
#include "platform/WholeFile.h"
#include "shell/Addresses.h"
#include "shell/CutSaveUndo.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/Settings.h"
#include "tools/DataWatch.h"

namespace room {

RomProbe ProbeRomImage(const std::filesystem::path& path) {
  RomProbe p;
  std::error_code ec;
  const auto st = path.empty() ? std::filesystem::file_status{} : std::filesystem::status(path, ec);
  if (path.empty() || st.type() == std::filesystem::file_type::not_found) {
    p.refusal = RomRefusal::NotAFile;
    return p;
  }
  if (ec) {
    p.refusal = RomRefusal::Unreadable;
    return p;
  }
  // Status only: opening a FIFO would wait for a writer, and an empty file is left where it is.
  if (!std::filesystem::is_regular_file(st)) {
    p.refusal = RomRefusal::NotRegular;
    return p;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    p.refusal = RomRefusal::Unreadable;
    return p;
  }
  if (size == 0) {
    p.refusal = RomRefusal::Empty;
    return p;
  }
  p.length = static_cast<int64_t>(size);
  p.RomBase = RomBaseForLength(p.length);
  auto rom = shell::RomFile::Open(path, p.RomBase);
  if (!rom) {
    p.refusal = RomRefusal::Unreadable;
    return p;
  }
  // Too small to hold the bytes read below: reading them would give zeros and accept a foreign file.
  if (p.length - (p.RomBase - 1) < kMinimumRomData) {
    p.refusal = RomRefusal::TooShort;
    return p;
  }
  uint8_t region[1] = {0};
  if (!rom->Read(kRegionBytePc, region)) {
    p.refusal = RomRefusal::Unreadable;
    return p;
  }
  p.region = region[0];
  if (p.region >= 2) p.refusal = RomRefusal::PalRegion;
  return p;
}

RomOpenInfo ReadRomBanks(shell::RomFile& rom) {
  RomOpenInfo info;
  info.RomFeatureFlags = rom.ReadByte(kFeatureFlagsPc);
  info.LevelForms.AtOpen = (info.RomFeatureFlags & kScrambledPointersFlag) != 0 ? 1 : 0;
  info.PlmSetBank = rom.ReadByte(kPlmSetBankPc);
  info.ScrollPlmBank = rom.ReadByte(kScrollPlmBankPc);
  const uint8_t code = rom.ReadByte(kScrollBankCodePc);
  if (code == 0xB9)
    info.ScrollBank = 0x8F;
  else if (code == 0x20)
    info.ScrollBank = rom.ReadByte(kRelocatedScrollBankPc);
  else
    info.ScrollBank = code;
  return info;
}

MdbList ReadMdbList(const std::filesystem::path& path) {
  MdbList list;
  const auto lines = shell::ReadTextLines(path);
  list.status = lines.status;
  if (!lines.ok()) return list;
  list.readable = true;
  for (const std::string& line : lines.lines) {
    if (line.empty() || line[0] == '\'') continue;
    // Exactly five hex digits name a room header; anything else would load a header at a wrong place.
    const std::string head = line.substr(0, 5);
    if (head.size() == 5 && shell::ParseHex(head)) {
      list.entries.push_back(head);
    } else {
      ++list.skipped;
    }
  }
  return list;
}

std::vector<std::string> TilesetListItems() {
  std::vector<std::string> items;
  for (int i = 0; i < kTilesetCount; ++i) {
    std::string item = "$";
    item += shell::HexPad(static_cast<uint8_t>(i), 2);
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<RomOpenResult> PrepareRomOpen(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& path, RomRefusal* refusal,
                                            RoomListProblem* roomList) {
  const RomProbe probe = ProbeRomImage(path);
  if (refusal) *refusal = probe.refusal;
  if (probe.refusal != RomRefusal::None) return std::nullopt;
  auto rom = shell::RomFile::Open(path, probe.RomBase);
  if (!rom) {
    if (refusal) *refusal = RomRefusal::Unreadable;
    return std::nullopt;
  }
  RomOpenResult r;
  r.RomPath = path;
  r.RomBase = probe.RomBase;
  r.length = probe.length;
  r.info = ReadRomBanks(*rom);
  // The locators work on the path given; a scratch state keeps the editor's own as it is.
  shell::ShellState scratch;
  scratch.ProgramFolder = programFolder;
  scratch.RomPath = path;
  shell::LocateMdbFile(scratch);
  r.mdb = ReadMdbList(scratch.Located.MdbTxtPath);
  // A room list that is there but cannot be read would drop the open image for nothing.
  if (r.mdb.status != shell::FileReadStatus::Ok && r.mdb.status != shell::FileReadStatus::Missing) {
    if (refusal) *refusal = RomRefusal::NoRoomList;
    if (roomList) *roomList = {scratch.Located.MdbTxtPath, r.mdb.status};
    return std::nullopt;
  }
  r.info.RoomList = r.mdb.entries;
  shell::GetRomFolder(scratch);
  shell::LocateLevelEntriesFile(scratch);
  shell::LocateTilesetEntriesFile(scratch);
  shell::LocateEnemiesFolder(scratch);
  shell::LocatePLMFolder(scratch);
  shell::LocateMenusFolder(scratch);
  shell::LocateSpecialGfxFile(scratch);
  shell::LocateQuickPlayBin(scratch);
  shell::LocateQuickPlaySrm(scratch);
  shell::LocateQuickPlayIni(scratch);
  shell::LocateMusicNamesFile(scratch);
  shell::LocatePaletteEntriesFile(scratch);
  shell::LocateFx1EntriesFile(scratch);
  r.RomBaseName = scratch.RomBaseName;
  r.RomFolder = scratch.RomFolder;
  r.Located = scratch.Located;
  return r;
}

std::filesystem::path ReadLastRomPath(const std::filesystem::path& settingsFile) {
  // One reader of the settings file: the shell's, which bounds every position it reads.
  return std::filesystem::path(shell::ReadLastRomPath(settingsFile));
}

namespace {

void Commit(app::Program& program, RomOpenResult& r) {
  shell::ShellState& s = program.shell;
  s.RomPath = r.RomPath;
  // What a whole rewrite of this image killed before its end left beside it.
  platform::RemoveLeftoverWrite(r.RomPath);
  s.RomBase = r.RomBase;
  shell::RememberImageLayout(r.RomPath, r.length);
  s.RomBaseName = r.RomBaseName;
  s.RomFolder = r.RomFolder;
  s.Located = r.Located;
  program.romInfo = r.info;
  program.room.SaveRefusedUntilReopen = false;
  // The new image's level_entries.txt is read at its first lookup.
  program.roomSave.LevelEntries.Forget();
  program.roomSave.LevelEntryCacheValid = false;
  tools::ChangedDataChecker_Change(s, program.tools.DataWatcher);
}

void Call(const std::function<void()>& f) {
  if (f) f();
}

// Steps after the image is taken: lists, data files, tileset lists. `full` is Open ROM; the reopen at
// start-up leaves out the slope picker, the tileset editor's lists and the map palettes flag.
void FillLists(app::Program& program, RomOpenResult& r, RomOpenHooks& hooks, bool full) {
  shell::ShellState& s = program.shell;
  if (hooks.showBanks) hooks.showBanks(program.romInfo);
  if (hooks.fillRoomList) hooks.fillRoomList(program.romInfo.RoomList);
  const std::string mdbName = r.Located.MdbTxtPath.filename().string();
  if (!r.mdb.readable) {
    s.log.LogLine(
        "Room list not found: " +
        shell::ShortenText(QString::fromStdString(r.Located.MdbTxtPath.string()), 50, 21, 25).toStdString());
  } else if (r.mdb.skipped > 0) {
    s.log.LogLine("Skipped " + std::to_string(r.mdb.skipped) + " unreadable lines of " + mdbName);
  }
  Call(hooks.LoadAreaNames);
  Call(hooks.LoadLevelKeyTable);
  Call(hooks.LoadMusicLists);
  Call(hooks.MakeCustomPaletteList);
  Call(hooks.LoadFX1Types);
  if (full) Call(hooks.DrawSlopePalette);
  if (hooks.fillTilesetLists)
    hooks.fillTilesetLists(TilesetListItems(), CreSetListEnabled(program.romInfo.RomFeatureFlags), full);
  if (full) Call(hooks.mapPalettesNotLoaded);
}

std::string OpenedLine(const char* prefix, const std::filesystem::path& path) {
  return prefix + shell::ShortenText(QString::fromStdString(path.string()), 50, 21, 25).toStdString();
}

// The task log's line for an image that is not opened, and whether alert 7 goes with it. Nothing for a
// missing file, which either command meets in the ordinary way.
struct RefusalReport {
  std::string line;
  bool alert7 = false;
};
std::optional<RefusalReport> ReportRefusal(RomRefusal refusal, const std::filesystem::path& path,
                                           const RoomListProblem& roomList) {
  switch (refusal) {
    case RomRefusal::Empty:
      return RefusalReport{OpenedLine("Not opened, the file is empty: ", path), false};
    case RomRefusal::NotRegular:
      return RefusalReport{OpenedLine("Not opened, not a regular file: ", path), false};
    case RomRefusal::TooShort:
      return RefusalReport{OpenedLine("Not a ROM image: ", path), true};
    case RomRefusal::Unreadable:
      return RefusalReport{OpenedLine("Cannot read ", path), true};
    case RomRefusal::NoRoomList:
      return RefusalReport{
          shell::FileReadLogLine("Room list", roomList.path, roomList.status) + "; image not opened", true};
    default:
      return std::nullopt;
  }
}

}  // namespace

OpenOutcome OpenRom(app::Program& program, const std::filesystem::path& path, RomOpenHooks& hooks) {
  shell::ShellState& s = program.shell;
  shell::UndoCutSave(s, path);  // a save of it cut short is undone before anything of it is read
  RomRefusal refusal = RomRefusal::None;
  RoomListProblem roomList;
  auto prepared = PrepareRomOpen(s.ProgramFolder, path, &refusal, &roomList);
  if (!prepared) {
    if (refusal == RomRefusal::PalRegion) {
      s.alerts.ShowMessage(11, 0);
      return OpenOutcome::Refused;
    }
    // Not the game's image, nothing in it, or one the system will not let us read: say so rather than
    // open it. Nothing of the open image changes.
    const auto report = ReportRefusal(refusal, path, roomList);
    if (!report) return OpenOutcome::NothingChosen;
    s.log.LogLine(report->line);
    if (!report->alert7) {
      // The file the user chose was not opened: say so where it can be seen, not only in the task log.
      s.alerts.ShowNotice(" Open ROM", report->line);
      return OpenOutcome::NothingChosen;
    }
    s.alerts.ShowMessage(7, 0);
    return OpenOutcome::Refused;
  }

  if (hooks.saveWarningTicked && hooks.saveWarningTicked()) {
    auto abandon = [&] {
      program.mainForm.MDBComboTag = 1;
      if (hooks.showRoomListText) hooks.showRoomListText(program.mainForm.NewMDBText1);
      program.mainForm.MDBComboTag = 0;
      return OpenOutcome::Abandoned;
    };
    if (program.room.RoomChanged) {
      const int a = s.alerts.ShowMessage(9, 0);
      if (a == shell::kAlertCancel) return abandon();
      // A save that was refused keeps the room's changes, as Cancel would.
      if (a == shell::kAlertYes && !(hooks.saveRoom && hooks.saveRoom())) return abandon();
    }
    if (program.areaMap.MapModified) {
      const int a = s.alerts.ShowMessage(8, 0);
      if (a == shell::kAlertCancel) return abandon();
      if (a == shell::kAlertYes && !(hooks.saveMap && hooks.saveMap())) return abandon();
    }
    program.room.RoomChanged = false;
    program.areaMap.MapModified = false;
  }

  program.room.MDBStatesStamp.reset();  // another image may bring its own state list
  s.IsLoadingForm = true;
  if (hooks.showRoomLevel) hooks.showRoomLevel(false);
  Commit(program, *prepared);
  FillLists(program, *prepared, hooks, true);
  const int loaded = SelectLastRoom(program, 0, hooks);
  if (hooks.showRoomLevel) hooks.showRoomLevel(true);
  s.log.LogLine(OpenedLine("Opened ", s.RomPath));
  if (hooks.EnableRoomControls) {
    hooks.EnableRoomControls(loaded >= 0, loaded < 0);
  }
  if (loaded < 0) s.RomPath.clear();  // dropped, as at start-up
  s.IsLoadingForm = false;
  return loaded >= 0 ? OpenOutcome::Opened : OpenOutcome::NoRoom;
}

bool OpenLastRom(app::Program& program, const std::filesystem::path& path, bool escapeHeld,
                 RomOpenHooks& hooks) {
  shell::ShellState& s = program.shell;
  if (escapeHeld || path.empty()) return false;
  shell::UndoCutSave(s, path);
  RomRefusal refusal = RomRefusal::None;
  RoomListProblem roomList;
  auto prepared = PrepareRomOpen(s.ProgramFolder, path, &refusal, &roomList);
  if (!prepared) {
    if (refusal == RomRefusal::PalRegion) {
      s.alerts.ShowMessage(11, 0);
    } else if (const auto report = ReportRefusal(refusal, path, roomList)) {
      s.log.LogLine(report->line);
      if (report->alert7) s.alerts.ShowMessage(7, 0);
    }
    return false;
  }
  Commit(program, *prepared);
  FillLists(program, *prepared, hooks, false);
  if (hooks.selectTileset) hooks.selectTileset(0);
  s.log.LogLine(OpenedLine("Opened previous ROM ", s.RomPath));
  if (hooks.EnableRoomControls) hooks.EnableRoomControls(true, false);
  return true;
}

int SelectLastRoom(app::Program& program, int16_t mode, RomOpenHooks& hooks) {
  const auto& list = program.romInfo.RoomList;
  auto select = [&](int i) { return hooks.selectRoom && hooks.selectRoom(i); };
  if (mode != 0) {
    const std::string& last = program.shell.LastMdbText;
    const auto stored = shell::ParseHex(std::string_view(last).substr(0, last.find(' ')));
    if (!stored || *stored == 0) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] != last.substr(0, 5)) continue;
      if (select(static_cast<int>(i))) return static_cast<int>(i);
      mode = 0;
      break;
    }
    if (mode != 0) {
      if (list.empty()) return -1;
      return select(0) ? 0 : -1;
    }
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (select(static_cast<int>(i))) return static_cast<int>(i);
  program.shell.alerts.ShowMessage(7, -1);
  return -1;
}

}  // namespace room
