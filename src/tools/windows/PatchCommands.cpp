#include "tools/windows/PatchCommands.h"

#include <QAction>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <system_error>

#include "app/windows/MainWindow.h"
#include "platform/PathText.h"
#include "platform/lunar/Lunar.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/RuntimeFolders.h"
#include "tools/ProcessGroup.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kIpsFlags = 0x40000000;
constexpr int kStartTimeoutMs = 10000;
constexpr int kKillTimeoutMs = 5000;
constexpr qsizetype kOutputKeptBytes = 4096;
constexpr int kPollMs = 50;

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

PatchBackup PatchCommands::Backup(bool ipsForm) {
  shell::ShellState& s = w_.program().shell;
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

bool PatchCommands::CreateIpsPatch() {
  const shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return false;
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

bool PatchCommands::ApplyIps(const fs::path& patch) {
  const lunar::IpsStatus status = lunar::LunarIPSApply(nullptr, patch, w_.program().shell.RomPath, kIpsFlags);
  if (status == lunar::IpsStatus::Ok) return true;
  // The library checks the whole patch and writes the image whole, so a refused patch changed nothing.
  Failed(Short(patch) + ": " + lunar::IpsStatusText(status));
  return false;
}

bool PatchCommands::ApplyIpsPatch() {
  if (w_.program().shell.RomPath.empty()) return false;
  const QString patch = AskOpen("Choose IPS patch.", "IPS Patches|*.IPS");
  if (patch.isEmpty()) return false;
  if (!Backup(true).Ok()) return false;
  if (!ApplyIps(PathOf(patch))) return false;
  Applied(PathOf(patch), PatchKind::Ips);
  return true;
}

bool PatchCommands::RunAssembler(const fs::path& assembler, const fs::path& asmFile, const PatchBackup& backup,
                                 const QString& command) {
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
  process.start();

  std::string problem;
  bool groupEnded = true;
  if (!process.waitForStarted(kStartTimeoutMs)) {
    problem = "the assembler " + assembler.string() + " could not be started";
  } else {
    GroupGuard group(static_cast<pid_t>(process.processId()));
    // Nothing of the program reads or writes the image until the assembler and all it started are
    // done or stopped.
    QProgressDialog wait("Running " + QString::fromStdString(shell::FileNameFromPath(assembler, true)) + " on " +
                             QString::fromStdString(shell::FileNameFromPath(rom, true)) + " ...",
                         QString(), 0, 0, &w_);
    wait.setObjectName("AssemblerProgress");
    wait.setWindowTitle(command);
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
      if (process.state() == QProcess::NotRunning && (failed() || !GroupAlive(group.group()))) wait.accept();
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
      groupEnded = EndGroup(group.group(), kKillTimeoutMs);
      if (groupEnded) group.release();
      process.waitForFinished(kKillTimeoutMs);
    } else {
      group.release();
    }
  }
  output += process.readAll();
  const QString said = LastLine(output);
  if (problem.empty()) {
    QString text = "Patched " + Text(rom) + " with " + Text(asmFile) + ".";
    if (!said.isEmpty()) text += "\n\nThe assembler's last line:\n" + said;
    ShowOutcome(command, text, false);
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
  ShowOutcome(command, QString::fromStdString("Patch not applied: " + problem + outcome + "."), true);
  return false;
}

void PatchCommands::ShowOutcome(const QString& command, const QString& text, bool failure) {
  QMessageBox box(failure ? QMessageBox::Warning : QMessageBox::Information, command, text, QMessageBox::Ok, &w_);
  box.setObjectName("AssemblerOutcome");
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
  const auto& setting = s.Settings.AssemblerPath;
  if (!setting || !shell::FileExists(*setting)) {
    const QString chosen = AskOpen("Choose your assembler.", "EXE|*.exe");
    if (chosen.isEmpty()) return false;
    s.Settings.AssemblerPath = PathOf(chosen).native();
  }
  const QString asmFile = AskOpen("Choose asm file to apply.", "ASM|*.asm");
  if (asmFile.isEmpty()) return false;
  if (const std::string why = ArgumentProblem(*s.Settings.AssemblerPath, PathOf(asmFile), s.RomPath); !why.empty()) {
    Failed(why);
    ShowOutcome("Apply ASM Patch", QString::fromStdString(lastFailure_), true);
    return false;
  }
  const PatchBackup backup = Backup(false);
  if (!backup.Ok()) {
    ShowOutcome("Apply ASM Patch", QString::fromStdString(lastFailure_), true);
    return false;
  }
  if (!RunAssembler(*s.Settings.AssemblerPath, PathOf(asmFile), backup, "Apply ASM Patch")) return false;
  Applied(PathOf(asmFile), PatchKind::Assembly);
  return true;
}

bool PatchCommands::ReapplyLastPatch() {
  const shell::ShellState& s = w_.program().shell;
  const int kind = w_.mnuApplyLastPatch->property("Tag").toString().toInt();
  if (kind < 1 || s.RomPath.empty()) return false;
  if (!shell::FileExists(lastPatch_)) {
    HideReapply();
    return false;
  }
  if (kind == static_cast<int>(PatchKind::Assembly)) {
    const std::string why = ArgumentProblem(s.Settings.AssemblerPath.value_or(std::string()), lastPatch_, s.RomPath);
    if (!why.empty()) {
      Failed(why);
      ShowOutcome(w_.mnuApplyLastPatch->text(), QString::fromStdString(lastFailure_), true);
      return false;
    }
  }
  const PatchBackup backup = Backup(false);
  if (!backup.Ok()) {
    if (kind == static_cast<int>(PatchKind::Assembly))
      ShowOutcome(w_.mnuApplyLastPatch->text(), QString::fromStdString(lastFailure_), true);
    return false;
  }
  bool ok = false;
  if (kind == static_cast<int>(PatchKind::Ips))
    ok = ApplyIps(lastPatch_);
  else if (kind == static_cast<int>(PatchKind::Assembly))
    ok = RunAssembler(s.Settings.AssemblerPath.value_or(std::string()), lastPatch_, backup,
                      w_.mnuApplyLastPatch->text());
  if (ok) w_.program().shell.log.LogLine(PatchedLogLine(lastPatch_));
  return ok;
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
