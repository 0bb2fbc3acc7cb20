#pragma once
// The ROM menu's whole-image commands (Header, Reset Checksum, Expand ROM, File Compare) and the ROM
// Stuff page's "ROM Data" and "Data Watcher" sections, with the watcher's heartbeat steps.
#include <QObject>
#include <array>
#include <initializer_list>
#include <string>

#include "shell/windows/OpenSave.h"
#include "tools/RawChunks.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace shell {
class MainWindow;
}

namespace tools {

class RomToolCommands : public QObject {
 public:
  RomToolCommands(shell::MainWindow& window, const shell::DialogServices& dialogs);

  void AddRemoveHeader(int index);
  void ResetChecksum();
  void ExpandRom();
  void FileCompare();
  void ExportChunk();
  void ImportChunk();
  // The heartbeat's step for watch `box` (0 or 2); a report shows in a message box.
  void WatchROMData(int16_t box);

  std::array<QLineEdit*, 2> ImportExportBinText{};
  std::array<QPushButton*, 2> ImportExportBin{};
  std::array<QLineEdit*, 4> ChangedDataChecker{};
  std::array<QCheckBox*, 2> DataCheckEnabled{};

 private:
  void BuildRomData();
  void BuildWatcher();
  void ChangedDataChecker_Change();
  QString AskOpen(const QString& filter);
  void Log(const std::string& line);
  // A whole-image command's line: into the task log, and for a refusal (a line that starts with none
  // of `successes`) whole into a message box titled `title`.
  void ShowWholeImageResult(const QString& title, const std::string& line,
                            std::initializer_list<const char*> successes);
  // The result in the task log and, for a refusal, in a message box.
  void ShowChunk(const ChunkResult& r);

  shell::MainWindow& w_;
  shell::DialogServices dialogs_;
  bool reporting_ = false;  // a watcher report is on screen: the heartbeat's ticks skip the watches
};

// Creates the commands and sections (owned by the main window) and connects the menu entries and the
// heartbeat's watcher steps.
void WireRomTools(shell::MainWindow& window, const shell::DialogServices& dialogs);

}  // namespace tools
