#pragma once
// The one way the user picks a file or a folder: a fresh OpenSave object per use, a few properties set,
// one Show call, then FileName read. Around every dialog the program's windows are taken out of the
// topmost layer and disabled, then given back the "Always On Top" state and enabled again.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace shell {

enum class DialogKind { Open, Save, Folder };

// What one dialog is asked to show, already in Qt's terms.
struct DialogRequest {
  DialogKind kind = DialogKind::Open;
  QWidget* owner = nullptr;
  QString title;
  QStringList nameFilters;  // Qt form: "SNES (*.SFC *.sfc ...)"
  int filterIndex = 0;      // 0-based into nameFilters
  QString initDir;
  QString fileName;  // preselected name
  QString defaultExt;
  bool programOnly = false;  // the answer must be an executable file
};

// The dialog's answer; nullopt when cancelled.
struct DialogReply {
  QString path;
  int filterIndex = 0;  // 0-based
};

// Shows the dialogs; tests put a scripted provider in its place.
class IDialogProvider {
 public:
  virtual ~IDialogProvider() = default;
  virtual std::optional<DialogReply> Run(const DialogRequest& request) = 0;
  // Tells the user why the answer to `request` was not taken.
  virtual void Refuse(const DialogRequest& request, const QString& why) = 0;
};

// The real dialogs: QFileDialog, application-modal; a refusal is a warning box.
class QtDialogProvider : public IDialogProvider {
 public:
  std::optional<DialogReply> Run(const DialogRequest& request) override;
  void Refuse(const DialogRequest& request, const QString& why) override;
};

// The window side of a dialog: every window not topmost and disabled before, the option's topmost state
// and enabled after. The tool-window manager may put its own in place of the default.
class IFormsSeam {
 public:
  virtual ~IFormsSeam() = default;
  virtual void SetAlwaysOnTop(bool onTop) = 0;  // every window
  virtual void DisableForms() = 0;              // every window
  virtual void EnableForms() = 0;               // every window
  virtual bool AlwaysOnTopTicked() const = 0;   // the "Always On Top" check mark
};

// Default seam over the application's top-level widgets.
class TopLevelFormsSeam : public IFormsSeam {
 public:
  explicit TopLevelFormsSeam(std::function<bool()> alwaysOnTopTicked = {})
      : ticked_(std::move(alwaysOnTopTicked)) {}
  void SetAlwaysOnTop(bool onTop) override;
  void DisableForms() override;
  void EnableForms() override;
  bool AlwaysOnTopTicked() const override { return ticked_ && ticked_(); }

 private:
  std::function<bool()> ticked_;
};

// What every OpenSave needs from its caller: the dialogs, the window seam, the program folder (the
// default start folder) and the owner window. The main window keeps one and hands it out.
struct DialogServices {
  IDialogProvider& provider;
  IFormsSeam& forms;
  QString programFolder;
  QWidget* owner = nullptr;
};

class OpenSave {
 public:
  explicit OpenSave(const DialogServices& services);

  // Show the dialog; true when the user chose something. On cancel every property keeps its value.
  bool ShowSave();
  bool ShowOpen();
  // The chosen folder, or empty on cancel.
  QString ShowFolder();

  // Properties, in the order of the class's interface.
  // 0-based position of the extension (after its dot) in FileName, 0 when it has none.
  int16_t FileExt() const { return fileExt_; }
  void SetFileExt(int16_t v) { fileExt_ = v; }
  QWidget* hwnd() const { return owner_; }
  void Sethwnd(QWidget* w) { owner_ = w; }
  int16_t MaxFileSize() const { return maxFileSize_; }
  void SetMaxFileSize(int16_t v) { maxFileSize_ = v; }
  QString InitDir() const { return initDir_; }
  void SetInitDir(const QString& v) { initDir_ = v; }
  int32_t FLAGS() const { return flags_; }
  void SetFLAGS(int32_t v) { flags_ = v; }
  // Set from "desc|patterns|desc|patterns"; held NUL-separated and ending with two NULs.
  QString Filter() const;
  void SetFilter(const QString& text);
  const QString& RawFilter() const { return filter_; }
  int16_t FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int16_t v) { filterIndex_ = v; }
  QString FileTitle() const { return fileTitle_; }
  void SetFileTitle(const QString& v) { fileTitle_ = v; }
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& v) { fileName_ = v; }
  QString DialogTitle() const { return dialogTitle_; }
  void SetDialogTitle(const QString& v) { dialogTitle_ = v; }
  QString DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& v) { defaultExt_ = v; }
  bool CancelError() const { return cancelError_; }
  void SetCancelError(bool v) { cancelError_ = v; }

  // With CancelError set, a cancelled open or save leaves error 32755 "Cancel was selected" here.
  int LastError() const { return lastError_; }
  QString LastErrorText() const { return lastErrorText_; }
  // True when the last dialog's answer was refused (a program path that is not an executable file);
  // the user was told why and every property kept its value.
  bool Refused() const { return refused_; }

 private:
  bool ShowFileDialog(DialogKind kind);
  std::optional<DialogReply> RunAround(const DialogRequest& request);

  IDialogProvider& provider_;
  IFormsSeam& forms_;

  int16_t fileExt_ = 0;
  QWidget* owner_ = nullptr;
  int16_t maxFileSize_ = 260;
  QString initDir_;
  int32_t flags_ = 0;
  QString filter_;
  int16_t filterIndex_ = 1;
  QString fileTitle_;
  QString fileName_;
  QString dialogTitle_;
  QString defaultExt_;
  bool cancelError_ = false;

  int lastError_ = 0;
  QString lastErrorText_;
  bool refused_ = false;
};

// Filter text conversions, exposed for tests and other callers.
QString FilterToStored(const QString& text);    // "|" -> NUL, ends with two NULs
QString FilterFromStored(const QString& text);  // NUL -> "|", up to two trailing "|" removed
// "desc|*.a;*.b|..." to Qt name filters with upper- and lower-case patterns.
QStringList FilterToQt(const QString& text, bool* programOnly = nullptr);
// True for a regular file the user may run.
bool IsExecutableFile(const QString& path);

}  // namespace shell
