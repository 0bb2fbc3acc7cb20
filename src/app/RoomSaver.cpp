#include "app/RoomSaver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/Program.h"
#include "app/StateSelection.h"
#include "platform/lunar/Lunar.h"
#include "render/TilesetLoader.h"
#include "room/BankEnd.h"
#include "room/LevelData.h"
#include "room/LevelPointerAgreement.h"
#include "room/Markers.h"
#include "room/Populations.h"
#include "room/RecordIo.h"
#include "room/RoomResize.h"
#include "room/ScrambleTable.h"
#include "room/ScrollTableExtent.h"
#include "room/StateWalk.h"
#include "shell/ImageLayout.h"
#include "shell/HexText.h"
#include "shell/Addresses.h"
#include "shell/CompressionBridge.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"
#include "shell/RuntimeFolders.h"

namespace room {

namespace {

constexpr const char* kGap = "       ";
constexpr int16_t kForceSaveThreshold = 50;

constexpr size_t kMode7Cells = 16384;

std::string Hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// A header box: hex text of at most two digits; anything else keeps the value in the image.
uint8_t BoxByte(const std::string& text, uint8_t keep) {
  const auto v = shell::ParseHex(text);
  return v && *v <= 0xFF ? static_cast<uint8_t>(*v) : keep;
}

// Width and height read as the boxes' values: text that is not hex counts as 0.
int BoxDimension(const std::string& text) {
  const auto v = shell::ParseHex(text);
  return v && *v <= 0xFF ? static_cast<int>(*v) : 0;
}

// The graphics PC of a tileset, from the tileset pointer table.
std::optional<int32_t> TilesetGraphicsPc(const shell::ShellState& s, int tileset) {
  if (tileset < 0 || tileset >= render::kTilesetCount) return std::nullopt;
  lunar::Session session;
  if (!session.Open(s.RomPath, 1)) return std::nullopt;
  const render::TilesetRom rom(session, s.RomBase);
  return render::ReadTilesetPointerTable(rom)[static_cast<size_t>(tileset)].Graphics;
}

// The layer-2 scroll word: high nibbles from the bars, the X kind from "BG Data". The Y kind follows the
// X kind when they were the same as loaded; a kind other than 0 or 1 stays as loaded.
uint16_t Layer2ScrollWord(const SaveRoomForm& form, uint16_t loaded) {
  const uint8_t loadedX = Layer2Kind(static_cast<uint8_t>(loaded));
  const uint8_t loadedY = Layer2Kind(static_cast<uint8_t>(loaded >> 8));
  const uint8_t kindX = form.Layer2TypeCheck1 <= 1 && loadedX <= 1 ? form.Layer2TypeCheck1 : loadedX;
  const uint8_t kindY = loadedY == loadedX ? kindX : loadedY;
  const uint8_t x = Layer2ScrollByte(form.XYScroll1_0, kindX);
  const uint8_t y = Layer2ScrollByte(form.XYScroll1_1, kindY);
  return static_cast<uint16_t>(x | y << 8);
}

std::string SpaceText(const std::optional<int32_t>& space) {
  return space ? std::to_string(*space) : "???";
}

// "a, b, c".
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

int16_t AddCountdown(int16_t value, int add) {
  return static_cast<int16_t>(std::min(0x7FFF, value + add));
}

// Everything a save decided before it writes: each record's write (none when it is not written), and
// what the caption and the task log say afterwards.
struct SavePlan {
  std::optional<PlannedWrite> HeaderWrite, EntryWrite, RecordWrite, ScrollWrite, LevelWrite;
  RoomHeader Header;
  RoomStateData Record;  // as kept in the working set: the plain level-data pointer
  uint8_t RecordFlags = 0;  // the byte at PC 0 whose bit 2 gave the form the record is written in
  int32_t ScrollDataPc = 0;
  int16_t NoScrollTable = 0;
  bool LevelDataPlanned = false;
  bool Mode7Planned = false;
  std::vector<uint16_t> Layer1, Layer2;
  std::vector<uint8_t> Bts;
  bool Resized = false;
  bool SizeWritten = false;  // the header carries the new width and height
  // The level data's caption (written or refused; empty: none) and its log line.
  std::string LevelCaption;
  std::string LogLine;
  // A room with more screens than its scroll table has bytes: said after the writes (empty: none).
  std::string ScrollCaption, ScrollLogLine;
  // What else was left out: caption parts and log lines.
  std::vector<std::string> NoteCaptions, NoteLogLines;
  // The user's work the save leaves out that no alert or question told of: each said whole, in one box.
  std::vector<std::string> Untold;
  // The populations are written (not during Save Pointers without "Overwrite Data").
  bool WriteEnemies = false, WritePlms = false;
  bool EnemiesCleared = false;

  void Note(const std::string& caption, const std::string& logLine) {
    NoteCaptions.push_back(caption);
    NoteLogLines.push_back(logLine);
  }
  std::vector<PlannedWrite> Writes() const {
    std::vector<PlannedWrite> out;
    for (const auto* w : {&HeaderWrite, &EntryWrite, &RecordWrite, &ScrollWrite, &LevelWrite})
      if (*w) out.push_back(**w);
    return out;
  }
};

bool InsideImage(const shell::RomFile& rom, const PlannedWrite& w) {
  const int64_t start = rom.RomBase() - 1 + w.Pc;
  return w.Pc >= 0 && start + static_cast<int64_t>(w.Bytes.size()) <= rom.Length();
}

bool PopulationWritten(PopulationWrite w) {
  return w == PopulationWrite::Written || w == PopulationWrite::NothingToWrite;
}

void ApplyMarkerUpdates(RoomWorkingSet& ws, const MarkerContext& ctx, bool enemy,
                        const std::vector<MarkerUpdate>& updates) {
  for (const MarkerUpdate& u : updates) {
    if (u.Change == MarkerChange::DisableAndHide) {
      if (enemy)
        ResetEnemyMarkers(ws);
      else
        ResetPlmMarkers(ws);
      return;
    }
    Marker* boxes = enemy ? ws.Markers.EnemyBox.data() : ws.Markers.PLMBox.data();
    const size_t count = enemy ? ws.Markers.EnemyBox.size() : ws.Markers.PLMBox.size();
    if (u.Index < 0 || static_cast<size_t>(u.Index) >= count) continue;
    boxes[u.Index].Enabled = u.Change == MarkerChange::EnableAndPlace;
    if (enemy)
      PlaceEnemyMarker(ws, u.Index, ctx);
    else
      PlacePLMMarker(ws, u.Index, ctx);
  }
}

// Asks alert 1 about data that may not fit. True when the data is to be written.
bool AskWriteAnyway(app::Program& program) {
  room::RoomSaveState& save = program.roomSave;
  shell::ToolWindowState& tw = program.toolWindows;
  if (save.OverwriteData || tw.ForceSaveCountdown >= kForceSaveThreshold) return true;
  if (program.shell.alerts.ShowMessage(1, shell::kAlertMaySuppress) == shell::kAlertOK) return true;
  tw.ForceSaveCountdown = AddCountdown(tw.ForceSaveCountdown, kForceSaveThreshold);
  return false;
}

// Compresses, measures and pads the level data (SaveRoomLevelData's decisions). False when it is not
// to be written.
bool PlanLevelData(app::Program& program, const SaveRoomForm& form, int32_t levelPc,
                   std::span<const uint8_t> data, SavePlan& plan, SaveRoomResult& result) {
  shell::ShellState& s = program.shell;
  RoomSaveState& save = program.roomSave;
  std::vector<uint8_t> buffer(shell::kDecompressBufferSize);
  const int32_t newSize = data.empty() ? 0 : shell::CompressData(data, buffer);
  int32_t oldSize = 0;
  {
    shell::LunarFileScope scope(s.RomPath);
    if (scope.IsOpen()) oldSize = shell::GetCompressedSize(int64_t{s.RomBase} + levelPc);
  }
  const LevelEntrySpace entry = save.LevelEntries.Lookup(s.Located.LevelEntriesPath, levelPc, s.log);
  const std::optional<int32_t> space = entry.Space();
  save.NewCompressedSize = newSize;
  save.OldCompressedSize = oldSize;
  result.NewCompressedSize = newSize;
  result.OldCompressedSize = oldSize;
  result.Space = space;

  if (newSize == 0) {
    // Nothing to write: the old data stays.
    if (s.CheckLevelSize) plan.LevelCaption = std::string(kGap) + "Room Level Data Not Saved.";
    return false;
  }
  if (s.CheckLevelSize) {
    // An address the list does not place has no known space: ask rather than write over what follows.
    if (!entry.Holds(newSize) && !AskWriteAnyway(program)) {
      const std::string st = SpaceText(space);
      plan.LevelCaption = std::string(kGap) +
                          "Room Level Data Not Saved.   Compressed Size: " + std::to_string(newSize) + " / " +
                          st + "   Old Size: " + std::to_string(oldSize) + " / " + st;
      return false;
    }
    plan.LogLine =
        "Saved Room $" + form.MDBComboText + "  State $" + form.TestCodeList1Text.substr(0, 4) + "  " +
        (form.TestCodeList1Text.empty() ? std::string()
                                        : form.TestCodeList1Text.substr(form.TestCodeList1Text.size() - 1)) +
        ": " + std::to_string(newSize) + " / " + SpaceText(space);
    plan.LevelCaption = std::string(kGap) + "Room Level Data Compressed Size: " + std::to_string(newSize) +
                        (space ? " / " + std::to_string(*space)
                               : std::string(" / ??? (Unknown Size Available - Invalid Level Entry)"));
  }
  // The rest of the old data's length is filled with $FF.
  if (oldSize > newSize) buffer.resize(static_cast<size_t>(oldSize), 0xFF);
  plan.LevelWrite = PlannedWrite{levelPc, std::move(buffer)};
  plan.LevelDataPlanned = true;
  return true;
}

bool PlanMode7(app::Program& program, const SaveRoomForm& form, SavePlan& plan, SaveRoomResult& result) {
  shell::ShellState& s = program.shell;
  const std::vector<uint8_t> data = BuildMode7Bytes(form.Mode7Map, form.Mode7Graphics);
  std::vector<uint8_t> buffer(shell::kDecompressBufferSize);
  const int32_t newSize = shell::CompressData(data, buffer);
  const auto tileset = form.StateGraphicSetCombo1.value_or(plan.Record.Tileset);
  const auto pc = TilesetGraphicsPc(s, tileset);
  if (newSize == 0 || !pc) {
    plan.LevelCaption = std::string(kGap) + "Mode 7 Data Not Saved." +
                        (pc ? "   It Did Not Compress" : "   Its Tileset Has No Graphics Pointer");
    plan.Untold.push_back("The Mode 7 data was not saved: " +
                          std::string(pc ? "it did not compress."
                                         : "its tileset has no graphics pointer in the tileset table.") +
                          " The rest of the room was saved.");
    return false;
  }
  int32_t oldSize = 0;
  {
    shell::LunarFileScope scope(s.RomPath);
    if (scope.IsOpen()) oldSize = shell::GetCompressedSize(int64_t{s.RomBase} + *pc);
  }
  result.NewCompressedSize = newSize;
  result.OldCompressedSize = oldSize;
  // Longer than the graphics now there would run over what follows them: ask first.
  if (s.CheckLevelSize && newSize > oldSize && !AskWriteAnyway(program)) {
    plan.LevelCaption = std::string(kGap) +
                        "Mode 7 Data Not Saved.   Compressed Size: " + std::to_string(newSize) +
                        "   Old Size: " + std::to_string(oldSize);
    return false;
  }
  plan.LevelWrite = PlannedWrite{*pc, std::move(buffer)};
  plan.Mode7Planned = true;
  plan.LevelCaption = std::string(kGap) + "Mode 7 Compressed Size: " + std::to_string(newSize);
  return true;
}

}  // namespace

void ApplyPointersToForm(const RoomPointers& p, SaveRoomForm& form) {
  form.DoorListPtr = p.DoorListPtr;
  p.PutStatePointers(form.Pointers);
}

SaveRoomForm FormFromWorkingSet(const app::Program& program) {
  const RoomWorkingSet& ws = program.room;
  const RoomHeader& h = ws.CurrentRoomHeader;
  const RoomStateData& d = ws.CurrentStateData;
  SaveRoomForm f;
  f.WidthText1 = Hex(h.Width, 1);
  f.HeightText1 = Hex(h.Height, 1);
  f.XText1 = Hex(h.MapX, 2);
  f.YText1 = Hex(h.MapY, 2);
  f.UpScrollerText1 = Hex(h.UpScroller, 2);
  f.DownScrollerText1 = Hex(h.DownScroller, 2);
  f.RoomIndexText1 = Hex(h.Index, 2);
  f.Unknown4Text1 = Hex(h.SpecialGfx, 2);
  f.RegionCombo1 = h.Area;
  f.MDBComboText = program.mainForm.NewMDBText1;
  f.TestCodeList1Text = program.mainForm.NewStateText1;
  f.StateGraphicSetCombo1 = d.Tileset;
  f.MusicData = d.MusicData;
  f.MusicTrack = d.MusicTrack;
  f.XYScroll1_0 = Layer2ScrollBarValue(d.Layer2ScrollX());
  f.XYScroll1_1 = Layer2ScrollBarValue(d.Layer2ScrollY());
  f.Layer2TypeCheck1 = Layer2Kind(d.Layer2ScrollX());
  f.DoorListPtr = h.DoorListPtr;
  f.Pointers = d;
  f.EnemyCount = ws.EnemyPLMScroll1[0];
  f.EnemyCountTag = ws.EnemyPLMScroll1Tag[0];
  f.PlmCount = ws.EnemyPLMScroll1[1];
  f.PlmCountTag = ws.EnemyPLMScroll1Tag[1];
  return f;
}

std::vector<MarkerUpdate> ResizeEnemyPopulation(std::vector<EnemyPopulationEntry>& population, int count,
                                                int old, uint16_t defaultSpecies, bool& cleared) {
  std::vector<MarkerUpdate> updates;
  count = std::clamp(count, 0, kMaxEnemyMarkers);
  old = std::clamp(old, 0, kMaxEnemyMarkers);
  if (count == 0) {
    population.assign(1, EnemyPopulationEntry{.Species = EnemyPopulationEntry::kEndOfList});
    for (int i = 0; i < kMaxEnemyMarkers; ++i) updates.push_back({i, MarkerChange::DisableAndHide});
    cleared = true;
    return updates;
  }
  population.resize(static_cast<size_t>(count));
  if (old < count) {
    for (int i = old; i < count; ++i) {
      population[static_cast<size_t>(i)] = EnemyPopulationEntry{
          .Species = defaultSpecies == 0 || EndsEnemyList(defaultSpecies) ? uint16_t{1} : defaultSpecies,
          .X = 16,
          .Y = 16,
          .Special = 0x2000};
      updates.push_back({i, MarkerChange::EnableAndPlace});
    }
  } else {
    for (int i = count; i <= std::min(old, kMaxEnemyMarkers - 1); ++i) {
      updates.push_back({i, MarkerChange::DisableAndPlace});
    }
  }
  cleared = false;
  return updates;
}

std::vector<MarkerUpdate> ResizePlmPopulation(std::vector<PLMPopulationEntry>& population, int count, int old,
                                              uint16_t defaultPlm) {
  std::vector<MarkerUpdate> updates;
  count = std::clamp(count, 0, kMaxPlmMarkers);
  old = std::clamp(old, 0, kMaxPlmMarkers);
  if (count == 0) {
    population.assign(1, PLMPopulationEntry{.Plm = PLMPopulationEntry::kEndOfList});
    for (int i = 0; i < kMaxPlmMarkers; ++i) updates.push_back({i, MarkerChange::DisableAndHide});
    return updates;
  }
  population.resize(static_cast<size_t>(count));
  if (old < count) {
    for (int i = old; i < count; ++i) {
      population[static_cast<size_t>(i)] =
          PLMPopulationEntry{.Plm = EndsPlmList(defaultPlm) ? uint16_t{1} : defaultPlm, .X = 1, .Y = 1};
      updates.push_back({i, MarkerChange::EnableAndPlace});
    }
  } else {
    for (int i = count; i <= std::min(old, kMaxPlmMarkers - 1); ++i) {
      updates.push_back({i, MarkerChange::DisableAndPlace});
    }
  }
  return updates;
}

std::vector<uint8_t> BuildLevelDataBytes(std::span<const uint16_t> layer1, std::span<const uint8_t> bts,
                                         std::span<const uint16_t> layer2) {
  LevelData d;
  d.Layer1.assign(layer1.begin(), layer1.end());
  d.Bts.assign(bts.begin(), bts.end());
  d.Layer2.assign(layer2.begin(), layer2.end());
  if (d.Layer2.empty()) d.Layer2.push_back(0);
  return d.Bytes();
}

std::vector<uint8_t> BuildMode7Bytes(std::span<const uint8_t> map, std::span<const uint8_t> graphics) {
  std::vector<uint8_t> out(2 * kMode7Cells, 0);
  for (size_t i = 0; i < kMode7Cells; ++i) {
    out[2 * i] = i < map.size() ? map[i] : 0;
    out[2 * i + 1] = i < graphics.size() ? graphics[i] : 0;
  }
  return out;
}

void SetLevelCaptionMessage(app::Program& program, const std::string& message) {
  shell::ToolWindowState& tw = program.toolWindows;
  tw.LevelCaption = tw.CaptionBase + tw.RoomSizeCaption + message;
}

std::string GetLevelDataSizeText(app::Program& program, int16_t force) {
  const RoomWorkingSet& ws = program.room;
  RoomSaveState& save = program.roomSave;
  const RoomStateData& d = ws.CurrentStateData;
  const int32_t x = shell::PointerToPc(program.shell, d.LevelDataLo(), d.LevelDataHi(), d.LevelDataBank());
  // Measured as a save writes it: at the header's size.
  const size_t blocks = size_t{ws.CurrentRoomHeader.Width} * ws.CurrentRoomHeader.Height * 256;
  std::vector<uint8_t> data;
  if (blocks > 0 && ws.Layer1.size() != blocks) {
    std::vector<uint16_t> layer1 = ws.Layer1, layer2 = ws.Layer2;
    std::vector<uint8_t> bts = ws.Bts;
    FitLevelArrays(layer1, bts, layer2, blocks);
    data = BuildLevelDataBytes(layer1, bts, layer2);
  } else {
    data = BuildLevelDataBytes(ws.Layer1, ws.Bts, ws.Layer2);
  }
  std::vector<uint8_t> buffer(shell::kDecompressBufferSize);
  const int32_t n = data.empty() ? 0 : shell::CompressData(data, buffer);
  save.NewCompressedSize = n;
  if (n == 0) return {};
  if (force == -1 || !save.LevelEntryCacheValid || save.LevelEntryCache.Pc != x) {
    save.LevelEntryCache =
        save.LevelEntries.Lookup(program.shell.Located.LevelEntriesPath, x, program.shell.log);
  }
  save.LevelEntryCacheValid = true;
  return std::to_string(n) + " / " + SpaceText(save.LevelEntryCache.Space());
}

namespace {

// One Save Room: the steps in the order the save takes them. Every step that can stop the save returns
// the outcome it stops with, before anything is written; a step that leaves a record out says so in
// the plan, and the rest of the save goes on.
class SaveRun {
 public:
  SaveRun(app::Program& program, const SaveRoomForm& form, const SaveRoomHooks& hooks)
      : p_(program),
        s_(program.shell),
        ws_(program.room),
        save_(program.roomSave),
        form_(form),
        hooks_(hooks) {}

  std::optional<SaveRoomOutcome> CheckDimensions();
  std::optional<SaveRoomOutcome> OpenImage();
  std::optional<SaveRoomOutcome> FindState();
  std::optional<SaveRoomOutcome> AskAboutResize();
  void PlanHeader();
  void PlanStateEntry();
  std::optional<SaveRoomOutcome> PlanStateRecord();
  void PlanScrollTable();
  void PlanLevelData();
  void KeepSizeUnlessLevelDataWritten();
  std::optional<SaveRoomOutcome> PlanPopulations();
  std::string GrownListQuestion(bool enemies);
  std::optional<SaveRoomOutcome> CheckInsideImage();
  void TakePopulations();
  std::optional<SaveRoomOutcome> Write();
  std::optional<SaveRoomOutcome> WriteOnce(shell::ImageWriteBatch& batch);
  struct WrittenRecord {
    const char* Name;
    size_t FirstWrite;  // the batch's count of writes when the record's began
  };
  void ReportPartlySaved(const shell::ImageWriteBatch& batch, const std::vector<WrittenRecord>& records);
  void UpdateWorkingSet();
  void Report();
  void RebuildStateList();
  void ReloadAndPlace();
  std::string WrittenSummary() const;

  bool StateFound() const { return state_ != nullptr; }
  SaveRoomResult Finish();
  SaveRoomResult Stop(SaveRoomOutcome outcome);

 private:
  // A refusal: the level editor's caption, and the same text whole in the task log when the save stops.
  // An alert or question of this save has just told the user why (or it was their own Cancel).
  void Refuse(const std::string& message, const std::string& whole = {}) {
    SetLevelCaptionMessage(p_, std::string(kGap) + message);
    refusal_ = whole.empty() ? message : whole;
  }
  // A refusal nothing has told yet: the whole text goes in the save's box too.
  void RefuseUntold(const char* caption, const std::string& message, const std::string& whole = {},
                    bool unwritable = false) {
    Refuse(message, whole);
    stopBox_ = {caption, refusal_, unwritable};
  }
  struct Box {
    std::string Caption, Text;
    bool Unwritable = false;
  };
  std::vector<std::string> OtherStatesOfAnotherSize();

  std::string RoomAndState() const {
    return "Room $" + form_.MDBComboText + " State $" + form_.TestCodeList1Text.substr(0, 4);
  }

  app::Program& p_;
  shell::ShellState& s_;
  RoomWorkingSet& ws_;
  RoomSaveState& save_;
  const SaveRoomForm& form_;
  const SaveRoomHooks& hooks_;
  SaveRoomResult result_;
  SavePlan plan_;

  int width_ = 0, height_ = 0;
  int32_t headerPc_ = 0;
  std::optional<shell::RomFile> rom_;
  StateList states_;
  StateWalkResult walk_;
  const WalkedState* state_ = nullptr;
  std::vector<EnemyPopulationEntry> enemies_;
  std::vector<PLMPopulationEntry> plms_;
  std::vector<MarkerUpdate> enemyMarkers_, plmMarkers_;
  std::string refusal_;
  Box stopBox_;  // the box of the refusal the save stops with (empty: an alert said it)
  int storedEnemies_ = 0, storedPlms_ = 0, enemyCount_ = 0, plmCount_ = 0;
};

SaveRoomResult SaveRun::Stop(SaveRoomOutcome outcome) {
  result_.Outcome = outcome;
  // Nothing after the stop is saved: only its own reason is told, never a part left out before it.
  result_.BoxCaption = stopBox_.Caption;
  result_.BoxText = stopBox_.Text;
  result_.ImageUnwritable = stopBox_.Unwritable;
  std::string message = refusal_;
  if (message.empty() && outcome == SaveRoomOutcome::WriteFailed) {
    // The write step's own caption.
    const shell::ToolWindowState& tw = p_.toolWindows;
    const std::string plain = tw.CaptionBase + tw.RoomSizeCaption;
    if (tw.LevelCaption.starts_with(plain)) message = tw.LevelCaption.substr(plain.size());
    message.erase(0, message.find_first_not_of(' '));
  }
  if (!message.empty()) s_.log.LogLine(RoomAndState() + ": " + message);
  return result_;
}

std::optional<SaveRoomOutcome> SaveRun::CheckDimensions() {
  width_ = BoxDimension(form_.WidthText1);
  height_ = BoxDimension(form_.HeightText1);
  const int screens = width_ * height_;
  if (screens < 1) {
    s_.alerts.ShowMessage(3, shell::kAlertMaySuppress);
    Refuse("Save Cancelled - Invalid Room Dimensions");
    return SaveRoomOutcome::InvalidDimensions;
  }
  if (screens > kMaxRoomScreens) {
    s_.alerts.ShowMessage(2, shell::kAlertMaySuppress);
    Refuse("Save Cancelled - Too Many Screens");
    return SaveRoomOutcome::TooManyScreens;
  }
  const int oldWidth = ws_.CurrentRoomHeader.Width, oldHeight = ws_.CurrentRoomHeader.Height;
  result_.SizeChanged = width_ != oldWidth || height_ != oldHeight;
  return std::nullopt;
}

std::optional<SaveRoomOutcome> SaveRun::OpenImage() {
  const auto headerPc = shell::ParseHex(p_.mainForm.NewMDBText1);
  if (s_.RomPath.empty() || !headerPc || *headerPc > 0xFFFFFF) return SaveRoomOutcome::NoRoom;
  headerPc_ = static_cast<int32_t>(*headerPc);
  rom_ = shell::RomFile::Open(s_.RomPath, s_.RomBase, shell::RomFile::Mode::Read);
  if (!rom_) {
    std::string why = shell::RomFile::OpenFailure(s_.RomPath);
    std::error_code ec;
    if (why.empty() && !std::filesystem::exists(s_.RomPath, ec)) why = "is gone";
    RefuseUntold(" Save Failed", "Save Cancelled - The ROM Could Not Be Read",
                 "Save Cancelled - The ROM Could Not Be Read: the image " + s_.RomPath.string() + " " +
                     (why.empty() ? std::string("could not be opened") : why) + "; nothing was written",
                 true);
    return SaveRoomOutcome::WriteFailed;
  }
  // A copy: the walk after the writes must use the same list, whatever the hooks do to the working set.
  states_ = ws_.MDBStates.Empty() ? LoadStateList(s_.Located.MdbStatePath) : ws_.MDBStates;
  return std::nullopt;
}

// The state named by NewStateText1. Without it (alert 6) only the header and the populations are saved;
// Save Pointers saves nothing then, since no record of the image would take the pointers typed and the
// lists would land where nothing points.
std::optional<SaveRoomOutcome> SaveRun::FindState() {
  const auto wanted = ParseStateItem(p_.mainForm.NewStateText1);
  walk_ = WalkStates(*rom_, headerPc_, states_);
  state_ = wanted ? walk_.Find(wanted->Code, wanted->Occurrence) : nullptr;
  if (state_) return std::nullopt;
  if (save_.SavePointersOnly || save_.OverwriteData) {
    const std::string why = "the state " + p_.mainForm.NewStateText1 + " of room $" + form_.MDBComboText +
                            " is no longer in the room's state list in the ROM (the image was changed since "
                            "the room was loaded), so no state record takes the pointers";
    s_.alerts.FirstText = "Save Pointers cannot save: " + why + ".";
    s_.alerts.ShowMessage(6, shell::kAlertAlwaysShow);
    Refuse("Save Cancelled - The State Is Not In The ROM's State List",
           "Save Pointers cancelled: " + why + "; nothing was written");
    return SaveRoomOutcome::CorruptedHeader;
  }
  s_.alerts.ShowMessage(6, shell::kAlertMaySuppress);
  result_.Outcome = SaveRoomOutcome::CorruptedHeader;
  plan_.Note(std::string(kGap) + "State Not Found - Only The Header And Populations Saved",
             RoomAndState() +
                 ": the state was not found in the room's state list; its entry, record, "
                 "scrolls and level data were not saved");
  return std::nullopt;
}

// The states of this room whose level data is not the one this save writes and holds another number
// of blocks than the new size: each is named with its block count.
std::vector<std::string> SaveRun::OtherStatesOfAnotherSize() {
  std::vector<std::string> out;
  const size_t blocks = size_t(width_) * height_ * 256;
  const uint32_t written = form_.Pointers.LevelDataPtr & 0xFFFFFF;
  const uint8_t flags = rom_->ReadByte(0);
  for (const WalkedState& st : walk_.States) {
    if (st.Pc == state_->Pc) continue;
    const RoomStateData d = ReadRecord<RoomStateData>(*rom_, st.StateDataPc);
    // Each record by its own form, as its load reads it.
    const uint32_t pointer = PlainLevelPointer(p_.romInfo.LevelKeys, d.LevelDataPtr,
                                               HowToRead(p_.romInfo, st.StateDataPc, flags).Depth);
    if (pointer == written) continue;  // the same data: it takes the new size with this state
    const int32_t pc = shell::PointerToPc(s_, static_cast<uint8_t>(pointer), static_cast<uint8_t>(pointer >> 8),
                                          static_cast<uint8_t>(pointer >> 16));
    const std::vector<uint8_t> data = shell::DecompressFromImage(*rom_, pc);
    if (data.size() < 2) continue;  // no level data there: not a matter of size
    const size_t n = (data[0] | size_t{data[1]} << 8) / 2;
    if (n != blocks) out.push_back(st.ItemText() + " (" + std::to_string(n) + " blocks)");
  }
  return out;
}

// A new size is asked about before anything is written: a shrink that drops blocks, and other states
// whose own level data keeps another size (they would open with their blocks misplaced).
std::optional<SaveRoomOutcome> SaveRun::AskAboutResize() {
  if (!result_.SizeChanged || !state_ || save_.SavePointersOnly || form_.Mode7 || !s_.CheckLevelSize)
    return std::nullopt;
  const RoomHeader& h = ws_.CurrentRoomHeader;
  const std::string from = std::to_string(h.Width) + " x " + std::to_string(h.Height);
  const std::string to = std::to_string(width_) + " x " + std::to_string(height_);
  const CutOffBlocks cut =
      BlocksCutOff(ws_.Layer1, ws_.Bts, ws_.Layer2, std::max<int>(h.Width, 1), std::max<int>(h.Height, 1),
                   width_, height_);
  if (cut.Blocks > 0) {
    const std::string doors =
        cut.Doors > 0 ? ", " + std::to_string(cut.Doors) + " of them door blocks," : std::string();
    const std::string text = "The room shrinks from " + from + " to " + to + " screens: " +
                             std::to_string(cut.Blocks) + " blocks" + doors +
                             " lie in the part cut off and are dropped.";
    if (s_.alerts.ShowQuestion(" Room Shrinks", text, "Save anyway?") != shell::kAlertOK) {
      Refuse("Save Cancelled - The Room Would Lose " + std::to_string(cut.Blocks) + " Blocks At " + to);
      return SaveRoomOutcome::ResizeDeclined;
    }
  }
  const std::vector<std::string> others = OtherStatesOfAnotherSize();
  if (!others.empty()) {
    std::string names;
    for (const std::string& n : others) names += (names.empty() ? "" : ", ") + n;
    const std::string text = "The room's other states keep level data of another size: " + names +
                             ". At " + to + " screens (" + std::to_string(size_t(width_) * height_ * 256) +
                             " blocks) they open with their blocks misplaced until each is resized too.";
    if (s_.alerts.ShowQuestion(" Other States Keep Their Size", text, "Save anyway?") != shell::kAlertOK) {
      Refuse("Save Cancelled - Other States Keep Another Size",
             "Save Cancelled - Other States Keep Level Data Of Another Size: " + names);
      return SaveRoomOutcome::ResizeDeclined;
    }
  }
  return std::nullopt;
}

void SaveRun::PlanHeader() {
  plan_.Header = ReadRecord<RoomHeader>(*rom_, headerPc_);
  RoomHeader& h = plan_.Header;
  h.Width = static_cast<uint8_t>(width_);
  h.Height = static_cast<uint8_t>(height_);
  h.MapX = BoxByte(form_.XText1, h.MapX);
  h.MapY = BoxByte(form_.YText1, h.MapY);
  h.UpScroller = BoxByte(form_.UpScrollerText1, h.UpScroller);
  h.DownScroller = BoxByte(form_.DownScrollerText1, h.DownScroller);
  h.Index = BoxByte(form_.RoomIndexText1, h.Index);
  h.SpecialGfx = BoxByte(form_.Unknown4Text1, h.SpecialGfx);
  if (form_.RegionCombo1) h.Area = *form_.RegionCombo1;
  h.DoorListPtr = form_.DoorListPtr;
  plan_.SizeWritten = result_.SizeChanged;
}

// The state entry: its condition, and its one- or two-byte parameter.
void SaveRun::PlanStateEntry() {
  RoomStateEntry entry = state_->Entry;
  const size_t length = entry.Length();
  if (length > 3 && form_.RoomStatesCombo && *form_.RoomStatesCombo != entry.Condition) {
    // A code whose entries have another length would re-frame every entry after this one.
    const StateCode* item = states_.Lookup(*form_.RoomStatesCombo);
    if (item && item->Length == static_cast<int>(length)) {
      entry.Condition = *form_.RoomStatesCombo;
    } else {
      const std::string code = "$" + Hex(*form_.RoomStatesCombo, 4);
      const std::string why = item ? " Has Another Entry Length" : " Is Not In The State List";
      plan_.Note(
          std::string(kGap) + "Condition Not Changed - " + code + why,
          RoomAndState() + ": the condition was not changed to " + code + ", whose entries " +
              (item ? "are " + std::to_string(item->Length) + " bytes long, not " + std::to_string(length)
                    : "the state list does not give a length") +
              "; the state keeps $" + Hex(entry.Condition, 4));
      plan_.Untold.push_back(plan_.NoteLogLines.back() + ". The rest of the room was saved.");
    }
  }
  if (length == 5 && form_.StateChecker1_2) entry.Param[0] = *form_.StateChecker1_2;
  if (length == 6 && form_.StateChecker1_3) {
    entry.Param[0] = static_cast<uint8_t>(*form_.StateChecker1_3);
    entry.Param[1] = static_cast<uint8_t>(*form_.StateChecker1_3 >> 8);
  }
  plan_.EntryWrite = PlannedWrite{state_->Pc, entry.Bytes()};
}

std::optional<SaveRoomOutcome> SaveRun::PlanStateRecord() {
  const RoomStateData stored = ReadRecord<RoomStateData>(*rom_, state_->StateDataPc);
  RoomStateData& r = plan_.Record;
  r = stored;
  if (form_.StateGraphicSetCombo1) r.Tileset = *form_.StateGraphicSetCombo1;
  r.MusicTrack = form_.MusicTrack;
  r.MusicData = form_.MusicData;
  const RoomStateData& p = form_.Pointers;
  r.LevelDataPtr = p.LevelDataPtr & 0xFFFFFF;
  r.FxPtr = p.FxPtr;
  r.EnemyPopulationPtr = p.EnemyPopulationPtr;
  r.EnemyGfxPtr = p.EnemyGfxPtr;
  r.ScrollPtr = p.ScrollPtr;
  r.MainAsmPtr = p.MainAsmPtr;
  r.PlmSetPtr = p.PlmSetPtr;
  r.BackgroundPtr = p.BackgroundPtr;
  r.SetupAsmPtr = p.SetupAsmPtr;
  const uint8_t featureFlags = rom_->ReadByte(0);
  r.SpecialPtr = (featureFlags & 3) == 1 && form_.StateCRESetCombo1
                     ? static_cast<uint16_t>((p.SpecialPtr & 0xFFFC) + *form_.StateCRESetCombo1)
                     : p.SpecialPtr;
  r.Layer2Scroll = Layer2ScrollWord(form_, ws_.CurrentStateData.Layer2Scroll);
  // In the form bit 2 gives, whatever form the record held: a record a pass left out comes in line.
  RoomStateData written = r;
  if (featureFlags & kScrambledPointersFlag)
    written.LevelDataPtr = ScrambleLevelPointer(p_.romInfo.LevelKeys, r.LevelDataPtr) & 0xFFFFFF;
  plan_.RecordFlags = featureFlags;
  const auto bytes = written.Bytes();
  plan_.RecordWrite = PlannedWrite{state_->StateDataPc, std::vector<uint8_t>(bytes.begin(), bytes.end())};
  return std::nullopt;
}

// One byte a screen of the room as it was loaded, and only the bytes of the table at the pointer: a
// grown room's new screens would land on whatever follows it (another room's table, most often). The
// user is told to give them a table.
void SaveRun::PlanScrollTable() {
  const RoomStateData& r = plan_.Record;
  if (!r.HasScrollTable()) {
    plan_.NoScrollTable = -1;
    return;
  }
  RomOpenInfo& info = p_.romInfo;
  plan_.ScrollDataPc = r.ScrollPtr == ws_.CurrentStateData.ScrollPtr && ws_.NoScrollTable == 0
                           ? ws_.ScrollDataPc
                           : shell::PointerToPc(s_, static_cast<uint8_t>(r.ScrollPtr),
                                                static_cast<uint8_t>(r.ScrollPtr >> 8), info.ScrollBank);
  EnsureRecordStarts(info.RecordStarts, *rom_, s_, info.ScrollBank, info.RoomList, states_);
  const size_t tableBytes =
      ScrollTableExtent(info.RecordStarts, plan_.ScrollDataPc, rom_->Length() - (s_.RomBase - 1));
  if (!save_.SavePointersOnly) {
    const auto& screens = ws_.ScrollData.Screens;
    const size_t n = std::min(screens.size(), tableBytes);
    if (n > 0) {
      plan_.ScrollWrite = PlannedWrite{
          plan_.ScrollDataPc,
          std::vector<uint8_t>(screens.begin(), screens.begin() + static_cast<std::ptrdiff_t>(n))};
    }
  }
  const auto screens = static_cast<size_t>(width_ * height_);
  if (screens > tableBytes) {
    const std::string table = "$" + Hex(info.ScrollBank, 2) + Hex(r.ScrollPtr, 4);
    plan_.ScrollCaption = std::string(kGap) + "Scroll Table Has Room For " + std::to_string(tableBytes) +
                          " Of " + std::to_string(screens) +
                          " Screens - Point Room Scrolls At A Table With Room For Them";
    plan_.ScrollLogLine =
        RoomAndState() + ": the scroll table at " + table + " has room for " + std::to_string(tableBytes) +
        " of the room's " + std::to_string(screens) + " screens; " +
        (screens - tableBytes == 1 ? std::string("the other one was")
                                   : "the other " + std::to_string(screens - tableBytes) + " were") +
        " not written. Point Room Scrolls (pointer panel) at a table with room for them.";
    plan_.Untold.push_back(plan_.ScrollLogLine);
  }
}

// The level arrays at the size chosen (always the header's size: data of another block count is
// written at the room's), then the level data or the Mode 7 data.
void SaveRun::PlanLevelData() {
  const int oldWidth = ws_.CurrentRoomHeader.Width, oldHeight = ws_.CurrentRoomHeader.Height;
  plan_.Layer1 = ws_.Layer1;
  plan_.Bts = ws_.Bts;
  plan_.Layer2 = ws_.Layer2;
  plan_.Resized = ResizeRoomLevel(plan_.Layer1, plan_.Bts, plan_.Layer2, std::max(oldWidth, 1),
                                  std::max(oldHeight, 1), width_, height_);
  plan_.Resized =
      FitLevelArrays(plan_.Layer1, plan_.Bts, plan_.Layer2, size_t(width_) * height_ * 256) || plan_.Resized;
  if (save_.SavePointersOnly) return;
  bool planned = false;
  if (form_.Mode7) {
    planned = PlanMode7(p_, form_, plan_, result_);
  } else {
    const RoomStateData& r = plan_.Record;
    const int32_t levelPc = shell::PointerToPc(s_, r.LevelDataLo(), r.LevelDataHi(), r.LevelDataBank());
    const std::vector<uint8_t> data = BuildLevelDataBytes(plan_.Layer1, plan_.Bts, plan_.Layer2);
    planned = ::room::PlanLevelData(p_, form_, levelPc, data, plan_, result_);
  }
  if (!planned && result_.Outcome == SaveRoomOutcome::NoRoom)
    result_.Outcome = SaveRoomOutcome::LevelDataRefused;
}

// A header with the new size over level data of the old size would misplace every block, and the room
// would not open again: the size goes into the header only together with the level data at that size.
void SaveRun::KeepSizeUnlessLevelDataWritten() {
  if (!result_.SizeChanged || plan_.LevelDataPlanned) return;
  plan_.Header.Width = ws_.CurrentRoomHeader.Width;
  plan_.Header.Height = ws_.CurrentRoomHeader.Height;
  plan_.SizeWritten = false;
  const std::string size = std::to_string(width_) + " x " + std::to_string(height_);
  const std::string kept =
      std::to_string(ws_.CurrentRoomHeader.Width) + " x " + std::to_string(ws_.CurrentRoomHeader.Height);
  std::string why = "the level data was not saved";
  std::string caption = "Room Size Not Saved";
  if (state_ && save_.SavePointersOnly) {
    why = "Save Pointers writes no level data; Save Room writes the room at its new size";
    caption += " - Save Room Writes It With The Level Data";
  } else if (state_ && form_.Mode7) {
    why = "a Mode 7 room's save writes no level data";
    caption += " - A Mode 7 Room Keeps Its Size";
  }
  plan_.Note(std::string(kGap) + caption, RoomAndState() + ": the new size " + size +
                                              " was not saved, since " + why + "; the header keeps " + kept);
  // The size typed is dropped for good only here; otherwise the room stays unsaved, or an alert said why.
  if (state_ && form_.Mode7 && !save_.SavePointersOnly) plan_.Untold.push_back(plan_.NoteLogLines.back() + ".");
}

// The populations at the counts chosen, measured against their banks, and against the lists now in the
// image: a longer list runs over whatever follows the old one, so the save asks first. Asked before the
// level data's question: a Cancel here ends the whole save, and the working set keeps the room as it
// stands on screen (the resized lists are taken only once every check has passed).
std::optional<SaveRoomOutcome> SaveRun::PlanPopulations() {
  if (save_.SavePointersOnly) return std::nullopt;
  enemies_ = ws_.EnemyPopulation;
  plms_ = ws_.PlmPopulation;
  enemyMarkers_ =
      ResizeEnemyPopulation(enemies_, form_.EnemyCount, form_.EnemyCountTag,
                            static_cast<uint16_t>(p_.objects.DefaultEnemySpecies), plan_.EnemiesCleared);
  plmMarkers_ = ResizePlmPopulation(plms_, form_.PlmCount, form_.PlmCountTag,
                                    static_cast<uint16_t>(p_.objects.DefaultPlmId));
  const int enemyCount = EnemyEntriesToWrite(enemies_, plan_.EnemiesCleared);
  const int plmCount = PlmEntriesToWrite(plms_);
  // The writers' lengths: the entries, the closing word and (enemies) the kill-count byte.
  const int64_t enemyBytes = plan_.EnemiesCleared ? 2 : int64_t{EnemyPopulationEntry::kSize} * enemyCount + 3;
  const int64_t plmBytes = int64_t{PLMPopulationEntry::kSize} * plmCount + 2;
  auto fits = [&](int32_t pc, int64_t bytes) {
    return pc == 0 ||
           (FitsInBank(pc, bytes) && InsideImage(*rom_, {pc, std::vector<uint8_t>(size_t(bytes))}));
  };
  const bool enemiesFit = fits(ws_.EnemyLabel, enemyBytes), plmsFit = fits(ws_.PLMLabel, plmBytes);
  if (!enemiesFit || !plmsFit) {
    const bool enemies = !enemiesFit;
    const int32_t pc = enemies ? ws_.EnemyLabel : ws_.PLMLabel;
    RefuseUntold(" Save Cancelled",
                 std::string("Save Cancelled - ") + (enemies ? "Enemy" : "PLM") + " List Past Its Bank",
                 "Save Cancelled - " + RoomAndState() + ": the " + (enemies ? "enemy" : "PLM") + " list at $" +
                     PopulationLabelText(pc) + " with " + std::to_string(enemies ? enemyCount : plmCount) +
                     " entries would run past the end of its bank or of the image; nothing was written. "
                     "Lower its count, or point it at a place with room for it");
    return SaveRoomOutcome::PopulationTooLong;
  }
  // Save Pointers with "Overwrite Data" writes the lists at their new places without asking. Saved
  // without its grown list the room would stand in the image half as the user left it, so Cancel writes
  // nothing; the list stays unsaved work, and the next save asks again.
  auto keep = [&](bool grown, int32_t alert, const char* list) {
    if (!grown || save_.OverwriteData) return true;
    s_.alerts.FirstText = GrownListQuestion(alert == shell::kAlertEnemyListTooLarge);
    if (s_.alerts.ShowMessage(alert, shell::kAlertAlwaysShow) == shell::kAlertOK) return true;
    const std::string name = list, lower = alert == shell::kAlertEnemyListTooLarge ? "enemy" : name;
    Refuse("Save Cancelled - The " + name + " List Would Overwrite The Data After It",
           "Save cancelled: the " + lower +
               " list is longer than the one in the ROM and would overwrite the data after it; nothing was "
               "written");
    ws_.RoomChanged = true;
    return false;
  };
  storedEnemies_ = static_cast<int>(ReadEnemyList(*rom_, ws_.EnemyLabel).size());
  storedPlms_ = static_cast<int>(ReadPlmList(*rom_, ws_.PLMLabel).size());
  enemyCount_ = enemyCount;
  plmCount_ = plmCount;
  const int storedEnemies = storedEnemies_, storedPlms = storedPlms_;
  if (!keep(ws_.EnemyLabel != 0 && enemyCount > storedEnemies, shell::kAlertEnemyListTooLarge, "Enemy") ||
      !keep(ws_.PLMLabel != 0 && plmCount > storedPlms, shell::kAlertPlmListTooLarge, "PLM"))
    return SaveRoomOutcome::PopulationDeclined;
  plan_.WriteEnemies = plan_.WritePlms = true;
  return std::nullopt;
}

// The question of alerts 18 and 19: which list grows, and what of a listed room it would run over.
std::string SaveRun::GrownListQuestion(bool enemies) {
  const int32_t pc = enemies ? ws_.EnemyLabel : ws_.PLMLabel;
  const int64_t entry = enemies ? EnemyPopulationEntry::kSize : PLMPopulationEntry::kSize;
  const int64_t tail = enemies ? 3 : 2;  // the closing word and (enemies) the kill-count byte
  const int stored = enemies ? storedEnemies_ : storedPlms_, now = enemies ? enemyCount_ : plmCount_;
  const std::string list = enemies ? "enemy" : "PLM";
  const std::string over =
      RecordStartingIn(*rom_, s_, p_.romInfo, states_, static_cast<int32_t>(pc + entry * stored + tail),
                       static_cast<int32_t>(pc + entry * now + tail));
  return "The " + list + " list of room $" + form_.MDBComboText + " (" + form_.TestCodeList1Text + ") at $" +
         PopulationLabelText(pc) + " is longer than the one in the ROM (" + std::to_string(stored) +
         " entries, now " + std::to_string(now) + "), and will overwrite " +
         (over.empty() ? std::string("the data after it") : over + " after it") + ".";
}

std::optional<SaveRoomOutcome> SaveRun::CheckInsideImage() {
  const auto headerBytes = plan_.Header.Bytes();
  plan_.HeaderWrite = PlannedWrite{headerPc_, std::vector<uint8_t>(headerBytes.begin(), headerBytes.end())};
  for (const PlannedWrite& w : plan_.Writes()) {
    if (!InsideImage(*rom_, w)) {
      RefuseUntold(" Save Cancelled", "Save Cancelled - Data Outside The ROM",
                   "Save Cancelled - " + RoomAndState() + ": a record of the room would be written at PC $" +
                       Hex(static_cast<uint32_t>(std::max<int64_t>(w.Pc, 0)), 6) +
                       ", outside the image; nothing was written. Check the room's pointers");
      return SaveRoomOutcome::WriteFailed;
    }
  }
  rom_.reset();
  return std::nullopt;
}

// Every check has passed. The populations and their markers take the counts; both bars' Tags too.
void SaveRun::TakePopulations() {
  if (save_.SavePointersOnly) return;
  ws_.EnemyPopulation = std::move(enemies_);
  ws_.PlmPopulation = std::move(plms_);
  ws_.EnemyPLMScroll1Tag[0] = static_cast<int16_t>(form_.EnemyCount);
  ws_.EnemyPLMScroll1Tag[1] = static_cast<int16_t>(form_.PlmCount);
  const MarkerContext ctx =
      MarkerContextFor(s_, p_.levelView.LevelTileSize, form_.mnuEnemies, form_.mnuViewPLM);
  ApplyMarkerUpdates(ws_, ctx, true, enemyMarkers_);
  ApplyMarkerUpdates(ws_, ctx, false, plmMarkers_);
}

// The writes, through one handle: the level data (or Mode 7 data) first and the room header last, so
// that a save cut short before the level data leaves the room as it loaded, and the header's size never
// stands over level data of another size that a failure left behind.
std::optional<SaveRoomOutcome> SaveRun::Write() {
  bool expect = true;
  for (;;) {
    // Every record or none: after a failed write nothing more lands, and what did is put back.
    shell::ImageWriteBatch batch(s_.RomPath);
    // Only over the records as this copy read them: another program's save of the room is asked about.
    if (expect) batch.Expect(ws_.Kept);
    if (const std::optional<SaveRoomOutcome> done = WriteOnce(batch)) {
      if (*done != SaveRoomOutcome::ChangedElsewhere) return done;
    } else {
      return std::nullopt;
    }
    if (!shell::AskOverwriteChangedElsewhere(s_.alerts, s_.RomPath, batch.ChangedElsewhere())) {
      Refuse("Save Cancelled - Changed By Another Program",
             "Save Cancelled: another program saved this room since it was read here; nothing was written");
      return SaveRoomOutcome::ChangedElsewhere;
    }
    // Overwrite: this copy's version over the other save. The room's records it writes over take the
    // other program's bytes, and nothing else does (its doors keep their read); the save goes again
    // over them, so that a save by yet another program meanwhile is asked about too. Where that changes
    // nothing it would be refused again, so it goes once without the kept read.
    expect = shell::TakeOtherSave(batch.ChangedElsewhereSave());
  }
}

std::optional<SaveRoomOutcome> SaveRun::WriteOnce(shell::ImageWriteBatch& batch) {
  std::vector<WrittenRecord> records;
  bool ok = false;
  if (auto out = shell::RomFile::Open(s_.RomPath, s_.RomBase, shell::RomFile::Mode::ReadWrite)) {
    ok = true;
    auto record = [&](const char* name, const std::function<bool()>& write) {
      records.push_back({name, batch.WriteCount()});
      ok = ok && write();
    };
    auto planned = [&](const char* name, const std::optional<PlannedWrite>& w) {
      if (w) record(name, [&] { return out->Write(w->Pc, w->Bytes); });
    };
    planned(form_.Mode7 ? "Mode 7 data" : "level data", plan_.LevelWrite);
    planned("scroll table", plan_.ScrollWrite);
    if (plan_.WriteEnemies) {
      record("enemies", [&] {
        return PopulationWritten(SaveEnemyPopulation(*out, ws_, plan_.EnemiesCleared ? -1 : 0));
      });
    }
    if (plan_.WritePlms) record("PLMs", [&] { return PopulationWritten(SavePLMPopulation(*out, ws_)); });
    planned("state entry", plan_.EntryWrite);
    planned("state record", plan_.RecordWrite);
    planned("header", plan_.HeaderWrite);
    ok = out->Flush() && ok;
  }
  ok = batch.Finish() && ok;
  save_.CurrentMdb = headerPc_;
  if (ok) return std::nullopt;
  if (!batch.ChangedElsewhere().empty()) return SaveRoomOutcome::ChangedElsewhere;
  if (batch.PartlySaved()) {
    ReportPartlySaved(batch, records);
  } else {
    // Why, named once: in the caption, the task log and one box, as the level editor's title bar,
    // already holding the room and its size, cannot show the image's path and the reason whole.
    const std::string text =
        "Save Failed - The ROM Could Not Be Written: " + shell::SaveRefusal(batch, s_.RomPath);
    RefuseUntold(" Save Failed", text, {}, true);
  }
  return SaveRoomOutcome::WriteFailed;
}

constexpr const char* kPartlySaved =
    "The ROM could not be written, and what this save wrote could not be put back: the image is partly saved.";

// Where the copy of the image as it was before a partly saved save lies, or that none could be made.
std::string CopyAsBeforeText(const shell::ShellState& s, const shell::ImageWriteBatch& batch) {
  const std::string base =
      s.RomBaseName.empty() ? std::filesystem::path(s.RomPath).stem().string() : s.RomBaseName;
  const std::filesystem::path copy =
      batch.WriteCopyAsBefore(shell::RuntimeFolderPath(s, shell::RuntimeFolder::Temp), base);
  return copy.empty() ? " No copy of the image as it was before this save could be made: use your own "
                        "backup of it."
                      : " The image as it was before this save is " + copy.string() +
                            ": use that copy in place of the image.";
}

// A failed save whose writes could not all be put back: which records the image now holds, which it
// does not, and a copy of the image as it was, in a message box, the caption and the task log.
void SaveRun::ReportPartlySaved(const shell::ImageWriteBatch& batch,
                                const std::vector<WrittenRecord>& records) {
  batch.MarkReported();
  std::vector<std::string> left, unsaved;
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t from = records[i].FirstWrite;
    const size_t to = i + 1 < records.size() ? records[i + 1].FirstWrite : SIZE_MAX;
    const bool stays = std::any_of(batch.LeftWritten().begin(), batch.LeftWritten().end(),
                                   [&](size_t w) { return w >= from && w < to; });
    (stays ? left : unsaved).push_back(records[i].Name);
    // A record left written holds its pointer in bit 2's form now.
    if (stays && plan_.RecordWrite && records[i].Name == std::string("state record"))
      StateRecordWritten(p_.romInfo, plan_.RecordWrite->Pc, plan_.RecordFlags);
  }
  std::string text = std::string(kPartlySaved) + " Left written: " + JoinNames(left) + ".";
  if (!unsaved.empty()) text += " Not written: " + JoinNames(unsaved) + ".";
  text += CopyAsBeforeText(s_, batch);
  s_.log.LogLine(RoomAndState() + ": " + text);
  SetLevelCaptionMessage(p_, std::string(kGap) + "Save Failed - The ROM Is Partly Saved");
  stopBox_ = {" Save Failed", text, true};
}

// The working set now matches the image. RoomChanged is cleared, as after every save that passed its
// checks, unless blocks were left unsaved.
void SaveRun::UpdateWorkingSet() {
  ws_.CurrentRoomHeader = plan_.Header;
  if (state_) {
    ws_.CurrentStateData = plan_.Record;
    ws_.ScrollDataPc = plan_.ScrollDataPc;
    ws_.NoScrollTable = plan_.NoScrollTable;
  }
  if (plan_.Resized && plan_.LevelDataPlanned) {
    ws_.Layer1 = std::move(plan_.Layer1);
    ws_.Bts = std::move(plan_.Bts);
    ws_.Layer2 = std::move(plan_.Layer2);
  }
  // Blocks that were not written stay unsaved, so that the next room switch, open or close asks again.
  // Save Pointers without "Overwrite Data" writes no blocks by design and asks its own question first.
  const bool blocksWritten = plan_.LevelDataPlanned || plan_.Mode7Planned;
  const bool sizeLeft = result_.SizeChanged && !plan_.SizeWritten && !form_.Mode7;
  const bool blocksLeft = !save_.SavePointersOnly && !blocksWritten && (ws_.RoomChanged || sizeLeft);
  ws_.RoomChanged = (save_.SavePointersOnly && ws_.RoomChanged) || blocksLeft;
  result_.LevelDataWritten = plan_.LevelDataPlanned;
  result_.HeaderWritten = true;
  result_.RecordWritten = plan_.RecordWrite.has_value();
  if (plan_.RecordWrite) StateRecordWritten(p_.romInfo, plan_.RecordWrite->Pc, plan_.RecordFlags);
  if (plan_.LevelDataPlanned && s_.CheckLevelSize) p_.toolWindows.ForceSaveCountdown = 0;
}

// The caption and the task log: what was written, and what was not.
void SaveRun::Report() {
  if (!plan_.LogLine.empty() && (plan_.LevelDataPlanned || plan_.Mode7Planned)) s_.log.LogLine(plan_.LogLine);
  if (!plan_.LevelCaption.empty() && !plan_.LevelDataPlanned && !plan_.Mode7Planned) {
    // The refusal's caption, whole.
    std::string refused = plan_.LevelCaption;
    refused.erase(0, refused.find_first_not_of(' '));
    s_.log.LogLine(RoomAndState() + ": " + refused);
  }
  if (!plan_.ScrollLogLine.empty()) s_.log.LogLine(plan_.ScrollLogLine);
  for (const std::string& line : plan_.NoteLogLines) s_.log.LogLine(line);
  const std::string summary = WrittenSummary();
  if (!summary.empty()) s_.log.LogLine(summary);
  std::string caption = plan_.LevelCaption + plan_.ScrollCaption;
  for (const std::string& note : plan_.NoteCaptions) caption += note;
  if (!caption.empty()) SetLevelCaptionMessage(p_, caption);
  // The saved room's pointers may have moved: its record starts are read again.
  if (auto again = shell::RomFile::Open(s_.RomPath, s_.RomBase, shell::RomFile::Mode::Read)) {
    RefreshRoomRecordStarts(p_.romInfo.RecordStarts, *again, s_, p_.romInfo.ScrollBank, headerPc_, states_);
  }
  if (hooks_.UpdateRoomSizeCaption) hooks_.UpdateRoomSizeCaption(-1);
}

// The state's code may have changed: the state list is walked again, and the saved state, found by
// its entry's place, stays the state on screen under its new item (a changed code can renumber the
// items). The list and NewStateText1 follow it, whatever the list showed while a question was open.
void SaveRun::RebuildStateList() {
  // Whatever the list holds: the saved state's code may have changed in a room of one state too.
  if (!state_) return;
  auto again = shell::RomFile::Open(s_.RomPath, s_.RomBase, shell::RomFile::Mode::Read);
  if (!again) return;
  const StateWalkResult rewalk = WalkStates(*again, headerPc_, states_);
  if (!rewalk.Ok()) {
    s_.alerts.ShowMessage(6, shell::kAlertMaySuppress);
    return;
  }
  const int32_t entryPc = state_->Pc;
  const auto saved = std::find_if(rewalk.States.begin(), rewalk.States.end(),
                                  [entryPc](const WalkedState& st) { return st.Pc == entryPc; });
  if (saved == rewalk.States.end()) return;
  StateListView& list = ws_.TestCodeList1;
  list.Items.clear();
  for (const auto& st : rewalk.States) list.Items.push_back(st.ItemText());
  list.Selected = static_cast<int>(saved - rewalk.States.begin());
  ws_.LoadedStateCode = saved->CodeText();
  ws_.LoadedOccurrence = saved->Occurrence;
  p_.mainForm.NewStateText1 = saved->ItemText();
  if (hooks_.RebuildStateList) hooks_.RebuildStateList(list.Items, list.Selected);
}

// A save that left a part out: which parts it wrote and which not, in one log line (empty otherwise).
std::string SaveRun::WrittenSummary() const {
  std::vector<std::string> saved, left;
  auto part = [&](bool written, bool expected, const char* name) {
    if (written)
      saved.push_back(name);
    else if (expected)
      left.push_back(name);
  };
  const bool full = state_ && !save_.SavePointersOnly;
  part(true, true, plan_.SizeWritten || !result_.SizeChanged ? "header" : "header (at its old size)");
  part(plan_.EntryWrite.has_value(), true, "state entry");
  part(plan_.RecordWrite.has_value(), true, "state record");
  part(plan_.ScrollWrite.has_value(), full && plan_.NoScrollTable == 0, "scroll table");
  part(plan_.LevelWrite.has_value(), full, form_.Mode7 ? "Mode 7 data" : "level data");
  part(plan_.WriteEnemies, false, "enemies");
  part(plan_.WritePlms, false, "PLMs");
  if (left.empty()) return {};
  return RoomAndState() + ": saved " + JoinNames(saved) + "; not saved: " + JoinNames(left);
}

// A room written at a new size is loaded again at it; the room is placed on the area map.
void SaveRun::ReloadAndPlace() {
  save_.CurrentMdb = headerPc_;
  if (plan_.SizeWritten && hooks_.ReloadState) hooks_.ReloadState();
  if (hooks_.PlaceRoomOnMap) hooks_.PlaceRoomOnMap();
}

SaveRoomResult SaveRun::Finish() {
  if (result_.Outcome == SaveRoomOutcome::NoRoom) result_.Outcome = SaveRoomOutcome::Saved;
  if (!plan_.Untold.empty()) {
    result_.BoxCaption = " Not All Saved";
    for (const std::string& line : plan_.Untold) result_.BoxText += (result_.BoxText.empty() ? "" : "\n") + line;
  }
  return result_;
}

}  // namespace

namespace {

// A refusal before the save reads anything: the level editor's title, the task log and the save's box.
SaveRoomResult RefusedAtOnce(app::Program& program, SaveRoomOutcome outcome, const std::string& title,
                             const char* boxCaption, const std::string& text, bool unwritable = false) {
  program.shell.log.LogLine(text);
  SetLevelCaptionMessage(program, std::string(kGap) + title);
  SaveRoomResult r;
  r.Outcome = outcome;
  r.BoxCaption = boxCaption;
  r.BoxText = text;
  r.ImageUnwritable = unwritable;
  return r;
}

SaveRoomResult SaveRoomSteps(app::Program& program, const SaveRoomForm& form, const SaveRoomHooks& hooks) {
  if (program.room.SaveRefusedUntilReopen)
    return RefusedAtOnce(program, SaveRoomOutcome::RefusedUntilReopen, "Save Cancelled - Reopen the ROM",
                         " Save Cancelled",
                         "Save Room refused: the room on screen could not be read again after the image was "
                         "changed as a whole (a patch); open the image again first");
  if (program.shell.ScrollPlmMode) {
    SaveRoomResult r;
    r.Outcome = SaveRoomOutcome::ScrollPlmOnly;
    // What the mode leaves out, for a command that goes on only after a whole save; a refused list
    // has said so in its own box.
    if (!hooks.SaveScrollPLMChanges || hooks.SaveScrollPLMChanges()) {
      r.BoxCaption = " Save Room";
      r.BoxText = "Only the scroll PLM's change list is saved while the scroll-PLM mode is on: the room's other "
                  "changes are not saved. To save them, leave the mode (pick another zoom) and save the room";
    }
    return r;
  }
  // Every position below counts from the header the image had when it was opened here: read through
  // another, the checks themselves would mislead. The batch asks again under the image's lock.
  if (const std::string why = shell::ImageLayoutChanged(program.shell.RomPath); !why.empty())
    return RefusedAtOnce(program, SaveRoomOutcome::WriteFailed, "Save Cancelled - Reopen the ROM", " Save Failed",
                         "Save refused: " + why + shell::AfterLayoutRefusal(), true);
  // The state record's level pointer is written as the records hold theirs; a room read through a
  // wrong pointer would write its blocks into another room's level data.
  if (const auto why = StateRecordWriteRefusal(program.romInfo, program.room, program.shell, "Save Room"))
    return RefusedAtOnce(program, SaveRoomOutcome::LevelPointersDisagree, "Save Cancelled - Level Pointers Disagree",
                         " Save Room", *why);
  // Everything that can refuse the save is decided first; nothing is written until the writes.
  SaveRun run(program, form, hooks);
  if (auto stop = run.CheckDimensions()) return run.Stop(*stop);
  if (auto stop = run.OpenImage()) return run.Stop(*stop);
  if (auto stop = run.FindState()) return run.Stop(*stop);
  if (auto stop = run.AskAboutResize()) return run.Stop(*stop);
  if (auto stop = run.PlanPopulations()) return run.Stop(*stop);
  run.PlanHeader();
  if (run.StateFound()) {
    run.PlanStateEntry();
    if (auto stop = run.PlanStateRecord()) return run.Stop(*stop);
    run.PlanScrollTable();
    run.PlanLevelData();
  }
  run.KeepSizeUnlessLevelDataWritten();
  if (auto stop = run.CheckInsideImage()) return run.Stop(*stop);

  run.TakePopulations();
  if (auto stop = run.Write()) return run.Stop(*stop);
  run.UpdateWorkingSet();
  run.Report();
  run.RebuildStateList();
  run.ReloadAndPlace();
  return run.Finish();
}

}  // namespace

SaveRoomResult SaveRoomCommand(app::Program& program, const SaveRoomForm& form, const SaveRoomHooks& hooks,
                               SaveAsker asker) {
  SaveRoomResult r = SaveRoomSteps(program, form, hooks);
  ShowSaveBox(program.shell, r, asker);
  return r;
}

void ShowSaveBox(shell::ShellState& s, const SaveRoomResult& r, SaveAsker asker) {
  // One box for the whole save, whatever step refused it or left work out.
  if (asker == SaveAsker::Caller) return;
  if (const std::string text = SaveBoxText(r, asker, s.RomPath); !text.empty()) s.alerts.ShowNotice(r.BoxCaption, text);
}

std::string SaveBoxText(const SaveRoomResult& r, SaveAsker asker, const std::filesystem::path& image) {
  if (r.BoxText.empty()) return {};
  // Save Room in the scroll-PLM mode saves the change list, as the mode is for: nothing to tell.
  if (r.Outcome == SaveRoomOutcome::ScrollPlmOnly && asker == SaveAsker::SaveRoom) return {};
  std::string text = r.BoxText;
  if (!text.ends_with('.')) text += '.';
  // The question's command stops after a save that is not whole; only No takes it on, without the work.
  if (asker == SaveAsker::Question) {
    // A reason that names the image already need not name it again.
    if (r.ImageUnwritable)
      text += text.find(image.string()) != std::string::npos ? " The image cannot be written."
                                                               : " The image " + image.string() + " cannot be written.";
    text += r.Outcome == SaveRoomOutcome::ScrollPlmOnly ? " To go on without them, answer No."
            : r.Ok()                                     ? " To go on without what was not saved, answer No."
                                                         : " To go on without saving, answer No.";
  }
  return text;
}

void ShowPartlySaved(shell::ShellState& s, const shell::ImageWriteBatch& batch) {
  std::string where;
  for (int64_t offset : batch.LeftWrittenOffsets())
    where += (where.empty() ? "" : ", ") + std::string("$") + shell::HexPad(static_cast<uint32_t>(offset), 6);
  const std::string text = std::string(kPartlySaved) + " Left written at file offsets " + where + "." +
                           CopyAsBeforeText(s, batch);
  s.log.LogLine(text);
  s.alerts.ShowNotice(" Save Failed", text);
}

}  // namespace room
