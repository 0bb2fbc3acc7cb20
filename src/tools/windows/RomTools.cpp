/*
 * Builds the ROM Data and Data Watcher controls into frames of the main window and hands button,
 * menu and heartbeat actions to the tools functions that work on the open image. RomToolCommands
 * takes the window as its QObject parent, so the window owns it. Its constructor lays out both
 * sections, and WireRomTools connects the menu actions and fills the window's seams with lambdas
 * that call back into it. Each command returns at once while no image path is set. Results come
 * back as log lines: a success goes only to the task log, while a refusal also shows in a message
 * box.
 */
#include "tools/windows/RomTools.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <initializer_list>

#include "app/windows/MainWindow.h"
#include "shell/CutSaveUndo.h"
#include "shell/windows/HexKeys.h"
#include "shell/windows/StatusCaption.h"
#include "tools/DataWatch.h"
#include "tools/RawChunks.h"
#include "tools/RomFileTools.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// The width is 8 pixels per allowed character plus 8, so a six-digit box is 56 pixels wide. At x
// 68 it ends at 124, before the "Size" label at 130. The monospace font keeps right-aligned digits
// in columns.
QLineEdit* HexBox(QWidget* parent, const QString& name, const QString& text, int maxLength, int x, int y) {
  auto* box = new QLineEdit(text, parent);
  box->setObjectName(name);
  box->setMaxLength(maxLength);
  box->setAlignment(Qt::AlignRight);
  shell::FilterHexKeys(box);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  box->setFont(f);
  box->setGeometry(x, y, 8 + 8 * maxLength, 20);
  return box;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 20);
  return l;
}

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

RomToolCommands::RomToolCommands(shell::MainWindow& window, const shell::DialogServices& dialogs)
    : QObject(&window), w_(window), dialogs_(dialogs) {
  BuildRomData();
  BuildWatcher();
}

void RomToolCommands::BuildRomData() {
  QFrame* f = w_.ROMFrame[3];
  Label(f, "Address  $", 6, 22, 62);
  // The address box takes up to six hex digits and the size box four; both are passed on as raw
  // text.
  ImportExportBinText[0] = HexBox(f, "ImportExportBinText(0)", "000000", 6, 68, 22);
  Label(f, "Size  $", 130, 22, 42);
  ImportExportBinText[1] = HexBox(f, "ImportExportBinText(1)", "0000", 4, 172, 22);
  // The Export button is index 1 and Import is index 0, matching the indices in their object
  // names.
  ImportExportBin[1] = new QPushButton("Export", f);
  ImportExportBin[1]->setObjectName("ImportExportBin(1)");
  ImportExportBin[1]->setGeometry(6, 46, 90, 22);
  ImportExportBin[0] = new QPushButton("Import .BIN", f);
  ImportExportBin[0]->setObjectName("ImportExportBin(0)");
  ImportExportBin[0]->setGeometry(102, 46, 110, 22);
  connect(ImportExportBin[1], &QPushButton::clicked, this, [this] { ExportChunk(); });
  connect(ImportExportBin[0], &QPushButton::clicked, this, [this] { ImportChunk(); });
}

void RomToolCommands::BuildWatcher() {
  QFrame* f = w_.ROMFrame[0];
  // Each watch gets one row, 24 pixels below the last: watch 1 at y 22, watch 2 at y 46. The boxes
  // interleave in ChangedDataChecker, address at 2w and size at 2w+1, so watch 2 uses indices 2
  // and 3.
  for (int w = 0; w < 2; ++w) {
    const int y = 22 + 24 * w;
    Label(f, QStringLiteral("Watch %1  $").arg(w + 1), 6, y, 62);
    ChangedDataChecker[2 * w] = HexBox(f, QStringLiteral("ChangedDataChecker(%1)").arg(2 * w), "000000", 6, 68, y);
    Label(f, "Size  $", 130, y, 42);
    ChangedDataChecker[2 * w + 1] = HexBox(f, QStringLiteral("ChangedDataChecker(%1)").arg(2 * w + 1), "00", 2, 172, y);
    DataCheckEnabled[w] = new QCheckBox("Enabled", f);
    DataCheckEnabled[w]->setObjectName(QStringLiteral("DataCheckEnabled(%1)").arg(w));
    DataCheckEnabled[w]->setGeometry(204, y, 80, 20);
  }
  // An edit in any one of the four boxes copies all four texts again.
  for (QLineEdit* box : ChangedDataChecker)
    connect(box, &QLineEdit::textChanged, this, [this] { ChangedDataChecker_Change(); });
}

// The texts are stored even with no image open, so the watcher state always holds what the boxes
// show; the check itself runs only once an image path is set.
void RomToolCommands::ChangedDataChecker_Change() {
  DataWatcherState& d = w_.program().tools.DataWatcher;
  for (int w = 0; w < 2; ++w) {
    d.Watches[static_cast<size_t>(w)].AddressText = Text(ChangedDataChecker[static_cast<size_t>(2 * w)]);
    d.Watches[static_cast<size_t>(w)].SizeText = Text(ChangedDataChecker[static_cast<size_t>(2 * w + 1)]);
  }
  if (w_.program().shell.RomPath.empty()) return;
  tools::ChangedDataChecker_Change(w_.program().shell, d);
}

void RomToolCommands::WatchROMData(int16_t box) {
  // The report box runs its own event loop, in which the heartbeat goes on ticking: no watch runs (and
  // no second box opens) until it is closed.
  if (reporting_ || w_.program().shell.RomPath.empty()) return;
  const std::string report = tools::WatchROMData(w_.program().shell, w_.program().tools.DataWatcher, box);
  // An empty report means there is nothing to show, so no box opens.
  if (report.empty()) return;
  reporting_ = true;
  QMessageBox box1(QMessageBox::NoIcon, QString(), QString::fromStdString(report), QMessageBox::Ok, &w_);
  box1.setObjectName("DataWatchReport");
  box1.exec();
  reporting_ = false;
}

// Only the text before the first NUL character is kept, so a result holding several names yields
// the first one. A cancelled dialog gives an empty string, which callers treat as "do nothing".
QString RomToolCommands::AskOpen(const QString& filter) {
  shell::OpenSave dialog(dialogs_);
  dialog.SetFilter(filter);
  if (!dialog.ShowOpen()) return {};
  return dialog.FileName().section(QChar(0), 0, 0);
}

void RomToolCommands::Log(const std::string& line) { w_.program().shell.log.LogLine(line); }

// rfind(ok, 0) == 0 is a prefix test. For example, "Added Header to X" matches "Added Header to ".
// A line that matches none of the prefixes counts as a refusal.
void RomToolCommands::ShowWholeImageResult(const QString& title, const std::string& line,
                                           std::initializer_list<const char*> successes) {
  for (const char* ok : successes) {
    if (line.rfind(ok, 0) == 0) {
      Log(line);
      return;
    }
  }
  // Refused: the user asked for a change and none was made, so it is said where they look (a read-only
  // image or folder is named by the line itself).
  shell::ShowRefusalBox(&w_, title, line, w_.program().shell.log);
}

void RomToolCommands::AddRemoveHeader(int index) {
  shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return;
  if (index == 0)
    ShowWholeImageResult(" Add Header", tools::AddHeader(s), {"Added Header to "});
  else
    ShowWholeImageResult(" Remove Header", tools::RemoveHeader(s), {"Removed Header from "});
}

void RomToolCommands::ResetChecksum() {
  shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return;
  ShowWholeImageResult(" Reset Checksum", tools::ResetChecksum(s), {"Reset CheckSum from "});
}

void RomToolCommands::ExpandRom() {
  shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return;
  bool declined = false;
  // The callback asks alert message 10 and sets `declined` when the answer is anything other than
  // OK. Returning false then tells ExpandRom not to go on.
  const std::string line = tools::ExpandRom(s, [&s, &declined] {
    declined = s.alerts.ShowMessage(10, shell::kAlertMaySuppress) != shell::kAlertOK;
    return !declined;
  });
  // The user's own No to the conversion needs no box telling them so.
  if (declined)
    Log(line);
  else
    ShowWholeImageResult(" Expand ROM", line, {"Added Bank $"});
}

void RomToolCommands::FileCompare() {
  const shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return;
  shell::UndoCutSave(w_.program().shell, s.RomPath);  // a save cut short is undone before the image is read
  const QString other = AskOpen("SNES ROMS|*.SFC;*.SMC;*.SWC");
  if (other.isEmpty()) return;
  const fs::path otherPath(other.toStdString());
  std::error_code ec;
  // Plain equality is checked first, then filesystem equivalence. Because the error_code overload
  // is used, a missing file gives false instead of throwing. Comparing the image with itself
  // returns without any log line.
  if (otherPath == s.RomPath || fs::equivalent(otherPath, s.RomPath, ec)) return;
  const QString title = w_.windowTitle();
  // `shown` starts at -1, so the first report, even 0%, updates the title; a repeated percent
  // skips setWindowTitle. The saved title is put back once the compare returns.
  int shown = -1;
  const std::string line = tools::FileCompare(s, otherPath, [this, &shown](int percent) {
    if (percent == shown) return;
    shown = percent;
    w_.setWindowTitle(QStringLiteral(" VANTO QX        File Compare %1%").arg(percent));
  });
  w_.setWindowTitle(title);
  Log(line);
}

void RomToolCommands::ShowChunk(const ChunkResult& r) {
  Log(r.LogLine);
  // A refusal is not only in the task log: nothing was written, and the user should know at once.
  if (r.Ok) return;
  QMessageBox box(QMessageBox::Warning, " ROM Data", QString::fromStdString(r.LogLine), QMessageBox::Ok, &w_);
  box.setObjectName("RomDataRefusal");
  box.exec();
}

void RomToolCommands::ExportChunk() {
  shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return;
  // The address and size texts go in as typed; whether they are usable is decided by
  // tools::ExportChunk, and its result reaches the user through ShowChunk.
  ShowChunk(tools::ExportChunk(s, Text(ImportExportBinText[0]), Text(ImportExportBinText[1])));
}

void RomToolCommands::ImportChunk() {
  shell::ShellState& s = w_.program().shell;
  if (s.RomPath.empty()) return;
  const QString file = AskOpen("Bin|*.bin");
  if (file.isEmpty()) return;
  ShowChunk(tools::ImportChunk(s, Text(ImportExportBinText[0]), fs::path(file.toStdString())));
}

void WireRomTools(shell::MainWindow& w, const shell::DialogServices& dialogs) {
  // The window owns `c` through its QObject parent, so the lambdas below capture the raw pointer.
  auto* c = new RomToolCommands(w, dialogs);
  c->setObjectName("RomToolCommands");
  QObject::connect(w.mnuAddRemoveHeader[0], &QAction::triggered, c, [c] { c->AddRemoveHeader(0); });
  QObject::connect(w.mnuAddRemoveHeader[1], &QAction::triggered, c, [c] { c->AddRemoveHeader(1); });
  QObject::connect(w.mnuCheckSum, &QAction::triggered, c, [c] { c->ResetChecksum(); });
  QObject::connect(w.mnuExpandRom, &QAction::triggered, c, [c] { c->ExpandRom(); });
  QObject::connect(w.mnuFileCompare, &QAction::triggered, c, [c] { c->FileCompare(); });
  // An element outside 0 and 1 returns false instead of indexing past the two checkboxes.
  w.seams().DataCheckEnabled = [c](int16_t element) {
    return element >= 0 && element < 2 && c->DataCheckEnabled[static_cast<size_t>(element)]->isChecked();
  };
  w.seams().WatchROMData = [c](int16_t box) { c->WatchROMData(box); };
}

}  // namespace tools
