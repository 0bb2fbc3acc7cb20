#include "app/RoomLoader.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>

#include "render/TilesetLoader.h"
#include "room/LevelPointerAgreement.h"
#include "room/LittleEndian.h"
#include "room/Populations.h"
#include "room/RoomResize.h"
#include "room/RoomStateData.h"
#include "room/ScrambleTable.h"
#include "room/ScrollTableExtent.h"
#include "room/StateTypes.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/CompressionBridge.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/KeptRead.h"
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

// True while the file holds every byte `kept` keeps, read without keeping them again.
bool FileHoldsKept(const shell::KeptRead& kept) {
  auto rom = shell::RomFile::Open(kept.Image(), kept.RomBase());
  if (!rom) return false;
  const shell::PauseKeptReads pause;
  for (const shell::KeptRead::Range& r : kept.Ranges()) {
    std::vector<uint8_t> now(r.bytes.size());
    if (!rom->ReadAt(r.offset, now) || now != r.bytes) return false;
  }
  return true;
}

// The Mode 7 map is the room's to save (Save Room writes it): what the tileset's load read of it goes
// with the room's kept read, also after a pick that kept the tileset and so read no map.
void KeepMode7Map(const render::TilesetState& tileset, shell::KeptRead& room) {
  const shell::KeptRead* map = tileset.SceGraphicsRead.get();
  if (!tileset.Mode7Active || !map || map->Image() != room.Image() || map->RomBase() != room.RomBase())
    return;
  std::vector<std::pair<int64_t, int64_t>> held;
  for (const shell::KeptRead::Range& r : room.Ranges())
    held.emplace_back(r.offset, r.offset + int64_t(r.bytes.size()));
  for (const shell::KeptRead::Range& r : map->Ranges())
    shell::ForEachUnheld(held, r.offset, r.offset + int64_t(r.bytes.size()),
                         [&](int64_t from, int64_t to) { shell::KeepPart(*map, from, to - from, room); });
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

// Reading one state of one room from an open image: every step checks what it reads and says what
// stopped it. Nothing changes but the task log and the record starts it is given (a cache of the
// image's layout), so both the load of the room on screen and a step that reads rooms of its own use it.
class RoomReading {
 public:
  RoomReading(shell::ShellState& s, const RomOpenInfo& info, ::room::RecordStarts& starts, const StateList& states,
              int32_t headerPc, const std::string& stateCode, uint16_t occurrence)
      : s_(s),
        info_(info),
        starts_(starts),
        states_(states),
        headerPc_(headerPc),
        stateCode_(stateCode),
        occurrence_(occurrence) {}

  std::optional<LoadRoomOutcome> WalkStates(shell::RomFile& rom);
  std::optional<LoadRoomOutcome> ReadStateRecord(shell::RomFile& rom);
  void ReadScrollTable(shell::RomFile& rom);
  std::optional<LoadRoomOutcome> ReadLevelData(shell::RomFile& rom);
  // The records read, in a working set: the room on screen's or a step's own.
  void TakeRecords(RoomWorkingSet& w) const;
  void TakeScrollTable(RoomWorkingSet& w);
  void TakeLevelArrays(RoomWorkingSet& w);

  std::vector<std::string> Items;  // the state list's entries, as far as the walk went
  int Selected = -1;               // the entry of the state asked for
  std::string UnknownItem;         // a code the state list does not know: "XXXX = Unknown RoomState"
  RoomHeader Header;
  RoomStateData Data;
  uint8_t Flags = 0;
  bool Misread = false;  // the level pointer was read by bit 2 though its record holds another form
  const WalkedState* State = nullptr;
  CheckedLevelData Level;
  std::string SizeNote;  // level data of another size than the room's (a resize through another state)

 private:
  shell::ShellState& s_;
  const RomOpenInfo& info_;
  ::room::RecordStarts& starts_;
  const StateList& states_;
  const int32_t headerPc_;
  const std::string stateCode_;
  const uint16_t occurrence_;

  StateWalkResult walk_;
  int32_t statePc_ = 0;
  bool noScrollTable_ = false;
  int32_t scrollPc_ = 0;
  ::room::ScrollData scroll_;
};

std::optional<LoadRoomOutcome> RoomReading::WalkStates(shell::RomFile& rom) {
  Header = RoomHeader::Read(rom.Read(headerPc_, RoomHeader::kSize));
  walk_ = ::room::WalkStates(rom, headerPc_, states_);
  for (const auto& st : walk_.States) Items.push_back(st.ItemText());
  for (size_t i = 0; i < walk_.States.size(); ++i) {
    const auto& st = walk_.States[i];
    if (st.CodeText() == stateCode_ && st.Occurrence == occurrence_) {
      State = &st;
      Selected = static_cast<int>(i);
      break;
    }
  }
  if (!walk_.Ok()) {
    const bool unknown = walk_.Failure == StateWalkFailure::UnknownCode;
    if (unknown) UnknownItem = StateCodeText(walk_.FailureCode) + " = Unknown RoomState";
    return unknown ? LoadRoomOutcome::UnknownState : LoadRoomOutcome::BadStateList;
  }
  // A state the room does not have is not the default state's bytes read at the wrong place.
  if (!State) return LoadRoomOutcome::NoSuchState;
  return std::nullopt;
}

std::optional<LoadRoomOutcome> RoomReading::ReadStateRecord(shell::RomFile& rom) {
  statePc_ = State->StateDataPc;
  Data = RoomStateData::Read(rom.Read(statePc_, RoomStateData::kSize));
  Flags = rom.ReadByte(0);
  // Judged by the record's own form against bit 2 now.
  const LevelPointerReading how = HowToRead(info_, statePc_, Flags);
  Data.LevelDataPtr = PlainLevelPointer(info_.LevelKeys, Data.LevelDataPtr, how.Depth);
  Misread = how.Misread;
  return std::nullopt;
}

void RoomReading::ReadScrollTable(shell::RomFile& rom) {
  noScrollTable_ = !Data.HasScrollTable();
  scroll_.Screens.assign(ScrollData::SizeFor(Header.Width, Header.Height), 0);
  if (noScrollTable_) return;
  scrollPc_ = shell::PointerToPc(s_, static_cast<uint8_t>(Data.ScrollPtr), static_cast<uint8_t>(Data.ScrollPtr >> 8),
                                 info_.ScrollBank);
  // Only the table's own bytes: a grown room's new screens are not the next table's bytes.
  EnsureRecordStarts(starts_, rom, s_, info_.ScrollBank, info_.RoomList, states_);
  const size_t extent = ScrollTableExtent(starts_, scrollPc_, rom.Length() - (s_.RomBase - 1));
  scroll_.TableScreens = std::min(scroll_.Screens.size(), extent);
  rom.Read(scrollPc_, std::span<uint8_t>(scroll_.Screens).first(scroll_.TableScreens));
}

// Level data, decompressed from the image already open: no file beside the image is written or read,
// so a user's file of any name there is left alone.
std::optional<LoadRoomOutcome> RoomReading::ReadLevelData(shell::RomFile& rom) {
  const int32_t levelPc = shell::PointerToPc(s_, Data.LevelDataLo(), Data.LevelDataHi(), Data.LevelDataBank());
  const std::vector<uint8_t> bytes = shell::DecompressFromImage(rom, levelPc);
  Level = CheckLevelData(bytes, Header.Width, Header.Height);
  const std::string where = "Room " + RoomText(headerPc_) + ": level data at " + shell::HexPad(levelPc, 6) + " ";
  if (!Level.Data) {
    s_.log.LogLine(where + FaultText(Level.Fault) + "; the room is not opened");
    return LoadRoomOutcome::BadLevelData;
  }
  const size_t n = Level.Blocks, room = Level.RoomBlocks;
  if (n < room) {
    SizeNote = where + "holds " + std::to_string(n) + " of the room's " + std::to_string(room) +
               " blocks; the missing blocks are empty, and a save writes all " + std::to_string(room);
  } else if (n > room) {
    SizeNote = where + "holds " + std::to_string(n) + " blocks, more than the room's " + std::to_string(room) +
               "; a save writes the room's " + std::to_string(room);
  }
  if (!SizeNote.empty()) s_.log.LogLine(SizeNote);
  if (Level.Data->HasLayer2() && bytes.size() < 2 + 5 * n) {
    s_.log.LogLine("Room " + RoomText(headerPc_) + ": layer 2 ends early; its missing blocks are empty");
  }
  return std::nullopt;
}

void RoomReading::TakeRecords(RoomWorkingSet& w) const {
  const uint8_t enemyBank = EnemyPopulationBankFor(Header.Index);
  w.CurrentRoomHeader = Header;
  w.CurrentStateData = Data;
  w.StateDataPos = statePc_;
  w.RoomPointers.TakeStatePointers(Data);
  w.EnemyPopulationBank = enemyBank;
  w.EnemyLabel = PopulationLabelPc(s_, Data.EnemyPopulationPtr, enemyBank);
  w.PLMLabel = PopulationLabelPc(s_, Data.PlmSetPtr, info_.PlmSetBank);
  w.LoadedHeaderPc = headerPc_;
  w.LoadedStateCode = stateCode_;
  w.LoadedOccurrence = occurrence_;
}

void RoomReading::TakeScrollTable(RoomWorkingSet& w) {
  w.RoomPointers.DoorListPtr = Header.DoorListPtr;
  w.NoScrollTable = noScrollTable_ ? -1 : 0;
  if (!noScrollTable_) w.ScrollDataPc = scrollPc_;
  w.ScrollData = std::move(scroll_);
  w.ScrollPlmData.assign(ScrollData::SizeFor(Header.Width, Header.Height), 0);
}

void RoomReading::TakeLevelArrays(RoomWorkingSet& w) {
  LevelData& d = *Level.Data;
  w.Layer1Size = static_cast<uint16_t>(2 * d.Layer1.size());
  w.Layer1 = std::move(d.Layer1);
  w.Bts = std::move(d.Bts);
  w.Layer2 = std::move(d.Layer2);
}

// One load of the room on screen: the reading, then the steps that put the room on screen and show
// it, in the order the load takes them. Until CommitRecords the working set keeps the room on screen.
class RoomLoad {
 public:
  RoomLoad(app::Program& program, const LoadRoomHooks& hooks, int32_t headerPc, const std::string& stateCode,
           uint16_t occurrence)
      : p_(program),
        s_(program.shell),
        w_(program.room),
        hooks_(hooks),
        states_(program.room.MDBStates),
        statesStamp_(program.room.MDBStatesStamp),
        read_(program.shell, program.romInfo, program.romInfo.RecordStarts, states_, headerPc, stateCode, occurrence),
        headerPc_(headerPc),
        stateCode_(stateCode) {}

  std::optional<LoadRoomOutcome> ReadStateList();
  std::optional<LoadRoomOutcome> WalkStates();
  std::optional<LoadRoomOutcome> ReadStateRecord();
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
  // Blocks drawn at another row width than they were made for look scrambled: said where it is seen.
  void ShowSizeNote() {
    if (!read_.SizeNote.empty()) s_.alerts.ShowNotice(" Level Data Of Another Size", read_.SizeNote + ".");
  }

 private:
  LoadRoomOutcome Stop(LoadRoomOutcome outcome) {
    rom_.reset();
    StateListView list;
    list.Items = std::move(read_.Items);
    list.Selected = read_.Selected;
    return Fail(p_, hooks_, std::move(list), outcome, headerPc_, read_.UnknownItem);
  }

  app::Program& p_;
  shell::ShellState& s_;
  RoomWorkingSet& w_;
  const LoadRoomHooks& hooks_;
  // The state list as this load read it: the working set takes it with the room, so a room whose load
  // fails keeps the list its save walks.
  StateList states_;
  std::optional<StateListStamp> statesStamp_;
  RoomReading read_;
  const int32_t headerPc_;
  const std::string stateCode_;
  std::optional<shell::RomFile> rom_;
};

// The state list is located anew on every load and read again whenever its file changed, so edits to
// it count at once.
std::optional<LoadRoomOutcome> RoomLoad::ReadStateList() {
  shell::LocateMdbStateFile(s_);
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
  const std::optional<LoadRoomOutcome> stop = read_.WalkStates(*rom_);
  // The list's selection is set by code: its Click counts the Tag down.
  if (read_.State) p_.mainForm.TestCodeList1Tag -= 1;
  if (stop) return Stop(*stop);
  return std::nullopt;
}

std::optional<LoadRoomOutcome> RoomLoad::ReadStateRecord() {
  if (auto stop = read_.ReadStateRecord(*rom_)) return Stop(*stop);
  return std::nullopt;
}

std::optional<LoadRoomOutcome> RoomLoad::ReadLevelData() {
  read_.ReadScrollTable(*rom_);
  const std::optional<LoadRoomOutcome> stop = read_.ReadLevelData(*rom_);
  rom_.reset();
  if (stop) return Stop(*stop);
  return std::nullopt;
}

// The room is good: the working set takes its records and the lists show it.
void RoomLoad::CommitRecords() {
  read_.TakeRecords(w_);
  w_.MDBStates = std::move(states_);
  w_.MDBStatesStamp = std::move(statesStamp_);
  p_.romInfo.RomFeatureFlags = read_.Flags;
  w_.LevelPointerMisread = read_.Misread;
  s_.RoomLoadFailed = false;
  w_.MDBComboBackColor = kListGreen;
  StateListView list;
  list.Items = std::move(read_.Items);
  list.Selected = read_.Selected;
  const bool one = list.Items.size() == 1;
  list.BackColor = one ? kListGrey : kListGreen;
  list.ForeColor = one ? kListGreyText : kListDarkText;
  w_.TestCodeList1 = std::move(list);
  w_.RoomStatesCombo = room::ShowRoomStateTypes(read_.State->Entry.Condition, read_.State->E);
  Call(hooks_.ShowStateList);
  Call(hooks_.ShowRoomStateTypes);
}

void RoomLoad::ShowHeaderAndScrolls() {
  Call(hooks_.ShowHeaderBoxes, HeaderBoxTexts(read_.Header));
  read_.TakeScrollTable(w_);
  s_.ScrollPlmMode = false;  // the marks it edits are gone
}

void RoomLoad::SelectTileset() {
  const RoomStateData& data = read_.Data;
  w_.RoomLoading = true;
  p_.levelView.RoomLoading = true;
  const std::shared_ptr<shell::KeptRead> mapRead = p_.tileset.SceGraphicsRead;
  Call(hooks_.SelectTileset, static_cast<int>(data.Tileset));
  const bool listed = data.Tileset < render::kTilesetCount;
  if (!listed) {
    // No tileset of the table: the last room's sheets must not stand in for it.
    p_.tileset.Sheets = render::TilesetSheets{};
    p_.tileset.Mode7Active = false;
    p_.tileset.Sheets.NotifyChanged();
    s_.log.LogLine(
        "Room " + RoomText(headerPc_) + ": tileset $" + shell::HexPad(data.Tileset, 2) +
        " is not in the tileset table; the room is drawn without a tileset and saved with its own");
  }
  Call(hooks_.SelectCreSet, CreSetOfState(read_.Flags, read_.Header, data));
  if (s_.IsLoadingForm && listed) {
    Call(hooks_.StateGraphicSetCombo1_Click);
  } else if (listed && p_.tileset.Mode7Active && mapRead && p_.tileset.SceGraphicsRead == mapRead &&
             !FileHoldsKept(*mapRead)) {
    // The pick kept a Mode 7 tileset whose map another program saved since it was read here: the room
    // is read again whole, its map too, as the question about it promised.
    Call(hooks_.StateGraphicSetCombo1_Click);
  }
  w_.RoomLoading = false;
  p_.levelView.RoomLoading = false;
}

void RoomLoad::TakeLevelArrays() {
  read_.TakeLevelArrays(w_);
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
  Call(hooks_.SetRoomViewSize, tileSize, read_.Header.Width, read_.Header.Height);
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
  const RoomStateData& data = read_.Data;
  Call(hooks_.ShowMusic, data.MusicData, data.MusicTrack);
  Call(hooks_.ShowLayer2, Layer2SettingsFor(data.Layer2Scroll));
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

int CreSetOfState(uint8_t romFeatureFlags, const RoomHeader& header, const RoomStateData& data) {
  if ((romFeatureFlags & 3) == 1) return data.SpecialPtr & 3;
  if ((romFeatureFlags & 3) == 2) return header.Index & 3;
  return -1;
}

RoomReader::RoomReader(app::Program& program)
    : s_(program.shell), info_(program.romInfo), states_(program.room.MDBStates), stamp_(program.room.MDBStatesStamp) {
  if (s_.RomPath.empty()) {
    broken_ = LoadRoomOutcome::NoImage;
    return;
  }
  shell::LocateMdbStateFile(s_);
  const shell::FileReadStatus read = ReloadStateList(s_.Located.MdbStatePath, states_, stamp_);
  if (read != shell::FileReadStatus::Ok && read != shell::FileReadStatus::Missing) {
    s_.log.LogLine(shell::FileReadLogLine("State list", s_.Located.MdbStatePath, read));
    broken_ = LoadRoomOutcome::StateFileBad;
    return;
  }
  rom_ = shell::RomFile::Open(s_.RomPath, s_.RomBase);
  if (!rom_) broken_ = LoadRoomOutcome::Unreadable;
}

RoomReader::~RoomReader() = default;

LoadRoomOutcome RoomReader::Read(int32_t headerPc, const std::string& stateCode, uint16_t occurrence,
                                 bool withLevelData, RoomWorkingSet& into) {
  items_.clear();
  if (broken_) return *broken_;
  const std::string code = stateCode.empty() ? std::string("E5E6") : stateCode;
  RoomReading read(s_, info_, info_.RecordStarts, states_, headerPc, code, occurrence);
  std::optional<LoadRoomOutcome> stop = read.WalkStates(*rom_);
  items_ = read.Items;
  if (!stop) stop = read.ReadStateRecord(*rom_);
  // A step never works on a state read through a wrong pointer: the room is left out, and named.
  if (!stop && read.Misread) {
    s_.log.LogLine("Room " + RoomText(headerPc) + " state " + code +
                   ": its record holds its level pointer in another form than bit 2 at PC 0 says while bit 2 "
                   "disagrees with the records the passes converted, so it would be read wrong; left out");
    stop = LoadRoomOutcome::MisreadPointer;
  }
  if (!stop && withLevelData) {
    read.ReadScrollTable(*rom_);
    stop = read.ReadLevelData(*rom_);
  }
  if (stop) return *stop;
  into.RoomPointers = {};
  read.TakeRecords(into);
  into.TestCodeList1.Items = std::move(read.Items);
  into.TestCodeList1.Selected = read.Selected;
  if (withLevelData) {
    read.TakeScrollTable(into);
    read.TakeLevelArrays(into);
  }
  flags_ = read.Flags;
  return LoadRoomOutcome::Loaded;
}

LoadRoomOutcome LoadRoom(app::Program& program, int32_t headerPc, std::string& stateCode, uint16_t occurrence,
                         const LoadRoomHooks& hooks) {
  // The view asked for is this load's alone, whatever its outcome.
  const std::optional<std::array<int32_t, 2>> view = std::exchange(program.shell.NextLoadView, std::nullopt);
  if (program.shell.RomPath.empty()) return LoadRoomOutcome::NoImage;
  if (stateCode.empty()) stateCode = "E5E6";

  // Every record this load reads, kept for the save that writes over them; a failed load keeps the
  // room on screen's.
  const shell::KeepReads keep(program.shell.RomPath, program.shell.RomBase,
                              "room $" + RoomText(headerPc) + " state $" + stateCode);
  // Everything is read and checked first; the working set changes only once the room is known good.
  RoomLoad load(program, hooks, headerPc, stateCode, occurrence);
  if (auto stop = load.ReadStateList()) return *stop;
  if (auto stop = load.WalkStates()) return *stop;
  if (auto stop = load.ReadStateRecord()) return *stop;
  if (auto stop = load.ReadLevelData()) return *stop;

  load.CommitRecords();
  load.ShowHeaderAndScrolls();
  load.SelectTileset();
  load.TakeLevelArrays();
  if (view) std::tie(program.shell.ViewScrollX, program.shell.ViewScrollY) = std::tie((*view)[0], (*view)[1]);
  load.DrawRoom();
  load.TakeRoomOnScreen();
  load.ShowPopulations();
  load.ResetUndo();
  load.ShowStateControls();
  load.FinishFullLoad();
  program.room.Kept = keep.Take();
  KeepMode7Map(program.tileset, *program.room.Kept);
  load.ShowSizeNote();
  return LoadRoomOutcome::Loaded;
}

}  // namespace room
