#include "tools/windows/PatchCommands.h"

#include <QAction>
#include <QComboBox>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <system_error>
#include <utility>
#include <vector>

#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "platform/PathText.h"
#include "platform/lunar/Lunar.h"
#include "shell/CutSaveUndo.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageLayout.h"
#include "shell/ImageWritable.h"
#include "shell/KeptRead.h"
#include "shell/RuntimeFolders.h"
#include "app/Startup.h"
#include "render/windows/TilesetRoadWindows.h"
#include "tables/windows/MapEditor1.h"
#include "tables/windows/PaletteEditor.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"
#include "tools/ProcessGroup.h"
#include "tools/RomFileTools.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kIpsFlags = 0x40000000;
constexpr int kStartTimeoutMs = 10000;
constexpr int kKillTimeoutMs = 5000;
constexpr qsizetype kOutputKeptBytes = 4096;
constexpr int kPollMs = 50;
const QString kAsmTitle = QStringLiteral("Apply ASM Patch");

fs::path PathOf(const QString& s) { return platform::PathFromText(s); }
QString Text(const fs::path& p) { return platform::PathText(p); }
std::string Short(const fs::path& p) { return shell::ShortenText(Text(p), 50, 21, 25).toStdString(); }

// A process's arguments are text, so a name that is not UTF-8 would reach the assembler as another
// file's name: such a run is refused before the backup. Empty when every name can be given.
std::string ArgumentProblem(const fs::path& assembler, const fs::path& asmFile, const fs::path& rom) {
  for (const fs::path& p : {assembler, asmFile, rom, asmFile.parent_path()}) {
    if (!platform::PathFitsText(p))
      return "the name " + Short(p) + " is not UTF-8 text, so it cannot be given to the assembler; nothing was changed";
  }
  return {};
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// The last line with something on it.
QString LastLine(const QByteArray& output) {
  const QStringList lines = QString::fromLocal8Bit(output).split(QChar('\n'));
  for (auto it = lines.crbegin(); it != lines.crend(); ++it)
    if (!it->trimmed().isEmpty()) return it->trimmed();
  return {};
}

// The image as an IPS patch would leave it, for writing it in place.
struct PatchedImage {
  lunar::IpsStatus status = lunar::IpsStatus::Ok;
  std::vector<uint8_t> before, after;
};

PatchedImage PatchInMemory(const fs::path& patch, const fs::path& rom) {
  PatchedImage r;
  // A patch holds at most 16 MiB of records plus their headers; anything far larger is not one.
  const shell::FileBytes ips = shell::ReadFileBounded(patch, 2 * lunar::kIpsMaxFileSize);
  const shell::FileBytes image = shell::ReadFileBounded(rom, lunar::Session::kMaxOpenFileSize);
  if (!ips.ok() || !image.ok()) {
    r.status = !ips.ok() ? lunar::IpsStatus::CannotReadPatch : lunar::IpsStatus::CannotReadImage;
    return r;
  }
  r.before.assign(image.bytes.begin(), image.bytes.end());
  r.after = r.before;
  const std::vector<uint8_t> records(ips.bytes.begin(), ips.bytes.end());
  r.status = lunar::IpsApply(records, r.after);
  return r;
}

// Why the patched image cannot be written into the image in place (unreadable, malformed, or changing
// the image's size); empty when it can.
std::string InPlaceProblem(const PatchedImage& r, const fs::path& patch, const fs::path& rom, bool shorten) {
  if (r.status == lunar::IpsStatus::CannotReadImage)
    return "the image " + Short(rom) + ": " + lunar::IpsStatusText(r.status);
  if (r.status != lunar::IpsStatus::Ok) return Short(patch) + ": " + lunar::IpsStatusText(r.status);
  if (r.after.size() == r.before.size()) return {};
  return tools::UnwritableImageText(rom, shell::ImageRewrite::InPlaceOnly, shorten) +
         " and the patch changes the image's size, so it cannot be written in place";
}

QString ByteCount(std::uintmax_t n) {
  return n == 1 ? QStringLiteral("1 byte") : QString::number(n) + " bytes";
}

// "A", "A and B", "A, B and C", with its first letter a capital.
QString ListText(const std::vector<std::string>& names) {
  QString text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += QString::fromStdString(names[i]);
  }
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

bool ReadPatched(const std::shared_ptr<const shell::KeptRead>& kept) { return kept && kept->PatchedSinceRead(); }

}  // namespace

PatchCommands::PatchCommands(shell::MainWindow& window, const shell::DialogServices& dialogs)
    : QObject(&window), w_(window), dialogs_(dialogs) {
  w_.installEventFilter(this);
}

QString PatchCommands::AskOpen(const QString& title, const QString& filter) {
  shell::OpenSave dialog(dialogs_);
  dialog.SetDialogTitle(title);
  dialog.SetFilter(filter);
  if (!dialog.ShowOpen()) return {};
  return dialog.FileName().section(QChar(0), 0, 0);
}

void PatchCommands::Failed(const std::string& what) {
  lastFailure_ = "Patch not applied: " + what;
  w_.program().shell.log.LogLine(lastFailure_);
}

PatchBackup PatchCommands::Backup(bool ipsForm, std::optional<shell::ImageLock>& lock,
                                  const std::optional<platform::FileIdentity>& began) {
  shell::ShellState& s = w_.program().shell;
  // Another copy of the program writing the image meanwhile would be mixed into the patch or lost.
  lock.emplace(s.RomPath, began, "the patch began");
  if (!lock->Held()) {
    Failed(lock->Refusal() + "; nothing was written");
    return {{}, 0, "not locked"};
  }
  shell::UndoCutSave(s, s.RomPath);  // under the lock, which the undo joins, before the image is backed up
  if (const std::string why = shell::ImageLayoutChanged(s.RomPath); !why.empty()) {
    lastFailure_ = "Patch not applied: " + why + shell::AfterLayoutRefusal();
    s.log.LogLine(lastFailure_);
    lock.reset();
    return {{}, 0, "layout changed"};
  }
  if (!shell::MakeRuntimeFolder(s.ProgramFolder, shell::RuntimeFolder::Temp)) {
    Failed("the folder Files/temp could not be made, so the image was not backed up");
    return {{}, 0, "no temp folder"};
  }
  const fs::path temp = shell::RuntimeFolderPath(s, shell::RuntimeFolder::Temp);
  const PatchBackup b = MakePatchBackup(s.RomPath, temp, PatchBackupName(ipsForm, s.RomBaseName, QDateTime::currentDateTime()));
  if (!b.Ok()) Failed("no backup of the image could be made (" + b.Problem + ")");
  return b;
}

void PatchCommands::Applied(const fs::path& patch, PatchKind kind) {
  w_.program().shell.log.LogLine(PatchedLogLine(patch));
  lastPatch_ = patch;
  w_.mnuPatchSpace->setVisible(true);
  w_.mnuApplyLastPatch->setVisible(true);
  w_.mnuApplyLastPatch->setText(QString::fromStdString(ReapplyCaption(patch)));
  w_.mnuApplyLastPatch->setProperty("Tag", QString::number(static_cast<int>(kind)));
}

void PatchCommands::HideReapply() {
  w_.mnuPatchSpace->setVisible(false);
  w_.mnuApplyLastPatch->setVisible(false);
  w_.mnuApplyLastPatch->setProperty("Tag", QStringLiteral("0"));
}

bool PatchCommands::AskAboutRoomEdits(bool& asked) {
  app::Program& program = w_.program();
  asked = false;
  if (!program.room.RoomChanged || !w_.mnuSaveWarning->isChecked()) return true;
  // As a room switch asks: Yes saves the room first, No lets the edit go, Cancel applies nothing.
  if (shell::AskRoomChanges(program, w_.seams()) == shell::UnsavedAnswer::Cancel) return false;
  asked = true;
  return true;
}

QString PatchCommands::ReloadWindowsAfterPatch(bool asked, const PatchedLayout& layout) {
  app::Program& program = w_.program();
  const std::optional<std::uintmax_t> changed = layout.changedBytes;
  QString text;
  if (!changed)
    text = "What it changed could not be read.";
  else if (*changed == 0)
    text = "It changed nothing in the image.";
  else
    text = "It changed " + ByteCount(*changed) + " of the image.";
  if (const std::string header = PatchHeaderChangeText(program.shell, layout); !header.empty()) {
    program.shell.log.LogLine(header);
    text += " " + QString::fromStdString(header);
  }
  // A window showing the image's records from before the patch would write them back over it with
  // nothing touched: each one that holds no unsaved edit reads its records again, through the patched
  // image's pointers. One that holds edits, or cannot tell, keeps them and what it read, so that its
  // save asks before it writes over what the patch changed.
  const bool patched = changed != std::optional<std::uintmax_t>(0);
  // Told before anything is read again: the room's load may load its tileset.
  const bool tilesetEdited =
      w_.TilesetEditorExists() ? w_.TilesetEditor().HoldsUnsavedEdits() : program.tileset.EditedSinceLoad();
  std::vector<std::string> readAgain, keptAsRead;
  std::string roomRefused;
  bool roomReloaded = false, tilesetReloaded = false;
  if (program.room.LoadedHeaderPc >= 0 && (patched || asked)) {
    program.room.RoomChanged = false;  // the question, when there was one, was answered
    const uint64_t tilesetLoads = w_.TilesetRoad().LoadCount();
    std::function<void()>& fxHook = w_.RoomLoad().Hooks().ReloadFX1Data;
    const std::function<void()> fxReload = std::exchange(fxHook, nullptr);
    roomReloaded = room::ReloadRoomOnScreen(w_);
    fxHook = fxReload;
    tilesetReloaded = w_.TilesetRoad().LoadCount() != tilesetLoads;  // the patch changed the room's tileset
    program.room.SaveRefusedUntilReopen = !roomReloaded;
    if (roomReloaded) {
      readAgain.push_back("the room on screen");
    } else {
      roomRefused = "The room on screen could not be read again from the patched image; Save Room is "
                    "refused until the image is opened again";
      program.shell.log.LogLine(roomRefused);
    }
  }
  // The tileset with the tile tables, its palette and a Mode 7 room's map; a room's tileset byte the list
  // has no tileset for loads none.
  if (!tilesetReloaded && (patched || roomReloaded) && !tilesetEdited && w_.TilesetRoad().LoadCount() > 0 &&
      w_.StateGraphicSetCombo1->currentIndex() >= 0) {
    w_.TilesetRoad().StateGraphicSetCombo1_Click();
    tilesetReloaded = true;
  }
  const render::TilesetState& tileset = program.tileset;
  if (tilesetReloaded) {
    if (w_.TilesetEditorExists() && w_.TilesetEditor().isVisible()) readAgain.push_back("the Tileset Editor");
    if (w_.TileTableExists() && w_.TileTable().isVisible()) readAgain.push_back("the Tile Table");
  } else if (ReadPatched(tileset.TablesRead) || ReadPatched(tileset.PaletteRead) ||
             ReadPatched(tileset.CreGraphicsRead) || ReadPatched(tileset.SceGraphicsRead)) {
    keptAsRead.push_back("the Tileset Editor");
  }
  tables::AreaMapState& map = program.areaMap;
  if (patched && map.MapLoaded && !map.MapModified) {
    map.MapPalettesLoaded = false;  // its palettes and tile sheets too, as opening the image reads them
    tables::MapEditor1& editor = w_.MapEditor1();
    if (editor.LoadMap_Click() && editor.isVisible()) readAgain.push_back("the Map Editor");
  } else if (map.MapModified && ReadPatched(map.Kept)) {
    keptAsRead.push_back("the Map Editor");
  }
  // Neither can tell an edit from what it read.
  const auto* palettes = w_.findChild<tables::PaletteEditor*>(QString(), Qt::FindDirectChildrenOnly);
  if (palettes && ReadPatched(palettes->Kept())) keptAsRead.push_back("the Palette Editor");
  if (ReadPatched(program.objects.fx.Kept)) keptAsRead.push_back("the FX Editor");

  if (!readAgain.empty())
    text += " " + ListText(readAgain) + (readAgain.size() == 1 ? " was" : " were") + " loaded again from the image.";
  if (!roomRefused.empty()) text += " " + QString::fromStdString(roomRefused) + ".";
  if (!keptAsRead.empty()) {
    const bool one = keptAsRead.size() == 1;
    text += " " + ListText(keptAsRead) + (one ? " keeps what it showed" : " keep what they showed") +
            " before the patch: " + (one ? "its save asks" : "their saves ask") +
            " before writing over what the patch changed.";
  }
  return text;
}

bool PatchCommands::CreateIpsPatch() {
  shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return false;
  // The patch is a new file beside the image, which itself is only read: a read-only image will do, a
  // folder that takes no new file will not, and is said before anything is asked.
  if (const std::string why = IpsPatchUnwritable(s.RomPath); !why.empty()) {
    QMessageBox::warning(&w_, "IPS not saved",
                         "IPS not saved as " + Text(IpsPatchPathFor(s.RomPath)) + ": " + QString::fromStdString(why) + ".");
    return false;
  }
  shell::UndoCutSave(s, s.RomPath);  // a save cut short is undone before the image is read
  const QString unchanged = AskOpen("Choose *unchanged* ROM.", "SNES ROMS|*.SFC;*.SMC;*.SWC;*.BIN;*.BAK");
  if (unchanged.isEmpty()) return false;
  const fs::path ips = IpsPatchPathFor(s.RomPath);
  lunar::IpsStatus status = lunar::IpsStatus::CannotWrite;
  // The patch is written beside the image under its name; it must never replace either image.
  if (!ips.empty() && !SameFile(ips, s.RomPath) && !SameFile(ips, PathOf(unchanged)))
    status = lunar::LunarIPSCreate(nullptr, ips, PathOf(unchanged), s.RomPath, kIpsFlags);
  if (status != lunar::IpsStatus::Ok) {
    QMessageBox::warning(&w_, "IPS not saved",
                         "IPS not saved as " + Text(ips) + ": " + QString::fromUtf8(lunar::IpsStatusText(status)));
    return false;
  }
  QMessageBox::information(&w_, "IPS saved!", "IPS saved as " + Text(ips));
  return true;
}

bool PatchCommands::RefuseUnwritable(const QString& title, bool ipsMayGoInPlace, bool& inPlace) {
  const fs::path rom = w_.program().shell.RomPath;
  const shell::ImageRewrite how = shell::ImageRewritable(rom);
  inPlace = how == shell::ImageRewrite::InPlaceOnly;
  if (how == shell::ImageRewrite::Whole || (inPlace && ipsMayGoInPlace)) return false;
  Failed(UnwritableImageText(rom, how, true));
  ShowOutcome(title,
              QString::fromStdString("Patch not applied: " + UnwritableImageText(rom, how, false) + "."),
              true);
  return true;
}

bool PatchCommands::ApplyIpsInPlace(const fs::path& patch) {
  const fs::path rom = w_.program().shell.RomPath;
  // Read again: a Save Room answered just now may have written the image.
  const PatchedImage r = PatchInMemory(patch, rom);
  if (const std::string why = InPlaceProblem(r, patch, rom, true); !why.empty()) {
    Failed(why);
    return false;
  }
  std::string why;
  // The patch's bytes are no window's: what each window read stays as read, and TakePatchedImage tells
  // it which bytes the patch changed.
  const shell::WritesRenewNothing patchNotRead;
  if (!WriteChangedBytes(rom, r.before, r.after, &why)) {
    Failed("the image could not be written in place: " + why);
    return false;
  }
  return true;
}

bool PatchCommands::ApplyIps(const fs::path& patch) {
  const lunar::IpsStatus status = lunar::LunarIPSApply(nullptr, patch, w_.program().shell.RomPath, kIpsFlags);
  if (status == lunar::IpsStatus::Ok) return true;
  // The library checks the whole patch and writes the image whole, so a refused patch changed nothing.
  const bool imageAtFault = status == lunar::IpsStatus::ReadOnly || status == lunar::IpsStatus::CannotWrite ||
                            status == lunar::IpsStatus::CannotReadImage;
  Failed((imageAtFault ? "the image " + Short(w_.program().shell.RomPath) : Short(patch)) + ": " +
         lunar::IpsStatusText(status));
  return false;
}

bool PatchCommands::ApplyIpsPatch() {
  if (w_.program().shell.RomPath.empty()) return false;
  const QString title = QStringLiteral("Apply IPS Patch");
  bool inPlace = false;
  if (RefuseUnwritable(title, true, inPlace)) return false;
  const QString patch = AskOpen("Choose IPS patch.", "IPS Patches|*.IPS");
  if (patch.isEmpty()) return false;
  return ApplyIpsFile(PathOf(patch), title, inPlace, true);
}

bool PatchCommands::ApplyIpsFile(const fs::path& patch, const QString& title, bool inPlace, bool first) {
  if (inPlace) {
    // Only a result of the image's size can go in, in place: anything else is refused before the
    // question and the backup.
    const fs::path rom = w_.program().shell.RomPath;
    const PatchedImage r = PatchInMemory(patch, rom);
    if (const std::string why = InPlaceProblem(r, patch, rom, true); !why.empty()) {
      Failed(why);
      ShowOutcome(title,
                  QString::fromStdString("Patch not applied: " + InPlaceProblem(r, patch, rom, false) + "."),
                  true);
      return false;
    }
  }
  const std::optional<platform::FileIdentity> began = platform::IdentityOf(w_.program().shell.RomPath);
  bool asked = false;
  if (!AskAboutRoomEdits(asked)) return false;
  std::optional<shell::ImageLock> lock;
  const PatchBackup backup = Backup(first, lock, began);
  if (!backup.Ok()) {
    ShowOutcome(title, QString::fromStdString(lastFailure_), true);
    return false;
  }
  // In place, the batch joins the lock.
  const bool ok = inPlace ? ApplyIpsInPlace(patch) : ApplyIps(patch);
  // This copy's own patch, or the image put back: the file at the path is what its positions are on now.
  const PatchedLayout layout = TakePatchedImage(w_.program().shell, backup.File);
  lock.reset();
  if (ok && first)
    Applied(patch, PatchKind::Ips);
  else if (ok)
    w_.program().shell.log.LogLine(PatchedLogLine(patch));
  const QString did = ReloadWindowsAfterPatch(asked, layout);
  ShowOutcome(title,
              ok ? "Patched " + Text(w_.program().shell.RomPath) + " with " + Text(patch) + ".\n\n" + did
                 : QString::fromStdString(lastFailure_ + ".") + (asked ? "\n\n" + did : QString()),
              !ok);
  return ok;
}

bool PatchCommands::RunAssembler(const fs::path& assembler, const fs::path& asmFile, const PatchBackup& backup,
                                 const QString& title, QString& outcomeText) {
  const fs::path rom = w_.program().shell.RomPath;
  QProcess process;
  process.setProgram(Text(assembler));
  process.setArguments({Text(asmFile), Text(rom)});
  // Relative includes of the patch resolve beside it.
  process.setWorkingDirectory(Text(asmFile.parent_path()));
  // The end of what it prints goes with a failure into the task log: that is where assemblers say why.
  process.setProcessChannelMode(QProcess::MergedChannels);
  // Whatever it starts is ended with it.
  StartInOwnGroup(process);
  QByteArray output;
  QObject::connect(&process, &QProcess::readyRead, &process, [&process, &output] {
    output += process.readAll();
    if (output.size() > kOutputKeptBytes) output = output.right(kOutputKeptBytes);
  });
  // From here on, what the run starts and leaves behind is handed to this program to end and reap.
  ProcessRun run;
  process.start();

  std::string problem;
  bool groupEnded = true;
  if (!process.waitForStarted(kStartTimeoutMs)) {
    problem = "the assembler " + assembler.string() + " could not be started";
  } else {
    run.Follow(static_cast<pid_t>(process.processId()));
    // Nothing of the program reads or writes the image until the assembler and all it started are
    // done or stopped.
    QProgressDialog wait("Running " + QString::fromStdString(shell::FileNameFromPath(assembler, true)) + " on " +
                             QString::fromStdString(shell::FileNameFromPath(rom, true)) + " ...",
                         QString(), 0, 0, &w_);
    wait.setObjectName("AssemblerProgress");
    wait.setWindowTitle(title);
    auto* cancel = new QPushButton("Cancel", &wait);
    cancel->setObjectName("AssemblerCancel");
    wait.setCancelButton(cancel);
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setMinimumDuration(0);
    wait.setAutoClose(false);
    wait.setAutoReset(false);
    auto failed = [&process] {
      return process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0;
    };
    // A failed run ends at once; a good one once the last process it started has ended too.
    auto check = [&] {
      if (process.state() == QProcess::NotRunning && (failed() || !run.Alive())) wait.accept();
    };
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &wait, check);
    QObject::connect(&process, &QProcess::finished, &wait, check);
    poll.start();
    // Closing the program while it runs stops the run first.
    running_ = &wait;
    const bool done = wait.exec() == QDialog::Accepted;
    running_ = nullptr;
    poll.stop();
    if (!done) {
      problem = "the assembler was stopped";
    } else if (process.exitStatus() != QProcess::NormalExit) {
      problem = "the assembler " + assembler.string() + " crashed";
    } else if (process.exitCode() != 0) {
      problem = "the assembler " + assembler.string() + " failed with exit code " + std::to_string(process.exitCode());
    }
    if (!problem.empty()) {
      groupEnded = run.End(kKillTimeoutMs);
      process.waitForFinished(kKillTimeoutMs);
    }
  }
  output += process.readAll();
  const QString said = LastLine(output);
  if (problem.empty()) {
    outcomeText = "Patched " + Text(rom) + " with " + Text(asmFile) + ".";
    if (!said.isEmpty()) outcomeText += "\n\nThe assembler's last line:\n" + said;
    return true;
  }
  if (!said.isEmpty()) problem += " (" + said.toStdString() + ")";
  std::string outcome;
  if (!groupEnded) {
    outcome = "; processes it started are still running, so the image was not put back: its backup is " +
              backup.File.string();
  } else if (const std::string notRestored = RestoreFromBackup(backup, rom); notRestored.empty()) {
    outcome = "; every process it started has ended and the image was put back from its backup";
  } else {
    outcome = "; the image was not put back: " + notRestored + "; its backup is " + backup.File.string();
  }
  Failed(problem + outcome);
  outcomeText = QString::fromStdString("Patch not applied: " + problem + outcome + ".");
  return false;
}

void PatchCommands::ShowOutcome(const QString& command, const QString& text, bool failure) {
  QMessageBox box(failure ? QMessageBox::Warning : QMessageBox::Information, command, text, QMessageBox::Ok, &w_);
  box.setObjectName("PatchOutcome");
  box.exec();
}

bool PatchCommands::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &w_ && event->type() == QEvent::Close && running_) {
    // The run is stopped (its processes ended, the image put back); then the close goes on.
    event->ignore();
    running_->reject();
    QMetaObject::invokeMethod(&w_, [w = &w_] { w->close(); }, Qt::QueuedConnection);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

bool PatchCommands::ApplyAsmPatch() {
  shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return false;
  // The assembler writes into the image, and a failed run is put back by a new file renamed over it:
  // neither a read-only image nor a folder that takes no new file will do, so nothing is asked.
  bool inPlace = false;
  if (RefuseUnwritable(kAsmTitle, false, inPlace)) return false;
  const auto& setting = s.Settings.AssemblerPath;
  if (!setting || !shell::FileExists(*setting)) {
    const QString chosen = AskOpen("Choose your assembler.", "EXE|*.exe");
    if (chosen.isEmpty()) return false;
    s.Settings.AssemblerPath = PathOf(chosen).native();
  }
  const QString asmFile = AskOpen("Choose asm file to apply.", "ASM|*.asm");
  if (asmFile.isEmpty()) return false;
  return RunAsmPatch(*s.Settings.AssemblerPath, PathOf(asmFile), kAsmTitle);
}

bool PatchCommands::RunAsmPatch(const fs::path& assembler, const fs::path& asmFile, const QString& title) {
  const fs::path rom = w_.program().shell.RomPath;
  // The assembler would fail to write, or write past the mark, or its failed run could not be put
  // back: either way nothing could be patched.
  bool inPlace = false;
  if (RefuseUnwritable(title, false, inPlace)) return false;
  if (const std::string why = ArgumentProblem(assembler, asmFile, rom); !why.empty()) {
    Failed(why);
    ShowOutcome(title, QString::fromStdString(lastFailure_), true);
    return false;
  }
  const std::optional<platform::FileIdentity> began = platform::IdentityOf(rom);
  bool asked = false;
  if (!AskAboutRoomEdits(asked)) return false;
  std::optional<shell::ImageLock> lock;
  const PatchBackup backup = Backup(false, lock, began);
  if (!backup.Ok()) {
    ShowOutcome(title, QString::fromStdString(lastFailure_), true);
    return false;
  }
  QString text;
  // The lock is held from the backup through the run, which this program waits out whole, to any
  // putting back; the assembler and what it starts never get its open.
  const bool ok = RunAssembler(assembler, asmFile, backup, title, text);
  const PatchedLayout layout = TakePatchedImage(w_.program().shell, backup.File);
  lock.reset();
  if (ok) Applied(asmFile, PatchKind::Assembly);
  // A failed run put the image back, so only an answered question brings the room in again then.
  const QString did = ReloadWindowsAfterPatch(asked, layout);
  if (ok || asked) text += "\n\n" + did;
  ShowOutcome(title, text, !ok);
  return ok;
}

bool PatchCommands::ReapplyLastPatch() {
  const shell::ShellState& s = w_.program().shell;
  const int kind = w_.mnuApplyLastPatch->property("Tag").toString().toInt();
  if (kind < 1 || s.RomPath.empty()) return false;
  if (!shell::FileExists(lastPatch_)) {
    HideReapply();
    return false;
  }
  const QString title = w_.mnuApplyLastPatch->text();
  if (kind == static_cast<int>(PatchKind::Assembly))
    return RunAsmPatch(s.Settings.AssemblerPath.value_or(std::string()), lastPatch_, title);
  if (kind != static_cast<int>(PatchKind::Ips)) return false;
  bool inPlace = false;
  if (RefuseUnwritable(title, true, inPlace)) return false;
  return ApplyIpsFile(lastPatch_, title, inPlace, false);
}

void WirePatches(shell::MainWindow& w, const shell::DialogServices& dialogs) {
  auto* commands = new PatchCommands(w, dialogs);
  w.mnuApplyLastPatch->setProperty("Tag", QStringLiteral("0"));
  QObject::connect(w.mnuIPSPatcher[0], &QAction::triggered, commands, [commands] { commands->CreateIpsPatch(); });
  QObject::connect(w.mnuIPSPatcher[1], &QAction::triggered, commands, [commands] { commands->ApplyIpsPatch(); });
  QObject::connect(w.mnuASMPatcher, &QAction::triggered, commands, [commands] { commands->ApplyAsmPatch(); });
  QObject::connect(w.mnuApplyLastPatch, &QAction::triggered, commands, [commands] { commands->ReapplyLastPatch(); });
}

}  // namespace tools
