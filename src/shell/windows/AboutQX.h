#pragma once
// The About box: the program's title, its version, credit lines and links. Modal, destroyed when closed.
#include <QDialog>

class QAction;
#include <QString>
#include <functional>
#include <vector>

class QLabel;

namespace shell {


class AboutQX : public QDialog {
  Q_OBJECT
 public:
  // Placed against the main window (`owner`), whose icon it shows.
  explicit AboutQX(QWidget* owner);

  // Whether a link label's text may be opened: a web address (http or https) and nothing else, so no
  // text can ever start a program.
  static bool IsWebAddress(const QString& text);
  // A click on link label `index`: its text opened by the system's browser.
  void LinkLabel_Click(int index);

  QLabel* Icon = nullptr;
  QLabel* TitleLabel = nullptr;
  QLabel* VersionLabel = nullptr;
  std::vector<QLabel*> CreditLabel;
  std::vector<QLabel*> LinkLabel;

  // Opens a web address; QDesktopServices unless a test replaces it.
  std::function<bool(const QString&)> OpenLink;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Connects the Help menu's "About" to the About box, shown modally over `window`.
void WireAboutBox(QAction* about, QWidget* window);

}  // namespace shell
