#include "room/PointerPanel.h"

#include "room/LevelPointerAgreement.h"
#include "room/Populations.h"
#include "room/RomOpenInfo.h"
#include "room/RoomSaveState.h"
#include "room/RoomWorkingSet.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"
#include "shell/ShellState.h"

namespace room {

namespace {

bool InPanel(int box) {
  return box >= 0 && box < kPointerBoxCount;
}

bool AllHex(std::string_view text) {
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

// Characters `start` (0-based) to start + count of the text as a hex number, as typed: missing
// characters count 0. Nothing for a character that is not a hex digit.
std::optional<uint32_t> Digits(std::string_view text, size_t start, size_t count) {
  if (start >= text.size()) return 0u;
  const std::string_view part = text.substr(start, count);
  return shell::ParseHex(part);
}

uint16_t Field(const std::array<uint32_t, kPointerBoxCount>& v, int box) {
  return static_cast<uint16_t>(v[static_cast<size_t>(box)]);
}

}  // namespace

int PointerBoxDigits(int box) {
  return box == kLevelDataBox ? 6 : 4;
}

bool PointerTextIsValid(int box, std::string_view text, bool largeRom) {
  if (!InPanel(box)) return false;
  if (text.size() != static_cast<size_t>(PointerBoxDigits(box)) || !AllHex(text)) return false;
  if (box == kLevelDataBox) {
    const uint32_t bank = *shell::ParseHex(text.substr(0, 2));
    const uint32_t high = *shell::ParseHex(text.substr(2, 2));
    return (bank >= 0x80 || largeRom) && high >= 0x80;
  }
  const uint32_t v = *shell::ParseHex(text);
  switch (box) {
    case kUnusedBox:
      return true;
    case kScrollsBox:
      return v == 0 || v == 1 || v >= 0x8000;
    case kDoorsBox:
    case kEnemySetBox:
    case kEnemyGfxBox:
      return v >= 0x8000;
    default:  // background, setup and main code, FX, PLM set
      return v == 0 || v >= 0x8000;
  }
}

bool PointerPanelState::IsInvalid(int box) const {
  return InPanel(box) && PointerLabelBackColor[static_cast<size_t>(box)] == kInvalidPointerColor;
}

std::array<bool, kPointerBoxCount> PointerPanelState::InvalidBoxes() const {
  std::array<bool, kPointerBoxCount> out{};
  for (int i = 0; i < kPointerBoxCount; ++i) out[static_cast<size_t>(i)] = IsInvalid(i);
  return out;
}

std::array<std::string, kPointerBoxCount> PointerTexts(const RoomPointers& p) {
  const uint32_t level = p.LevelDataPtr;
  auto four = [](uint16_t v) { return shell::HexPad(v, 4); };
  return {shell::HexPad(static_cast<uint8_t>(level >> 16), 2) +
              shell::HexPad(static_cast<uint8_t>(level >> 8), 2) +
              shell::HexPad(static_cast<uint8_t>(level), 2),
          four(p.BackgroundPtr),
          four(p.DoorListPtr),
          four(p.SetupAsmPtr),
          four(p.MainAsmPtr),
          four(p.FxPtr),
          four(p.SpecialPtr),
          four(p.ScrollPtr),
          four(p.PlmSetPtr),
          four(p.EnemyPopulationPtr),
          four(p.EnemyGfxPtr)};
}

void ValidPointer(PointerPanelState& panel, int box) {
  if (InPanel(box)) panel.PointerLabelBackColor[static_cast<size_t>(box)] = kValidPointerColor;
}

void InvalidPointer(PointerPanelState& panel, int box) {
  if (InPanel(box)) panel.PointerLabelBackColor[static_cast<size_t>(box)] = kInvalidPointerColor;
}

void PointerText1_Change(PointerPanelState& panel, bool largeRom, int box, std::string_view text) {
  if (!InPanel(box)) return;
  panel.PointerText1[static_cast<size_t>(box)] = std::string(text);
  if (PointerTextIsValid(box, text, largeRom))
    ValidPointer(panel, box);
  else
    InvalidPointer(panel, box);
}

void SetBankLabels(PointerPanelState& panel, uint8_t scrollBank, uint8_t plmSetBank) {
  panel.PointerTextLabel[kScrollsBox] = std::string("$").append(shell::HexPad(scrollBank, 2));
  panel.PointerTextLabel[kPlmSetBox] = std::string("$").append(shell::HexPad(plmSetBank, 2));
}

void ReloadRoomPointers(RoomWorkingSet& ws, const RomOpenInfo& romInfo, const shell::ShellState& shell,
                        int32_t headerPc) {
  RoomPointers& p = ws.RoomPointers;
  p.PlmSetBank = romInfo.PlmSetBank;
  p.ScrollPlmBank = romInfo.ScrollPlmBank;
  p.ScrollBank = romInfo.ScrollBank;
  PointerPanelState& panel = ws.PointerPanel;
  SetBankLabels(panel, p.ScrollBank, p.PlmSetBank);
  // The Index byte as the image holds it now; the loaded header's when the image cannot be read.
  uint8_t index = ws.CurrentRoomHeader.Index;
  if (headerPc >= 0) {
    if (auto rom = shell::RomFile::Open(shell.RomPath, shell.RomBase)) {
      if (headerPc < rom->Length()) index = rom->ReadByte(headerPc);
    }
  }
  panel.PointerTextLabel[kEnemySetBox] = (index & 0x80) ? "$A2" : "$A1";
  ShowPointers(panel, p, shell::IsLargeRom(shell));
}

void ShowPointers(PointerPanelState& panel, const RoomPointers& p, bool largeRom) {
  const auto texts = PointerTexts(p);
  for (int i = 0; i < kPointerBoxCount; ++i) PointerText1_Change(panel, largeRom, i, texts[static_cast<size_t>(i)]);
}

std::optional<std::string> PointerText1_Click(const PointerPanelState& panel, int box) {
  if (!InPanel(box)) return std::nullopt;
  const std::string& text = panel.PointerText1[static_cast<size_t>(box)];
  if (box == kLevelDataBox) return text;
  if (box == kUnusedBox) return std::nullopt;
  const auto v = shell::ParseHex(text);
  if (!v || *v < 0x8000 || *v > 0xFFFF) return std::nullopt;
  const std::string& bank = panel.PointerTextLabel[static_cast<size_t>(box)];
  const std::string bankDigits = bank.size() >= 2 ? bank.substr(bank.size() - 2) : bank;
  return bankDigits + shell::HexPad(static_cast<uint16_t>(*v), 4);
}

std::optional<RoomPointers> PointersFromBoxes(const PointerPanelState& panel, const RoomPointers& base) {
  RoomPointers p = base;
  const std::string& level = panel.PointerText1[kLevelDataBox];
  if (level.size() > 6) return std::nullopt;
  const auto bank = Digits(level, 0, 2), high = Digits(level, 2, 2), low = Digits(level, 4, 2);
  if (!bank || !high || !low) return std::nullopt;
  p.LevelDataPtr = *bank << 16 | *high << 8 | *low;
  std::array<uint32_t, kPointerBoxCount> v{};
  for (int i = 1; i < kPointerBoxCount; ++i) {
    const std::string& text = panel.PointerText1[static_cast<size_t>(i)];
    if (text.size() > 4) return std::nullopt;
    const auto value = Digits(text, 0, 4);
    if (!value) return std::nullopt;
    v[static_cast<size_t>(i)] = *value;
  }
  p.BackgroundPtr = Field(v, kBackgroundBox);
  p.DoorListPtr = Field(v, kDoorsBox);
  p.SetupAsmPtr = Field(v, kSetupAsmBox);
  p.MainAsmPtr = Field(v, kMainAsmBox);
  p.FxPtr = Field(v, kFxBox);
  p.SpecialPtr = Field(v, kUnusedBox);
  p.ScrollPtr = Field(v, kScrollsBox);
  p.PlmSetPtr = Field(v, kPlmSetBox);
  p.EnemyPopulationPtr = Field(v, kEnemySetBox);
  p.EnemyGfxPtr = Field(v, kEnemyGfxBox);
  return p;
}

SavePointersOutcome CmdSavePointersCheck_Click(RoomWorkingSet& ws, RoomSaveState& save,
                                               shell::ShellState& shell, const RomOpenInfo& romInfo,
                                               bool overwriteData, const SavePointersHooks& hooks) {
  PointerPanelState& panel = ws.PointerPanel;
  if (shell.RomPath.empty()) return SavePointersOutcome::NoRoom;
  // Before any question: the boxes keep what was typed, to save once the level pointers read right.
  if (RefuseStateRecordWrite(romInfo, ws, shell, "Save Pointers"))
    return SavePointersOutcome::LevelPointersDisagree;

  const auto typed = PointersFromBoxes(panel, ws.RoomPointers);
  if (!typed) {
    shell.log.LogLine("Save Pointers: a pointer box holds something that is not a hex number");
    return SavePointersOutcome::Unreadable;
  }
  // Validity as the boxes hold it now (the image may have grown since a box was typed in).
  for (int i = 0; i < kPointerBoxCount; ++i)
    PointerText1_Change(panel, shell::IsLargeRom(shell), i, std::string(panel.PointerText1[static_cast<size_t>(i)]));

  // Asked before anything changes, so that a Cancel leaves the next Save Room as it was.
  const auto invalid = panel.InvalidBoxes();
  bool anyInvalid = false;
  for (bool b : invalid) anyInvalid = anyInvalid || b;
  if (anyInvalid) {
    shell.alerts.InvalidPointer = invalid;
    const int answer = shell.alerts.ShowMessage(12, shell::kAlertAlwaysShow);
    shell.alerts.InvalidPointer = {};
    if (answer != shell::kAlertOK) {
      save.SavePointersOnly = false;
      save.OverwriteData = false;
      return SavePointersOutcome::Cancelled;
    }
  }

  // The room is loaded again at the new pointers afterwards: unsaved blocks are asked about first.
  if (!overwriteData && hooks.KeepUnsavedWork && !hooks.KeepUnsavedWork()) return SavePointersOutcome::Cancelled;

  const RoomPointers oldPointers = ws.RoomPointers;
  const int32_t oldEnemyLabel = ws.EnemyLabel, oldPlmLabel = ws.PLMLabel;
  save.SavePointersOnly = !overwriteData;
  save.OverwriteData = overwriteData;
  ws.RoomPointers = *typed;
  ws.PLMLabel = PopulationLabelPc(shell, typed->PlmSetPtr, typed->PlmSetBank);
  ws.EnemyLabel = PopulationLabelPc(shell, typed->EnemyPopulationPtr, ws.EnemyPopulationBank);

  const PointerSaveResult saved = hooks.SaveRoom ? hooks.SaveRoom(*typed) : PointerSaveResult{};
  save.SavePointersOnly = false;
  save.OverwriteData = false;
  // The working set points where the image does: the state's pointers and the population labels as
  // typed only when the state record was written, the door list only when the header was.
  if (!saved.RecordWritten) {
    const uint16_t doors = ws.RoomPointers.DoorListPtr;
    ws.RoomPointers = oldPointers;
    if (saved.HeaderWritten) ws.RoomPointers.DoorListPtr = doors;
    ws.EnemyLabel = oldEnemyLabel;
    ws.PLMLabel = oldPlmLabel;
  } else if (!saved.HeaderWritten) {
    ws.RoomPointers.DoorListPtr = oldPointers.DoorListPtr;
  }
  const bool nothingWritten = !saved.HeaderWritten && !saved.RecordWritten;
  if (nothingWritten && saved.EditsKept) {
    // The box said the edits stay unsaved: the typed pointers are those edits.
    shell.log.LogLine("Save Pointers: the room was not saved; the panel keeps the typed pointers, unsaved");
    return SavePointersOutcome::SaveRefused;
  }
  ShowPointers(panel, ws.RoomPointers, shell::IsLargeRom(shell));
  if (nothingWritten) {
    shell.log.LogLine("Save Pointers: the room was not saved; the panel shows the pointers the ROM holds");
    return SavePointersOutcome::SaveRefused;
  }
  if (!saved.Complete) {
    // Part of the room is unsaved: it stays on screen, with the pointers the image now holds.
    shell.log.LogLine(std::string("Save Pointers: the room was saved in part (") +
                      (saved.RecordWritten ? "its pointers" : "only the door list") +
                      "); the room on screen is kept, and the panel shows the pointers the ROM holds");
    return SavePointersOutcome::SavedInPart;
  }
  // Agreed at the question (or written): the blocks the reload replaces are not unsaved work.
  ws.RoomChanged = false;
  if (hooks.ReloadState) hooks.ReloadState();
  return SavePointersOutcome::Saved;
}

}  // namespace room
