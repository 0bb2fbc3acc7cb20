#pragma once
// The ROM menu's "IPS / ASM Patch" submenu: Create IPS Patch, Apply IPS Patch, Apply ASM Patch and the
// hidden "Reapply " of the last patch applied in this run. Every applying command first makes a dated
// backup in Files/temp and stops when it cannot; a patch that fails leaves the image as it was.
#include <QObject>
#include <filesystem>
#include <string>

#include "shell/windows/OpenSave.h"
#include "tools/PatchBackup.h"

class QDialog;

namespace shell {
class MainWindow;
}

namespace tools {

class PatchCommands : public QObject {
 public:
  PatchCommands(shell::MainWindow& window, const shell::DialogServices& dialogs);

  // Each true when it did what it was asked; a cancelled dialog gives false with nothing written.
  bool CreateIpsPatch();
  bool ApplyIpsPatch();
  bool ApplyAsmPatch();
  bool ReapplyLastPatch();

 private:
  QString AskOpen(const QString& title, const QString& filter);
  // The backup before a patch; logs and gives one that is not Ok when none could be made.
  PatchBackup Backup(bool ipsForm);
  bool ApplyIps(const std::filesystem::path& patch);
  // Runs the assembler in a process group of its own and waits for the group, with a Cancel button;
  // a failed or cancelled run ends the whole group and only then puts the image back. The outcome
  // goes into a message box titled `command` and, for a failure, whole into the task log.
  bool RunAssembler(const std::filesystem::path& assembler, const std::filesystem::path& asmFile,
                    const PatchBackup& backup, const QString& command);
  void ShowOutcome(const QString& command, const QString& text, bool failure);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void Failed(const std::string& what);
  void Applied(const std::filesystem::path& patch, PatchKind kind);
  void HideReapply();

  shell::MainWindow& w_;
  shell::DialogServices dialogs_;
  std::filesystem::path lastPatch_;  // LastPatchPath: this run only
  std::string lastFailure_;          // the last "Patch not applied" line
  QDialog* running_ = nullptr;       // the "Running..." box while an assembler runs
};

// Creates the commands (owned by the main window) and connects the submenu's entries.
void WirePatches(shell::MainWindow& window, const shell::DialogServices& dialogs);

}  // namespace tools
