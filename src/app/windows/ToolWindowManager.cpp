#include "app/windows/ToolWindowManager.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include "app/windows/MainWindow.h"
#include "editing/windows/LevelEditor.h"
#include "platform/win/KeyStateFilter.h"
#include "platform/win/VirtualKeys.h"
#include "shell/ToolWindowArrangement.h"
#include "shell/windows/BoxFocus.h"
#include "shell/windows/FitTexts.h"
#include "shell/windows/VantoLogEdit1.h"
#include "shell/windows/WindowPlacement.h"
#include "tables/windows/MapEditor1.h"
#include "tables/windows/PaletteEditor.h"
#include "tileset/windows/TileTable.h"
#include "tileset/windows/TilesetEditor.h"

namespace shell {

namespace {

constexpr int kScrollTimerFirstMs = 10;
constexpr int kScrollTimerMs = 15;
// A window manager may nudge a window it frames by a few pixels.
constexpr int kArrangedTolerance = 4;
// The least and the wanted inside of a tool window (top left and size of a rect).
constexpr const char* kArrangedSizesProperty = "ArrangedSizes";

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// The key state as the windows see it, beside what KeyStateFilter follows. A key counts as held only
// while the window its press went to is shown: a window hidden or closed by the press (a dialog closed
// with Escape) never gets the release, which the desktop hands to whatever comes to the front, so the
// key is up from then on, and the repeats of a key still held from there are not new presses. A key or
// a click also drops the auto-focus record of a window the mouse only passed over.
class TypingFilter : public QObject {
 public:
  TypingFilter(platform::win::KeyStateTracker& keys, ToolWindowState& state, QObject* parent)
      : QObject(parent), keys_(keys), state_(state) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        state_.HoverCount = 0;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int vk = platform::win::VirtualKeyFromEvent(*key);
        if (vk <= 0 || vk >= platform::win::kVirtualKeyCount) break;
        if (event->type() == QEvent::KeyRelease) {
          if (key->isAutoRepeat()) break;
          pressedIn_[vk] = nullptr;
          heldOver_[vk] = false;
          break;
        }
        // Qt hands a key to the window first, then to its widget: neither sees a repeat held over
        // from a closed window.
        if (key->isAutoRepeat() && heldOver_[vk]) return true;
        heldOver_[vk] = false;
        if (!watched->isWidgetType() || IsModifier(vk)) break;  // modifiers follow every event's flags
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!watching_.contains(window)) {
          watching_.insert(window);
          connect(window, &QObject::destroyed, this, [this, window] {
            watching_.remove(window);
            ReleaseKeysOf(window);
          });
        }
        pressedIn_[vk] = window;
        break;
      }
      case QEvent::Hide:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) ReleaseKeysOf(watched);
        break;
      case QEvent::ApplicationDeactivate:
        pressedIn_.fill(nullptr);  // the key state filter lets every key go
        break;
      case QEvent::MouseButtonPress:
        state_.HoverCount = 0;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static bool IsModifier(int vk) {
    return vk == platform::win::VK_SHIFT || vk == platform::win::VK_CONTROL || vk == platform::win::VK_MENU;
  }

  void ReleaseKeysOf(const QObject* window) {
    for (int vk = 1; vk < platform::win::kVirtualKeyCount; ++vk) {
      if (pressedIn_[vk] != window) continue;
      keys_.KeyUp(vk);
      keys_.ForgetPress(vk);
      pressedIn_[vk] = nullptr;
      heldOver_[vk] = true;
    }
  }

  platform::win::KeyStateTracker& keys_;
  ToolWindowState& state_;
  // The window each held key's press went to (compared only, never followed).
  std::array<const QObject*, platform::win::kVirtualKeyCount> pressedIn_{};
  // Keys let go when their window went away and not pressed anew since.
  std::array<bool, platform::win::kVirtualKeyCount> heldOver_{};
  QSet<const QObject*> watching_;
};

// Which window came to the front last: each window shown or activated takes the next stamp, so the
// windows shown can be listed bottom to top.
class StackingOrder : public QObject {
 public:
  using QObject::QObject;
  static uint64_t Stamp(const QWidget& w) { return w.property(kStampProperty).toULongLong(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      watched->setProperty(kStampProperty, QVariant::fromValue<qulonglong>(++next_));
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr const char* kStampProperty = "StackStamp";
  uint64_t next_ = 0;
};

// Hands the manager every move, resize, show and paint of a top-level window: the first ones after
// the window manager frames a window tell its frame.
class FrameChanges : public QObject {
 public:
  FrameChanges(ToolWindowManager& manager, std::function<void(QWidget&)> changed)
      : QObject(&manager), changed_(std::move(changed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Paint:
      case QEvent::WindowActivate:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
          changed_(*static_cast<QWidget*>(watched));
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(QWidget&)> changed_;
};

}  // namespace

ToolWindowManager::ToolWindowManager(app::Program& program, MainWindow& main)
    : program_(program),
      main_(main),
      core_(program.shell, program.toolWindows, main.seams(), *this),
      heartbeat_(program.shell, program.toolWindows, main.seams(), core_, program.keys) {
  factories_[kLevelEditor] = [this]() -> QWidget* {
    return new editing::LevelEditor(program_, main_, &main_);
  };
  factories_[kTileTable] = [this]() -> QWidget* { return &main_.TileTable(); };
  factories_[kMapEditor] = [this]() -> QWidget* { return &main_.MapEditor1(); };
  // kFxEditor: filled when the FX editor window exists (see SetFactory).
  factories_[kTilesetEditor] = [this]() -> QWidget* { return &main_.TilesetEditor(); };
  factories_[kPaletteEditor] = [this]() -> QWidget* { return &main_.PaletteEditor(); };
  factories_[kTaskLog] = [this]() -> QWidget* { return new VantoLogEdit1(program_.shell, main_, &main_); };

  core_.AssignSeams();
  main_.seams().PrepareLevelEditor = [this] { LevelEditor(); };

  keyFilter_ = new platform::win::KeyStateFilter(program_.keys, this);
  qApp->installEventFilter(keyFilter_);
  qApp->installEventFilter(new TypingFilter(program_.keys, program_.toolWindows, this));
  qApp->installEventFilter(new StackingOrder(this));
  arrangedWith_ = DesktopFrame();
  qApp->installEventFilter(new FrameChanges(*this, [this](QWidget& w) { FrameMayHaveChanged(w); }));
  // After every box the keyboard goes back where it was.
  new BoxFocus(this);
  FitEveryWindowOnShow(*this);
  WatchHoverFrames();

  SystemTimer1 = new QTimer(this);
  SystemTimer1->setObjectName("SystemTimer1");
  SystemTimer1->setInterval(kHeartbeatIntervalMs);
  connect(SystemTimer1, &QTimer::timeout, this, &ToolWindowManager::SystemTimer1_Timer);
  ScrollTimer1 = new QTimer(this);
  ScrollTimer1->setObjectName("ScrollTimer1");
  ScrollTimer1->setInterval(kScrollTimerFirstMs);
  connect(ScrollTimer1, &QTimer::timeout, this, &ToolWindowManager::ScrollTimer1_Timer);
  SystemTimer1->start();
}

ToolWindowManager::~ToolWindowManager() = default;

void ToolWindowManager::SetFactory(int index, Factory factory) {
  if (index < 0 || index >= kToolWindowCount) return;
  factories_[index] = std::move(factory);
}

QWidget* ToolWindowManager::Window(int index) {
  if (index < 0 || index >= kToolWindowCount) return nullptr;
  if (windows_[index]) return windows_[index];
  if (!factories_[index]) return nullptr;
  QWidget* w = factories_[index]();
  if (!w) return nullptr;
  windows_[index] = w;
  // Closing any tool window runs its unload, which only hides it; ToolWindow does that itself.
  if (!dynamic_cast<ToolWindow*>(w)) w->installEventFilter(this);
  if (index == kLevelEditor) static_cast<editing::LevelEditor*>(w)->ShowCaption();
  return w;
}

bool ToolWindowManager::Exists(int index) const {
  return index >= 0 && index < kToolWindowCount && !windows_[index].isNull();
}

editing::LevelEditor& ToolWindowManager::LevelEditor() {
  return *static_cast<editing::LevelEditor*>(Window(kLevelEditor));
}

VantoLogEdit1& ToolWindowManager::TaskLog() {
  return *static_cast<VantoLogEdit1*>(Window(kTaskLog));
}

void ToolWindowManager::SystemTimer1_Timer() {
  if (heartbeat_.Tick()) ShowCoreState();
}

void ToolWindowManager::ScrollTimer1_Timer() {
  ScrollTimer1->stop();
  ScrollTimer1->setInterval(kScrollTimerMs);
}

void ToolWindowManager::ShowCoreState() {
  if (Exists(kLevelEditor)) LevelEditor().ShowCaption();
  if (Exists(kTaskLog)) {
    if (const auto* lines = main_.seams().TaskLogLines()) TaskLog().ShowLines(*lines);
  }
}

std::string ToolWindowManager::ForegroundTitle() {
  QWidget* w = QApplication::activeWindow();
  return w ? w->windowTitle().toStdString() : std::string();
}

std::string ToolWindowManager::ActiveFormName() {
  QWidget* w = QApplication::activeWindow();
  return w ? w->objectName().toStdString() : std::string();
}

std::string ToolWindowManager::ActiveControlName() {
  QWidget* w = QApplication::activeWindow();
  QWidget* f = QApplication::focusWidget();
  if (!w || !f || f->window() != w) return {};
  return f->objectName().toStdString();
}

QList<QWidget*> ToolWindowManager::NamedWindows(const std::string& formName) const {
  QList<QWidget*> found;
  const QString name = Text(formName);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SplashScreen) continue;
    if (w->objectName().isEmpty()) continue;  // Qt's own helper windows
    if (name.isEmpty() || w->objectName() == name) found.push_back(w);
  }
  return found;
}

bool ToolWindowManager::FormExists(const std::string& formName) {
  return !formName.empty() && !NamedWindows(formName).isEmpty();
}

bool ToolWindowManager::FocusForm(const std::string& formName) {
  if (formName.empty()) return false;
  for (QWidget* w : NamedWindows(formName)) {
    if (!w->isVisible()) continue;
    w->raise();
    w->activateWindow();
    return true;
  }
  return false;
}

bool ToolWindowManager::FocusControl(const std::string& formName, const std::string& controlName) {
  if (formName.empty() || controlName.empty()) return false;
  for (QWidget* w : NamedWindows(formName)) {
    auto* control = w->findChild<QWidget*>(Text(controlName));
    if (!control || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus) continue;
    control->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

bool ToolWindowManager::IsToolWindowVisible(int index) {
  QWidget* w = Window(index);
  return w && w->isVisible();
}

void ToolWindowManager::ShowToolWindow(int index) {
  QWidget* w = Window(index);
  if (!w) return;
  const bool shown = w->isVisible();
  // Sized and fitted to its texts before it is placed: a resize while it is being shown would let the
  // window manager take the place for the window's inside, its title bar above it.
  if (!shown) FitBeforeShow(*w);
  // Not put anywhere by the user: its place in the arrangement.
  const bool automatic = !shown && HasAutomaticPlace(*w);
  QRect arranged;
  if (automatic) {
    arranged = PlaceFromArrangement(index);
  } else if (index == kLevelEditor && !shown) {
    FitLevelEditor(true);
  }
  // On the screen before it is shown, so it appears where it stays; again once it is, its frame known.
  if (!shown) KeepOnScreen(*w);
  w->show();
  // Fitted again by its show: the size the arrangement gave it.
  if (automatic && FrameOf(*w).size() != arranged.size()) TakeArrangedPlace(index, arranged);
  KeepOnScreen(*w);
  if (automatic) MarkAutoPlaced(*w);
}

void ToolWindowManager::FitBeforeShow(QWidget& w) {
  if (!w.testAttribute(Qt::WA_Resized)) w.adjustSize();
  FitWindow(w);
}

QSize ToolWindowManager::FrameExtrasOf(const QWidget& w) const {
  return FrameExtras(w).expandedTo(FrameExtras(main_));
}

QRect ToolWindowManager::FrameOf(const QWidget& w) const {
  return QRect(w.frameGeometry().topLeft(), w.size() + FrameExtrasOf(w));
}

QRect ToolWindowManager::MainWindowHead() const {
  const QRect mainFrame = main_.frameGeometry();
  const QWidget* tabs = main_.PageOption[0];
  const int bottom = tabs ? tabs->mapToGlobal(QPoint(0, tabs->height())).y() : main_.geometry().top();
  return QRect(mainFrame.topLeft(), QPoint(mainFrame.right(), std::max(mainFrame.top(), bottom)));
}

void ToolWindowManager::FitLevelEditor(bool placed) {
  editing::LevelEditor& editor = LevelEditor();
  const QScreen* screen = editor.isVisible() ? editor.screen() : main_.screen();
  if (!screen) return;
  // Beside the main window the level editor needs room for at least the smallest preset's room area,
  // or as much as was chosen when that is less.
  const QSize least = editor.FrameSizeFor(editor.ChosenRoomArea().boundedTo(QSize(512, 256)));
  const QRect space = LevelEditorSpace(screen->availableGeometry(), placed, main_.frameGeometry(), least);
  editor.LimitFrameSize(space.size());
}

std::array<QRect, kToolWindowCount> ToolWindowManager::Arrange(int placing, bool shownAsThere) {
  arrangedWith_ = DesktopFrame();
  ArrangementInput in;
  const QScreen* screen = main_.screen();
  in.available = screen ? screen->availableGeometry() : QRect();
  // As a window manager frames it, also before it has.
  in.mainFrame = QRect(main_.frameGeometry().topLeft(),
                       main_.frameGeometry().size().expandedTo(main_.size() + FrameExtras(main_)));
  for (int i = 0; i < kToolWindowCount; ++i) {
    QWidget* w = Window(i);
    if (!w) continue;
    ArrangedWindow& a = in.windows[i];
    a.present = true;
    if (!w->isVisible()) FitBeforeShow(*w);  // the size it will have when shown
    const bool automatic = HasAutomaticPlace(*w);
    if (i == kLevelEditor) FitLevelEditor(!automatic);
    const QSize extras = FrameExtrasOf(*w);
    if (i == kLevelEditor) {
      a.preferred = a.least = w->size() + extras;
    } else {
      // Taken before any arrangement made it smaller (its bars then add to what it wants), so an
      // arrangement made again from the same screen and sizes is the same one.
      const QVariant kept = w->property(kArrangedSizesProperty);
      QRect sizes = kept.toRect();
      if (!kept.isValid()) {
        // Never so narrow that its title is cut.
        const QSize least = LeastScrolledSize(*w).expandedTo(QSize(TitleNeed(*w), 0)).boundedTo(WantedSize(*w));
        sizes = QRect(QPoint(least.width(), least.height()), WantedSize(*w));
        w->setProperty(kArrangedSizesProperty, sizes);
      }
      a.preferred = sizes.size() + extras;
      a.least = QSize(sizes.x(), sizes.y()) + extras;
    }
    a.head = extras.height();
    if (const auto* bar = w->findChild<QMenuBar*>(); bar && !bar->isHidden()) a.head += bar->sizeHint().height();
    if (!automatic || (shownAsThere && i != placing && w->isVisible())) a.fixed = FrameOf(*w);
  }
  return ArrangeToolWindows(in);
}

void ToolWindowManager::TakeArrangedPlace(int index, const QRect& frame) {
  QWidget* w = windows_[index];
  if (!w || frame.isEmpty()) return;
  const QSize inside = frame.size() - FrameExtrasOf(*w);
  if (index != kLevelEditor && inside != w->size()) {
    ShrinkToScroll(*w, inside);
    // A window that scrolls already takes any size between its least and what it wants.
    if (w->size() != inside && w->minimumSize() != w->maximumSize())
      w->resize(inside.expandedTo(w->minimumSize()).boundedTo(w->maximumSize()));
  }
  MoveFrameTo(*w, frame.topLeft());
}

QRect ToolWindowManager::PlaceFromArrangement(int index) {
  std::array<QRect, kToolWindowCount> frames = Arrange(index, false);
  // A window shown at a place of an earlier arrangement (another window was moved since) is there:
  // this one works around it.
  for (int i = 0; i < kToolWindowCount; ++i) {
    QWidget* o = windows_[i];
    if (i == index || !o || !o->isVisible() || !HasAutomaticPlace(*o)) continue;
    if ((FrameOf(*o).topLeft() - frames[i].topLeft()).manhattanLength() > kArrangedTolerance) {
      frames = Arrange(index, true);
      break;
    }
  }
  TakeArrangedPlace(index, frames[index]);
  return frames[index];
}

void ToolWindowManager::LevelEditorResized() {
  if (!Exists(kLevelEditor)) return;
  QWidget* level = windows_[kLevelEditor];
  // A level editor the user put somewhere stays there, moved onto the screen as far as its size needs.
  if (level->isVisible() && !HasAutomaticPlace(*level)) {
    FitLevelEditor(true);
    KeepOnScreen(*level);
  }
  // Every window shown at its automatic place takes its place and size for the new size; the hidden
  // ones take theirs when next shown (none is made for this).
  MoveAutomaticWindows();
}

void ToolWindowManager::MoveAutomaticWindows() {
  if (std::none_of(windows_.begin(), windows_.end(), [](const QPointer<QWidget>& o) { return o && o->isVisible(); }))
    return;
  const std::array<QRect, kToolWindowCount> frames = Arrange(-1, false);
  for (int i = 0; i < kToolWindowCount; ++i) {
    QWidget* o = windows_[i];
    if (!o || !o->isVisible() || !HasAutomaticPlace(*o)) continue;
    TakeArrangedPlace(i, frames[i]);
    KeepOnScreen(*o);
    MarkAutoPlaced(*o);
  }
}

void ToolWindowManager::FrameMayHaveChanged(QWidget& w) {
  if (&w != &main_ && std::find(windows_.begin(), windows_.end(), &w) == windows_.end()) return;
  LearnFrame(w);
  // Frames only ever grow, so this settles: once arranged with the largest, nothing more happens.
  if (DesktopFrame() == arrangedWith_ || arrangeAgain_) return;
  arrangeAgain_ = true;
  // Not inside the event: the window manager's own moves of the window are done first.
  QTimer::singleShot(0, this, [this] {
    arrangeAgain_ = false;
    if (DesktopFrame() == arrangedWith_) return;
    arrangedWith_ = DesktopFrame();
    MoveAutomaticWindows();
  });
}

void ToolWindowManager::CheckStoredPlaces(const std::array<bool, kToolWindowCount>& stored) {
  const QScreen* screen = main_.screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QRect head = MainWindowHead();
  // A stored place that is the window's automatic place here stays automatic: it follows the level
  // editor's size as it did.
  std::array<QPoint, kToolWindowCount> at{};
  for (int i = 0; i < kToolWindowCount; ++i)
    if (windows_[i]) at[i] = windows_[i]->frameGeometry().topLeft();
  for (int i = 0; i < kToolWindowCount; ++i) {
    if (windows_[i]) ForgetPlace(*windows_[i]);
  }
  const std::array<QRect, kToolWindowCount> frames = Arrange(-1, false);
  for (int i = 0; i < kToolWindowCount; ++i) {
    QWidget* w = windows_[i];
    if (!w || !stored[i]) continue;
    MoveFrameTo(*w, at[i]);
    const QRect frame(at[i], w->size() + FrameExtrasOf(*w));
    if ((at[i] - frames[i].topLeft()).manhattanLength() <= kArrangedTolerance) continue;
    if (available.contains(frame) && !frame.intersects(head)) {
      MarkPlaced(*w);
      continue;
    }
    // Off this screen or over the main window's menus: its place in the arrangement, when shown.
    program_.shell.log.LogLine(std::string(ToolWindowTable()[i].menuEntry) +
                               ": its stored place is off this screen or over the main window's menus; placed anew");
  }
}

void ToolWindowManager::UnloadToolWindow(int index) {
  QWidget* w = Window(index);
  if (!w) return;
  if (auto* tool = dynamic_cast<ToolWindow*>(w)) {
    bool cancel = true;
    tool->Form_Unload(cancel);
    return;
  }
  w->hide();
  main_.ToolWindowUnloaded(index);
}

void ToolWindowManager::ActivateMainWindow() {
  main_.raise();
  main_.activateWindow();
}

void ToolWindowManager::ActivateToolWindow(int index) {
  QWidget* w = Window(index);
  if (!w) return;
  w->raise();
  w->activateWindow();
}

std::string ToolWindowManager::ToolWindowTitle(int index) {
  QWidget* w = Window(index);
  return w ? w->windowTitle().toStdString() : std::string();
}

void ToolWindowManager::SetToolWindowTitle(int index, const std::string& title) {
  if (index == kLevelEditor) {
    program_.toolWindows.LevelCaption = title;  // the core holds this one
    if (Exists(kLevelEditor)) LevelEditor().ShowCaption();
    return;
  }
  if (QWidget* w = Window(index)) w->setWindowTitle(Text(title));
}

void ToolWindowManager::LoadMap() {
  main_.MapEditor1().LoadMap_Click();
}

bool ToolWindowManager::IsMenuTicked(MenuCheck menu) {
  QAction* a = nullptr;
  switch (menu) {
    case MenuCheck::AlwaysOnTop:
      a = main_.mnuAlwaysOnTop;
      break;
    case MenuCheck::AutoFocus:
      a = main_.mnuAutoFocus;
      break;
    case MenuCheck::SaveSettings:
      a = main_.mnuSaveSettings;
      break;
    case MenuCheck::ShowRoomSize:
      a = main_.mnuShowRoomSize;
      break;
  }
  return a && a->isChecked();
}

bool ToolWindowManager::IsWindowsEntryTicked(int index) {
  return index >= 0 && index < kToolWindowCount && main_.mnuWindows[index]->isChecked();
}

void ToolWindowManager::SetWindowsEntryTicked(int index, bool ticked) {
  if (index >= 0 && index < kToolWindowCount) main_.mnuWindows[index]->setChecked(ticked);
}

void ToolWindowManager::SetTaskLogEntryTicked(bool ticked) {
  main_.mnuLog->setChecked(ticked);
}

void ToolWindowManager::ClickViewEntry(int fkey) {
  const std::array<QAction*, 9> entries = {main_.mnuLayer1,      main_.mnuLayer2,  main_.mnuGrid,
                                           main_.mnuScrollAreas, main_.mnuViewPLM, main_.mnuEnemies,
                                           main_.mnuShowAll,     main_.mnuHideAll, main_.mnuShowPlayArea};
  if (fkey < 0 || fkey >= static_cast<int>(entries.size()) || !entries[fkey]) return;
  entries[fkey]->trigger();  // the same as a click on the entry
}

void ToolWindowManager::SetTopmost(const std::string& formName, bool onTop) {
  for (QWidget* w : NamedWindows(formName)) {
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) continue;
    // Changing a window's flags hides it; it comes back where it was.
    const bool visible = w->isVisible();
    const QPoint place = w->pos();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    MoveFrameTo(*w, place);
    if (visible) w->show();
  }
}

void ToolWindowManager::SetFormsEnabled(const std::string& formName, bool enabled) {
  auto kept = [this](QWidget* w) {
    return std::find_if(keyboardWhileDisabled_.begin(), keyboardWhileDisabled_.end(),
                        [w](const auto& k) { return k.first == w; });
  };
  for (QWidget* w : NamedWindows(formName)) {
    // A disabled window loses its keyboard widget; a pass that disabled it gives it back after.
    if (!enabled && w->isEnabled() && w->focusWidget() && kept(w) == keyboardWhileDisabled_.end())
      keyboardWhileDisabled_.push_back({w, w->focusWidget()});
    w->setEnabled(enabled);
    if (!enabled) continue;
    const auto k = kept(w);
    if (k == keyboardWhileDisabled_.end()) continue;
    QWidget* keys = k->second;
    keyboardWhileDisabled_.erase(k);
    if (keys && keys->window() == w && keys->isVisible() && keys->isEnabled() && w->focusWidget() != keys)
      keys->setFocus(Qt::OtherFocusReason);
  }
  // Windows gone meanwhile.
  std::erase_if(keyboardWhileDisabled_, [](const auto& k) { return k.first.isNull(); });
}

void ToolWindowManager::WatchHoverFrames() {
  // Over these parts of the main window auto focus activates it; the blank control name matches no
  // control, so nothing inside it takes the focus.
  for (QWidget* w : main_.findChildren<QWidget*>()) {
    const QString n = w->objectName();
    const bool frame = n == "QXContainer" || n == "PreviewClip" || n == "ClipboardContainer" ||
                       n == "Mode7ClipMask" || n == "Mode7ClipText" || n.startsWith("PageFrame(") ||
                       n.startsWith("ROMFrame(") || n.startsWith("RoomMDBFrame(") ||
                       n.startsWith("TileFrame(");
    if (!frame) continue;
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

bool ToolWindowManager::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && watched != nullptr && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == &main_) {
    core_.RememberHoverFocus(kMainWindowName, " ");
    return false;
  }
  if (event->type() == QEvent::Close) {
    for (int i = 0; i < kToolWindowCount; ++i) {
      if (windows_[i] != watched) continue;
      event->ignore();
      UnloadToolWindow(i);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace shell
