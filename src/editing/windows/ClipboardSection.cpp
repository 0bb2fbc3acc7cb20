#include "editing/windows/ClipboardSection.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/RoomSaver.h"
#include "app/windows/MainWindow.h"
#include "editing/ClipboardFile.h"
#include "shell/RuntimeFolders.h"

namespace editing {

ClipboardSection::ClipboardSection(shell::MainWindow& window, const shell::DialogServices& dialogs)
    : QObject(&window), window_(window), program_(window.program()), dialogs_(dialogs) {
  ClipboardState& s = program_.clipboard;
  // toggled, not clicked: a change by code is a click too (clearing a box mirrors the brush back).
  connect(window_.HFlip, &QCheckBox::toggled, this, [&s](bool on) { HFlip_Click(s, on); });
  connect(window_.VFlip, &QCheckBox::toggled, this, [&s](bool on) { VFlip_Click(s, on); });
  for (int i = 0; i < 2; ++i) {
    connect(window_.CopyOptions[i], &QCheckBox::toggled, this,
            [&s, i](bool on) { CopyOptions_Click(s, i, on); });
    connect(window_.ClipCommand1[i], &QPushButton::clicked, this, [this, i] { ClipCommand1_Click(i); });
  }
  window_.PreviewClip->installEventFilter(this);
  listener_ = s.Subscribe([this] { ShowClipboard(); });
  ShowClipboard();
}

ClipboardSection::~ClipboardSection() {
  program_.clipboard.Unsubscribe(listener_);
}

void ClipboardSection::ShowClipboard() {
  const ClipboardState& s = program_.clipboard;
  QLabel* preview = window_.PreviewClip;
  const int w = s.Clip.IsEmpty() ? 0 : s.PreviewClip.Width(),
            h = s.Clip.IsEmpty() ? 0 : s.PreviewClip.Height();
  preview->resize(w, h);
  if (w > 0 && h > 0) {
    // A copy: the image views the buffer's memory, which the next brush replaces.
    preview->setPixmap(QPixmap::fromImage(s.PreviewClip.Image().copy()));
  } else {
    preview->clear();
  }
  // The core already holds the new states: showing them is no click.
  auto show = [](QCheckBox* box, bool on) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  };
  show(window_.HFlip, s.HFlip);
  show(window_.VFlip, s.VFlip);
  show(window_.CopyOptions[0], s.CopyOptions[0]);
  show(window_.CopyOptions[1], s.CopyOptions[1]);
}

bool ClipboardSection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_.PreviewClip && event->type() == QEvent::MouseButtonPress) {
    const QPointF p = static_cast<QMouseEvent*>(event)->position();
    PreviewClip_MouseDown(program_.clipboard, p.x(), p.y());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

bool ClipboardSection::ClipCommand1_Click(int index) {
  if (index == 0) return SaveClip();
  if (index == 1) return LoadClip();
  return false;
}

QString ClipboardSection::ChooseFile(bool save) {
  shell::OpenSave dialog(dialogs_);
  dialog.SetFilter(QString::fromLatin1(kClipboardFilter));
  dialog.SetInitDir(QString::fromStdString(
      shell::RuntimeFolderPath(program_.shell, shell::RuntimeFolder::Clipboard).string()));
  if (!(save ? dialog.ShowSave() : dialog.ShowOpen())) return {};
  QString name = dialog.FileName();
  const qsizetype nul = name.indexOf(QChar(0));
  if (nul >= 0) name.truncate(nul);
  return name;
}

void ClipboardSection::ReportCaption(const char* text) {
  room::SetLevelCaptionMessage(program_, std::string(7, ' ') + text);
}

bool ClipboardSection::SaveClip() {
  const QString name = ChooseFile(true);
  if (name.isEmpty()) return false;
  // The name is used as typed: no extension is added.
  if (!WriteClipboardFile(name.toStdString(), program_.clipboard.Clip)) {
    ReportCaption(kClipNotSavedText);
    // The title names no file: the box says which one could not be written.
    const std::string text = "The clip could not be saved: " + name.toStdString() + " could not be written.";
    program_.shell.log.LogLine(text);
    program_.shell.alerts.ShowNotice(" Clip Not Saved", text);
    return false;
  }
  return true;
}

bool ClipboardSection::LoadClip() {
  const QString name = ChooseFile(false);
  if (name.isEmpty()) return false;
  // The file is checked whole before the brush is touched: a refused file leaves the old brush.
  const ClipFileRead read = ReadClipboardFile(name.toStdString());
  if (read.Status != ClipFileStatus::Ok) {
    ReportCaption(ClipFileStatusText(read.Status));
    return false;
  }
  app::Program& program = program_;
  // The tile table's picture is the colour sheet at its block size; drawn from the sheet at 16.
  LoadClipboard(program.clipboard, read.Clip, program.tileset.Sheets.ColorSheet, 16);
  return true;
}

}  // namespace editing
