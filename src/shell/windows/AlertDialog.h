#pragma once
// The small modal alert dialog and the presenter that shows alerts in it.
#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

#include "shell/Alerts.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace shell {

// One alert on screen. Created anew for every alert; the buttons end it with the answer.
class MsgboxForm : public QDialog {
  Q_OBJECT
 public:
  explicit MsgboxForm(const AlertSpec& spec, bool alwaysOnTop = false, QWidget* parent = nullptr);

  // The pressed button's answer: lone OK 0; OK 1 / Cancel 0; Yes 1 / No 2 / Cancel 0.
  // Closing with the close box (or Escape) answers 0.
  int Answer() const { return answer_; }
  // "Don't show this again" as it was when a button was pressed; false after a close.
  bool DontShowAgain() const { return dontShowAgain_; }

 protected:
  void reject() override;
  // Ctrl+C copies the caption, the texts (without the marks that keep a path on one line) and the
  // buttons, as a system message box does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void cmdOKOnly_Click();
  void cmdOKCancel_Click(int index);
  void cmdYesNoCancel_Click(int index);
  void Finish(int answer);
  // Moves the controls below a text that needs more lines than the design gave it; returns the growth.
  int FitTexts(int dialogHeight);

  std::array<QLabel*, 3> DescLabel_{};
  QCheckBox* IgnoreCheck_ = nullptr;
  QPushButton* cmdOKOnly_ = nullptr;
  QWidget* cmdOKCancelFrame_ = nullptr;
  std::array<QPushButton*, 2> cmdOKCancel_{};
  QWidget* cmdYesNoCancelFrame_ = nullptr;
  std::array<QPushButton*, 3> cmdYesNoCancel_{};
  int answer_ = 0;
  bool dontShowAgain_ = false;
};

// Shows each alert modally in a fresh MsgboxForm.
class AlertDialogPresenter : public AlertPresenter {
 public:
  // parent: the window the dialog stands over (may be null); alwaysOnTop: the "Always On Top" mark.
  explicit AlertDialogPresenter(QWidget* parent = nullptr, std::function<bool()> alwaysOnTop = {});
  int Present(const AlertSpec& spec, bool& dontShowAgain) override;

 private:
  QPointer<QWidget> parent_;
  std::function<bool()> alwaysOnTop_;
};

}  // namespace shell
