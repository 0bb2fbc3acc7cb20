#pragma once
// The keyboard after a modal box (a message box, a question, a file dialog, any modal dialog): back to
// the widget that had it when the key or click that opened the box came, or, for a box that no input
// opened (one shown from a timer), to the widget that had it when the box came up. The desktop hands
// the activation to the box's parent, or to no window at all, which would send the next room key to
// the main window's room list.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace shell {

// One for the application: installs itself as an application event filter and removes itself when
// destroyed.
class BoxFocus : public QObject {
 public:
  explicit BoxFocus(QObject* parent = nullptr);
  ~BoxFocus() override;

  // True for a window that counts as a box: modal, not a popup.
  static bool IsBox(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NoteInput(QWidget& receiver, bool press);
  void BoxShown(QWidget& box);
  void BoxGone(const QObject* box);
  void GiveBack();
  void EndInputLater();
  // A window shown again after the box (the "Always On Top" flag hides and shows every window) is
  // no new window of the program's.
  bool WasUp(const QWidget& window) const;

  struct OpenBox {
    const QObject* box = nullptr;  // compared only
    QPointer<QWidget> target;      // where the keyboard goes when the box closes
  };
  std::vector<OpenBox> open_;  // outermost first
  std::vector<QPointer<QWidget>> upAtBox_;  // the windows shown when the outermost box came up
  // The keyboard when the input now being handled came; the input counts until the event loop turns
  // with no box open.
  QPointer<QWidget> inputFocus_;
  bool inputHandled_ = false;
  bool endPosted_ = false;
  // Given back at the last box's close: held until the user presses something, another box opens or
  // the desktop had time to settle, so that an activation the desktop hands out afterwards is undone.
  QPointer<QWidget> givenBack_;
  QElapsedTimer givenBackAge_;
  bool awaitingEnable_ = false;  // its window was disabled when it was to be given back
  uint64_t round_ = 0;  // counts boxes and presses, so a queued give-back knows it is stale
};

}  // namespace shell
