#include "app/RoomLoader.h"

#include <algorithm>
#include <filesystem>

#include "room/LittleEndian.h"
#include "room/Populations.h"
#include "room/RoomStateData.h"
#include "room/ScrollTableExtent.h"
#include "room/StateTypes.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/CompressionBridge.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace room {

namespace {

constexpr int32_t kAlertCorruptedRoomHeader = 5;

template <class F, class... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

std::string RoomText(int32_t headerPc) {
  return shell::HexPad(static_cast<uint32_t>(headerPc), 5);
}

const char* FaultText(LevelDataFault f) {
  switch (f) {
    case LevelDataFault::NotDecompressed:
      return "does not decompress";
    case LevelDataFault::SizeMismatch:
      return "does not match the room's size";
    case LevelDataFault::TooLarge:
      return "holds more than 12800 blocks";
    case LevelDataFault::Truncated:
      return "ends before its blocks do";
    case LevelDataFault::None:
      break;
  }
  return "";
}

// A load that cannot go on: the lists turn red (once, until a load succeeds) and the user is told,
// except while the program starts or opens an image, where the caller reads RoomLoadFailed.
LoadRoomOutcome Fail(app::Program& program, const LoadRoomHooks& hooks, StateListView list,
                     LoadRoomOutcome outcome, const std::string& unknownItem = {}) {
  shell::ShellState& s = program.shell;
  RoomWorkingSet& w = program.room;
  if (s.RoomLoadFailed) return outcome;
  if (!unknownItem.empty()) list.Items.push_back(unknownItem);
  list.BackColor = kListRed;
  list.ForeColor = kListDarkText;
  list.Selected = list.Items.empty() ? -1 : 0;
  w.TestCodeList1 = std::move(list);
  w.MDBComboBackColor = kListRed;
  Call(hooks.ShowStateList);
  if (s.IsLoadingForm) {
    s.RoomLoadFailed = true;
  } else {
    s.alerts.ShowMessage(kAlertCorruptedRoomHeader, shell::kAlertMaySuppress);
  }
  return outcome;
}

}  // namespace

CheckedLevelData CheckLevelData(std::span<const uint8_t> bytes, uint8_t width, uint8_t height) {
  CheckedLevelData c;
  if (bytes.size() < 2) {
    c.Fault = LevelDataFault::NotDecompressed;
    return c;
  }
  const size_t n = le::U16(bytes, 0) / 2;
  c.Blocks = n;
  const size_t expected = size_t{width} * height * 256;
  if (n > UndoRing::kMaxBlocks) {
    c.Fault = LevelDataFault::TooLarge;
  } else if (n != expected || n == 0) {
    c.Fault = LevelDataFault::SizeMismatch;
  } else if (bytes.size() < 2 + 3 * n) {
    c.Fault = LevelDataFault::Truncated;
  }
  if (c.Fault != LevelDataFault::None) return c;
  // A short layer 2 reads as zeros past the data, as the data's own reader does.
  c.Data = LevelData::Read(bytes);
  return c;
}

RoomHeaderBoxes HeaderBoxTexts(const RoomHeader& h) {
  RoomHeaderBoxes b;
  if (h.Area <= 7) {
    b.RegionIndex = h.Area;
  } else {
    b.RegionText = "Unknown Area";
  }
  b.WidthText1 = shell::HexPad(h.Width, 1);
  b.HeightText1 = shell::HexPad(h.Height, 1);
  b.XText1 = shell::HexPad(h.MapX, 2);
  b.YText1 = shell::HexPad(h.MapY, 2);
  b.UpScrollerText1 = shell::HexPad(h.UpScroller, 2);
  b.DownScrollerText1 = shell::HexPad(h.DownScroller, 2);
  b.RoomIndexText1 = shell::HexPad(h.Index, 2);
  b.Unknown4Text1 = shell::HexPad(h.SpecialGfx, 2);
  return b;
}

Layer2Settings Layer2SettingsFor(uint16_t layer2Scroll) {
  const auto x = static_cast<uint8_t>(layer2Scroll);
  const auto y = static_cast<uint8_t>(layer2Scroll >> 8);
  Layer2Settings l;
  l.XYScroll1 = {Layer2ScrollBarValue(x), Layer2ScrollBarValue(y)};
  const uint8_t kind = Layer2Kind(x);
  l.Layer2TypeCheck = kind <= 1 ? kind : -1;
  return l;
}

int MusicItemIndex(std::vector<std::string>& items, uint8_t value) {
  const std::string digits = shell::HexPad(value, 2);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].compare(0, 2, digits) == 0) return static_cast<int>(i);
  }
  items.push_back(digits + " = ???");
  return static_cast<int>(items.size() - 1);
}

LoadRoomOutcome LoadRoom(app::Program& program, int32_t headerPc, std::string& stateCode,
                         uint16_t occurrence, const LoadRoomHooks& hooks) {
  shell::ShellState& s = program.shell;
  RoomWorkingSet& w = program.room;
  tools::RomToolState& passes = program.tools;
  shell::MainFormState& form = program.mainForm;

  if (s.RomPath.empty()) return LoadRoomOutcome::NoImage;
  if (stateCode.empty()) stateCode = "E5E6";

  // The state list is located anew on every load and read again whenever its file changed, so edits
  // to it count at once.
  shell::LocateMdbStateFile(s);
  const shell::FileReadStatus statesRead = ReloadStateList(s.Located.MdbStatePath, w.MDBStates, w.MDBStatesStamp);
  StateListView list;
  if (statesRead != shell::FileReadStatus::Ok && statesRead != shell::FileReadStatus::Missing) {
    // The list the room on screen was loaded with stays, so it can still be saved.
    s.log.LogLine(shell::FileReadLogLine("State list", s.Located.MdbStatePath, statesRead));
    return Fail(program, hooks, std::move(list), LoadRoomOutcome::StateFileBad);
  }
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase);
  if (!rom) return Fail(program, hooks, std::move(list), LoadRoomOutcome::Unreadable);

  // Everything is read and checked first; the working set changes only once the room is known good.
  const RoomHeader header = RoomHeader::Read(rom->Read(headerPc, RoomHeader::kSize));
  const StateWalkResult walk = WalkStates(*rom, headerPc, w.MDBStates);
  for (const auto& st : walk.States) list.Items.push_back(st.ItemText());

  int chosen = -1;
  for (size_t i = 0; i < walk.States.size(); ++i) {
    const auto& st = walk.States[i];
    if (st.CodeText() == stateCode && st.Occurrence == occurrence) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  if (chosen >= 0) {
    if (passes.ScanOnly) form.TestCodeList1Tag = 1;
    list.Selected = chosen;
    form.TestCodeList1Tag -= 1;
  }

  if (!walk.Ok()) {
    const bool unknown = walk.Failure == StateWalkFailure::UnknownCode;
    return Fail(program, hooks, std::move(list),
                unknown ? LoadRoomOutcome::UnknownState : LoadRoomOutcome::BadStateList,
                unknown ? StateCodeText(walk.FailureCode) + " = Unknown RoomState" : std::string());
  }
  // A state the room does not have is not the default state's bytes read at the wrong place.
  if (chosen < 0) return Fail(program, hooks, std::move(list), LoadRoomOutcome::NoSuchState);
  const WalkedState& state = walk.States[static_cast<size_t>(chosen)];

  const int32_t statePc = state.StateDataPc;
  RoomStateData data = RoomStateData::Read(rom->Read(statePc, RoomStateData::kSize));
  const uint8_t flags = rom->ReadByte(0);
  if (flags & 4) {
    const auto plain = hooks.UnscrambleLevelPointer ? hooks.UnscrambleLevelPointer(data.LevelDataPtr)
                                                    : std::optional<uint32_t>();
    if (!plain) {
      s.log.LogLine("Room " + RoomText(headerPc) +
                    ": its level pointer is stored scrambled and cannot be read");
      return Fail(program, hooks, std::move(list), LoadRoomOutcome::ScrambledPointer);
    }
    data.LevelDataPtr = *plain & 0xFFFFFF;
  }

  ::room::RoomPointers pointers = w.RoomPointers;
  pointers.TakeStatePointers(data);
  const uint8_t enemyBank = EnemyPopulationBankFor(header.Index);
  const uint8_t plmBank = program.romInfo.PlmSetBank;

  auto commitRecords = [&] {
    w.CurrentRoomHeader = header;
    w.CurrentStateData = data;
    w.StateDataPos = s.RomBase + statePc;
    program.romInfo.RomFeatureFlags = flags;
    w.RoomPointers = pointers;
    w.EnemyPopulationBank = enemyBank;
    w.EnemyLabel = PopulationLabelPc(s, data.EnemyPopulationPtr, enemyBank);
    w.PLMLabel = PopulationLabelPc(s, data.PlmSetPtr, plmBank);
    s.RoomLoadFailed = false;
    w.MDBComboBackColor = kListGreen;
    if (list.Items.size() == 1) {
      list.BackColor = kListGrey;
      list.ForeColor = kListGreyText;
    } else {
      list.BackColor = kListGreen;
      list.ForeColor = kListDarkText;
    }
    w.TestCodeList1 = list;
    w.RoomStatesCombo = room::ShowRoomStateTypes(state.Entry.Condition, state.E);
    w.LoadedHeaderPc = headerPc;
    w.LoadedStateCode = stateCode;
    w.LoadedOccurrence = occurrence;
    Call(hooks.ShowStateList);
    Call(hooks.ShowRoomStateTypes);
  };

  if (passes.ScanOnly) {
    commitRecords();
    return LoadRoomOutcome::ScanOnlyExit;
  }

  // Scroll table.
  const bool noScrollTable = !data.HasScrollTable();
  int32_t scrollPc = w.ScrollDataPc;
  ::room::ScrollData scroll;
  scroll.Screens.assign(ScrollData::SizeFor(header.Width, header.Height), 0);
  if (!noScrollTable) {
    scrollPc = shell::PointerToPc(s, static_cast<uint8_t>(data.ScrollPtr),
                                  static_cast<uint8_t>(data.ScrollPtr >> 8), program.romInfo.ScrollBank);
    // Only the table's own bytes: a grown room's new screens are not the next table's bytes.
    EnsureRecordStarts(program.romInfo.RecordStarts, *rom, s, program.romInfo.ScrollBank,
                       program.romInfo.RoomList, w.MDBStates);
    const size_t extent = ScrollTableExtent(program.romInfo.RecordStarts, scrollPc, rom->Length() - (s.RomBase - 1));
    scroll.TableScreens = std::min(scroll.Screens.size(), extent);
    rom->Read(scrollPc, std::span<uint8_t>(scroll.Screens).first(scroll.TableScreens));
  }

  // Level data, decompressed from the image already open: no file beside the image is written or
  // read, so a user's file of any name there is left alone.
  const int32_t levelPc = shell::PointerToPc(s, data.LevelDataLo(), data.LevelDataHi(), data.LevelDataBank());
  std::vector<uint8_t> levelBytes = shell::DecompressFromImage(*rom, levelPc);
  rom.reset();
  CheckedLevelData level = CheckLevelData(levelBytes, header.Width, header.Height);
  if (!level.Data) {
    s.log.LogLine("Room " + RoomText(headerPc) + ": level data at " + shell::HexPad(levelPc, 6) + " " +
                  FaultText(level.Fault) + "; the room is not opened");
    return Fail(program, hooks, std::move(list), LoadRoomOutcome::BadLevelData);
  }
  const size_t n = level.Blocks;
  if (level.Data->HasLayer2() && levelBytes.size() < 2 + 5 * n) {
    s.log.LogLine("Room " + RoomText(headerPc) + ": layer 2 ends early; its missing blocks are empty");
  }

  // The room is good: the working set takes it.
  commitRecords();
  Call(hooks.ShowHeaderBoxes, HeaderBoxTexts(header));
  w.RoomPointers.DoorListPtr = header.DoorListPtr;

  w.NoScrollTable = noScrollTable ? -1 : 0;
  w.ScrollDataPc = scrollPc;
  w.ScrollData = std::move(scroll);
  w.ScrollPlmData.assign(ScrollData::SizeFor(header.Width, header.Height), 0);

  w.RoomLoading = true;
  program.levelView.RoomLoading = true;
  Call(hooks.SelectTileset, static_cast<int>(data.Tileset));
  int creSet = -1;
  if ((flags & 3) == 1) creSet = data.SpecialPtr & 3;
  if ((flags & 3) == 2) creSet = header.Index & 3;
  Call(hooks.SelectCreSet, creSet);
  if (s.IsLoadingForm) Call(hooks.StateGraphicSetCombo1_Click);
  w.RoomLoading = false;
  program.levelView.RoomLoading = false;

  w.Layer1Size = static_cast<uint16_t>(2 * n);
  w.Layer1 = std::move(level.Data->Layer1);
  w.Bts = std::move(level.Data->Bts);
  w.Layer2 = std::move(level.Data->Layer2);
  if (w.Layer2.size() <= 1 && hooks.Layer1Ticked && !hooks.Layer1Ticked()) {
    Call(hooks.TickLayer1);
    const std::string base = hooks.CaptionBase ? hooks.CaptionBase() : std::string();
    const std::string size = hooks.RoomSizeText ? hooks.RoomSizeText(-1) : std::string();
    Call(hooks.SetLevelEditorCaption, base + size + kLayer1ForcedCaption);
  }

  Call(hooks.SetMode7View);
  Call(hooks.ShowRoomLevel, false);
  const int16_t tileSize = hooks.LevelTileSize ? hooks.LevelTileSize() : int16_t{16};
  Call(hooks.SetRoomViewSize, tileSize, header.Width, header.Height);
  Call(hooks.DrawRoomLevel);
  if (passes.BitmapPass) return LoadRoomOutcome::BitmapPassExit;

  Call(hooks.LoadEnemyPopulation);
  Call(hooks.LoadPLMPopulation);
  Call(hooks.ShowRoomLevel, true);
  Call(hooks.UpdateRoomSizeCaption, int16_t{-1});

  w.UndoBuffer.Reset(w.Layer1, w.Bts, w.Layer2);
  Call(hooks.DisableUndoRedo);

  Call(hooks.ShowMusic, data.MusicData, data.MusicTrack);
  Call(hooks.ShowLayer2, Layer2SettingsFor(data.Layer2Scroll));
  Call(hooks.ReloadFX1Data);
  Call(hooks.ReloadRoomPointers, headerPc);
  Call(hooks.LoadRoomHeaderAndDoors, headerPc);

  if (form.TestCodeList1Tag == 0) Call(hooks.LoadMap_Click);
  form.TestCodeList1Tag = 0;

  tools::StopRunner(passes.EasterEgg);
  Call(hooks.StopRunner);
  return LoadRoomOutcome::Loaded;
}

}  // namespace room
