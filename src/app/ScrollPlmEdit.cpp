/*
 * Opens, checks and saves the change list that a scroll PLM's Variable points to. PlaceOf turns
 * the PLM entry into a bank address and PC offset, and ReadList reads the list there from the
 * image. BeginScrollPlmEdit records where the list lies, how many bytes it has, the read it came
 * from and the room, state and occurrence on screen, then puts its marks into the working set.
 * SaveScrollPLMChanges needs that record to match the room still loaded; it encodes the marks and
 * writes them back in the list's own space.
 */
#include "app/ScrollPlmEdit.h"

#include "app/Program.h"
#include "app/RoomSaver.h"
#include "room/ScrollPlmChanges.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"
#include "shell/ImageWriteBatch.h"
#include "shell/KeptRead.h"
#include "shell/RomFile.h"

namespace app {

namespace {

// Put before every caption message so that it stands apart from the caption's plain form.
constexpr const char* kGap = "       ";

// Where a list lies: the low and high bytes of the PLM's Variable, the scroll-PLM bank, and the PC
// offset they map to.
struct ListPlace {
  uint8_t Lo = 0, Hi = 0, Bank = 0;
  int64_t Pc = 0;
};

// kindShown: the PLM editor found the entry's type to be of the scroll kind, whatever its number.
std::optional<ListPlace> PlaceOf(const Program& program, int plmIndex, bool kindShown = false) {
  const room::RoomWorkingSet& ws = program.room;
  // An index outside the population gives no place instead of reading past the vector.
  if (plmIndex < 0 || static_cast<size_t>(plmIndex) >= ws.PlmPopulation.size()) return std::nullopt;
  if (!kindShown && !room::IsScrollPLM(ws.PlmPopulation, plmIndex)) return std::nullopt;
  const uint16_t variable = ws.PlmPopulation[static_cast<size_t>(plmIndex)].Variable;
  // A Variable below $8000 gives no list, so no PC is computed for it.
  if (variable < 0x8000) return std::nullopt;
  ListPlace p{static_cast<uint8_t>(variable), static_cast<uint8_t>(variable >> 8), program.romInfo.ScrollPlmBank};
  p.Pc = shell::PointerToPc(program.shell, p.Lo, p.Hi, p.Bank);
  return p;
}

std::optional<room::ScrollPlmList> ReadList(Program& program, const ListPlace& place) {
  const shell::ShellState& s = program.shell;
  if (s.RomPath.empty()) return std::nullopt;
  auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::Read);
  if (!rom) return std::nullopt;
  // The limit is the image's length less RomBase - 1, and the screen count gives the number of
  // marks the list is read against.
  return room::ReadScrollPlmListAt(*rom, place.Pc, rom->Length() - (s.RomBase - 1),
                                   program.room.ScrollData.Screens.size());
}

void Caption(Program& program, const std::string& message) {
  // Resetting the age makes the message a fresh one.
  program.shell.LevelCaptionAge = 0;
  room::SetLevelCaptionMessage(program, std::string(kGap) + message);
}

// A refusal the title holds only shortened: whole in the task log and one box.
void Tell(Program& program, const std::string& text) {
  program.shell.log.LogLine(text);
  program.shell.alerts.ShowNotice(" Scroll Changes Not Saved", text);
}

std::string Hex2(size_t n) {
  return shell::HexPad(static_cast<uint32_t>(n), 2);
}

}  // namespace

// Only the marks are returned; nothing of the edit is recorded and the working set is left
// unchanged.
std::optional<std::vector<uint8_t>> ReadScrollPlmMarks(Program& program, int plmIndex) {
  const std::optional<ListPlace> place = PlaceOf(program, plmIndex);
  if (!place) return std::nullopt;
  std::optional<room::ScrollPlmList> list = ReadList(program, *place);
  if (!list) return std::nullopt;
  return std::move(list->Marks);
}

bool BeginScrollPlmEdit(Program& program, int plmIndex) {
  const std::optional<ListPlace> place = PlaceOf(program, plmIndex, true);
  if (!place) return false;
  const shell::ShellState& s = program.shell;
  // Made before ReadList so that Take() below can hand over what was kept of that read; the save
  // later checks the image against it.
  const shell::KeepReads keep(s.RomPath, s.RomBase,
                              "the scroll PLM change list at $" + shell::HexPad(place->Bank, 2) + ":" +
                                  shell::HexPad(static_cast<uint16_t>(place->Lo | (place->Hi << 8)), 4));
  std::optional<room::ScrollPlmList> list = ReadList(program, *place);
  if (!list) return false;
  editing::ScrollPlmEdit edit;
  edit.PlmIndex = plmIndex;
  edit.AddrLo = place->Lo;
  edit.AddrHi = place->Hi;
  edit.AddrBank = place->Bank;
  edit.Pc = place->Pc;
  edit.StoredBytes = list->StoredBytes;
  edit.Kept = std::move(list->Kept);
  edit.ListRead = keep.Take();
  // The room, state code and occurrence on screen when the list was opened; a save goes ahead only
  // while all three still match.
  edit.HeaderPc = program.room.LoadedHeaderPc;
  edit.StateCode = program.room.LoadedStateCode;
  edit.Occurrence = program.room.LoadedOccurrence;
  program.room.ScrollPlmData = std::move(list->Marks);
  program.scrollEditor.Edit = std::move(edit);
  return true;
}

ScrollPlmSaveOutcome SaveScrollPLMChanges(Program& program) {
  const std::optional<editing::ScrollPlmEdit>& edit = program.scrollEditor.Edit;
  const room::RoomWorkingSet& ws = program.room;
  // A marks array whose size differs from the screen count is refused too, as it cannot belong to
  // this room's scroll data.
  if (!edit || edit->HeaderPc != ws.LoadedHeaderPc || edit->StateCode != ws.LoadedStateCode ||
      edit->Occurrence != ws.LoadedOccurrence || ws.ScrollPlmData.size() != ws.ScrollData.Screens.size()) {
    Caption(program, "Scroll Changes Not Saved    No Change List Open");
    // The title cannot say it whole: once in a box too.
    Tell(program, "Scroll changes not saved: no change list of the room and state on screen is open (another room "
                  "or state was loaded since the scroll PLM's list was opened). Open the list again from the PLM "
                  "editor.");
    return ScrollPlmSaveOutcome::NoList;
  }
  const std::vector<uint8_t> bytes = room::EncodeScrollPlmChanges(program.room.ScrollPlmData, edit->Kept);
  // The bytes after the stored list belong to other data.
  if (bytes.size() > edit->StoredBytes) {
    // For example, 18 encoded bytes against a stored list of 16 give "List Too Long: $12 Bytes,
    // Room For $10", and nothing is written.
    Caption(program, "Scroll Changes Not Saved    List Too Long: $" + Hex2(bytes.size()) + " Bytes, Room For $" +
                         Hex2(edit->StoredBytes));
    Tell(program, "Scroll changes not saved: the change list takes $" + Hex2(bytes.size()) +
                      " bytes, and the list in the ROM has room for $" + Hex2(edit->StoredBytes) +
                      "; the bytes after it belong to other data. Clear some of the changes and save again.");
    return ScrollPlmSaveOutcome::TooLong;
  }
  shell::ShellState& s = program.shell;
  std::string why;
  // Writes the one range at the list's PC. It keeps the reason of a failed write in `why` and
  // returns whether the batch found the image changed by another program.
  const auto save = [&](const std::shared_ptr<const shell::KeptRead>& expect) {
    // A batch of the save's own, so that a refusal is told below with its reason, not in the batch's box.
    shell::ImageWriteBatch batch(s.RomPath);
    batch.Expect(expect);
    const bool written = shell::WriteImageRanges(s.RomPath, s.RomBase, {{edit->Pc, bytes}});
    why = batch.Finish() && written ? std::string() : shell::SaveRefusal(batch, s.RomPath);
    return batch.ChangedElsewhere();
  };
  // False means the image had changed since the list was read and the question was answered
  // Cancel.
  if (!shell::SaveOverKeptRead(s.alerts, s.RomPath, edit->ListRead, save)) {
    // The question's Cancel has said it in a box; the marks stay unsaved.
    Caption(program, "Scroll Changes Not Saved    Changed By Another Program");
    return ScrollPlmSaveOutcome::ChangedElsewhere;
  }
  if (!why.empty()) {
    // Why, once: the caption, the task log and one box, as the title bar cannot hold a path whole.
    const std::string text = "Scroll Changes Not Saved    The Image Could Not Be Written: " + why;
    Caption(program, text);
    program.shell.log.LogLine(text);
    program.shell.alerts.ShowNotice(" Scroll Changes Not Saved", text);
    return ScrollPlmSaveOutcome::WriteFailed;
  }
  // The total is the encoded length, which can be shorter than the stored list; bytes past it stay
  // as they were.
  Caption(program, "Scroll Changes Saved    Total Bytes $" + Hex2(bytes.size()));
  return ScrollPlmSaveOutcome::Saved;
}

}  // namespace app
