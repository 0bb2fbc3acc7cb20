#pragma once
// The ROM menu's "IPS / ASM Patch" submenu: Create IPS Patch, Apply IPS Patch, Apply ASM Patch and the
// hidden "Reapply " of the last patch applied in this run. Every applying command first makes a dated
// backup in Files/temp and stops when it cannot; a patch that fails leaves the image as it was.
#include <QObject>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/ImageLock.h"
#include "shell/windows/OpenSave.h"
#include "tools/PatchBackup.h"
#include "tools/RomFileTools.h"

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
  // Once the questions are answered: a save cut short is undone, the image's lock taken into `lock`
  // (held by the caller through the patch and any putting back; `began` is the file the command found
  // before its questions), and the backup made. Logs and gives one that is not Ok when the lock or the
  // backup could not be had.
  PatchBackup Backup(bool ipsForm, std::optional<shell::ImageLock>& lock,
                     const std::optional<platform::FileIdentity>& began);
  bool ApplyIps(const std::filesystem::path& patch);
  // Before anything is asked: an image that cannot be rewritten is refused on screen, naming the image
  // or its folder (true). A folder that takes no new file still lets an IPS patch in, in place, where
  // `ipsMayGoInPlace`; `inPlace` then tells so.
  bool RefuseUnwritable(const QString& title, bool ipsMayGoInPlace, bool& inPlace);
  // The patch applied in memory and the bytes it changes written in place, all or nothing.
  bool ApplyIpsInPlace(const std::filesystem::path& patch);
  // Apply IPS Patch (`first`: its backup name and the reapply entry) and its reapply, once the patch
  // is known: the room question, the backup, the patch, the outcome box titled `title`.
  bool ApplyIpsFile(const std::filesystem::path& patch, const QString& title, bool inPlace, bool first);
  // Runs the assembler in a process group of its own and waits for it and every process it started,
  // with a Cancel button titled `title`; a failed or cancelled run ends them all and only then puts the
  // image back. Gives the outcome's text; a failure goes whole into the task log.
  bool RunAssembler(const std::filesystem::path& assembler, const std::filesystem::path& asmFile,
                    const PatchBackup& backup, const QString& title, QString& outcomeText);
  // Apply ASM Patch and its reapply: an image that cannot be rewritten whole (read-only, or in a folder
  // that takes no new file) is refused before anything runs; the outcome is
  // shown in a message box titled `title`.
  bool RunAsmPatch(const std::filesystem::path& assembler, const std::filesystem::path& asmFile,
                   const QString& title);
  // An unsaved edit of the room on screen is asked about first, as a room switch asks. False when the
  // question was cancelled: the patch is not applied. `asked`: the question was answered and went on.
  bool AskAboutRoomEdits(bool& asked);
  // After a patch: the room on screen is loaded again from the image when the patch changed it (or the
  // user let go of the edit for it), at the RomBase taken from the patched file, and so are the tileset
  // and the area map unless they hold unsaved edits. Gives the sentences that say what the patch did (a
  // copier header it gave or took away too), which windows were read again and which kept their read.
  QString ReloadWindowsAfterPatch(bool asked, const PatchedLayout& layout);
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
