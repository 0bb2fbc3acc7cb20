#include "shell/windows/BoxFocus.h"

#include <QApplication>
#include <QEvent>

namespace shell {

namespace {

// How long after a box closed an activation that the desktop hands to another window is undone: long
// enough for the window manager's answer to the box going away, well short of the 15 heartbeat ticks
// that auto focus waits before it moves the keyboard on purpose.
constexpr qint64 kSettleMs = 150;

QWidget* WidgetOf(QObject* o) {
  return o && o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
}

}  // namespace

BoxFocus::BoxFocus(QObject* parent) : QObject(parent) {
  qApp->installEventFilter(this);
}

BoxFocus::~BoxFocus() {
  if (qApp) qApp->removeEventFilter(this);
}

bool BoxFocus::IsBox(const QWidget& window) {
  if (!window.isWindow() || window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip) return false;
  return window.isModal() || window.windowModality() != Qt::NonModal;
}

bool BoxFocus::eventFilter(QObject* watched, QEvent* event) {
  QWidget* w = WidgetOf(watched);
  if (!w) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      NoteInput(*w, true);
      break;
    // A button's click comes with the release.
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
      NoteInput(*w, false);
      break;
    case QEvent::Show:
      if (!w->isWindow()) break;
      if (IsBox(*w)) {
        BoxShown(*w);
      } else if (open_.empty() && givenBack_ && !WasUp(*w) && w->windowType() != Qt::Popup &&
                 w->windowType() != Qt::ToolTip) {
        givenBack_ = nullptr;  // the program brings a window of its own up: the keyboard goes with it
      }
      break;
    case QEvent::Hide:
      if (w->isWindow()) BoxGone(w);
      break;
    case QEvent::EnabledChange:
      // Around a file dialog every window is disabled, which takes the keyboard out of it; it can
      // come back only once the window is enabled again.
      if (awaitingEnable_ && givenBack_ && open_.empty() && w == givenBack_->window() && w->isEnabled())
        GiveBack();
      break;
    case QEvent::WindowActivate:
      // The desktop's answer to the box going away: the box's parent, or whatever it picks.
      if (givenBack_ && open_.empty() && w->isWindow() && w != givenBack_->window() && !IsBox(*w) &&
          givenBackAge_.isValid() && givenBackAge_.elapsed() < kSettleMs)
        GiveBack();
      break;
    default:
      break;
  }
  return false;
}

void BoxFocus::NoteInput(QWidget& receiver, bool press) {
  if (!open_.empty()) return;  // the box's own keys and clicks
  QWidget* window = receiver.window();
  if (window->windowType() == Qt::Popup || IsBox(*window)) return;
  QWidget* focus = QApplication::focusWidget();
  if (press) {
    ++round_;
    givenBack_ = nullptr;
  } else if (givenBack_) {
    focus = givenBack_;  // the release of the key that closed a box goes wherever the desktop sends it
  }
  if (!focus) focus = window->focusWidget();
  if (!focus) focus = window;
  inputFocus_ = focus;
  inputHandled_ = true;
  EndInputLater();
}

void BoxFocus::EndInputLater() {
  if (endPosted_) return;
  endPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        endPosted_ = false;
        // A box's own event loop runs inside the input's handler: the input counts on until the box
        // closed and the handler returned.
        if (open_.empty()) inputHandled_ = false;
      },
      Qt::QueuedConnection);
}

void BoxFocus::BoxShown(QWidget& box) {
  for (const OpenBox& o : open_)
    if (o.box == &box) return;
  QWidget* target = nullptr;
  if (open_.empty()) {
    if (inputHandled_) {
      target = inputFocus_;
    } else if (givenBack_ && givenBackAge_.isValid() && givenBackAge_.elapsed() < kSettleMs) {
      target = givenBack_;  // the next box of the same timer's work
    }
    if (!target) target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (target && IsBox(*target->window())) target = nullptr;
    upAtBox_.clear();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top != &box) upAtBox_.push_back(top);
  }
  ++round_;
  givenBack_ = nullptr;
  open_.push_back({&box, target});
  connect(&box, &QObject::destroyed, this, [this](QObject* gone) { BoxGone(gone); });
}

void BoxFocus::BoxGone(const QObject* box) {
  auto it = open_.begin();
  while (it != open_.end() && it->box != box) ++it;
  if (it == open_.end()) return;
  const bool outermost = it == open_.begin();
  const QPointer<QWidget> target = it->target;
  open_.erase(it, open_.end());
  // A box over a box: the desktop and Qt give the keyboard back to the box below.
  if (!outermost) return;
  givenBack_ = target;
  givenBackAge_.start();
  const uint64_t round = ++round_;
  GiveBack();
  // Once more when the event loop has turned, for a window manager that answers late; not when the
  // user pressed something or another box opened meanwhile.
  QMetaObject::invokeMethod(
      this,
      [this, round] {
        if (round == round_) GiveBack();
      },
      Qt::QueuedConnection);
  EndInputLater();
}

bool BoxFocus::WasUp(const QWidget& window) const {
  for (const QPointer<QWidget>& w : upAtBox_)
    if (w == &window) return true;
  return false;
}

void BoxFocus::GiveBack() {
  QWidget* target = givenBack_;
  awaitingEnable_ = false;
  if (!target || !open_.empty()) return;
  QWidget* window = target->window();
  if (!window->isVisible()) return;  // closed meanwhile: the keyboard goes where the desktop sends it
  if (!window->isEnabled()) {
    awaitingEnable_ = true;  // the window's EnabledChange comes back here
    return;
  }
  if (QApplication::activeWindow() != window) {
    window->raise();
    window->activateWindow();
  }
  // A control hidden or disabled meanwhile: the window gives the keyboard to a control of its own.
  if (target->isVisible() && target->isEnabled() && QApplication::focusWidget() != target)
    target->setFocus(Qt::OtherFocusReason);
}

}  // namespace shell
