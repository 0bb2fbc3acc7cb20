#include "tools/windows/TestRoomLauncher.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <memory>
#include <system_error>

#include "app/RoomSaver.h"
#include "app/windows/MainWindow.h"
#include "app/windows/SaveRoomWiring.h"
#include "app/windows/ToolWindowManager.h"
#include "app/windows/ViewMenusWindows.h"
#include "platform/PathText.h"
#include "shell/Addresses.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageLayout.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"
#include "shell/RuntimeFolders.h"
#include "tools/TestRoomLaunch.h"
#include "tools/TestRoomSave.h"
#include "tools/TestRoomSettings.h"
#include "tools/windows/QuickPlaySettingsDialog.h"

namespace tools {

namespace {

constexpr std::uintmax_t kTemplateMaxBytes = 1024 * 1024;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::optional<std::vector<uint8_t>> ReadWhole(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  const shell::FileBytes read = shell::ReadFileBounded(file, maxBytes);
  if (!read.ok()) return std::nullopt;
  return Bytes(read.bytes);
}

// An emulator the user set that is still there.
bool UsableProgram(const std::optional<std::string>& path) {
  if (!path || path->empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(*path, ec) && std::filesystem::file_size(*path, ec) > 0 && !ec;
}

// The room saved into the copy as a normal save would write it, with the copy as the image. A test is
// not a save: the save runs on a program of its own, which holds a copy of the room on screen and of
// everything else Save Room reads, so nothing it changes (the records and arrays it takes,
// RoomChanged, the state list walked again, the record starts read from the copy, the caption, the
// image's path) reaches the room on screen or a window. What the user saw of it stays: its task log
// lines and the alerts' "Don't show this again", on every way out, an exception included.
class SaveIntoCopy {
 public:
  SaveIntoCopy(app::Program& program, const std::filesystem::path& copy)
      : program_(program), save_(std::make_unique<app::Program>()) {
    app::Program& s = *save_;
    s.shell = program.shell;
    s.room = program.room;
    s.roomSave = program.roomSave;
    s.mainForm = program.mainForm;
    s.romInfo = program.romInfo;  // with the form each record holds its level pointer in
    s.toolWindows = program.toolWindows;
    s.objects = program.objects;
    s.levelView = program.levelView;
    s.shell.RomPath = copy;
    s.shell.CheckLevelSize = false;
    logged_ = s.shell.log.Lines.size();
  }
  ~SaveIntoCopy() {
    const std::vector<std::string>& lines = save_->shell.log.Lines;
    for (size_t i = logged_; i < lines.size(); ++i) program_.shell.log.LogLine(lines[i]);
    program_.shell.alerts = save_->shell.alerts;
  }
  SaveIntoCopy(const SaveIntoCopy&) = delete;
  SaveIntoCopy& operator=(const SaveIntoCopy&) = delete;

  app::Program& Program() { return *save_; }

 private:
  app::Program& program_;
  std::unique_ptr<app::Program> save_;  // large: the room's arrays and undo ring twice
  size_t logged_ = 0;
};

}  // namespace

room::SaveRoomResult SaveRoomInto(shell::MainWindow& w, const std::filesystem::path& copy) {
  room::SaveRoomForm form = room::FormFromWindow(w);
  // "No Change" would leave the room silent when the game starts in it.
  if (w.MusicControl1->currentIndex() == 0) form.MusicTrack = 0x05;
  SaveIntoCopy intoCopy(w.program(), copy);
  app::Program& program = intoCopy.Program();
  room::SaveRoomHooks hooks;
  // Its box, if it needs one, is the launch's to show: one box for the whole launch.
  return room::SaveRoomCommand(program, form, hooks, room::SaveAsker::Caller);
}

namespace {

// The title cannot hold the reason: it is said whole in a box too, with what the save into the copy
// left out (`saveNote`), so that a launch shows one box.
LaunchResult Refuse(shell::MainWindow& w, LaunchOutcome outcome, const std::string& problem,
                    const std::string& saveNote = {}) {
  app::Program& program = w.program();
  const std::string text = "Test room not started: " + problem;
  program.shell.log.LogLine(text);
  room::SetLevelCaptionMessage(program, "       Test Room Not Started");
  w.toolWindows().SetToolWindowTitle(shell::kLevelEditor, program.toolWindows.LevelCaption);
  program.shell.alerts.ShowNotice(" Test Room Not Started", text + "." + (saveNote.empty() ? "" : "\n" + saveNote));
  return {outcome, problem};
}

// What the save into the copy refused or left out, for the launch's box; empty when it needs none.
std::string SaveIntoCopyNote(const room::SaveRoomResult& saved, const std::filesystem::path& copy) {
  if (saved.Outcome == room::SaveRoomOutcome::ScrollPlmOnly)
    return "The room was not saved into the test copy: the room's changes are not saved while the scroll-PLM mode "
           "is on. The copy holds the room as the image has it.";
  const std::string why = room::SaveBoxText(saved, room::SaveAsker::Caller, copy);
  if (why.empty()) return {};
  return std::string(saved.Ok() || saved.HeaderWritten ? "The room was saved into the test copy in part: "
                                                       : "The room was not saved into the test copy: ") +
         why + " The test shows the room as the copy holds it.";
}

TestRoomState StateOf(shell::MainWindow& w) {
  TestRoomState st;
  // The state on screen, whatever the list shows.
  st.Code = w.program().mainForm.NewStateText1.substr(0, 4);
  const auto v = shell::ParseHex(w.StateChecker1[2]->text().toStdString());
  st.Argument = v && *v <= 0xFF ? static_cast<int>(*v) : 0;
  st.Area = w.RegionCombo1->currentIndex();
  return st;
}

}  // namespace

LaunchResult LaunchTestRoom(shell::MainWindow& w, const shell::DialogServices& dialogs) {
  app::Program& program = w.program();
  shell::ShellState& s = program.shell;
  const room::RoomWorkingSet& ws = program.room;
  const auto headerPc = shell::ParseHex(program.mainForm.NewMDBText1);
  if (s.RomPath.empty() || !headerPc || *headerPc > 0xFFFFFF || ws.Layer1.empty()) return {LaunchOutcome::NoRoom, {}};

  // Where the game starts; checked before anything is written.
  const auto width = shell::ParseHex(w.WidthText1->text().toStdString());
  const auto start = TestRoomStartOf(program.canvas.CursorBlockIndex, width ? static_cast<int>(*width) : 0,
                                     static_cast<int64_t>(ws.Layer1.size()));
  if (!start) return Refuse(w, LaunchOutcome::Refused, "the cursor is not on a block of the room");

  if (!UsableProgram(s.Settings.EmulatorPath)) {
    shell::OpenSave dialog(dialogs);
    dialog.SetDialogTitle("Choose Emulator");
    dialog.SetFilter("EXE|*.exe");
    if (!dialog.ShowOpen() || dialog.FileName().isEmpty()) return {LaunchOutcome::NoEmulator, {}};
    s.Settings.EmulatorPath = dialog.FileName().toStdString();
  }

  const std::optional<std::vector<uint8_t>> block = ReadWhole(s.Located.QuickPlayBinPath, kMaxBlockSize);
  if (!block || block->size() < kMinBlockSize) {
    return Refuse(w, LaunchOutcome::Refused,
                  s.Located.QuickPlayBinPath.string() + " is missing, unreadable, shorter than 177 bytes or "
                  "longer than the rest of its bank");
  }
  std::optional<std::vector<uint8_t>> srm = ReadWhole(s.Located.QuickPlaySrmPath, kTemplateMaxBytes);
  if (!srm) return Refuse(w, LaunchOutcome::Refused, s.Located.QuickPlaySrmPath.string() + " is missing or unreadable");
  const TestRoomSettings settings = ReadTestRoomSettings(s.Located.QuickPlayIniPath);
  const TestSaveResult filled = FillTestRoomSave(*srm, settings, StateOf(w));
  if (!filled.Ok) return Refuse(w, LaunchOutcome::Refused, s.Located.QuickPlaySrmPath.string() + ": " + filled.Problem);
  for (int e : filled.SkippedEvents)
    s.log.LogLine("Test room: event " + shell::HexPad(static_cast<uint16_t>(e), 4) + " has no bit in the save; skipped");

  // The door the game loads the room through. A room no door leads into yet (a new one, not linked)
  // gets one in the copy: a door record of the copy is made to lead there.
  std::optional<uint16_t> door;
  bool leadDoorIn = false;
  const bool largeRom = shell::IsLargeRom(s);
  {
    auto rom = shell::RomFile::Open(s.RomPath, s.RomBase, shell::RomFile::Mode::Read);
    if (!rom) return Refuse(w, LaunchOutcome::Refused, s.RomPath.string() + " could not be read");
    std::vector<int32_t> rooms;
    for (const std::string& entry : program.romInfo.RoomList) {
      if (auto pc = shell::ParseHex(entry); pc && *pc <= 0xFFFFFF) rooms.push_back(static_cast<int32_t>(*pc));
    }
    door = FindDoorInto(*rom, static_cast<int32_t>(*headerPc), rooms, largeRom);
    if (!door) {
      door = DoorToLeadInto(*rom, static_cast<int32_t>(*headerPc), rooms, largeRom);
      leadDoorIn = door.has_value();
    }
  }
  if (!door) return Refuse(w, LaunchOutcome::Refused, "no door leads into this room and no door record could lead there");

  // A program's name and arguments are text: a name that is not UTF-8 would start another program.
  if (!platform::PathFitsText(*s.Settings.EmulatorPath) || !platform::PathFitsText(s.ProgramFolder))
    return Refuse(w, LaunchOutcome::Refused,
                  "the emulator's or the program folder's name is not UTF-8 text, so the emulator cannot be started");
  // The copy.
  if (!shell::MakeRuntimeFolder(s.ProgramFolder, shell::RuntimeFolder::Temp))
    return Refuse(w, LaunchOutcome::Refused, "the folder Files/temp could not be made");
  const std::filesystem::path temp = shell::RuntimeFolderPath(s, shell::RuntimeFolder::Temp);
  const std::filesystem::path copy = temp / "QuickPlay.SFC";
  const std::filesystem::path saveFile = temp / "QuickPlay.SRM";
  std::error_code ec;
  if (std::filesystem::equivalent(s.RomPath, copy, ec))
    return Refuse(w, LaunchOutcome::Refused, "the open image is the test copy itself");
  ec.clear();
  // The copy of an earlier launch goes first, whatever it is: a link is not copied through, and a copy
  // of a read-only image kept that mode, which no later launch could write. So does the journal of a
  // save into it that was cut short: never applied, it would refuse every save into the new copy.
  std::filesystem::path canonicalTemp = std::filesystem::canonical(temp, ec);
  if (ec) canonicalTemp = temp;
  ec.clear();
  const std::filesystem::path journal = shell::JournalPathFor(canonicalTemp / copy.filename(), temp);
  for (const std::filesystem::path& old : {copy, journal}) {
    std::filesystem::remove(old, ec);
    if (ec) return Refuse(w, LaunchOutcome::Refused, old.string() + " of an earlier launch could not be removed");
  }
  std::filesystem::copy_file(s.RomPath, copy, ec);
  // The copy is ours to write, whatever the image's own mode.
  if (!ec)
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
  if (ec) return Refuse(w, LaunchOutcome::Refused, "the image could not be copied to " + copy.string());
  // The room's positions in the copy are those of the image as it was opened.
  shell::RememberCopyLayout(copy, s.RomPath);

  const room::SaveRoomResult saved = SaveRoomInto(w, copy);
  if (!saved.Ok())
    s.log.LogLine("Test room: the room was not saved into the copy; it starts as the image holds it");
  const std::string saveNote = SaveIntoCopyNote(saved, copy);

  if (!shell::WriteFileWhole(saveFile, *srm, true))
    return Refuse(w, LaunchOutcome::Refused, saveFile.string() + " could not be written", saveNote);
  {
    auto rom = shell::RomFile::Open(copy, s.RomBase, shell::RomFile::Mode::ReadWrite);
    bool ok = rom.has_value();
    if (ok && leadDoorIn) {
      const std::optional<int32_t> doorPc = LeadDoorInto(*rom, *door, static_cast<int32_t>(*headerPc), largeRom);
      ok = doorPc.has_value();
      if (ok) {
        s.log.LogLine("Test room: no door leads into room " + shell::HexPad(static_cast<uint32_t>(*headerPc), 5) +
                      "; in the copy, the door record at $83:" + shell::HexPad(*door, 4) + " (PC $" +
                      shell::HexPad(static_cast<uint32_t>(*doorPc), 6) + ") now leads into it");
      }
    }
    if (ok) {
      for (const OptionByte& b : TestRoomOptionPatches(settings)) ok = rom->WriteByte(b.Pc, b.Byte) && ok;
      const auto roomWord = static_cast<uint16_t>(*headerPc & 0xFFFF);
      for (const RomPatch& p : TestRoomRomPatch(*block, *start, roomWord, *door)) ok = rom->Write(p.Pc, p.Bytes) && ok;
      ok = rom->Flush() && ok;
    }
    if (!ok) return Refuse(w, LaunchOutcome::Refused, "the test copy " + copy.string() + " could not be patched", saveNote);
  }

  // The emulator's own save folder, when one is set; a failure there does not stop the test.
  // A path of 3 characters or fewer (a root such as "/") is no emulator's own folder: nothing goes there.
  if (s.Settings.SrmFolder && QString::fromStdString(*s.Settings.SrmFolder).size() > 3 &&
      shell::FolderExists(*s.Settings.SrmFolder)) {
    const std::filesystem::path target = std::filesystem::path(*s.Settings.SrmFolder) / "QuickPlay.SRM";
    if (!shell::WriteFileWhole(target, *srm, true)) s.log.LogLine("Test room: " + target.string() + " could not be written");
  }

  const QString emulator = platform::PathText(*s.Settings.EmulatorPath);
  if (!QProcess::startDetached(emulator, {platform::PathText(copy)}))
    return Refuse(w, LaunchOutcome::EmulatorNotStarted, "the emulator " + *s.Settings.EmulatorPath + " could not be started",
                  saveNote);
  s.log.LogLine("Test room started in " + *s.Settings.EmulatorPath);
  if (!saveNote.empty()) s.alerts.ShowNotice(" Test Room", saveNote);
  return {LaunchOutcome::Started, {}};
}

void WireTestRoom(shell::MainWindow& w, const shell::DialogServices& dialogs) {
  w.TestRoomLauncher = [&w, dialogs] { return LaunchTestRoom(w, dialogs).Ok(); };
  w.ViewMenus().ShowTestRoomSettings = [&w] {
    const shell::ShellState& s = w.program().shell;
    // Before an image is opened the program's own settings file is edited.
    std::filesystem::path file = s.Located.QuickPlayIniPath;
    if (file.empty()) file = shell::RuntimeFolderPath(s, shell::RuntimeFolder::TestRoom) / "QuickPlay.ini";
    QuickPlaySettingsDialog dialog(file, &w);
    dialog.exec();
  };
}

}  // namespace tools
