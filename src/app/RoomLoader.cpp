#include "app/RoomLoader.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>

#include "render/TilesetLoader.h"
#include "room/LittleEndian.h"
#include "room/Populations.h"
#include "room/RoomResize.h"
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
    case LevelDataFault::NoScreens:
      return "belongs to a room of no screens";
    case LevelDataFault::TooLarge:
      return "holds more than 12800 blocks, or its room does";
    case LevelDataFault::Truncated:
      return "ends before its blocks do";
    case LevelDataFault::None:
      break;
  }
  return "";
}

// A load that cannot go on: the lists turn red (once, until a load succeeds) and the user is told,
// except while the program starts or opens an image, where the caller reads RoomLoadFailed.
// A room on screen keeps its own state list, red: a save, a pick, a pass and the test room read that
// list, and the failed room's would name states it does not have. The entry the walk stopped at is
// named in the task log instead.
LoadRoomOutcome Fail(app::Program& program, const LoadRoomHooks& hooks, StateListView list,
                     LoadRoomOutcome outcome, int32_t headerPc, const std::string& unknownItem = {}) {
  shell::ShellState& s = program.shell;
  RoomWorkingSet& w = program.room;
  if (s.RoomLoadFailed) return outcome;
  const bool roomOnScreen = w.LoadedHeaderPc >= 0 && !s.IsLoadingForm;
  if (roomOnScreen) {
    if (!unknownItem.empty())
      s.log.LogLine("Room " + RoomText(headerPc) + ": its state list stops at " + unknownItem +
                    "; the room is not opened");
    list.Items = w.TestCodeList1.Items;
    list.Selected = w.TestCodeList1.Selected;
  } else if (!unknownItem.empty()) {
    list.Items.push_back(unknownItem);
  }
  list.BackColor = kListRed;
  list.ForeColor = kListDarkText;
  if (!roomOnScreen) list.Selected = list.Items.empty() ? -1 : 0;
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
  c.RoomBlocks = size_t{width} * height * 256;
  if (c.RoomBlocks == 0) {
    c.Fault = LevelDataFault::NoScreens;
  } else if (n > UndoRing::kMaxBlocks || c.RoomBlocks > UndoRing::kMaxBlocks) {
    c.Fault = LevelDataFault::TooLarge;
  } else if (bytes.size() < 2 + 3 * n) {
    c.Fault = LevelDataFault::Truncated;
  }
  if (c.Fault != LevelDataFault::None) return c;
  // A short layer 2 reads as zeros past the data, as the data's own reader does.
  c.Data = LevelData::Read(bytes);
  if (n < c.RoomBlocks) FitLevelArrays(c.Data->Layer1, c.Data->Bts, c.Data->Layer2, c.RoomBlocks);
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

namespace {

// One load: what has been read so far, and the steps in the order the load takes them. Every step
// that can stop the load returns the outcome it stops with; until CommitRecords the working set keeps
// the room on screen.
class RoomLoad {
 public:
  RoomLoad(app::Program& program, const LoadRoomHooks& hooks, int32_t headerPc, const std::string& stateCode,
           uint16_t occurrence)
      : p_(program),
        s_(program.shell),
        w_(program.room),
        hooks_(hooks),
        headerPc_(headerPc),
        stateCode_(stateCode),
        occurrence_(occurrence) {}

  std::optional<LoadRoomOutcome> ReadStateList();
  std::optional<LoadRoomOutcome> WalkStates();
  std::optional<LoadRoomOutcome> ReadStateRecord();
  void ReadScrollTable();
  std::optional<LoadRoomOutcome> ReadLevelData();
  void CommitRecords();
  void ShowHeaderAndScrolls();
  void SelectTileset();
  void TakeLevelArrays();
  void DrawRoom();
  void TakeRoomOnScreen();
  void ShowPopulations();
  void ResetUndo();
  void ShowStateControls();
  void FinishFullLoad();

 private:
  LoadRoomOutcome Stop(LoadRoomOutcome outcome, const std::string& unknownItem = {}) {
    rom_.reset();
    return Fail(p_, hooks_, std::move(list_), outcome, headerPc_, unknownItem);
  }

  app::Program& p_;
  shell::ShellState& s_;
  RoomWorkingSet& w_;
  const LoadRoomHooks& hooks_;
  const int32_t headerPc_;
  const std::string stateCode_;
  const uint16_t occurrence_;

  std::optional<shell::RomFile> rom_;
  // The state list as this load read it; the working set takes it with the room.
  StateList states_;
  std::optional<StateListStamp> statesStamp_;
  StateListView list_;
  RoomHeader header_;
  StateWalkResult walk_;
  const WalkedState* state_ = nullptr;
  int32_t statePc_ = 0;
  RoomStateData data_;
  uint8_t flags_ = 0;
  ::room::RoomPointers pointers_;
  bool noScrollTable_ = false;
  int32_t scrollPc_ = 0;
  ::room::ScrollData scroll_;
  CheckedLevelData level_;
  std::string sizeNote_;  // level data of another size than the room's (a resize through another state)

 public:
  // Blocks drawn at another row width than they were made for look scrambled: said where it is seen.
  void ShowSizeNote() {
    if (!sizeNote_.empty()) s_.alerts.ShowNotice(" Level Data Of Another Size", sizeNote_);
  }
};

// The state list is located anew on every load and read again whenever its file changed, so edits to
// it count at once.
std::optional<LoadRoomOutcome> RoomLoad::ReadStateList() {
  shell::LocateMdbStateFile(s_);
  states_ = w_.MDBStates;
  statesStamp_ = w_.MDBStatesStamp;
  const shell::FileReadStatus read = ReloadStateList(s_.Located.MdbStatePath, states_, statesStamp_);
  if (read != shell::FileReadStatus::Ok && read != shell::FileReadStatus::Missing) {
    // The list the room on screen was loaded with stays, so it can still be saved.
    s_.log.LogLine(shell::FileReadLogLine("State list", s_.Located.MdbStatePath, read));
    return Stop(LoadRoomOutcome::StateFileBad);
  }
  rom_ = shell::RomFile::Open(s_.RomPath, s_.RomBase);
  if (!rom_) return Stop(LoadRoomOutcome::Unreadable);
  return std::nullopt;
}

std::optional<LoadRoomOutcome> RoomLoad::WalkStates() {
  header_ = RoomHeader::Read(rom_->Read(headerPc_, RoomHeader::kSize));
  walk_ = ::room::WalkStates(*rom_, headerPc_, states_);
  for (const auto& st : walk_.States) list_.Items.push_back(st.ItemText());
  shell::MainFormState& form = p_.mainForm;
  for (size_t i = 0; i < walk_.States.size(); ++i) {
    const auto& st = walk_.States[i];
    if (st.CodeText() == stateCode_ && st.Occurrence == occurrence_) {
      state_ = &st;
      if (p_.tools.ScanOnly) form.TestCodeList1Tag = 1;
      list_.Selected = static_cast<int>(i);
      form.TestCodeList1Tag -= 1;
      break;
    }
  }
  if (!walk_.Ok()) {
    const bool unknown = walk_.Failure == StateWalkFailure::UnknownCode;
    return Stop(unknown ? LoadRoomOutcome::UnknownState : LoadRoomOutcome::BadStateList,
                unknown ? StateCodeText(walk_.FailureCode) + " = Unknown RoomState" : std::string());
  }
  // A state the room does not have is not the default state's bytes read at the wrong place.
  if (!state_) return Stop(LoadRoomOutcome::NoSuchState);
  return std::nullopt;
}

std::optional<LoadRoomOutcome> RoomLoad::ReadStateRecord() {
  statePc_ = state_->StateDataPc;
  data_ = RoomStateData::Read(rom_->Read(statePc_, RoomStateData::kSize));
  flags_ = rom_->ReadByte(0);
  if (flags_ & 4) {
    const auto plain = hooks_.UnscrambleLevelPointer ? hooks_.UnscrambleLevelPointer(data_.LevelDataPtr)
                                                     : std::optional<uint32_t>();
    if (!plain) {
      s_.log.LogLine("Room " + RoomText(headerPc_) +
                     ": its level pointer is stored scrambled and cannot be read");
      return Stop(LoadRoomOutcome::ScrambledPointer);
    }
    data_.LevelDataPtr = *plain & 0xFFFFFF;
  }
  pointers_ = w_.RoomPointers;
  pointers_.TakeStatePointers(data_);
  return std::nullopt;
}

void RoomLoad::ReadScrollTable() {
  noScrollTable_ = !data_.HasScrollTable();
  scrollPc_ = w_.ScrollDataPc;
  scroll_.Screens.assign(ScrollData::SizeFor(header_.Width, header_.Height), 0);
  if (noScrollTable_) return;
  RomOpenInfo& info = p_.romInfo;
  scrollPc_ = shell::PointerToPc(s_, static_cast<uint8_t>(data_.ScrollPtr),
                                 static_cast<uint8_t>(data_.ScrollPtr >> 8), info.ScrollBank);
  // Only the table's own bytes: a grown room's new screens are not the next table's bytes.
  EnsureRecordStarts(info.RecordStarts, *rom_, s_, info.ScrollBank, info.RoomList, states_);
  const size_t extent = ScrollTableExtent(info.RecordStarts, scrollPc_, rom_->Length() - (s_.RomBase - 1));
  scroll_.TableScreens = std::min(scroll_.Screens.size(), extent);
  rom_->Read(scrollPc_, std::span<uint8_t>(scroll_.Screens).first(scroll_.TableScreens));
}

// Level data, decompressed from the image already open: no file beside the image is written or read,
// so a user's file of any name there is left alone.
std::optional<LoadRoomOutcome> RoomLoad::ReadLevelData() {
  const int32_t levelPc =
      shell::PointerToPc(s_, data_.LevelDataLo(), data_.LevelDataHi(), data_.LevelDataBank());
  const std::vector<uint8_t> bytes = shell::DecompressFromImage(*rom_, levelPc);
  rom_.reset();
  level_ = CheckLevelData(bytes, header_.Width, header_.Height);
  const std::string where =
      "Room " + RoomText(headerPc_) + ": level data at " + shell::HexPad(levelPc, 6) + " ";
  if (!level_.Data) {
    s_.log.LogLine(where + FaultText(level_.Fault) + "; the room is not opened");
    return Stop(LoadRoomOutcome::BadLevelData);
  }
  const size_t n = level_.Blocks, room = level_.RoomBlocks;
  if (n < room) {
    sizeNote_ = where + "holds " + std::to_string(n) + " of the room's " + std::to_string(room) +
                " blocks; the missing blocks are empty, and a save writes all " + std::to_string(room);
  } else if (n > room) {
    sizeNote_ = where + "holds " + std::to_string(n) + " blocks, more than the room's " +
                std::to_string(room) + "; a save writes the room's " + std::to_string(room);
  }
  if (!sizeNote_.empty()) s_.log.LogLine(sizeNote_);
  if (level_.Data->HasLayer2() && bytes.size() < 2 + 5 * n) {
    s_.log.LogLine("Room " + RoomText(headerPc_) + ": layer 2 ends early; its missing blocks are empty");
  }
  return std::nullopt;
}

// The room is good: the working set takes its records and the lists show it.
void RoomLoad::CommitRecords() {
  const uint8_t enemyBank = EnemyPopulationBankFor(header_.Index);
  w_.CurrentRoomHeader = header_;
  w_.CurrentStateData = data_;
  w_.StateDataPos = statePc_;
  w_.MDBStates = std::move(states_);
  w_.MDBStatesStamp = std::move(statesStamp_);
  p_.romInfo.RomFeatureFlags = flags_;
  w_.LevelPointerMisread = !LevelPointersReadRight(p_.romInfo, flags_);
  w_.RoomPointers = pointers_;
  w_.EnemyPopulationBank = enemyBank;
  w_.EnemyLabel = PopulationLabelPc(s_, data_.EnemyPopulationPtr, enemyBank);
  w_.PLMLabel = PopulationLabelPc(s_, data_.PlmSetPtr, p_.romInfo.PlmSetBank);
  s_.RoomLoadFailed = false;
  w_.MDBComboBackColor = kListGreen;
  const bool one = list_.Items.size() == 1;
  list_.BackColor = one ? kListGrey : kListGreen;
  list_.ForeColor = one ? kListGreyText : kListDarkText;
  w_.TestCodeList1 = list_;
  w_.RoomStatesCombo = room::ShowRoomStateTypes(state_->Entry.Condition, state_->E);
  w_.LoadedHeaderPc = headerPc_;
  w_.LoadedStateCode = stateCode_;
  w_.LoadedOccurrence = occurrence_;
  Call(hooks_.ShowStateList);
  Call(hooks_.ShowRoomStateTypes);
}

void RoomLoad::ShowHeaderAndScrolls() {
  Call(hooks_.ShowHeaderBoxes, HeaderBoxTexts(header_));
  w_.RoomPointers.DoorListPtr = header_.DoorListPtr;
  w_.NoScrollTable = noScrollTable_ ? -1 : 0;
  w_.ScrollDataPc = scrollPc_;
  w_.ScrollData = std::move(scroll_);
  w_.ScrollPlmData.assign(ScrollData::SizeFor(header_.Width, header_.Height), 0);
  s_.ScrollPlmMode = false;  // the marks it edits are gone
}

void RoomLoad::SelectTileset() {
  w_.RoomLoading = true;
  p_.levelView.RoomLoading = true;
  Call(hooks_.SelectTileset, static_cast<int>(data_.Tileset));
  const bool listed = data_.Tileset < render::kTilesetCount;
  if (!listed) {
    // No tileset of the table: the last room's sheets must not stand in for it.
    p_.tileset.Sheets = render::TilesetSheets{};
    p_.tileset.Mode7Active = false;
    p_.tileset.Sheets.NotifyChanged();
    s_.log.LogLine(
        "Room " + RoomText(headerPc_) + ": tileset $" + shell::HexPad(data_.Tileset, 2) +
        " is not in the tileset table; the room is drawn without a tileset and saved with its own");
  }
  int creSet = -1;
  if ((flags_ & 3) == 1) creSet = data_.SpecialPtr & 3;
  if ((flags_ & 3) == 2) creSet = header_.Index & 3;
  Call(hooks_.SelectCreSet, creSet);
  if (s_.IsLoadingForm && listed) Call(hooks_.StateGraphicSetCombo1_Click);
  w_.RoomLoading = false;
  p_.levelView.RoomLoading = false;
}

void RoomLoad::TakeLevelArrays() {
  LevelData& d = *level_.Data;
  w_.Layer1Size = static_cast<uint16_t>(2 * d.Layer1.size());
  w_.Layer1 = std::move(d.Layer1);
  w_.Bts = std::move(d.Bts);
  w_.Layer2 = std::move(d.Layer2);
  if (w_.Layer2.size() <= 1 && hooks_.Layer1Ticked && !hooks_.Layer1Ticked()) {
    Call(hooks_.TickLayer1);
    const std::string base = hooks_.CaptionBase ? hooks_.CaptionBase() : std::string();
    const std::string size = hooks_.RoomSizeText ? hooks_.RoomSizeText(-1) : std::string();
    Call(hooks_.SetLevelEditorCaption, base + size + kLayer1ForcedCaption);
  }
}

void RoomLoad::DrawRoom() {
  Call(hooks_.SetMode7View);
  Call(hooks_.ShowRoomLevel, false);
  const int16_t tileSize = hooks_.LevelTileSize ? hooks_.LevelTileSize() : int16_t{16};
  Call(hooks_.SetRoomViewSize, tileSize, header_.Width, header_.Height);
  Call(hooks_.DrawRoomLevel);
}

// The room and state on screen are named in one place, by the load that put them there: a save, the
// reload after a resize and a cancelled question read these, never what a list shows meanwhile.
void RoomLoad::TakeRoomOnScreen() {
  shell::MainFormState& form = p_.mainForm;
  const auto same = [this](const std::string& text) {
    const auto pc = shell::ParseHex(text);
    return pc && *pc == static_cast<uint32_t>(headerPc_);
  };
  if (!same(form.NewMDBText1)) {
    const auto& rooms = p_.romInfo.RoomList;
    const auto entry = std::find_if(rooms.begin(), rooms.end(), same);
    form.NewMDBText1 = entry != rooms.end() ? *entry : RoomText(headerPc_);
  }
  form.NewStateText1 = w_.TestCodeList1.SelectedText();
  Call(hooks_.ShowRoomList);
}

void RoomLoad::ShowPopulations() {
  Call(hooks_.LoadEnemyPopulation);
  Call(hooks_.LoadPLMPopulation);
  Call(hooks_.ShowRoomLevel, true);
  Call(hooks_.UpdateRoomSizeCaption, int16_t{-1});
}

void RoomLoad::ResetUndo() {
  w_.UndoBuffer.Reset(w_.Layer1, w_.Bts, w_.Layer2);
  Call(hooks_.DisableUndoRedo);
}

void RoomLoad::ShowStateControls() {
  Call(hooks_.ShowMusic, data_.MusicData, data_.MusicTrack);
  Call(hooks_.ShowLayer2, Layer2SettingsFor(data_.Layer2Scroll));
  Call(hooks_.ReloadFX1Data);
  Call(hooks_.ReloadRoomPointers, headerPc_);
  Call(hooks_.LoadRoomHeaderAndDoors, headerPc_);
}

// A new room (not another state of the same room) reloads the area map; the runner stops.
void RoomLoad::FinishFullLoad() {
  shell::MainFormState& form = p_.mainForm;
  if (form.TestCodeList1Tag == 0) Call(hooks_.LoadMap_Click);
  form.TestCodeList1Tag = 0;
  tools::StopRunner(p_.tools.EasterEgg);
  Call(hooks_.StopRunner);
}

}  // namespace

LoadRoomOutcome LoadRoom(app::Program& program, int32_t headerPc, std::string& stateCode, uint16_t occurrence,
                         const LoadRoomHooks& hooks) {
  // The view asked for is this load's alone, whatever its outcome.
  const std::optional<std::array<int32_t, 2>> view = std::exchange(program.shell.NextLoadView, std::nullopt);
  if (program.shell.RomPath.empty()) return LoadRoomOutcome::NoImage;
  if (stateCode.empty()) stateCode = "E5E6";

  // Everything is read and checked first; the working set changes only once the room is known good.
  RoomLoad load(program, hooks, headerPc, stateCode, occurrence);
  if (auto stop = load.ReadStateList()) return *stop;
  if (auto stop = load.WalkStates()) return *stop;
  if (auto stop = load.ReadStateRecord()) return *stop;
  if (program.tools.ScanOnly) {
    load.CommitRecords();
    return LoadRoomOutcome::ScanOnlyExit;
  }
  load.ReadScrollTable();
  if (auto stop = load.ReadLevelData()) return *stop;

  load.CommitRecords();
  load.ShowHeaderAndScrolls();
  load.SelectTileset();
  load.TakeLevelArrays();
  if (view) std::tie(program.shell.ViewScrollX, program.shell.ViewScrollY) = std::tie((*view)[0], (*view)[1]);
  load.DrawRoom();
  if (program.tools.BitmapPass) return LoadRoomOutcome::BitmapPassExit;
  load.TakeRoomOnScreen();
  load.ShowPopulations();
  load.ResetUndo();
  load.ShowStateControls();
  load.FinishFullLoad();
  load.ShowSizeNote();
  return LoadRoomOutcome::Loaded;
}

}  // namespace room
