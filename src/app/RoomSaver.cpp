#include "app/RoomSaver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "app/Program.h"
#include "app/StateSelection.h"
#include "platform/lunar/Lunar.h"
#include "render/TilesetLoader.h"
#include "room/BankEnd.h"
#include "room/LevelData.h"
#include "room/Markers.h"
#include "room/Populations.h"
#include "room/RecordIo.h"
#include "room/RoomResize.h"
#include "room/ScrollTableExtent.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"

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

int16_t AddCountdown(int16_t value, int add) {
  return static_cast<int16_t>(std::min(0x7FFF, value + add));
}

// Everything a save decided before it writes.
struct SavePlan {
  std::vector<PlannedWrite> Writes;
  RoomHeader Header;
  RoomStateData Record;  // as kept in the working set: the plain level-data pointer
  int32_t ScrollDataPc = 0;
  int16_t NoScrollTable = 0;
  bool LevelDataPlanned = false;
  bool Mode7Planned = false;
  std::vector<uint16_t> Layer1, Layer2;
  std::vector<uint8_t> Bts;
  bool Resized = false;
  std::string SuccessCaption;  // the caption and log line for after the writes (empty: none)
  std::string LogLine;
  // A room with more screens than its scroll table has bytes: said after the writes (empty: none).
  std::string ScrollCaption, ScrollLogLine;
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
    // Nothing to write: the old data stays, and so does everything else of this save.
    if (s.CheckLevelSize) SetLevelCaptionMessage(program, std::string(kGap) + "Room Level Data Not Saved.");
    return false;
  }
  if (s.CheckLevelSize) {
    // An address the list does not place has no known space: ask rather than write over what follows.
    const bool fits = space && *space >= newSize;
    if (!fits && !AskWriteAnyway(program)) {
      const std::string st = SpaceText(space);
      SetLevelCaptionMessage(program, std::string(kGap) + "Room Level Data Not Saved.   Compressed Size: " +
                                          std::to_string(newSize) + " / " + st +
                                          "   Old Size: " + std::to_string(oldSize) + " / " + st);
      return false;
    }
    plan.LogLine =
        "Saved Room $" + form.MDBComboText + "  State $" + form.TestCodeList1Text.substr(0, 4) + "  " +
        (form.TestCodeList1Text.empty() ? std::string()
                                        : form.TestCodeList1Text.substr(form.TestCodeList1Text.size() - 1)) +
        ": " + std::to_string(newSize) + " / " + SpaceText(space);
    plan.SuccessCaption = std::string(kGap) + "Room Level Data Compressed Size: " + std::to_string(newSize) +
                          (space ? " / " + std::to_string(*space)
                                 : std::string(" / ??? (Unknown Size Available - Invalid Level Entry)"));
  }
  // The rest of the old data's length is filled with $FF.
  if (oldSize > newSize) buffer.resize(static_cast<size_t>(oldSize), 0xFF);
  plan.Writes.push_back({levelPc, std::move(buffer)});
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
  if (newSize == 0 || !pc) return false;
  int32_t oldSize = 0;
  {
    shell::LunarFileScope scope(s.RomPath);
    if (scope.IsOpen()) oldSize = shell::GetCompressedSize(int64_t{s.RomBase} + *pc);
  }
  result.NewCompressedSize = newSize;
  result.OldCompressedSize = oldSize;
  // Longer than the graphics now there would run over what follows them: ask first.
  if (s.CheckLevelSize && newSize > oldSize && !AskWriteAnyway(program)) {
    SetLevelCaptionMessage(program, std::string(kGap) + "Mode 7 Data Not Saved.   Compressed Size: " +
                                        std::to_string(newSize) + "   Old Size: " + std::to_string(oldSize));
    return false;
  }
  plan.Writes.push_back({*pc, std::move(buffer)});
  plan.Mode7Planned = true;
  plan.SuccessCaption = std::string(kGap) + "Mode 7 Compressed Size: " + std::to_string(newSize);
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
          .Species = defaultSpecies == 0 ? uint16_t{1} : defaultSpecies, .X = 16, .Y = 16, .Special = 0x2000};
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
          PLMPopulationEntry{.Plm = defaultPlm == 0 ? uint16_t{1} : defaultPlm, .X = 1, .Y = 1};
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
  const std::vector<uint8_t> data = BuildLevelDataBytes(ws.Layer1, ws.Bts, ws.Layer2);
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

SaveRoomResult SaveRoomCommand(app::Program& program, const SaveRoomForm& form,
                               const SaveRoomHooks& hooks) {
  shell::ShellState& s = program.shell;
  RoomWorkingSet& ws = program.room;
  RoomSaveState& save = program.roomSave;
  SaveRoomResult result;

  if (ws.SaveRefusedUntilReopen) {
    s.log.LogLine("Save Room refused: the room on screen could not be read after its level pointers were "
                  "converted; open the image again first");
    SetLevelCaptionMessage(program, std::string(kGap) + "Save Cancelled - Reopen the ROM");
    result.Outcome = SaveRoomOutcome::RefusedUntilReopen;
    return result;
  }

  if (s.ScrollPlmMode) {
    if (hooks.SaveScrollPLMChanges) hooks.SaveScrollPLMChanges();
    result.Outcome = SaveRoomOutcome::ScrollPlmOnly;
    return result;
  }

  const int width = BoxDimension(form.WidthText1), height = BoxDimension(form.HeightText1);
  const int screens = width * height;
  if (screens < 1) {
    s.alerts.ShowMessage(3, shell::kAlertMaySuppress);
    SetLevelCaptionMessage(program, std::string(kGap) + "Save Cancelled - Invalid Room Dimensions");
    result.Outcome = SaveRoomOutcome::InvalidDimensions;
    return result;
  }
  if (screens > kMaxRoomScreens) {
    s.alerts.ShowMessage(2, shell::kAlertMaySuppress);
    SetLevelCaptionMessage(program, std::string(kGap) + "Save Cancelled - Too Many Screens");
    result.Outcome = SaveRoomOutcome::TooManyScreens;
    return result;
  }

  const auto headerPcValue = shell::ParseHex(program.mainForm.NewMDBText1);
  if (s.RomPath.empty() || !headerPcValue || *headerPcValue > 0xFFFFFF) return result;
  const auto headerPc = static_cast<int32_t>(*headerPcValue);
  auto romRead = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::Read);
  if (!romRead) {
    result.Outcome = SaveRoomOutcome::WriteFailed;
    return result;
  }
  shell::RomFile& rom = *romRead;

  // The state to write, found by the walk before anything is written.
  // A copy: the walk after the writes must use the same list, whatever the hooks do to the working set.
  const StateList statesCopy = ws.MDBStates.Empty() ? LoadStateList(s.Located.MdbStatePath) : ws.MDBStates;
  // The state named by NewStateText1.
  const auto wanted = ParseStateItem(program.mainForm.NewStateText1);
  const StateWalkResult walk = WalkStates(rom, headerPc, statesCopy);
  const WalkedState* state = wanted ? walk.Find(wanted->Code, wanted->Occurrence) : nullptr;
  if (!state) {
    s.alerts.ShowMessage(6, shell::kAlertMaySuppress);
    result.Outcome = SaveRoomOutcome::CorruptedHeader;
    return result;
  }

  SavePlan plan;
  // Header.
  plan.Header = ReadRecord<RoomHeader>(rom, headerPc);
  RoomHeader& h = plan.Header;
  h.Width = static_cast<uint8_t>(width);
  h.Height = static_cast<uint8_t>(height);
  h.MapX = BoxByte(form.XText1, h.MapX);
  h.MapY = BoxByte(form.YText1, h.MapY);
  h.UpScroller = BoxByte(form.UpScrollerText1, h.UpScroller);
  h.DownScroller = BoxByte(form.DownScrollerText1, h.DownScroller);
  h.Index = BoxByte(form.RoomIndexText1, h.Index);
  h.SpecialGfx = BoxByte(form.Unknown4Text1, h.SpecialGfx);
  if (form.RegionCombo1) h.Area = *form.RegionCombo1;
  h.DoorListPtr = form.DoorListPtr;
  const auto headerBytes = h.Bytes();
  plan.Writes.push_back({headerPc, std::vector<uint8_t>(headerBytes.begin(), headerBytes.end())});

  // State entry: its condition, and its one- or two-byte parameter.
  RoomStateEntry entry = state->Entry;
  const size_t length = entry.Length();
  if (length > 3 && form.RoomStatesCombo) {
    // A code whose entries have another length would re-frame every entry after this one.
    const StateCode* item = statesCopy.Lookup(*form.RoomStatesCombo);
    if (item && item->Length == static_cast<int>(length)) entry.Condition = *form.RoomStatesCombo;
  }
  if (length == 5 && form.StateChecker1_2) entry.Param[0] = *form.StateChecker1_2;
  if (length == 6 && form.StateChecker1_3) {
    entry.Param[0] = static_cast<uint8_t>(*form.StateChecker1_3);
    entry.Param[1] = static_cast<uint8_t>(*form.StateChecker1_3 >> 8);
  }
  plan.Writes.push_back({state->Pc, entry.Bytes()});

  // State record.
  RoomStateData stored = ReadRecord<RoomStateData>(rom, state->StateDataPc);
  RoomStateData& r = plan.Record;
  r = stored;
  if (form.StateGraphicSetCombo1) r.Tileset = *form.StateGraphicSetCombo1;
  r.MusicTrack = form.MusicTrack;
  r.MusicData = form.MusicData;
  const RoomStateData& p = form.Pointers;
  r.LevelDataPtr = p.LevelDataPtr & 0xFFFFFF;
  r.FxPtr = p.FxPtr;
  r.EnemyPopulationPtr = p.EnemyPopulationPtr;
  r.EnemyGfxPtr = p.EnemyGfxPtr;
  r.ScrollPtr = p.ScrollPtr;
  r.MainAsmPtr = p.MainAsmPtr;
  r.PlmSetPtr = p.PlmSetPtr;
  r.BackgroundPtr = p.BackgroundPtr;
  r.SetupAsmPtr = p.SetupAsmPtr;
  const uint8_t featureFlags = rom.ReadByte(0);
  r.SpecialPtr = (featureFlags & 3) == 1 && form.StateCRESetCombo1
                     ? static_cast<uint16_t>((p.SpecialPtr & 0xFFFC) + *form.StateCRESetCombo1)
                     : p.SpecialPtr;
  r.Layer2Scroll = Layer2ScrollWord(form, ws.CurrentStateData.Layer2Scroll);
  RoomStateData written = r;
  if (featureFlags & 4) {
    if (hooks.ScrambleLevelPointer) {
      written.LevelDataPtr = hooks.ScrambleLevelPointer(r.LevelDataPtr) & 0xFFFFFF;
    } else if (r.LevelDataPtr == ws.CurrentStateData.LevelDataPtr) {
      written.LevelDataPtr = stored.LevelDataPtr;  // unchanged: the image's scrambled form stays
    } else {
      // A new pointer this program cannot scramble would send the game to the wrong data.
      s.alerts.ShowMessage(6, shell::kAlertMaySuppress);
      result.Outcome = SaveRoomOutcome::CorruptedHeader;
      return result;
    }
  }
  const auto recordBytes = written.Bytes();
  plan.Writes.push_back({state->StateDataPc, std::vector<uint8_t>(recordBytes.begin(), recordBytes.end())});

  // Scroll table: one byte a screen of the room as it was loaded.
  if (r.HasScrollTable()) {
    plan.ScrollDataPc =
        r.ScrollPtr == ws.CurrentStateData.ScrollPtr && ws.NoScrollTable == 0
            ? ws.ScrollDataPc
            : shell::PointerToPc(program.shell, static_cast<uint8_t>(r.ScrollPtr),
                                 static_cast<uint8_t>(r.ScrollPtr >> 8), program.romInfo.ScrollBank);
  } else {
    plan.NoScrollTable = -1;
  }
  // Only the bytes of the table at the pointer are written: a grown room's new screens would land on
  // whatever follows it (another room's table, most often). The user is told to give them a table.
  if (plan.NoScrollTable == 0) {
    EnsureRecordStarts(program.romInfo.RecordStarts, rom, s, program.romInfo.ScrollBank,
                       program.romInfo.RoomList, statesCopy);
    const size_t tableBytes =
        ScrollTableExtent(program.romInfo.RecordStarts, plan.ScrollDataPc, rom.Length() - (s.RomBase - 1));
    if (!save.SavePointersOnly) {
      const size_t n = std::min(ws.ScrollData.Screens.size(), tableBytes);
      if (n > 0) {
        plan.Writes.push_back({plan.ScrollDataPc, std::vector<uint8_t>(ws.ScrollData.Screens.begin(),
                                                                       ws.ScrollData.Screens.begin() +
                                                                           static_cast<std::ptrdiff_t>(n))});
      }
    }
    if (static_cast<size_t>(screens) > tableBytes) {
      const std::string room = "Room $" + form.MDBComboText + "  State $" + form.TestCodeList1Text.substr(0, 4);
      const std::string table = "$" + Hex(program.romInfo.ScrollBank, 2) + Hex(r.ScrollPtr, 4);
      plan.ScrollCaption = std::string(kGap) + "Scroll Table Has Room For " + std::to_string(tableBytes) +
                           " Of " + std::to_string(screens) +
                           " Screens - Point Room Scrolls At A Table With Room For Them";
      plan.ScrollLogLine = room + ": the scroll table at " + table + " has room for " +
                           std::to_string(tableBytes) + " of the room's " + std::to_string(screens) +
                           " screens; the other " + std::to_string(static_cast<size_t>(screens) - tableBytes) +
                           " were not written. Point Room Scrolls (pointer panel) at a table with room for them.";
    }
  }

  // The level arrays at the size chosen, then the level data or the Mode 7 data.
  const int oldWidth = ws.CurrentRoomHeader.Width, oldHeight = ws.CurrentRoomHeader.Height;
  result.SizeChanged = width != oldWidth || height != oldHeight;
  plan.Layer1 = ws.Layer1;
  plan.Bts = ws.Bts;
  plan.Layer2 = ws.Layer2;
  plan.Resized = ResizeRoomLevel(plan.Layer1, plan.Bts, plan.Layer2, std::max(oldWidth, 1),
                                 std::max(oldHeight, 1), width, height);
  if (!save.SavePointersOnly) {
    bool go = false;
    if (form.Mode7) {
      go = PlanMode7(program, form, plan, result);
    } else {
      const int32_t levelPc =
          shell::PointerToPc(program.shell, r.LevelDataLo(), r.LevelDataHi(), r.LevelDataBank());
      const std::vector<uint8_t> data = BuildLevelDataBytes(plan.Layer1, plan.Bts, plan.Layer2);
      go = PlanLevelData(program, form, levelPc, data, plan, result);
    }
    if (!go) {
      result.Outcome = SaveRoomOutcome::LevelDataRefused;
      return result;
    }
  }

  // The populations at the counts chosen, measured against their banks before anything is written.
  const bool withPopulations = !save.SavePointersOnly;
  std::vector<EnemyPopulationEntry> enemies = ws.EnemyPopulation;
  std::vector<PLMPopulationEntry> plms = ws.PlmPopulation;
  std::vector<MarkerUpdate> enemyMarkers, plmMarkers;
  bool enemiesCleared = false;
  if (withPopulations) {
    enemyMarkers =
        ResizeEnemyPopulation(enemies, form.EnemyCount, form.EnemyCountTag,
                              static_cast<uint16_t>(program.objects.DefaultEnemySpecies), enemiesCleared);
    plmMarkers = ResizePlmPopulation(plms, form.PlmCount, form.PlmCountTag,
                                     static_cast<uint16_t>(program.objects.DefaultPlmId));
    // The writers' lengths: the entries, the closing word and (enemies) the kill-count byte.
    const int64_t enemyBytes =
        enemiesCleared ? 2 : int64_t{EnemyPopulationEntry::kSize} * int64_t(enemies.size()) + 3;
    const int64_t plmBytes = int64_t{PLMPopulationEntry::kSize} * int64_t(plms.size()) + 2;
    const bool enemiesFit =
        ws.EnemyLabel == 0 || (FitsInBank(ws.EnemyLabel, enemyBytes) &&
                               InsideImage(rom, {ws.EnemyLabel, std::vector<uint8_t>(size_t(enemyBytes))}));
    const bool plmsFit =
        ws.PLMLabel == 0 || (FitsInBank(ws.PLMLabel, plmBytes) &&
                             InsideImage(rom, {ws.PLMLabel, std::vector<uint8_t>(size_t(plmBytes))}));
    if (!enemiesFit || !plmsFit) {
      SetLevelCaptionMessage(program, std::string(kGap) + "Save Cancelled - " +
                                          (enemiesFit ? "PLM" : "Enemy") + " List Past Its Bank");
      result.Outcome = SaveRoomOutcome::PopulationTooLong;
      return result;
    }
  }
  for (const PlannedWrite& w : plan.Writes) {
    if (!InsideImage(rom, w)) {
      SetLevelCaptionMessage(program, std::string(kGap) + "Save Cancelled - Data Outside The ROM");
      result.Outcome = SaveRoomOutcome::WriteFailed;
      return result;
    }
  }
  romRead.reset();

  // Every check has passed. The populations and their markers take the counts; both bars' Tags too.
  if (withPopulations) {
    ws.EnemyPopulation = std::move(enemies);
    ws.PlmPopulation = std::move(plms);
    ws.EnemyPLMScroll1Tag[0] = static_cast<int16_t>(form.EnemyCount);
    ws.EnemyPLMScroll1Tag[1] = static_cast<int16_t>(form.PlmCount);
    const MarkerContext ctx =
        MarkerContextFor(s, program.levelView.LevelTileSize, form.mnuEnemies, form.mnuViewPLM);
    ApplyMarkerUpdates(ws, ctx, true, enemyMarkers);
    ApplyMarkerUpdates(ws, ctx, false, plmMarkers);
  }

  // The writes, in one go.
  bool written_ok = false;
  {
    auto out = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::ReadWrite);
    if (out) {
      written_ok = true;
      for (const PlannedWrite& w : plan.Writes) written_ok = out->Write(w.Pc, w.Bytes) && written_ok;
      if (written_ok && withPopulations) {
        written_ok = PopulationWritten(SaveEnemyPopulation(*out, ws, enemiesCleared ? -1 : 0)) &&
                     PopulationWritten(SavePLMPopulation(*out, ws));
      }
      written_ok = out->Flush() && written_ok;
    }
  }
  save.CurrentMdb = headerPc;
  if (!written_ok) {
    SetLevelCaptionMessage(program, std::string(kGap) + "Save Failed - The ROM Could Not Be Written");
    result.Outcome = SaveRoomOutcome::WriteFailed;
    return result;
  }

  // The working set now matches the image.
  ws.CurrentRoomHeader = plan.Header;
  ws.CurrentStateData = plan.Record;
  ws.ScrollDataPc = plan.ScrollDataPc;
  ws.NoScrollTable = plan.NoScrollTable;
  if (plan.Resized && !save.SavePointersOnly) {
    ws.Layer1 = std::move(plan.Layer1);
    ws.Bts = std::move(plan.Bts);
    ws.Layer2 = std::move(plan.Layer2);
  }
  ws.RoomChanged = false;
  result.LevelDataWritten = plan.LevelDataPlanned;
  if (plan.LevelDataPlanned || plan.Mode7Planned) {
    if (s.CheckLevelSize && plan.LevelDataPlanned) program.toolWindows.ForceSaveCountdown = 0;
    if (!plan.LogLine.empty()) s.log.LogLine(plan.LogLine);
    if (!plan.SuccessCaption.empty() && (s.CheckLevelSize || plan.Mode7Planned)) {
      SetLevelCaptionMessage(program, plan.SuccessCaption);
    }
  }
  if (!plan.ScrollLogLine.empty()) {
    s.log.LogLine(plan.ScrollLogLine);
    const bool levelCaption = !plan.SuccessCaption.empty() && (plan.LevelDataPlanned || plan.Mode7Planned) &&
                              (s.CheckLevelSize || plan.Mode7Planned);
    SetLevelCaptionMessage(program, (levelCaption ? plan.SuccessCaption : std::string()) + plan.ScrollCaption);
  }
  // The saved room's pointers may have moved: its record starts are read again.
  if (auto again = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::Read)) {
    RefreshRoomRecordStarts(program.romInfo.RecordStarts, *again, s, program.romInfo.ScrollBank, headerPc,
                            statesCopy);
  }
  if (hooks.UpdateRoomSizeCaption) hooks.UpdateRoomSizeCaption(-1);

  // The state's code may have changed: the state list is walked again.
  if (form.TestCodeList1Count > 1 && hooks.RebuildStateList) {
    if (auto again = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::Read)) {
      const StateWalkResult rewalk = WalkStates(*again, headerPc, statesCopy);
      if (rewalk.Ok()) {
        std::vector<std::string> items;
        for (const auto& st : rewalk.States) items.push_back(st.ItemText());
        hooks.RebuildStateList(items);
      } else {
        s.alerts.ShowMessage(6, shell::kAlertMaySuppress);
      }
    }
  }
  save.CurrentMdb = headerPc;
  if (result.SizeChanged && hooks.ReloadState) hooks.ReloadState();
  if (hooks.PlaceRoomOnMap) hooks.PlaceRoomOnMap();
  result.Outcome = SaveRoomOutcome::Saved;
  return result;
}

}  // namespace room
